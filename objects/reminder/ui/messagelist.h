#pragma once
// All open reminder message windows, so that option changes (stay on top,
// task bar button, transparency) reach each of them at once.

#include <QList>

class TformMessage;

// Applies the options to the window and adds it (once).
void AddToMsgList(TformMessage *form);
void DeleteFromMsgList(TformMessage *form);
// The windows in the order they were added.
QList<TformMessage *> MsgList();

// The message-window options of the services object applied to one window:
// 1. on top when "MsgStayOnTop" is on (and the program's stay-on-top switch
//    has not been lowered for a dialog), else normal;
// 2. its own task bar button with "MsgShowTaskbarButton", else none (a visible
//    window is hidden for the change and shown again without activation);
// 3. transparent with the coefficient when "MsgTransparency" is on and the
//    coefficient is below 255, else opaque.
void ApplyOptionsToMsg(TformMessage *form);
void ApplyOptionsToMsgList();

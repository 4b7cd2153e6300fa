#pragma once
// What a reminder needs from the program around it: its two windows (the
// message window and the countdown window), the sound player, and the ways to
// open links and documents, start programs and run scripts. The composition
// root (app/main.cpp) installs its host at start (SetReminderHost); without one, the built-in host
// creates no windows, plays no sound, runs no scripts, but still starts
// programs and opens documents and links through the desktop's opener.
//
// Windows are created and freed only through the host: a window may ask its
// reminder, from one of its own handlers, to free it (the message window when
// it closes, the countdown window when it is hidden), so the host's Free must
// not destroy the window while that handler runs (the user interface defers
// the deletion to the event loop).

#include "floating/floatingview.h"

#include <QString>
#include <QStringList>
#include <functional>

class TReminder;
struct TIntervalRecord;

// Requests from the message window to its reminder, with their numbers; a
// snooze (RemindIn) carries the instant to remind again.
enum class TMessageCommand : int {
  Edit = 1,
  Disable = 2,
  History = 3,
  RemindIn = 4,
  StopSound = 5,
  DisableCountdown = 6,
  DisableMessage = 7,
  EditCountdown = 8,
  EditCountdownToo = 9,
  Closed = 10, // the message window has closed
  Delete = 11,
};
using TMessageCallBack = std::function<void(TMessageCommand Command, double rData)>;

// The reminder's message window, as the reminder sees it.
class TReminderMessageWindow {
public:
  virtual ~TReminderMessageWindow() = default;
  // Remembers the reminder's id, file and callback, and reads the appearance
  // section "msg_" + id.
  virtual void Init(int iParentID, const QString &sIniFile, TMessageCallBack MessageCallBack) = 0;
  // Shows the text (a window already showing a message replaces it and flashes).
  virtual void Display(const QString &sMessage) = 0;
  // Writes the appearance section "msg_" + iParentID into sIniFile.
  virtual void Save(const QString &sIniFile, int iParentID) = 0;
};

class TReminderHost {
public:
  virtual ~TReminderHost() = default;

  // --- windows; nullptr when there is none to create ---
  virtual TReminderMessageWindow *CreateMessageWindow(TReminder &Reminder);
  virtual void FreeMessageWindow(TReminderMessageWindow *Window);
  virtual TCountdownView *CreateCountdownWindow(TReminder &Reminder);
  virtual void FreeCountdownWindow(TCountdownView *Window);

  // --- sound ---
  // The option "SoundEnable" of the services object (on without one).
  virtual bool SoundEnabled() const;
  virtual bool PlaySound(const QString &sFile);
  virtual bool StopPlaySound();

  // --- the run list ---
  // A web link ("http://..."); the built-in host hands it to the desktop's opener.
  virtual bool OpenLink(const QString &sLink);
  // A document, a folder or an address of any other scheme, opened by the
  // application the desktop associates with it ("xdg-open").
  virtual bool OpenDocument(const QString &sFileOrUrl);
  // Starts a program directly (no shell in between) with its arguments, in
  // sStartIn (empty: this process's folder). iWindowState is the stored show
  // code (1 normal, 6 minimised, 3 maximised, 2 shown minimised); X11 has no
  // way to ask a program it starts for an initial window state, so the state
  // is logged with the start and otherwise left to the program and the window
  // manager.
  virtual bool StartProgram(const QString &sProgram, const QStringList &slArguments,
                            const QString &sStartIn, int iWindowState);
  // Runs script statements on behalf of an object; the built-in host has no
  // script runner and logs the script instead.
  virtual void RunScript(const QString &sScript, int iObjectID, bool bCalledManual);
};

// The installed host (never null); without one, the built-in host.
TReminderHost &ReminderHost();
// Installs a host (not owned); nullptr restores the built-in one.
void SetReminderHost(TReminderHost *Host);

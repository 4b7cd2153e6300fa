#pragma once
// An object's desktop window as the object sees it, whatever the kind: the
// object creates it through its host, hands it its id, file and callback,
// asks it to save its section, to step its digit animation, to change its
// skin at random and to move for a copy. The views of the kinds add what they
// show (a countdown's interval, a clock's time ...) on top of this interface,
// so an object holds its own view type and kind-neutral code (the object
// registry, the floating-window list) works on this one, without casts.
//
// Model level: Qt Core only. The skinned windows implement it.

#include "core/intervalrecord.h"

#include <QString>
#include <functional>

// Commands from a desktop window (and a reminder's message window, which
// shares most of them) to its object, with the numbers every kind uses.
enum class TWindowCommand : int {
  Edit = 1,                // edit the object
  Disable = 2,             // disable the object
  HistoryOrStartPause = 3, // history (countdown, reminder, auction); start or pause (stopwatch, timer)
  Reset = 4,               // reset (stopwatch, timer)
  StopSound = 5,           // stop the sound being played
  DisableCountdown = 6,    // disable the countdown part (reminder, auction)
  DisableMessage = 7,      // disable the message part (reminder)
  EditCountdown = 8,       // edit the countdown part (reminder, auction)
  EditCountdownToo = 9,    // the same request from a second menu entry
  RunActionsOrOpenPage = 10, // run the actions (reminder); open the auction page (auction)
  Delete = 11,             // delete the object
};

// How a window reaches its object.
using TFloatingCallBack = std::function<void(TWindowCommand Command)>;

class TFloatingView {
public:
  virtual ~TFloatingView() = default;
  // Remembers the object's id, file and callback, and reads the window's
  // section of that file.
  virtual void Init(int iParentID, const QString &sIniFile, TFloatingCallBack CallBack) = 0;
  // Writes the window's section for iParentID into sIniFile.
  virtual void Save(const QString &sIniFile, int iParentID) = 0;
  // The next step of the digit-change animation.
  virtual void DisplayMorph() = 0;
  // Whether a digit change is still being animated (the fast animation tick
  // runs only while one is).
  virtual bool IsMorphing() const { return false; }
  virtual void ChangeSkinRandom() = 0;
  // Moves the stored position 10 pixels right and down (for copies).
  virtual void ShiftLeftTop() = 0;
  // Whether the window is on the screen now: only then must what it shows be
  // refreshed every second (a hidden window is refreshed when it shows again).
  virtual bool IsShown() const { return true; }
};

// The view of an interval to an instant with a title: the countdown window of
// reminders, countdowns and auction watches.
class TCountdownView : public TFloatingView {
public:
  virtual QString GetTitle() const = 0;
  // "CountDownTitleType" of its section (default 1 for a reminder's window):
  // 1 = the object's own text is the title.
  virtual int GetTitleType() const = 0;
  // "StopOnZero" (default off): a once rule whose time has passed shows zero.
  virtual bool GetStopOnZero() const = 0;
  virtual void Display(const TIntervalRecord &ir, const QString &sTitle) = 0;
};

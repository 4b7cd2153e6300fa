#pragma once
// The reminder host of the running program: the reminders' message windows,
// the sound through the services object, links and documents through the
// global services, programs started directly, and scripts through the Main
// Window's script runner.

#include "objects/reminder/reminderhost.h"

#include <functional>

class TReminderHostUI : public TReminderHost {
public:
  // A message window (TformMessage) for the reminder.
  TReminderMessageWindow *CreateMessageWindow(TReminder &Reminder) override;
  // The window stops talking to its reminder at once and is destroyed from the
  // event loop (the request that freed it may come from its own handler).
  void FreeMessageWindow(TReminderMessageWindow *Window) override;
  // The countdown window from CountdownWindowFactory; none without one.
  TCountdownView *CreateCountdownWindow(TReminder &Reminder) override;
  // A countdown window that is a window is hidden and destroyed from the event loop.
  void FreeCountdownWindow(TCountdownView *Window) override;

  bool PlaySound(const QString &sFile) override;
  bool StopPlaySound() override;
  bool OpenLink(const QString &sLink) override;
  bool OpenDocument(const QString &sFileOrUrl) override;
  // Without a script runner the script is logged and not run.
  void RunScript(const QString &sScript, int iObjectID, bool bCalledManual) override;

  // Makes a reminder's skinned countdown window.
  std::function<TCountdownView *(TReminder &Reminder)> CountdownWindowFactory;
  // Runs script statements on behalf of an object (the Main Window's runner).
  std::function<void(const QString &sScript, int iObjectID, bool bCalledManual)> ScriptRunner;
};

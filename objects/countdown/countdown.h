#pragma once
// One countdown: a reminder whose countdown window is its main face. It counts
// down to the nearest next run of its rules in its skinned window (and up from
// a once rule that has passed, unless the window holds it at zero), and when a
// rule fires it does what a reminder does: message, sound, actions, and a
// random skin when the window asks for one. Its message can be the window's
// title ("CopyMsgFromTitle"). The countdowns live in "countdown.ini"; the
// countdown list owns them and ticks them once a second.
//
// Model level: Qt Core only. The window comes from the factory the composition
// root installs (SetCountdownWindowFactory) and is freed through the reminder
// host, as a reminder's countdown window is.

#include "objects/reminder/reminder.h"

#include <functional>

class TCountdown;

// Makes a countdown's desktop window; nullptr when there is none to make.
using TCountdownWindowFactory = std::function<TCountdownView *(TCountdown &Countdown)>;
// Installs the factory (empty: countdowns have no window).
void SetCountdownWindowFactory(TCountdownWindowFactory Factory);

class TCountdown : public TReminder {
public:
  explicit TCountdown(QObject *A_Owner = nullptr);

  // --- what differs from the reminder ---
  QString GetDefaultIniFile() const override;
  bool GetDefaultReminderCountDownActive() const override { return true; }
  bool GetDefaultReminderMessageActive() const override { return true; }
  // The reminder's load, then "CopyMsgFromTitle"; with it on and a window
  // there, the message is the window's title.
  TOpResult Load(int iID, const TCustomIniFile *memIniFile, bool bLoadAll) override;
  // The reminder's save, then "CopyMsgFromTitle".
  TOpResult Save() override;
  // The window's title (its first iCharCount characters); without a window
  // the "Title" key of the window section; "<...>" when blank.
  QString GetDisplayTitle(int iCharCount) const override;

  // The states of the countdown list's state columns and check boxes.
  enum TCountdownState : int { csEnabled = 0, csMessage, csSound, csActions, csCount };
  TObjectState StateOf(int iState) const override { return TReminder::StateOf(ReminderState(iState)); }
  void SwitchState(int iState) override { TReminder::SwitchState(ReminderState(iState)); }
  static int ReminderState(int iState);

  // The reminder's copy; a countdown without a window copies its window
  // section as stored (shifted by 10, 10).
  int SaveCopy() override;

  // Puts a copy of this countdown into the web-export file as countdown 1
  // (enabled, window on; whatever countdown 1 the file held goes), with its
  // window, message-window and action sections. Done, or Failed.
  TOpResult SaveForWebExport(const QString &sExportIni) const;

  // The window section's name for an id ("cd_" + id).
  static QString WindowSection(int iID) { return QStringLiteral("cd_") + QString::number(iID); }

  bool bCopyMsgFromTitle = true;

protected:
  TCountdownView *NewCountdownView() override;
  QString LogClassName() const override { return QStringLiteral("TCountdown"); }
};

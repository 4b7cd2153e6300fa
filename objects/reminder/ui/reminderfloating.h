#pragma once
// A reminder's countdown window: the shared countdown window with the
// reminder's name ("Reminder #" + id), the reminder's message as its title by
// default, and a menu whose entries go to the reminder (edit the reminder or
// its countdown, disable it, hide the countdown, history, delete). A double
// click asks the main window to open the reminder's editor.

#include "floating/ui/countdownform.h"

class QAction;

class TformReminderFloatingForm : public TformCountdownForm {
  Q_OBJECT
public:
  explicit TformReminderFloatingForm(QWidget *parent = nullptr);

  QString GetFloatingWindowName() const override;
  int GetDefaultTitleType() const override { return 1; }
  void BuildContextMenu(QMenu &menu) override;
  void FormDblClick() override;
  void Translate() override;

  QAction *mnEditReminder = nullptr;
  QAction *mnEditCountdown = nullptr;
  QAction *mnDisableReminder = nullptr;
  QAction *mnHideCountdown = nullptr;
  QAction *mnShowHistory = nullptr;
  QAction *mnDelete = nullptr;
};

#pragma once
// The reminder list: the kind's list window (objects/ui/listwindow.h) for the
// reminders of the reminder file. Its own are the reminder's five state
// columns and check boxes, the "Export..." button, the history window and the
// "Stop Sound" entry of the menu.

#include "objects/ui/listwindow.h"

#include <functional>

class TReminder;

// Windows that live elsewhere and that the list opens. An empty entry means
// that window is not part of the program (yet): what needs it is disabled.
struct TReminderListServices {
  // The reminder editor, modal, on page iMode (1 "Reminder", 2 "Countdown").
  // It works on its own copy of the reminder and, when confirmed, has saved
  // that copy to the reminder's file under Reminder.iObjectID (a new reminder
  // gets its id set there); the answer is whether it was confirmed.
  std::function<bool(TReminder &Reminder, int iMode, QWidget *Parent)> EditReminder;
  // Puts a copy of the reminder into the countdown web export and opens the
  // web export page.
  std::function<void(TReminder &Reminder)> ExportReminder;
};
TReminderListServices &ReminderListServices();

class TformReminderList : public TformObjectList {
  Q_OBJECT
public:
  // Columns of the list: the title, the next run, then the five states.
  enum TColumn : int {
    colTitle = 0,
    colNextRun = 1,
    colEnabled = 2,
    colMessage = 3,
    colCountdown = 4,
    colSound = 5,
    colActions = 6,
    colCount = 7,
  };

  explicit TformReminderList(QWidget *parent = nullptr);

  // --- the reminders of the rows ---
  TReminder *ReminderAt(int iRow) const;
  TReminder *GetReminderByID(int iID) const;
  TReminder *SelectedReminder() const;

  // --- what the buttons and the menu do ---
  void ReminderAdd() { ObjectNew(); }
  void ReminderEdit() { ObjectEditSelected(); }
  void ReminderCopy() { ObjectCopy(); }
  void ReminderDeleteSelected() { ObjectDeleteSelected(); }
  void ReminderMoveUp() { ObjectMoveUp(); }
  void ReminderMoveDown() { ObjectMoveDown(); }
  void ReminderExport();
  void StopSound();

  void Translate() override;

  QCheckBox *cbEnableReminder = nullptr;
  QCheckBox *cbShowMessage = nullptr;
  QCheckBox *cbShowCountdown = nullptr;
  QCheckBox *cbEnableSound = nullptr;
  QCheckBox *cbEnableActions = nullptr;
  QPushButton *btExport = nullptr;
  QAction *mnHistory = nullptr;
  QAction *mnStopSound = nullptr;

  // Help topic of the list pages (the Main Window's).
  static constexpr int iHelpTopic = 27;

protected:
  void UpdateActions() override;
};

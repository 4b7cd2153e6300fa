#pragma once
// The rule details dialog: remind-before, repeat-after (each with a substitute
// message of the reminder), the start event and the time bounds of one rule.
// Display loads the controls; WriteBack stores them (the reminder editor calls
// it after OK). Cancel writes nothing.

#include "app/ui/commonform.h"
#include "schedule/reminderitem.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTimeEdit;
class TReminder;

class TformReminderEditBeforeAfter : public TCommonDialog {
  Q_OBJECT
public:
  explicit TformReminderEditBeforeAfter(QWidget *parent = nullptr);
  void Translate() override;
  // Page iMode (1 "Remind Before", 2 "Repeat After", 3 "Start After", 4 "Time
  // Bounds") and the controls from the rule and the reminder.
  void Init(TReminder *A_Reminder, TReminderItem *A_Rule, int iMode);
  void Display();
  // The controls into the reminder's substitute texts and the rule's details.
  void WriteBack(TReminder *A_Reminder, TReminderItem *A_Rule) const;
  // Only the rule's details.
  void WriteBackRule(TReminderItem *A_Rule) const;
  void ShowPage(int iMode);
  // The allowed start events of the list, in list order.
  QList<TStartEvent> ListedStartEvents() const;

  TReminderItem *ReminderItemCurrent = nullptr;
  TReminder *ReminderManager = nullptr;

  QTabWidget *pcPages = nullptr;
  QWidget *tsRemindBefore = nullptr;
  QWidget *tsRepeatAfter = nullptr;
  QWidget *tsStartAfter = nullptr;
  QWidget *tsTimeBounds = nullptr;
  // Remind before
  QCheckBox *cbRemindBefore = nullptr;
  QSpinBox *seRemindBefore = nullptr;
  QComboBox *cbRemindBeforeUnit = nullptr;
  QCheckBox *cbRemindBeforeMessage = nullptr;
  QPlainTextEdit *mmRemindBeforeMessage = nullptr;
  // Repeat after
  QCheckBox *cbRepeatAfter = nullptr;
  QSpinBox *seRepeatAfter = nullptr;
  QComboBox *cbRepeatAfterUnit = nullptr;
  QCheckBox *cbRepeatAfterMessage = nullptr;
  QPlainTextEdit *mmRepeatAfterMessage = nullptr;
  // Start after
  QLabel *lbStartAfter = nullptr;
  QComboBox *cbStartEvent = nullptr;
  QLabel *lbStartTime = nullptr;
  QTimeEdit *teStartTime = nullptr;
  QLabel *lbStartDate = nullptr;
  QDateEdit *deStartDate = nullptr;
  QPushButton *btSetTimeToNow = nullptr;
  // Time bounds
  QCheckBox *cbTimeBound = nullptr;
  QRadioButton *rbRunUntil = nullptr;
  QDateEdit *deStopDate = nullptr;
  QTimeEdit *teStopTime = nullptr;
  QRadioButton *rbRunUntilTime = nullptr;
  QTimeEdit *teStopTimeOfDay = nullptr;
  QRadioButton *rbRunWithin = nullptr;
  QSpinBox *seRunWithin = nullptr;
  QLabel *lbRunWithinHours = nullptr;

  QPushButton *btOK = nullptr;
  QPushButton *btCancel = nullptr;

private:
  void UpdateEnabling();
  void UpdateStartEventRows();
  void SetTimeToNow();
  void LogFailure(const char *sMethod, const std::exception &e) const;
  bool bDisplaying = false;
};

#pragma once
// The run history of a reminder: one node per rule in use, labelled with the
// rule's text, and under it the rule's runs of this session, oldest first.

#include "app/ui/commonform.h"

class QPushButton;
class QTimer;
class QTreeWidget;
class TReminder;

class TformReminderHistory : public TCommonDialog {
  Q_OBJECT
public:
  explicit TformReminderHistory(TReminder *A_Reminder, QWidget *parent = nullptr);

  // Rebuilds the tree from the reminder's rules.
  void LoadHistory();
  // Empties every rule's history and rebuilds the tree.
  void ClearHistory();
  void Translate() override;

  TReminder *Reminder = nullptr;
  QTreeWidget *tvHistory = nullptr;
  QPushButton *btRefresh = nullptr;
  QPushButton *btClear = nullptr;
  QPushButton *btClose = nullptr;
  // Refreshes the tree every 10 seconds while running; not started.
  QTimer *TimerRefresh = nullptr;
};

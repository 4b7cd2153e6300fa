#pragma once
// "Next Runs": the coming runs of a rule, each marked with its kind, so that a
// schedule can be checked before it is saved. A dry run: the rule is not changed.

#include "app/ui/commonform.h"
#include "schedule/reminderitem.h"

class QLabel;
class QListWidget;
class QPushButton;

class TformNextRun : public TCommonDialog {
  Q_OBJECT
public:
  explicit TformNextRun(QWidget *parent = nullptr);
  void Translate() override;
  // Sets the rule (kept by the caller while the window lives; nullptr detaches
  // it), shows its text, sets the count to 10 and computes the list for now.
  // bChanged: the editor's form differs from the rule's schedule (the run
  // history is then ignored).
  void Init(const TReminderItem *A_ReminderItem, bool A_bChanged);
  // Computes the list of iNextRunCount runs from dtNow.
  void DisplayNextN(TDateTime dtNow);
  void Refresh();
  void NextTen();

  const TReminderItem *ReminderItem = nullptr;
  bool bChanged = false;
  int iNextRunCount = 10;

  QLabel *lbNow = nullptr;
  QLabel *lbRule = nullptr;
  QListWidget *lvRuns = nullptr;
  QPushButton *btRefresh = nullptr;
  QPushButton *btNext10 = nullptr;
  QPushButton *btClose = nullptr;

private:
  bool bDisplaying = false;
};

/*
 * Shows a modal tree of a reminder's rules in use, with each rule's history lines under it,
 * rebuilt from the reminder each time. The constructor lays out the tree and three buttons. It
 * wires Refresh and the timer to LoadHistory and Clear to ClearHistory. It then loads the tree
 * once before Translate sets the texts.
 */
#include "objects/reminder/ui/reminderhistory.h"

#include "core/log.h"
#include "objects/reminder/reminder.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <exception>

TformReminderHistory::TformReminderHistory(TReminder *A_Reminder, QWidget *parent)
    : TCommonDialog(parent), Reminder(A_Reminder) {
  setObjectName(QStringLiteral("formReminderHistory"));
  setModal(true);

  tvHistory = new QTreeWidget(this);
  tvHistory->setHeaderHidden(true);
  tvHistory->setColumnCount(1);
  tvHistory->setRootIsDecorated(true);
  tvHistory->setUniformRowHeights(true);
  // Long lines scroll sideways rather than being cut.
  tvHistory->header()->setStretchLastSection(false);
  tvHistory->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);

  auto *buttons = new QDialogButtonBox(this);
  // The buttons start with empty text. Translate fills them in, so it must run after all three
  // exist.
  btRefresh = buttons->addButton(QString(), QDialogButtonBox::ActionRole);
  btClear = buttons->addButton(QString(), QDialogButtonBox::ResetRole);
  btClose = buttons->addButton(QString(), QDialogButtonBox::RejectRole);
  btClose->setDefault(true);
  connect(btRefresh, &QPushButton::clicked, this, &TformReminderHistory::LoadHistory);
  connect(btClear, &QPushButton::clicked, this, &TformReminderHistory::ClearHistory);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(tvHistory, 1);
  layout->addWidget(buttons);

  TimerRefresh = new QTimer(this);
  // The interval is 10000 ms. Nothing here starts the timer, so the tree only refreshes on its own
  // if another piece of code calls start.
  TimerRefresh->setInterval(10000);
  connect(TimerRefresh, &QTimer::timeout, this, &TformReminderHistory::LoadHistory);

  resize(560, 320);
  LoadHistory();
  Translate();
}

void TformReminderHistory::Translate() {
  setWindowTitle(Tr(3050, QStringLiteral("History")));
  btRefresh->setText(Tr(3051, QStringLiteral("&Refresh")));
  btClear->setText(Tr(3052, QStringLiteral("C&lear")));
  btClose->setText(Tr(131, QStringLiteral("Close")));
}

void TformReminderHistory::LoadHistory() {
  try {
    // The tree is cleared first, so a null reminder leaves an empty tree rather than stale rows.
    tvHistory->clear();
    if (!Reminder)
      return;
    for (const auto &rule : Reminder->ReminderItemList) {
      // Rules that are not in use get no node, so the tree can have fewer top-level nodes than
      // ReminderItemList has entries.
      if (!Reminder->IsReminderItemInUse(*rule))
        continue;
      auto *node = new QTreeWidgetItem(tvHistory, {rule->ReminderRulesToString()});
      for (const QString &line : rule->slHistory)
        new QTreeWidgetItem(node, {line});
      node->setExpanded(true);
    }
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("TformReminderHistory.LoadHistory: ") + QString::fromUtf8(e.what()),
             ltLevel0, ltDontShowMessage);
  }
}

void TformReminderHistory::ClearHistory() {
  if (Reminder)
    Reminder->ClearHistory();
  // The tree is rebuilt even without a reminder, which leaves it empty.
  LoadHistory();
}

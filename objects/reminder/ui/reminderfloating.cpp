/*
 * Builds a reminder's countdown window on top of the shared countdown form. The constructor
 * creates six command actions, each routed to the reminder through its window command, and then
 * names them through Translate. BuildContextMenu places the actions around the base form's own
 * entries. A double click goes to the main window, or is sent back to this window's own request
 * path when there is no main window.
 */
#include "objects/reminder/ui/reminderfloating.h"

#include "app/ui/commandmessages.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

TformReminderFloatingForm::TformReminderFloatingForm(QWidget *parent) : TformCountdownForm(parent) {
  mnEditReminder = AddCommandAction(TWindowCommand::Edit, QKeySequence(Qt::CTRL | Qt::Key_E));
  mnEditCountdown = AddCommandAction(TWindowCommand::EditCountdown);
  mnDisableReminder = AddCommandAction(TWindowCommand::Disable, QKeySequence(Qt::CTRL | Qt::Key_D));
  mnHideCountdown = AddCommandAction(TWindowCommand::DisableCountdown, QKeySequence(Qt::CTRL | Qt::Key_H));
  mnShowHistory = AddCommandAction(TWindowCommand::HistoryOrStartPause);
  mnDelete = AddCommandAction(TWindowCommand::Delete);
  bBuilt = true;
  // Translate dereferences all six actions, so it may run only after every one of them has been
  // created above.
  Translate();
}

void TformReminderFloatingForm::Translate() {
  mnEditReminder->setText(Tr(4310, QStringLiteral("Edit Reminder")));
  mnEditCountdown->setText(Tr(95, QStringLiteral("Edit Countdown")));
  mnDisableReminder->setText(Tr(4311, QStringLiteral("Disable Reminder")));
  mnHideCountdown->setText(Tr(4312, QStringLiteral("Hide Countdown")));
  mnShowHistory->setText(Tr(103, QStringLiteral("Show History")));
  mnDelete->setText(Tr(714, QStringLiteral("Delete")));
}

QString TformReminderFloatingForm::GetFloatingWindowName() const {
  // The name comes from the owning object's id: for example, iParentID 12 gives "Reminder #12".
  return QStringLiteral("Reminder #") + QString::number(iParentID);
}

void TformReminderFloatingForm::BuildContextMenu(QMenu &menu) {
  menu.addAction(mnEditReminder);
  menu.addAction(mnEditCountdown);
  menu.addSeparator();
  TformCountdownForm::BuildContextMenu(menu); // the zoom submenu
  menu.addSeparator();
  menu.addAction(mnDisableReminder);
  menu.addAction(mnHideCountdown);
  menu.addAction(mnShowHistory);
  menu.addSeparator();
  menu.addAction(mnDelete);
}

// A successful PostMainMessage ends the handler. Otherwise the edit request is deferred by a
// zero-length timer, so it runs from the event loop and not inside the click handler.
void TformReminderFloatingForm::FormDblClick() {
  // The main window opens the editor, after this click has been handled.
  if (PostMainMessage(cmReminder, iParentID, 0))
    return;
  // Without a main window (a window of its own) the request goes straight to the reminder.
  QTimer::singleShot(0, this, [this] { Request(TWindowCommand::Edit); });
}

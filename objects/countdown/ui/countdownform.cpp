/*
 * Adds the floating countdown window's own commands and their translations. The constructor adds
 * four command actions, marks the window built and translates it once. Translate sets the caption
 * and the actions' texts. BuildContextMenu places those actions around the base window's zoom
 * submenu and ends with a "Main Menu" submenu that the global services fill.
 */
#include "objects/countdown/ui/countdownform.h"

#include "app/translator.h"
#include "app/ui/services.h"

#include <QAction>
#include <QMenu>

TformCountdownFloatingForm::TformCountdownFloatingForm(QWidget *parent) : TformCountdownForm(parent) {
  setObjectName(QStringLiteral("formCountdownFloatingForm"));
  // Delete takes Ctrl+Alt+D, which keeps it apart from Disable's Ctrl+D; the history entry gets no
  // shortcut.
  mnEditCountdown = AddCommandAction(TWindowCommand::Edit, QKeySequence(Qt::CTRL | Qt::Key_E));
  mnDisableCountdown = AddCommandAction(TWindowCommand::Disable, QKeySequence(Qt::CTRL | Qt::Key_D));
  mnDelete = AddCommandAction(TWindowCommand::Delete, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_D));
  mnShowHistory = AddCommandAction(TWindowCommand::HistoryOrStartPause);
  bBuilt = true;
  Translate();
}

QString TformCountdownFloatingForm::WindowCaption() const { return Tr(202, QStringLiteral("Quorvant Countdown")); }

void TformCountdownFloatingForm::Translate() {
  setWindowTitle(WindowCaption());
  mnEditCountdown->setText(Tr(95, QStringLiteral("Edit Countdown")));
  mnDisableCountdown->setText(Tr(203, QStringLiteral("Disable Countdown")));
  mnDelete->setText(Tr(714, QStringLiteral("Delete")));
  mnShowHistory->setText(Tr(103, QStringLiteral("Show History")));
}

void TformCountdownFloatingForm::BuildContextMenu(QMenu &menu) {
  menu.addAction(mnEditCountdown);
  TformCountdownForm::BuildContextMenu(menu); // the zoom submenu
  menu.addAction(mnDisableCountdown);
  menu.addAction(mnDelete);
  menu.addAction(mnShowHistory);
  menu.addSeparator();
  QMenu *main = menu.addMenu(Tr(104, QStringLiteral("Main Menu")));
  GlobalServices().AddMainMenu(main);
}

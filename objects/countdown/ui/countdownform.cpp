#include "objects/countdown/ui/countdownform.h"

#include "app/translator.h"
#include "app/ui/services.h"

#include <QMenu>

TformCountdownFloatingForm::TformCountdownFloatingForm(QWidget *parent) : TformCountdownViewForm(parent) {
  setObjectName(QStringLiteral("formCountdownFloatingForm"));
  bBuilt = true;
  Translate();
}

void TformCountdownFloatingForm::Translate() {
  setWindowTitle(Tr(202, QStringLiteral("Quorvant Countdown")));
}

void TformCountdownFloatingForm::Command(TWindowCommand Command) {
  if (fCallBack)
    fCallBack(Command); // the countdown may free this window: nothing may follow
}

void TformCountdownFloatingForm::BuildContextMenu(QMenu &menu) {
  menu.addAction(Tr(95, QStringLiteral("Edit Countdown")), QKeySequence(Qt::CTRL | Qt::Key_E), this,
                 [this] { Command(TWindowCommand::Edit); });
  TformCountdownViewForm::BuildContextMenu(menu); // the zoom submenu
  menu.addAction(Tr(203, QStringLiteral("Disable Countdown")), QKeySequence(Qt::CTRL | Qt::Key_D), this,
                 [this] { Command(TWindowCommand::Disable); });
  menu.addAction(Tr(714, QStringLiteral("Delete")), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_D), this,
                 [this] { Command(TWindowCommand::Delete); });
  menu.addAction(Tr(103, QStringLiteral("Show History")), this,
                 [this] { Command(TWindowCommand::HistoryOrStartPause); });
  menu.addSeparator();
  QMenu *main = menu.addMenu(Tr(104, QStringLiteral("Main Menu")));
  GlobalServices().AddMainMenu(main);
}

/*
 * Builds and runs the close confirmation: a bold question, a count line, a "do not display" check
 * box and OK/Cancel. A one-second timer started in the constructor counts iCount down on screen
 * and accepts the dialog by itself once the shown count is 0. Every way the dialog ends passes
 * through done, which stops the timer and writes the check box back to the option ConfirmClose
 * before the base class finishes. Confirm builds the dialog on the stack and reports whether it
 * ended accepted.
 */
#include "scripting/ui/msgclose.h"

#include "app/global.h"
#include "core/log.h"
#include "app/ui/services.h"
#include "settings/optionsdata.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>

TformMsgClose::TformMsgClose(QWidget *parent) : TCommonDialog(parent) {
  setObjectName(QStringLiteral("formMsgClose"));
  setModal(true);

  lbQuestion = new QLabel(this);
  QFont bold = lbQuestion->font();
  bold.setBold(true);
  lbQuestion->setFont(bold);
  lbAutoClose = new QLabel(this);
  lbCount = new QLabel(this);
  lbCount->setFont(bold);
  lbSeconds = new QLabel(this);
  cbDoNotDisplay = new QCheckBox(this);
  // The box starts ticked when confirmation is already off; without options it starts unticked.
  if (formGlobal && formGlobal->OptionsData)
    cbDoNotDisplay->setChecked(!formGlobal->OptionsData->bConfirmClose);

  QDialogButtonBox *buttons = AddOkCancel(this, btOK, btCancel);

  // The count stands right after its text, and "seconds" right after the count.
  auto *countLine = new QHBoxLayout;
  countLine->setSpacing(0);
  countLine->addWidget(lbAutoClose);
  countLine->addWidget(lbCount);
  // The line has zero spacing, so only this one space width separates the count from "seconds";
  // the text before the count ends in its own space.
  countLine->addSpacing(fontMetrics().horizontalAdvance(u' '));
  countLine->addWidget(lbSeconds);
  countLine->addStretch(1);

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(lbQuestion);
  layout->addLayout(countLine);
  layout->addWidget(cbDoNotDisplay);
  layout->addWidget(buttons);
  // The dialog takes exactly the size of its contents and cannot be resized by the user.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // The first tick comes one second later and shows this same number again before lowering it.
  lbCount->setText(QString::number(iCount));
  TimerClose = new QTimer(this);
  TimerClose->setInterval(1000);
  connect(TimerClose, &QTimer::timeout, this, &TformMsgClose::TimerCloseTimer);
  TimerClose->start();
  Translate();
}

void TformMsgClose::Translate() {
  setWindowTitle(QApplication::applicationDisplayName());
  lbQuestion->setText(Tr(3120, QStringLiteral("Do you want to close Quorvant?")));
  lbAutoClose->setText(Tr(3121, QStringLiteral("Quorvant will be closed automatically in ")));
  lbSeconds->setText(Tr(3122, QStringLiteral("seconds")));
  cbDoNotDisplay->setText(Tr(3123, QStringLiteral("&Do not display this message again")));
  btOK->setText(Tr(14, QStringLiteral("OK")));
  btCancel->setText(Tr(16, QStringLiteral("Cancel")));
}

void TformMsgClose::TimerCloseTimer() {
  try {
    lbCount->setText(QString::number(iCount));
    // Trace from 15: the ticks show 15, 14, … 1, 0, and the sixteenth tick, the one that shows 0,
    // stops the timer and accepts, about sixteen seconds after construction.
    if (iCount <= 0) {
      TimerClose->stop();
      accept();
      return;
    }
    --iCount;
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("TformMsgClose.TimerCloseTimer: ") + QString::fromUtf8(e.what()),
             ltLevel0, ltDontShowMessage);
  }
}

void TformMsgClose::StoreConfirmClose() {
  try {
    if (!formGlobal || !formGlobal->OptionsData)
      return;
    TOptionsData &options = *formGlobal->OptionsData;
    const bool bConfirm = !cbDoNotDisplay->isChecked();
    // Nothing is written when the option already matches, so ending the dialog without touching
    // the box saves nothing.
    if (options.bConfirmClose == bConfirm)
      return;
    options.bConfirmClose = bConfirm;
    options.Save();
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("TformMsgClose.StoreConfirmClose: ") + QString::fromUtf8(e.what()),
             ltLevel0, ltDontShowMessage);
  }
}

void TformMsgClose::done(int r) {
  // OK, Cancel, closing the window and the timer's accept all end here, so the check box is stored
  // even when the answer is Cancel.
  TimerClose->stop();
  StoreConfirmClose();
  TCommonDialog::done(r);
}

bool TformMsgClose::Confirm(QWidget *parent) {
  TformMsgClose dialog(parent);
  // Only a QDialog::Accepted result counts as yes; the dialog is destroyed when this returns.
  return GlobalServices().DialogDisplay(&dialog) == QDialog::Accepted;
}

/*
 * Asks for one preset count: a spin box from 1 to 999999 sits beside a label that rewrites itself
 * on every change into the preset's text, such as "in 15" followed by the unit word for 15. The
 * caller runs the dialog and reads Count() after OK. The unit is fixed at construction and only
 * shapes the label. Translate sets the captions and then rebuilds the label, so the text follows
 * the current language.
 */
#include "schedule/ui/newtime.h"

#include "core/log.h"
#include "core/resourcestrings.h"
#include "schedule/reminderinterface.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TformNewTime::TformNewTime(TReminderType Unit, int iCount, QWidget *parent)
    : TCommonDialog(parent), rtUnit(Unit) {
  auto *layout = new QVBoxLayout(this);
  auto *row = new QHBoxLayout;
  lbCount = new QLabel(this);
  seCount = new QSpinBox(this);
  seCount->setRange(1, 999999);
  // A start count of 0 or below would fall under the range minimum, so it shows as 1.
  seCount->setValue(qMax(1, iCount));
  lbCount->setBuddy(seCount);
  lbText = new QLabel(this);
  row->addWidget(lbCount);
  row->addWidget(seCount);
  row->addWidget(lbText, 1);
  layout->addLayout(row);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  btOK = new QPushButton(this);
  btOK->setDefault(true);
  btCancel = new QPushButton(this);
  buttons->addWidget(btOK);
  buttons->addWidget(btCancel);
  layout->addLayout(buttons);
  connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(seCount, &QSpinBox::valueChanged, this, [this] { UpdateText(); });
  Translate();
}

void TformNewTime::Translate() {
  setWindowTitle(Tr(3320, QStringLiteral("Time preset")));
  lbCount->setText(Tr(3321, QStringLiteral("&Number:")));
  btOK->setText(Tr(3322, QStringLiteral("OK")));
  btCancel->setText(Tr(3323, QStringLiteral("Cancel")));
  UpdateText();
}

int TformNewTime::Count() const { return seCount->value(); }

// Joins the translated "in", the number and the unit word that TimeIntervalToString returns for
// that number. For example, 3 with rtHour gives "in 3 " followed by the hour word for 3.
QString TformNewTime::PresetText(int iCount, TReminderType Unit) {
  return ResStr(rsIn) + u' ' + QString::number(iCount) + u' ' +
         TReminderInterface::TimeIntervalToString(iCount, Unit);
}

void TformNewTime::UpdateText() {
  // A failure in building the text is logged without a message box and leaves the previous label
  // text in place.
  try {
    lbText->setText(PresetText(seCount->value(), rtUnit));
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("TformNewTime.UpdateText: ") + QString::fromStdString(e.what()),
             ltLevel0, ltDontShowMessage);
  }
}

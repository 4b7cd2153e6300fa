/*
 * A modal, always-on-top snooze dialog with a check box, a count and a unit list. The unit labels
 * are regenerated from the count whenever the count changes or the texts are translated.
 * RemindInToDateTime turns the choice into an absolute time counted from now, or returns 0 when
 * the check box is off.
 */
#include "objects/reminder/ui/remindin.h"

#include "app/ui/services.h"
#include "schedule/reminderinterface.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// Translation numbers of the dialog's own texts.
constexpr int iTextCaption = 2920;   // "Snooze Settings"
constexpr int iTextRemindIn = 2921;  // "Remind again in"
constexpr int iTextNumber = 2922;    // "Number" (accessible name)
constexpr int iTextUnit = 2923;      // "Unit" (accessible name)
} // namespace

TformRemindIn::TformRemindIn(QWidget *parent) : TCommonDialog(parent) {
  setObjectName(QStringLiteral("formRemindIn"));
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setModal(true);

  cbRemindIn = new QCheckBox(this);
  cbRemindIn->setChecked(true);
  seRemindIn = new QSpinBox(this);
  // The count runs from 1 to 9999999 and defaults to 5. Together with the minutes unit chosen
  // below, the default is 5 minutes.
  seRemindIn->setRange(1, 9999999);
  seRemindIn->setValue(5);
  seRemindIn->setAccelerated(true);
  cbUnit = new QComboBox(this);

  QDialogButtonBox *buttons = AddOkCancel(this, btOK, btCancel);

  auto *row = new QHBoxLayout;
  row->addWidget(cbRemindIn);
  row->addWidget(seRemindIn);
  row->addWidget(cbUnit, 1);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(row);
  layout->addWidget(buttons);

  // The unit labels are built from the count, so every change to the count rebuilds them.
  connect(seRemindIn, &QSpinBox::valueChanged, this, [this](int) { SetUnitItems(); });
  connect(cbRemindIn, &QCheckBox::toggled, this, [this](bool bOn) {
    seRemindIn->setEnabled(bOn);
    cbUnit->setEnabled(bOn);
  });

  // The list must hold its items before index ruMinutes can be selected.
  SetUnitItems();
  cbUnit->setCurrentIndex(ruMinutes);
  seRemindIn->setFocus();
  seRemindIn->selectAll();
  GlobalServices().InstallHelp(this, 80);
  Translate();
}

void TformRemindIn::Translate() {
  setWindowTitle(Tr(iTextCaption, QStringLiteral("Snooze Settings")));
  cbRemindIn->setText(Tr(iTextRemindIn, QStringLiteral("Remind again in")));
  seRemindIn->setAccessibleName(Tr(iTextNumber, QStringLiteral("Number")));
  cbUnit->setAccessibleName(Tr(iTextUnit, QStringLiteral("Unit")));
  btOK->setText(Tr(14, QStringLiteral("OK")));
  btCancel->setText(Tr(16, QStringLiteral("Cancel")));
  SetUnitItems();
}

void TformRemindIn::SetUnitItems() {
  const int iCount = seRemindIn->value();
  const QStringList slItems = {
      TReminderInterface::TimeIntervalToString(iCount, rtMinute),
      TReminderInterface::TimeIntervalToString(iCount, rtHour),
      TReminderInterface::TimeIntervalToString(iCount, rtDay),
      TReminderInterface::TimeIntervalToString(iCount, rtWeek),
  };
  const int iIndex = cbUnit->currentIndex();
  // Signals are blocked while the list is cleared and refilled, and the previous index is restored
  // afterwards. On the first fill the index is -1, so minutes is chosen.
  const QSignalBlocker block(cbUnit);
  cbUnit->clear();
  cbUnit->addItems(slItems);
  cbUnit->setCurrentIndex(iIndex >= 0 ? iIndex : int(ruMinutes));
}

TDateTime TformRemindIn::RemindInToDateTime() const {
  // When the box is unchecked the result is 0 rather than a time.
  if (!cbRemindIn->isChecked())
    return 0;
  // Offsets are in days, as the ruDays case adds n directly. For example, 90 minutes is 90/1440 =
  // 0.0625 days, 3 hours is 0.125, and 2 weeks is 14.
  const double n = seRemindIn->value();
  switch (cbUnit->currentIndex()) {
  case ruHours: return qv::Now() + n / 24.0;
  case ruDays: return qv::Now() + n;
  case ruWeeks: return qv::Now() + 7.0 * n;
  // Minutes, and any index outside the four units, fall through to the minute conversion.
  case ruMinutes:
  default: return qv::Now() + n / 1440.0;
  }
}

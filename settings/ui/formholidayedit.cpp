/*
 * Builds the dialog that edits one holiday rule, plus two helpers that list the weekend rules in
 * any combo box. The constructor sets one radio button per kind beside a panel of that kind's
 * controls, and UpdateKind enables only the checked kind's panel. Translate sets every caption and
 * refills the combo boxes while keeping their selections, so it can run again after a language
 * change. LoadFrom spreads one THolidayData over all four panels, while SaveTo reads back only the
 * checked kind's panel, so switching kinds in the dialog loses nothing until SaveTo runs.
 */
#include "settings/ui/formholidayedit.h"

#include "core/datetime.h"
#include "core/resourcestrings.h"
#include "settings/ui/optionstexts.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace optionstext;

// Any value outside the two moving rules, mtwNone included, falls through to the "None" text.
QString WeekendRuleText(TMoveToWorkday Rule) {
  switch (Rule) {
  case mtwSaMoSuMo:
    return Tr(WeekendSaMoSuMo, QStringLiteral("Saturday, Sunday - celebrate following Monday"),
              tkText);
  case mtwSaFrSuMo:
    return Tr(WeekendSaFrSuMo,
              QStringLiteral("Saturday - celebrate preceding Friday; Sunday - celebrate "
                             "following Monday"),
              tkText);
  case mtwNone:
    break;
  }
  return Tr(WeekendNone, QStringLiteral("None"), tkText);
}

void FillWeekendRuleCombo(QComboBox *Combo) {
  // Keeps the selection across a refill so Translate can run again; the first fill starts at index
  // -1 and selects the first rule. The list order must match the stored numbers, because LoadFrom
  // uses the number as the index and SaveTo turns the index back with MoveToWorkdayFromInt.
  const int current = Combo->currentIndex();
  Combo->clear();
  for (TMoveToWorkday r : {mtwNone, mtwSaMoSuMo, mtwSaFrSuMo})
    Combo->addItem(WeekendRuleText(r));
  Combo->setCurrentIndex(current < 0 ? 0 : current);
}

namespace {

// Index 0 is January, so a month number is index + 1 throughout the dialog; the selection survives
// a refill as in FillWeekendRuleCombo.
void FillMonths(QComboBox *Combo) {
  const int current = Combo->currentIndex();
  Combo->clear();
  for (int m = 1; m <= 12; ++m)
    Combo->addItem(QLocale::system().monthName(m, QLocale::LongFormat));
  Combo->setCurrentIndex(current < 0 ? 0 : current);
}

// Sunday first, as weekdays are stored (1 Sunday ... 7 Saturday).
void FillWeekdays(QComboBox *Combo) {
  const int current = Combo->currentIndex();
  Combo->clear();
  // QLocale counts from Monday (1) to Sunday (7), so the stored 1 maps to Qt's 7 and every other
  // stored d to d - 1: stored 2 gives Monday, stored 7 gives Saturday.
  for (int d = 1; d <= 7; ++d)
    Combo->addItem(QLocale::system().dayName(d == 1 ? 7 : d - 1, QLocale::LongFormat));
  Combo->setCurrentIndex(current < 0 ? 0 : current);
}

// Splits the translated text at line breaks, one item per line, and keeps the selection like the
// other fill helpers.
void SetItems(QComboBox *Combo, const QString &sItems) {
  const int current = Combo->currentIndex();
  Combo->clear();
  Combo->addItems(sItems.split(u'\n'));
  Combo->setCurrentIndex(current < 0 ? 0 : current);
}

} // namespace

TformHolidayEdit::TformHolidayEdit(QWidget *parent) : TCommonDialog(parent) {
  setObjectName(QStringLiteral("formHolidayEdit"));
  auto *main = new QVBoxLayout(this);

  auto *descRow = new QHBoxLayout;
  lbDescription = new QLabel(this);
  edDescription = new QLineEdit(this);
  lbDescription->setBuddy(edDescription);
  descRow->addWidget(lbDescription);
  descRow->addWidget(edDescription, 1);
  main->addLayout(descRow);

  auto *grid = new QGridLayout;
  // The button IDs are the holiday types, so each button stands for one kind.
  grKind = new QButtonGroup(this);
  rbRegular = new QRadioButton(this);
  rbFloating = new QRadioButton(this);
  rbEaster = new QRadioButton(this);
  rbOneTime = new QRadioButton(this);
  grKind->addButton(rbRegular, htRegular);
  grKind->addButton(rbFloating, htFloating);
  grKind->addButton(rbEaster, htEasterDependent);
  grKind->addButton(rbOneTime, htOneTime);

  // Regular: month and day.
  pnRegular = new QWidget(this);
  {
    auto *l = new QHBoxLayout(pnRegular);
    l->setContentsMargins(0, 0, 0, 0);
    lbRegularMonth = new QLabel(pnRegular);
    cbRegularMonth = new QComboBox(pnRegular);
    lbRegularMonth->setBuddy(cbRegularMonth);
    lbRegularDay = new QLabel(pnRegular);
    seRegularDay = new QSpinBox(pnRegular);
    // Allows any day of any month at first; UpdateRegularDayRange narrows the maximum to the
    // chosen month.
    seRegularDay->setRange(1, 31);
    lbRegularDay->setBuddy(seRegularDay);
    l->addWidget(lbRegularMonth);
    l->addWidget(cbRegularMonth);
    l->addWidget(lbRegularDay);
    l->addWidget(seRegularDay);
    l->addStretch();
  }
  // Floating: which occurrence, weekday, month.
  pnFloating = new QWidget(this);
  {
    auto *l = new QHBoxLayout(pnFloating);
    l->setContentsMargins(0, 0, 0, 0);
    cbFloatingWhich = new QComboBox(pnFloating);
    cbFloatingDOW = new QComboBox(pnFloating);
    lbFloatingOf = new QLabel(pnFloating);
    cbFloatingMonth = new QComboBox(pnFloating);
    l->addWidget(cbFloatingWhich);
    l->addWidget(cbFloatingDOW);
    l->addWidget(lbFloatingOf);
    l->addWidget(cbFloatingMonth);
    l->addStretch();
  }
  // Easter dependent: a number of days before or after Easter Sunday.
  pnEaster = new QWidget(this);
  {
    auto *l = new QHBoxLayout(pnEaster);
    l->setContentsMargins(0, 0, 0, 0);
    seEasterDays = new QSpinBox(pnEaster);
    // Holds only the number of days; the sign comes from cbEasterBeforeAfter.
    seEasterDays->setRange(0, 366);
    lbEasterDays = new QLabel(pnEaster);
    cbEasterBeforeAfter = new QComboBox(pnEaster);
    l->addWidget(seEasterDays);
    l->addWidget(lbEasterDays);
    l->addWidget(cbEasterBeforeAfter);
    l->addStretch();
  }
  // One time: a date.
  pnOneTime = new QWidget(this);
  {
    auto *l = new QHBoxLayout(pnOneTime);
    l->setContentsMargins(0, 0, 0, 0);
    lbOneTime = new QLabel(pnOneTime);
    deOneTime = new QDateEdit(pnOneTime);
    deOneTime->setCalendarPopup(true);
    deOneTime->setDisplayFormat(QLocale::system().dateFormat(QLocale::ShortFormat));
    lbOneTime->setBuddy(deOneTime);
    l->addWidget(lbOneTime);
    l->addWidget(deOneTime);
    l->addStretch();
  }
  grid->addWidget(rbRegular, 0, 0);
  grid->addWidget(pnRegular, 0, 1);
  grid->addWidget(rbFloating, 1, 0);
  grid->addWidget(pnFloating, 1, 1);
  grid->addWidget(rbEaster, 2, 0);
  grid->addWidget(pnEaster, 2, 1);
  grid->addWidget(rbOneTime, 3, 0);
  grid->addWidget(pnOneTime, 3, 1);
  main->addLayout(grid);

  auto *ruleRow = new QHBoxLayout;
  lbWeekendRule = new QLabel(this);
  cbWeekendRule = new QComboBox(this);
  lbWeekendRule->setBuddy(cbWeekendRule);
  ruleRow->addWidget(lbWeekendRule);
  ruleRow->addWidget(cbWeekendRule, 1);
  main->addLayout(ruleRow);

  bbButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  main->addWidget(bbButtons);
  connect(bbButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(bbButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // idToggled fires for the button turned off as well as the one turned on; UpdateKind reads all
  // four buttons, so the arguments are ignored.
  connect(grKind, &QButtonGroup::idToggled, this, [this](int, bool) { UpdateKind(); });
  // Connected before Translate fills the months, so the first fill (index -1 to 0) and each later
  // refill already adjust the day range.
  connect(cbRegularMonth, &QComboBox::currentIndexChanged, this,
          [this](int) { UpdateRegularDayRange(); });

  // Each kind's radio button is followed by its own controls, row by row, ending on the weekend
  // rule.
  setTabOrder(edDescription, rbRegular);
  setTabOrder(rbRegular, cbRegularMonth);
  setTabOrder(cbRegularMonth, seRegularDay);
  setTabOrder(seRegularDay, rbFloating);
  setTabOrder(rbFloating, cbFloatingWhich);
  setTabOrder(cbFloatingWhich, cbFloatingDOW);
  setTabOrder(cbFloatingDOW, cbFloatingMonth);
  setTabOrder(cbFloatingMonth, rbEaster);
  setTabOrder(rbEaster, seEasterDays);
  setTabOrder(seEasterDays, cbEasterBeforeAfter);
  setTabOrder(cbEasterBeforeAfter, rbOneTime);
  setTabOrder(rbOneTime, deOneTime);
  setTabOrder(deOneTime, cbWeekendRule);

  // Regular is the kind until LoadFrom picks another; the combo boxes stay empty until Translate
  // fills them.
  rbRegular->setChecked(true);
  Translate();
  UpdateKind();
}

void TformHolidayEdit::Translate() {
  setWindowTitle(Tr(HolidayCaption, QStringLiteral("Holiday")));
  lbDescription->setText(Tr(HolidayDescription, QStringLiteral("&Description:")));
  rbRegular->setText(Tr(HolidayRegular, QStringLiteral("Regular")));
  rbFloating->setText(Tr(HolidayFloating, QStringLiteral("Floating")));
  rbEaster->setText(Tr(HolidayEaster, QStringLiteral("Easter dependent")));
  rbOneTime->setText(Tr(HolidayOneTime, QStringLiteral("One time")));
  lbRegularMonth->setText(Tr(HolidayMonth, QStringLiteral("Month:")));
  lbRegularDay->setText(Tr(HolidayDay, QStringLiteral("Day:")));
  lbFloatingOf->setText(Tr(HolidayOf, QStringLiteral("of")));
  lbEasterDays->setText(Tr(HolidayDaysUnit, QStringLiteral("days")));
  lbOneTime->setText(Tr(HolidayDate, QStringLiteral("Date:")));
  lbWeekendRule->setText(Tr(HolidayWeekendRule, QStringLiteral("&Weekend rule:")));
  FillMonths(cbRegularMonth);
  FillMonths(cbFloatingMonth);
  FillWeekdays(cbFloatingDOW);
  SetItems(cbFloatingWhich, Tr(HolidayWhichItems, QStringLiteral("First;Second;Third;Fourth;Last"),
                               tkItems));
  {
    const int current = cbEasterBeforeAfter->currentIndex();
    cbEasterBeforeAfter->clear();
    cbEasterBeforeAfter->addItem(ResStr(holidaytext::Before));
    cbEasterBeforeAfter->addItem(ResStr(holidaytext::After));
    // Index 0 is Before and 1 is After; a first fill selects After, while the other combo boxes
    // start at index 0.
    cbEasterBeforeAfter->setCurrentIndex(current < 0 ? 1 : current);
  }
  FillWeekendRuleCombo(cbWeekendRule);
  bbButtons->button(QDialogButtonBox::Ok)->setText(Tr(ButtonOK, QStringLiteral("OK")));
  bbButtons->button(QDialogButtonBox::Cancel)->setText(Tr(ButtonCancel, QStringLiteral("Cancel")));
}

void TformHolidayEdit::UpdateKind() {
  pnRegular->setEnabled(rbRegular->isChecked());
  pnFloating->setEnabled(rbFloating->isChecked());
  pnEaster->setEnabled(rbEaster->isChecked());
  pnOneTime->setEnabled(rbOneTime->isChecked());
}

// The days a month can have (29 February included: it has a date in leap years).
void TformHolidayEdit::UpdateRegularDayRange() {
  // After a refill clears the combo, the index is -1 and the month 0, which is clamped to January.
  // 2000 is a leap year, so February gives 29, April 30 and January 31; the spin box clamps a
  // larger day to the new maximum.
  const int month = cbRegularMonth->currentIndex() + 1;
  seRegularDay->setMaximum(QDate(2000, month < 1 ? 1 : month, 1).daysInMonth());
}

void TformHolidayEdit::LoadFrom(const THolidayData &Holiday) {
  edDescription->setText(Holiday.sDescription);
  // A month outside 1 to 12 falls back to January; the same month feeds the regular, floating and
  // one-time controls.
  const int month = Holiday.iMonth >= 1 && Holiday.iMonth <= 12 ? Holiday.iMonth : 1;
  cbRegularMonth->setCurrentIndex(month - 1);
  // The range is set for this month before the day, so a day of 31 stays in January but becomes 30
  // in April.
  UpdateRegularDayRange();
  seRegularDay->setValue(Holiday.iDay);
  cbFloatingMonth->setCurrentIndex(month - 1);
  cbFloatingDOW->setCurrentIndex(Holiday.iDOW >= 1 && Holiday.iDOW <= 7 ? Holiday.iDOW - 1 : 0);
  // Occurrences 1 to 4 pick First to Fourth; any other value, the last-occurrence marker included,
  // picks the fifth item (Last).
  cbFloatingWhich->setCurrentIndex(Holiday.iDay >= 1 && Holiday.iDay <= 4 ? Holiday.iDay - 1 : 4);
  // Only the size goes into the spin box; the sign picks Before (negative, index 0) or After.
  // Example: -2 shows 2 and Before. For other kinds the day value just seeds the Easter controls,
  // with After.
  seEasterDays->setValue(std::abs(Holiday.iDay));
  cbEasterBeforeAfter->setCurrentIndex(Holiday.htHolidayType == htEasterDependent && Holiday.iDay < 0
                                           ? 0
                                           : 1);
  // Year 0 (QDate has no year 0) or a day that doesn't fit the month makes an invalid date, as for
  // rules that aren't one-time, so the date control falls back to today.
  QDate date(Holiday.iYear, month, Holiday.iDay);
  if (!date.isValid())
    date = qv::ToQDate(qv::Date());
  deOneTime->setDate(date);
  cbWeekendRule->setCurrentIndex(int(Holiday.mtwWeekendToWorkday));
  // Checking a button toggles the group and so runs UpdateKind; an unknown type shows as Regular.
  switch (Holiday.htHolidayType) {
  case htFloating:
    rbFloating->setChecked(true);
    break;
  case htEasterDependent:
    rbEaster->setChecked(true);
    break;
  case htOneTime:
    rbOneTime->setChecked(true);
    break;
  default:
    rbRegular->setChecked(true);
    break;
  }
  // Needed because checking a button that is already checked emits no toggle.
  UpdateKind();
}

void TformHolidayEdit::SaveTo(THolidayData &Holiday) const {
  Holiday.sDescription = edDescription->text();
  Holiday.mtwWeekendToWorkday = MoveToWorkdayFromInt(cbWeekendRule->currentIndex());
  if (rbFloating->isChecked()) {
    Holiday.htHolidayType = htFloating;
    const int which = cbFloatingWhich->currentIndex();
    // Index 4 (Last), or -1 for an empty list, stores iLastOccurrence; First to Fourth store 1 to
    // 4.
    Holiday.iDay = which >= 0 && which < 4 ? which + 1 : iLastOccurrence;
    Holiday.iDOW = cbFloatingDOW->currentIndex() + 1;
    Holiday.iMonth = cbFloatingMonth->currentIndex() + 1;
    Holiday.iYear = 0;
  } else if (rbEaster->isChecked()) {
    Holiday.htHolidayType = htEasterDependent;
    // Before stores a negative offset: 2 days Before gives -2, 2 days After gives 2.
    Holiday.iDay = cbEasterBeforeAfter->currentIndex() == 0 ? -seEasterDays->value()
                                                            : seEasterDays->value();
    // Fields the chosen kind doesn't use get fixed values, here and in the other branches.
    Holiday.iMonth = 1;
    Holiday.iDOW = 1;
    Holiday.iYear = 0;
  } else if (rbOneTime->isChecked()) {
    Holiday.htHolidayType = htOneTime;
    const QDate d = deOneTime->date();
    Holiday.iYear = d.year();
    Holiday.iMonth = d.month();
    Holiday.iDay = d.day();
    // The weekday is computed from the date, not taken from cbFloatingDOW.
    Holiday.iDOW = qv::DayOfWeek(qv::FromQDate(d));
  } else {
    Holiday.htHolidayType = htRegular;
    Holiday.iMonth = cbRegularMonth->currentIndex() + 1;
    Holiday.iDay = seRegularDay->value();
    Holiday.iDOW = 1;
    Holiday.iYear = 0;
  }
  // Runs only after every field is written, since both results are built from those fields.
  Holiday.GetHolidayRule();
  Holiday.PackHolidayData();
}

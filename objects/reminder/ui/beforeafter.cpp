/*
 * Edits the timing extras of one reminder rule on four tabs: remind before, repeat after, start
 * after and time bounds. Init takes the reminder and the rule, Display loads every tab from them,
 * and ShowPage opens the requested tab. Nothing changes until WriteBack copies the controls back:
 * the substitute messages go to the reminder, and all other fields go through WriteBackRule to the
 * rule. FillUnitList, UpdateStartEventRows and UpdateEnabling keep unit words, visible rows and
 * enabling in step as controls change, and the start-after tab is removed for once rules and put
 * back otherwise.
 */
#include "objects/reminder/ui/beforeafter.h"

#include "core/log.h"
#include "core/resourcestrings.h"
#include "objects/reminder/reminder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// Combo row i of each unit list stands for UnitOfIndex[i], and IndexOfUnit and UnitOfList convert
// between the two.
const TReminderType UnitOfIndex[4] = {rtMinute, rtHour, rtDay, rtWeek};

// Returns -1 for a unit not among the four, which Display treats as keeping the current row.
int IndexOfUnit(TReminderType Unit) {
  for (int i = 0; i < 4; ++i)
    if (UnitOfIndex[i] == Unit)
      return i;
  return -1;
}

TReminderType UnitOfList(const QComboBox *list) {
  const int i = list->currentIndex();
  // With no row selected, the unit read back is hours.
  return i >= 0 && i < 4 ? UnitOfIndex[i] : rtHour;
}

// The four unit words for the count, keeping the selection.
void FillUnitList(QComboBox *list, int iCount) {
  const int selected = list->currentIndex();
  // Signals are blocked while the list is rebuilt, so clearing and refilling fire no index
  // changes. The saved row is put back afterwards, and if nothing was selected before (-1),
  // nothing is selected after.
  const QSignalBlocker block(list);
  list->clear();
  // Each word is built from the count and the unit, which is why the list is refilled whenever the
  // count changes.
  for (TReminderType unit : UnitOfIndex)
    list->addItem(TReminderInterface::TimeIntervalToString(iCount, unit));
  list->setCurrentIndex(selected);
}

// Converts a time of day to a fraction of a day: 18:00 is 64800000 ms, which gives 0.75.
TDateTime TimeOfDay(const QTime &t) { return t.msecsSinceStartOfDay() / 86400000.0; }

TDateTime DateAndTime(const QDateEdit *d, const QTimeEdit *t) {
  // Joins date and time into one TDateTime by adding the day fraction to the date's value.
  return qv::FromQDate(d->date()) + TimeOfDay(t->time());
}

QString StartEventText(TStartEvent se) {
  switch (se) {
  case seDefinedTime: return Tr(3278, QStringLiteral("defined time"));
  case seDefinedDateTime: return Tr(3279, QStringLiteral("defined date/time"));
  case seHourBegin: return ResStr(rsHourBegin);
  case seMidnight: return ResStr(rsMidnight);
  case seWeekBegin: return ResStr(rsWeekBegin);
  case seMonthBegin: return ResStr(rsMonthBegin);
  case seYearBegin: return ResStr(rsYearBegin);
  case seWindowsStart: return ResStr(rsWindowsStart);
  case seUserLogon: return ResStr(rsUserLogon);
  case seLastPCActivity: return ResStr(rsLastActivity);
  }
  // Values outside the listed events get an empty text.
  return QString();
}

} // namespace

// Builds all four tabs with empty titles, which Translate fills in.
TformReminderEditBeforeAfter::TformReminderEditBeforeAfter(QWidget *parent) : TCommonDialog(parent) {
  auto *layout = new QVBoxLayout(this);
  pcPages = new QTabWidget(this);
  layout->addWidget(pcPages);

  // A remind-before or repeat-after page.
  auto makeOffsetPage = [this](QWidget *&page, QCheckBox *&check, QSpinBox *&number, QComboBox *&unit,
                               QCheckBox *&substitute, QPlainTextEdit *&text, int iMax) {
    page = new QWidget(pcPages);
    auto *v = new QVBoxLayout(page);
    auto *row = new QHBoxLayout;
    check = new QCheckBox(page);
    number = new QSpinBox(page);
    // The count starts at 1, so an offset of zero cannot be entered; the two pages differ only in
    // their maximum.
    number->setRange(1, iMax);
    unit = new QComboBox(page);
    row->addWidget(check);
    row->addWidget(number);
    row->addWidget(unit);
    row->addStretch();
    v->addLayout(row);
    substitute = new QCheckBox(page);
    v->addWidget(substitute);
    text = new QPlainTextEdit(page);
    text->setTabChangesFocus(true);
    v->addWidget(text, 1);
    connect(check, &QCheckBox::toggled, this, [this] { UpdateEnabling(); });
    connect(substitute, &QCheckBox::toggled, this, [this] { UpdateEnabling(); });
    // Changing the count re-words the unit list for that number and keeps the selected unit.
    connect(number, &QSpinBox::valueChanged, unit, [unit](int n) { FillUnitList(unit, n); });
  };
  makeOffsetPage(tsRemindBefore, cbRemindBefore, seRemindBefore, cbRemindBeforeUnit,
                 cbRemindBeforeMessage, mmRemindBeforeMessage, 9999999);
  makeOffsetPage(tsRepeatAfter, cbRepeatAfter, seRepeatAfter, cbRepeatAfterUnit,
                 cbRepeatAfterMessage, mmRepeatAfterMessage, 999999999);

  tsStartAfter = new QWidget(pcPages);
  {
    auto *grid = new QGridLayout(tsStartAfter);
    lbStartAfter = new QLabel(tsStartAfter);
    cbStartEvent = new QComboBox(tsStartAfter);
    lbStartAfter->setBuddy(cbStartEvent);
    lbStartTime = new QLabel(tsStartAfter);
    teStartTime = new QTimeEdit(tsStartAfter);
    teStartTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    lbStartTime->setBuddy(teStartTime);
    lbStartDate = new QLabel(tsStartAfter);
    deStartDate = new QDateEdit(tsStartAfter);
    deStartDate->setCalendarPopup(true);
    lbStartDate->setBuddy(deStartDate);
    btSetTimeToNow = new QPushButton(tsStartAfter);
    grid->addWidget(lbStartAfter, 0, 0);
    grid->addWidget(cbStartEvent, 0, 1);
    grid->addWidget(lbStartTime, 1, 0);
    grid->addWidget(teStartTime, 1, 1);
    grid->addWidget(lbStartDate, 2, 0);
    grid->addWidget(deStartDate, 2, 1);
    grid->addWidget(btSetTimeToNow, 3, 1);
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(2, 1);
    // Picking a start event shows or hides the time and date rows.
    connect(cbStartEvent, &QComboBox::currentIndexChanged, this, [this] { UpdateStartEventRows(); });
    connect(btSetTimeToNow, &QPushButton::clicked, this, [this] { SetTimeToNow(); });
  }

  tsTimeBounds = new QWidget(pcPages);
  {
    auto *grid = new QGridLayout(tsTimeBounds);
    cbTimeBound = new QCheckBox(tsTimeBounds);
    rbRunUntil = new QRadioButton(tsTimeBounds);
    deStopDate = new QDateEdit(tsTimeBounds);
    deStopDate->setCalendarPopup(true);
    teStopTime = new QTimeEdit(tsTimeBounds);
    teStopTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    rbRunUntilTime = new QRadioButton(tsTimeBounds);
    teStopTimeOfDay = new QTimeEdit(tsTimeBounds);
    teStopTimeOfDay->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    rbRunWithin = new QRadioButton(tsTimeBounds);
    seRunWithin = new QSpinBox(tsTimeBounds);
    seRunWithin->setRange(1, 999999999);
    lbRunWithinHours = new QLabel(tsTimeBounds);
    grid->addWidget(cbTimeBound, 0, 0, 1, 3);
    grid->addWidget(rbRunUntil, 1, 0);
    grid->addWidget(deStopDate, 1, 1);
    grid->addWidget(teStopTime, 1, 2);
    grid->addWidget(rbRunUntilTime, 2, 0);
    grid->addWidget(teStopTimeOfDay, 2, 1);
    grid->addWidget(rbRunWithin, 3, 0);
    grid->addWidget(seRunWithin, 3, 1);
    grid->addWidget(lbRunWithinHours, 3, 2);
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(3, 1);
    for (QAbstractButton *b : {static_cast<QAbstractButton *>(cbTimeBound),
                               static_cast<QAbstractButton *>(rbRunUntil),
                               static_cast<QAbstractButton *>(rbRunUntilTime),
                               static_cast<QAbstractButton *>(rbRunWithin)})
      connect(b, &QAbstractButton::toggled, this, [this] { UpdateEnabling(); });
    // The hours label follows the count and is worded for it.
    connect(seRunWithin, &QSpinBox::valueChanged, this, [this](int n) {
      lbRunWithinHours->setText(TReminderInterface::TimeIntervalToString(n, rtHour));
    });
  }
  // Tabs are added in the order that ShowPage's modes 1 to 4 expect.
  pcPages->addTab(tsRemindBefore, QString());
  pcPages->addTab(tsRepeatAfter, QString());
  pcPages->addTab(tsStartAfter, QString());
  pcPages->addTab(tsTimeBounds, QString());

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
  Translate();
}

void TformReminderEditBeforeAfter::Translate() {
  setWindowTitle(Tr(3260, QStringLiteral("Reminder Settings")));
  pcPages->setTabText(pcPages->indexOf(tsRemindBefore), Tr(3261, QStringLiteral("Remind Before")));
  pcPages->setTabText(pcPages->indexOf(tsRepeatAfter), Tr(3262, QStringLiteral("Repeat After")));
  pcPages->setTabText(pcPages->indexOf(tsStartAfter), Tr(3263, QStringLiteral("Start After")));
  pcPages->setTabText(pcPages->indexOf(tsTimeBounds), Tr(3264, QStringLiteral("Time Bounds")));
  cbRemindBefore->setText(Tr(3265, QStringLiteral("Remind &before for")));
  cbRemindBeforeMessage->setText(Tr(3266, QStringLiteral("&Substitute message with")));
  cbRepeatAfter->setText(Tr(3267, QStringLiteral("Repeat &after every")));
  cbRepeatAfterMessage->setText(Tr(3266, QStringLiteral("&Substitute message with")));
  lbStartAfter->setText(Tr(3268, QStringLiteral("Start &after")));
  lbStartTime->setText(Tr(3269, QStringLiteral("&Time")));
  lbStartDate->setText(Tr(3270, QStringLiteral("&Date")));
  btSetTimeToNow->setText(Tr(3271, QStringLiteral("Set time to &now")));
  cbTimeBound->setText(Tr(3272, QStringLiteral("&Enable time bounds")));
  rbRunUntil->setText(Tr(3273, QStringLiteral("Run until &date/time")));
  rbRunUntilTime->setText(Tr(3274, QStringLiteral("Run until &time")));
  rbRunWithin->setText(Tr(3275, QStringLiteral("Run &within ")));
  lbRunWithinHours->setText(TReminderInterface::TimeIntervalToString(seRunWithin->value(), rtHour));
  FillUnitList(cbRemindBeforeUnit, seRemindBefore->value());
  FillUnitList(cbRepeatAfterUnit, seRepeatAfter->value());
  btOK->setText(Tr(3276, QStringLiteral("OK")));
  btCancel->setText(Tr(3277, QStringLiteral("Cancel")));
  // Start events get new texts from their stored event value, so the entries keep their data and
  // their order.
  for (int i = 0; i < cbStartEvent->count(); ++i)
    cbStartEvent->setItemText(i, StartEventText(TStartEvent(cbStartEvent->itemData(i).toInt())));
}

void TformReminderEditBeforeAfter::LogFailure(const char *sMethod, const std::exception &e) const {
  AddToLog(QStringLiteral("TformReminderEditBeforeAfter.") + QLatin1String(sMethod) +
               QStringLiteral(": ") + QString::fromStdString(e.what()),
           ltLevel0, ltDontShowMessage);
}

// Display runs before ShowPage because Display may remove the start-after tab, and ShowPage then
// ignores a request for that tab.
void TformReminderEditBeforeAfter::Init(TReminder *A_Reminder, TReminderItem *A_Rule, int iMode) {
  ReminderManager = A_Reminder;
  ReminderItemCurrent = A_Rule;
  Display();
  ShowPage(iMode);
}

void TformReminderEditBeforeAfter::ShowPage(int iMode) {
  // Modes 1 to 4 select the tabs in construction order; any other mode, or a tab that is not
  // present, leaves the current tab shown.
  QWidget *pages[4] = {tsRemindBefore, tsRepeatAfter, tsStartAfter, tsTimeBounds};
  if (iMode >= 1 && iMode <= 4 && pcPages->indexOf(pages[iMode - 1]) >= 0)
    pcPages->setCurrentWidget(pages[iMode - 1]);
}

QList<TStartEvent> TformReminderEditBeforeAfter::ListedStartEvents() const {
  QList<TStartEvent> result;
  for (int i = 0; i < cbStartEvent->count(); ++i)
    result.append(TStartEvent(cbStartEvent->itemData(i).toInt()));
  return result;
}

void TformReminderEditBeforeAfter::Display() {
  // Without a rule nothing is loaded, and the controls keep their state.
  if (!ReminderItemCurrent)
    return;
  bDisplaying = true;
  try {
    const TReminderItem &rule = *ReminderItemCurrent;
    auto showOffset = [](QSpinBox *number, QComboBox *unit, QCheckBox *check, QCheckBox *substitute,
                         QPlainTextEdit *text, int iTime, TReminderType rtUnit, bool bActive,
                         bool bSubstitute, const QStringList &slText) {
      // The count is set first so the unit words match it, and a unit not among the four keeps the
      // previous row.
      number->setValue(iTime);
      FillUnitList(unit, number->value());
      const int index = IndexOfUnit(rtUnit);
      if (index >= 0)
        unit->setCurrentIndex(index);
      substitute->setChecked(bSubstitute);
      text->setPlainText(slText.join(u'\n'));
      // The main check is set last, so its toggle runs UpdateEnabling with the rest of the page
      // already loaded.
      check->setChecked(bActive);
    };
    // Substitute messages belong to the reminder, not the rule, so without a reminder they show
    // unchecked and empty.
    showOffset(seRemindBefore, cbRemindBeforeUnit, cbRemindBefore, cbRemindBeforeMessage,
               mmRemindBeforeMessage, rule.iRemindBeforeTime, rule.rtRemindBeforeType,
               rule.bRemindBeforeActive,
               ReminderManager && ReminderManager->bRemindBeforeMessageActive,
               ReminderManager ? ReminderManager->slRemindBeforeMessage : QStringList());
    showOffset(seRepeatAfter, cbRepeatAfterUnit, cbRepeatAfter, cbRepeatAfterMessage,
               mmRepeatAfterMessage, rule.iRepeatAfterTime, rule.rtRepeatAfterType,
               rule.bRepeatAfterActive, ReminderManager && ReminderManager->bRepeatAfterMessageActive,
               ReminderManager ? ReminderManager->slRepeatAfterMessage : QStringList());

    {
      // Signals stay blocked while the start events are listed and selected, which is why
      // UpdateStartEventRows is called explicitly below.
      const QSignalBlocker block(cbStartEvent);
      cbStartEvent->clear();
      // The start events that make sense for the rule, in their order.
      for (int se = seDefinedTime; se <= seLastPCActivity; ++se)
        if (se == seDefinedDateTime || rule.IsStartEventAllowed(TStartEvent(se)))
          cbStartEvent->addItem(StartEventText(TStartEvent(se)), se);
      // A stored event that is not in the list falls back to defined date/time, which is always
      // listed.
      int index = cbStartEvent->findData(int(rule.seStartEventType));
      if (index < 0)
        index = cbStartEvent->findData(int(seDefinedDateTime));
      cbStartEvent->setCurrentIndex(index);
    }
    // Date and time come from one stored value, split across the two editors.
    teStartTime->setTime(qv::ToQTime(rule.dtStartEventTime));
    deStartDate->setDate(qv::ToQDate(rule.dtStartEventTime));
    UpdateStartEventRows();
    // No start event for a once rule.
    const int startPage = pcPages->indexOf(tsStartAfter);
    // Removing the tab keeps its widget, so a later Display for a recurring rule can insert it
    // back at position 2, between repeat after and time bounds.
    if (rule.rtReminderType == rtOnce && startPage >= 0)
      pcPages->removeTab(startPage);
    else if (rule.rtReminderType != rtOnce && startPage < 0)
      pcPages->insertTab(2, tsStartAfter, Tr(3263, QStringLiteral("Start After")));

    // Any bound other than run-within or run-until-time selects run until date/time.
    switch (rule.tbTimeBound) {
    case tbRunWithin: rbRunWithin->setChecked(true); break;
    case tbRunUntilTime: rbRunUntilTime->setChecked(true); break;
    default: rbRunUntil->setChecked(true); break;
    }
    deStopDate->setDate(qv::ToQDate(rule.dtStopDateTimeRun));
    teStopTime->setTime(qv::ToQTime(rule.dtStopDateTimeRun));
    teStopTimeOfDay->setTime(qv::ToQTime(rule.dtStopTimeRun));
    seRunWithin->setValue(rule.iRunWithin);
    lbRunWithinHours->setText(TReminderInterface::TimeIntervalToString(seRunWithin->value(), rtHour));
    cbTimeBound->setChecked(rule.bTimeBoundActive);
    UpdateEnabling();
  } catch (const std::exception &e) {
    LogFailure("Display", e);
  }
  // The flag is cleared after the catch, so a failed load still ends the displaying state.
  bDisplaying = false;
}

void TformReminderEditBeforeAfter::UpdateEnabling() {
  auto offset = [](QCheckBox *check, QSpinBox *number, QComboBox *unit, QCheckBox *substitute,
                   QPlainTextEdit *text) {
    // The message text is editable only while both the page's main check and its substitute check
    // are on.
    const bool on = check->isChecked();
    number->setEnabled(on);
    unit->setEnabled(on);
    substitute->setEnabled(on);
    text->setEnabled(on && substitute->isChecked());
    // A disabled text box is drawn in the button colour.
    QPalette palette = text->palette();
    // The enabled colour is the style's standard base colour, not whatever the box's palette had
    // before.
    palette.setColor(QPalette::Base, text->isEnabled() ? text->style()->standardPalette().color(QPalette::Base)
                                                       : palette.color(QPalette::Button));
    text->setPalette(palette);
  };
  offset(cbRemindBefore, seRemindBefore, cbRemindBeforeUnit, cbRemindBeforeMessage,
         mmRemindBeforeMessage);
  offset(cbRepeatAfter, seRepeatAfter, cbRepeatAfterUnit, cbRepeatAfterMessage, mmRepeatAfterMessage);
  const bool bounds = cbTimeBound->isChecked();
  rbRunUntil->setEnabled(bounds);
  rbRunUntilTime->setEnabled(bounds);
  rbRunWithin->setEnabled(bounds);
  // Each bound's fields are enabled only while bounds are on and that bound's button is chosen.
  deStopDate->setEnabled(bounds && rbRunUntil->isChecked());
  teStopTime->setEnabled(bounds && rbRunUntil->isChecked());
  teStopTimeOfDay->setEnabled(bounds && rbRunUntilTime->isChecked());
  seRunWithin->setEnabled(bounds && rbRunWithin->isChecked());
  lbRunWithinHours->setEnabled(bounds && rbRunWithin->isChecked());
}

void TformReminderEditBeforeAfter::UpdateStartEventRows() {
  const int index = cbStartEvent->currentIndex();
  // No selection is treated as defined date/time, which shows both rows.
  const int event = index >= 0 ? cbStartEvent->itemData(index).toInt() : int(seDefinedDateTime);
  // Defined time shows the time row and the now button, and defined date/time also shows the date;
  // every other event hides them.
  const bool time = event == seDefinedTime || event == seDefinedDateTime;
  const bool date = event == seDefinedDateTime;
  lbStartTime->setVisible(time);
  teStartTime->setVisible(time);
  btSetTimeToNow->setVisible(time);
  lbStartDate->setVisible(date);
  deStartDate->setVisible(date);
}

void TformReminderEditBeforeAfter::SetTimeToNow() {
  // Both editors are set, including the date while its row is hidden.
  const TDateTime now = qv::Now();
  teStartTime->setTime(qv::ToQTime(now));
  deStartDate->setDate(qv::ToQDate(now));
}

void TformReminderEditBeforeAfter::WriteBackRule(TReminderItem *A_Rule) const {
  if (!A_Rule)
    return;
  try {
    A_Rule->bRemindBeforeActive = cbRemindBefore->isChecked();
    A_Rule->iRemindBeforeTime = seRemindBefore->value();
    A_Rule->rtRemindBeforeType = UnitOfList(cbRemindBeforeUnit);
    A_Rule->bRepeatAfterActive = cbRepeatAfter->isChecked();
    A_Rule->iRepeatAfterTime = seRepeatAfter->value();
    A_Rule->rtRepeatAfterType = UnitOfList(cbRepeatAfterUnit);
    // The start event is written only when one is selected; otherwise the rule keeps its own.
    const int index = cbStartEvent->currentIndex();
    if (index >= 0)
      A_Rule->seStartEventType = TStartEvent(cbStartEvent->itemData(index).toInt());
    // Start and stop dates and times are written whatever event or bound is chosen, hidden or
    // disabled editors included.
    A_Rule->dtStartEventTime = DateAndTime(deStartDate, teStartTime);
    A_Rule->bTimeBoundActive = cbTimeBound->isChecked();
    // Run until date/time is stored when neither of the other two buttons is checked.
    if (rbRunWithin->isChecked())
      A_Rule->tbTimeBound = tbRunWithin;
    else if (rbRunUntilTime->isChecked())
      A_Rule->tbTimeBound = tbRunUntilTime;
    else
      A_Rule->tbTimeBound = tbRunUntil;
    A_Rule->dtStopDateTimeRun = DateAndTime(deStopDate, teStopTime);
    // Stored as a day fraction, so 06:00 becomes 0.25.
    A_Rule->dtStopTimeRun = TimeOfDay(teStopTimeOfDay->time());
    A_Rule->iRunWithin = seRunWithin->value();
  } catch (const std::exception &e) {
    LogFailure("WriteBackRule", e);
  }
}

void TformReminderEditBeforeAfter::WriteBack(TReminder *A_Reminder, TReminderItem *A_Rule) const {
  try {
    // Messages go to the reminder only when there is one. The rule is written either way through
    // WriteBackRule, which skips a null rule.
    if (A_Reminder) {
      // An empty box gives an empty list rather than one empty line; otherwise each line break
      // starts a new list element.
      auto lines = [](const QPlainTextEdit *text) {
        return text->toPlainText().isEmpty() ? QStringList() : text->toPlainText().split(u'\n');
      };
      A_Reminder->bRemindBeforeMessageActive = cbRemindBeforeMessage->isChecked();
      A_Reminder->slRemindBeforeMessage = lines(mmRemindBeforeMessage);
      A_Reminder->bRepeatAfterMessageActive = cbRepeatAfterMessage->isChecked();
      A_Reminder->slRepeatAfterMessage = lines(mmRepeatAfterMessage);
    }
    WriteBackRule(A_Rule);
  } catch (const std::exception &e) {
    LogFailure("WriteBack", e);
  }
}

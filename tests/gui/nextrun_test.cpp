// The next-runs window (a dry run of a rule's run sequence) and the rule
// details dialog (pages, allowed start events, writing back).

#include "core/datetime.h"
#include "core/resourcestrings.h"
#include "objects/reminder/reminder.h"
#include "objects/reminder/ui/beforeafter.h"
#include "schedule/ui/nextrun.h"
#include "support/testsupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>
#include <gtest/gtest.h>

namespace {

// Each test runs against a fake clock fixed at 10:00, so every list built from the current time
// comes out the same on every run.
class NextRunTest : public ::testing::Test {
protected:
  // The scoped member has already installed the clock; setting its time here is what qv::Now() and
  // every run list computed from it then read.
  void SetUp() override { clock.SetLocal(qv::EncodeDateTime(2026, 3, 10, 10, 0, 0)); }

  // A daily rule at h:m whose start event is midnight; its run date lies before the clock's day,
  // and the lists expected below depend only on its time of day.
  static TReminderItem Daily(int h, int m) {
    TReminderItem rule;
    rule.sIniFile.clear();
    rule.rtReminderType = rtDay;
    rule.dtRunDateTime = qv::EncodeDateTime(2026, 3, 1, h, m, 0);
    rule.seStartEventType = seMidnight;
    return rule;
  }
  // Collects the rows in display order so a whole list can be compared in one assertion.
  static QStringList Texts(const QListWidget *list) {
    QStringList t;
    for (int i = 0; i < list->count(); ++i)
      t << list->item(i)->text();
    return t;
  }

  qv::TFakeClock clock;
  // Declared after clock, so it is built after the clock it points to and destroyed before it.
  qv::TScopedClock scoped{&clock};
};

// The fake clock stands at 10:00, after that day's 9:00 run, so row 0 is the next day at 9:00 and
// row i is day 11 + i; for example, i = 9 gives day 20.
TEST_F(NextRunTest, DailyRuleListsTenConsecutiveDaysAndMore) {
  const TReminderItem rule = Daily(9, 0);
  TformNextRun w;
  w.Init(&rule, false);
  // ASSERT ends the test before the loop could read rows that are not there.
  ASSERT_EQ(w.lvRuns->count(), 10);
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(w.lvRuns->item(i)->text(),
              qv::DateTimeToStr(qv::EncodeDateTime(2026, 3, 11 + i, 9, 0, 0)));
  EXPECT_EQ(w.lbRule->text(), rule.ReminderRulesToString());
  EXPECT_EQ(w.lbNow->text(), qv::DateTimeToStr(qv::Now()) + QStringLiteral("  "));
  // Each click appends ten more runs, so two clicks give 10 + 10 + 10 = 30; Refresh then starts
  // again from the first ten.
  w.btNext10->click();
  w.btNext10->click();
  EXPECT_EQ(w.lvRuns->count(), 30);
  w.btRefresh->click();
  EXPECT_EQ(w.lvRuns->count(), 10);
}

// The reminder runs one hour before each 9:00 run, at 8:00, so the ten rows hold five days as
// pairs; each row's Qt::UserRole data tells the two kinds apart.
TEST_F(NextRunTest, RemindBeforeComesBeforeEachMainRun) {
  TReminderItem rule = Daily(9, 0);
  rule.bRemindBeforeActive = true;
  rule.iRemindBeforeTime = 1;
  rule.rtRemindBeforeType = rtHour;
  TformNextRun w;
  w.Init(&rule, false);
  ASSERT_EQ(w.lvRuns->count(), 10);
  for (int i = 0; i < 10; i += 2) {
    // Each pair covers one day: i = 0 gives day 11 and i = 8 gives day 15.
    const int day = 11 + i / 2;
    EXPECT_EQ(w.lvRuns->item(i)->text(), qv::DateTimeToStr(qv::EncodeDateTime(2026, 3, day, 8, 0, 0)));
    EXPECT_EQ(w.lvRuns->item(i)->data(Qt::UserRole).toInt(), int(rrtRemindBefore));
    EXPECT_EQ(w.lvRuns->item(i + 1)->text(), qv::DateTimeToStr(qv::EncodeDateTime(2026, 3, day, 9, 0, 0)));
    EXPECT_EQ(w.lvRuns->item(i + 1)->data(Qt::UserRole).toInt(), int(rrtMain));
  }
}

// The once rule lies one day before the clock, so nothing is left to list; the checks after Init
// show that the dry run leaves the rule's start event time and last run as they were.
TEST_F(NextRunTest, PastOnceRuleNeverOccursAndTheRuleStaysUntouched) {
  TReminderItem rule;
  rule.sIniFile.clear();
  rule.rtReminderType = rtOnce;
  rule.dtRunDateTime = qv::EncodeDateTime(2026, 3, 9, 8, 0, 0);
  const TDateTime start = rule.dtStartEventTime;
  TformNextRun w;
  w.Init(&rule, true);
  EXPECT_EQ(Texts(w.lvRuns), QStringList({ResStr(rsReminderNeverOccurs)}));
  EXPECT_EQ(rule.dtStartEventTime, start);
  EXPECT_EQ(rule.dtLastRun, 0);
}

// One dialog object is initialised again for each rule variant, so each block checks only what
// Init rebuilds from the rule.
TEST_F(NextRunTest, DetailsDialogPagesAndStartEvents) {
  TReminder reminder;
  TReminderItem &rule = *reminder.ReminderItemList.front();
  rule.sIniFile.clear();
  TformReminderEditBeforeAfter d;

  // No start event for a once rule.
  rule.rtReminderType = rtOnce;
  d.Init(&reminder, &rule, 3);
  EXPECT_EQ(d.pcPages->indexOf(d.tsStartAfter), -1);

  // Weekly every 5 weeks: a month is too short for the period.
  rule.rtReminderType = rtWeek;
  rule.iRepeatEvery = 5;
  rule.seStartEventType = seMonthBegin; // no longer allowed
  // The stored seMonthBegin is not offered for a five-week period, so Init picks seDefinedDateTime
  // instead, shows the date field and opens on the start page.
  d.Init(&reminder, &rule, 3);
  EXPECT_EQ(d.pcPages->currentWidget(), d.tsStartAfter);
  const QList<TStartEvent> events = d.ListedStartEvents();
  EXPECT_FALSE(events.contains(seMonthBegin));
  EXPECT_TRUE(events.contains(seDefinedDateTime));
  EXPECT_EQ(d.cbStartEvent->currentData().toInt(), int(seDefinedDateTime));
  EXPECT_TRUE(d.deStartDate->isVisibleTo(&d));
  EXPECT_FALSE(events.contains(seMidnight));
  // Start events are found by their enum value, stored as item data, not by the shown text;
  // choosing one updates which date and time fields are visible.
  d.cbStartEvent->setCurrentIndex(d.cbStartEvent->findData(int(seYearBegin)));
  EXPECT_FALSE(d.teStartTime->isVisibleTo(&d));
  EXPECT_FALSE(d.deStartDate->isVisibleTo(&d));
  d.cbStartEvent->setCurrentIndex(d.cbStartEvent->findData(int(seDefinedDateTime)));
  EXPECT_TRUE(d.teStartTime->isVisibleTo(&d));
  EXPECT_TRUE(d.btSetTimeToNow->isVisibleTo(&d));

  // The unit words follow the number and keep the selection.
  d.cbRemindBefore->setChecked(true);
  // Index 2 is the day unit; changing the number from 1 to 3 rewrites the words from singular to
  // plural and keeps that index.
  d.cbRemindBeforeUnit->setCurrentIndex(2);
  d.seRemindBefore->setValue(1);
  EXPECT_EQ(d.cbRemindBeforeUnit->currentText(), ResStr(rsDay));
  d.seRemindBefore->setValue(3);
  EXPECT_EQ(d.cbRemindBeforeUnit->currentText(), ResStr(rsDays));
  EXPECT_FALSE(d.mmRemindBeforeMessage->isEnabled());
  d.cbRemindBeforeMessage->setChecked(true);
  EXPECT_TRUE(d.mmRemindBeforeMessage->isEnabled());
  // The two lines come back as two entries of the reminder's message list.
  d.mmRemindBeforeMessage->setPlainText(QStringLiteral("soon\nvery soon"));

  // Time bounds: each radio button's fields only while it is chosen.
  d.cbTimeBound->setChecked(true);
  d.rbRunUntilTime->setChecked(true);
  EXPECT_TRUE(d.teStopTimeOfDay->isEnabled());
  EXPECT_FALSE(d.seRunWithin->isEnabled());
  d.teStopTimeOfDay->setTime(QTime(18, 30));
  d.deStartDate->setDate(QDate(2026, 4, 1));
  d.teStartTime->setTime(QTime(7, 15));

  // WriteBack splits the result: the remind-before settings, start event and time bound go to the
  // rule, and the message goes to the reminder. Times are doubles, hence the near comparisons, and
  // the stop time keeps only the time of day.
  d.WriteBack(&reminder, &rule);
  EXPECT_TRUE(rule.bRemindBeforeActive);
  EXPECT_EQ(rule.iRemindBeforeTime, 3);
  EXPECT_EQ(rule.rtRemindBeforeType, rtDay);
  EXPECT_TRUE(reminder.bRemindBeforeMessageActive);
  EXPECT_EQ(reminder.slRemindBeforeMessage, QStringList({QStringLiteral("soon"), QStringLiteral("very soon")}));
  EXPECT_EQ(rule.seStartEventType, seDefinedDateTime);
  EXPECT_NEAR(rule.dtStartEventTime, qv::EncodeDateTime(2026, 4, 1, 7, 15, 0), 1e-8);
  EXPECT_TRUE(rule.bTimeBoundActive);
  EXPECT_EQ(rule.tbTimeBound, tbRunUntilTime);
  EXPECT_NEAR(rule.dtStopTimeRun, qv::EncodeTime(18, 30, 0), 1e-8);
}

} // namespace

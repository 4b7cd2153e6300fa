// The dry run of a rule's coming runs, as the next-runs window lists them.

#include "schedule/nextruns.h"
#include "support/testsupport.h"
#include "unit/persist/rulesupport.h"

#include <gtest/gtest.h>

using namespace ruletest;

namespace {

// Every test fixes the clock here and also passes this instant as the start, so nothing at or
// before 10:00 on 10 May is listed; a daily 09:00 rule therefore starts on 11 May.
const TDateTime kNow = DT(2024, 5, 10, 10, 0, 0); // a Friday

// Prints runs as "yyyy-mm-dd hh:nn:ss kind" for readable failures.
QStringList Describe(const QList<TNextRun> &runs) {
  QStringList out;
  // The kind is printed as its integer value: the expectations read 1 for a main run and 2 for a
  // remind-before run.
  for (const TNextRun &r : runs)
    out << qv::FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), r.dtRun) + u' ' +
               QString::number(int(r.rrtKind));
  return out;
}

// A daily rule at 09:00 counted from 2024-05-01, edited the day before now.
TReminderItem DailyRule() {
  // The rule counts from 1 May and was last edited before kNow, so the runs it lists depend only
  // on the start and the step.
  TReminderItem r;
  r.rtReminderType = rtDay;
  r.iRepeatEvery = 1;
  r.dtRunDateTime = DT(2024, 5, 1, 9, 0, 0);
  r.seStartEventType = seDefinedDateTime;
  r.dtStartEventTime = DT(2024, 5, 1);
  r.dtLastEdited = DT(2024, 5, 9, 12, 0, 0);
  return r;
}

class NextRuns : public ::testing::Test {
protected:
  FixedClock clock{kNow};
};

TEST_F(NextRuns, DailyRuleListsConsecutiveDays) {
  QStringList expected;
  for (int d = 11; d <= 20; ++d)
    expected << QStringLiteral("2024-05-%1 09:00:00 1").arg(d);
  // Without remind-before, each step is one run: 10 steps give 11 to 20 May.
  EXPECT_EQ(Describe(GetNextRuns(DailyRule(), kNow, 10)), expected);
  // More steps list more runs.
  EXPECT_EQ(GetNextRuns(DailyRule(), kNow, 30).size(), 30);
}

TEST_F(NextRuns, RemindBeforeComesAheadOfEachMainRun) {
  TReminderItem rule = DailyRule();
  rule.bRemindBeforeActive = true;
  rule.iRemindBeforeTime = 1;
  rule.rtRemindBeforeType = rtHour;
  QStringList expected;
  for (int d = 11; d <= 15; ++d)
    expected << QStringLiteral("2024-05-%1 08:00:00 2").arg(d)
             << QStringLiteral("2024-05-%1 09:00:00 1").arg(d);
  // The count limits listed runs, not days: 10 entries are five pairs, an 08:00 remind-before
  // followed by the 09:00 main run, for 11 to 15 May.
  EXPECT_EQ(Describe(GetNextRuns(rule, kNow, 10)), expected);
}

TEST_F(NextRuns, WeeklyRuleRunsOnItsWeekdays) {
  TReminderItem rule = DailyRule();
  rule.rtReminderType = rtWeek;
  rule.dtStartEventTime = DT(2024, 5, 5); // a Sunday
  rule.ClearArrayDOW();
  // The first run is Monday 13 May, because Thursday 9 May lies before kNow and Friday 10 May is
  // not selected.
  rule.arDOW[2] = 1; // Monday
  rule.arDOW[5] = 1; // Thursday
  EXPECT_EQ(Describe(GetNextRuns(rule, kNow, 6)),
            QStringList({"2024-05-13 09:00:00 1", "2024-05-16 09:00:00 1", "2024-05-20 09:00:00 1",
                         "2024-05-23 09:00:00 1", "2024-05-27 09:00:00 1", "2024-05-30 09:00:00 1"}));
}

TEST_F(NextRuns, OnceRuleListsItsOneRunOrNothing) {
  struct Case {
    TDateTime run;
    QStringList expected;
  } cases[] = {
      {DT(2024, 5, 12, 15, 0, 0), {"2024-05-12 15:00:00 1"}},
      {DT(2024, 5, 9, 15, 0, 0), {}}, // in the past: never occurs
  };
  for (const Case &c : cases) {
    TReminderItem rule;
    rule.rtReminderType = rtOnce;
    rule.dtRunDateTime = c.run;
    rule.dtLastEdited = DT(2024, 5, 9, 10, 0, 0);
    EXPECT_EQ(Describe(GetNextRuns(rule, kNow, 10)), c.expected);
  }
}

TEST_F(NextRuns, EndOfTimeBoundEndsTheList) {
  // Once the bound has ended nothing follows; the list must not start over.
  TReminderItem rule = DailyRule();
  rule.bTimeBoundActive = true;
  rule.tbTimeBound = tbRunUntil;
  rule.dtStopDateTimeRun = DT(2024, 5, 13, 12, 0, 0);
  // Only three runs come back although 10 are asked for: 14 May 09:00 lies after the 13 May 12:00
  // bound.
  EXPECT_EQ(Describe(GetNextRuns(rule, kNow, 10)),
            QStringList({"2024-05-11 09:00:00 1", "2024-05-12 09:00:00 1", "2024-05-13 09:00:00 1"}));
}

TEST_F(NextRuns, LiveRuleAndItsFileStayUntouched) {
  qvtest::TempDir dir;
  const QString file = dir.File(QStringLiteral("reminder.ini"));
  const QByteArray content = "[r_1]\r\nObjectID=1\r\n";
  qvtest::WriteAll(file, content);

  // An hourly rule from midnight: the computation moves the start event.
  TReminderItem rule;
  rule.sIniFile = file;
  rule.iObjectID = 1;
  rule.rtReminderType = rtHour;
  rule.iMinute = 15;
  rule.seStartEventType = seMidnight;
  // A start event relative to midnight is the case where computing runs moves dtStartEventTime,
  // which is checked below to stay unchanged.
  rule.dtStartEventTime = 0.25;
  rule.bRepeatAfterActive = true;
  rule.iRepeatAfterTime = 20;
  rule.rtRepeatAfterType = rtMinute;
  rule.dtLastRun = rule.dtLastMainRun = DT(2024, 5, 10, 9, 15, 0);
  rule.dtNextRun = 123;
  rule.dtNextAfterLastRunRecommended = 7;
  // This copy is taken before the call so that every run-state field can be compared with it
  // afterwards.
  const TReminderItem before = rule;

  const QList<TNextRun> runs = GetNextRuns(rule, kNow, 10);
  ASSERT_FALSE(runs.isEmpty());
  // The first listed run is never earlier than the start passed in.
  EXPECT_GE(runs.first().dtRun, kNow);
  EXPECT_EQ(rule.dtStartEventTime, before.dtStartEventTime);
  EXPECT_EQ(rule.dtNextAfterLastRunRecommended, before.dtNextAfterLastRunRecommended);
  EXPECT_EQ(rule.dtNextRun, before.dtNextRun);
  EXPECT_EQ(rule.dtNextMainRun, before.dtNextMainRun);
  EXPECT_EQ(rule.dtLastRun, before.dtLastRun);
  EXPECT_EQ(rule.dtLastMainRun, before.dtLastMainRun);
  EXPECT_EQ(rule.iRunCount, before.iRunCount);
  EXPECT_EQ(rule.sIniFile, file);
  // sIniFile names a real file, so any write during the dry run would change these bytes.
  EXPECT_EQ(qvtest::ReadAll(file), content);
}

} // namespace

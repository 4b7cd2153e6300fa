// The run decision and the tick of a schedule rule.

#include "schedule/reminderabstract.h"
#include "schedule_support.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace schedtest;

namespace {

// Offsets in these tests are written as multiples of Sec, so 3600 * Sec is one hour and 0.3 * Sec
// is three tenths of a second on the same scale as the instants.
constexpr double Sec = qv::OneSecond;

// A run state with a scripted next run, for the decision and the tick alone.
class TScriptedRule : public TReminderAbstract {
public:
  // The instant GetNextTimeRun hands back as both the next run and the main run. The default -1
  // matches the value the engine tests expect when there is no next run.
  TDateTime dtScriptedNext = -1;
  TReminderRunType rrtScripted = rrtMain;
  // When set, GetNextTimeRun throws, so FailingTickAnswersMinusOneAndLogs can drive Execute down
  // its failure path.
  bool bThrow = false;
  // Counts calls to GetNextTimeRun. The disabled-rule test relies on it staying at 1 to show that
  // later ticks reuse the stored next run.
  int iComputed = 0;
  // The two save counters replace persistence, so a test can tell a written main run from an
  // in-memory catch-up by whether SaveLastRun was reached.
  int iSaveLastRun = 0;
  int iSaveLastEdited = 0;
  // Ignores the three trailing instants and reports the scripted kind and instant. This leaves
  // only the base class's decision and tick under test.
  TDateTime GetNextTimeRun(TReminderRunType &RunType, TDateTime &dtMain, TDateTime, TDateTime,
                           TDateTime) override {
    ++iComputed;
    if (bThrow)
      throw std::runtime_error("broken rule");
    RunType = rrtScripted;
    dtMain = dtScriptedNext;
    return dtScriptedNext;
  }
  void SaveLastRun() override { ++iSaveLastRun; }
  void SaveLastEdited(TDateTime) override { ++iSaveLastEdited; }
};

// Each test gets its own fake clock, installed for the test's lifetime. Local time starts one hour
// before T, so T counts as the future unless a test passes another "now".
class RunDecision : public ::testing::Test {
protected:
  qv::TFakeClock clock;
  // This member is declared after clock, so clock is constructed before its address is handed over
  // and destroyed after the scope object releases it.
  qv::TScopedClock scoped{&clock};
  const TDateTime T = DT(2024, 6, 12, 9, 0, 0);
  void SetUp() override { clock.SetLocal(T - 3600 * Sec); }
};

} // namespace

TEST_F(RunDecision, NewRuleStartsNeverRunWithHalfSecondPrecision) {
  TScriptedRule r;
  // 0.5 / 86400 is half a second expressed in days. DueWithinHalfASecond relies on it: 0.4 s
  // either side of the next run is due, while 0.6 s early is not.
  EXPECT_DOUBLE_EQ(r.dtReminderPrecision, 0.5 / 86400.0);
  EXPECT_TRUE(r.bFirstExecute);
  EXPECT_EQ(r.isSchedule, isOnSchedule);
  EXPECT_EQ(r.dtLastRun, 0);
  EXPECT_EQ(r.dtNextRun, 0);
  EXPECT_EQ(r.iRunCount, 0);
  EXPECT_EQ(r.iObjectID, 0);
  EXPECT_TRUE(r.bObjectActive);
  EXPECT_TRUE(r.CheckLastEdited(1));
  EXPECT_FALSE(r.CheckLastEdited(0));
}

TEST_F(RunDecision, DueWithinHalfASecond) {
  struct Case {
    double offset; // seconds from the next run to "now"
    bool due;
  } cases[] = {{0, true}, {-0.4, true}, {0.4, true}, {-0.6, false}, {-30, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.offset);
    TScriptedRule r;
    r.dtNextRun = T;
    EXPECT_EQ(r.IsTimeToRunReminder(T + c.offset * Sec), c.due);
  }
}

// Only the two decisions made here write to the capture, and they appear in block order: case 4
// first, then case 1.
TEST_F(RunDecision, EachCaseLogsItsReason) {
  TLogCapture log;
  const QString now = QStringLiteral("now=\"%1\"");
  {
    // Last run is 0 (never run) and the next run is an hour before now. The decision takes the
    // "missed once" branch, yet the rule stays marked on-schedule.
    TScriptedRule r; // case 4: a main run that passed while the program was closed
    r.dtNextRun = T - 3600 * Sec;
    EXPECT_TRUE(r.IsTimeToRunReminder(T));
    EXPECT_EQ(r.isSchedule, isOnSchedule);
  }
  {
    // Equal next and last runs are refused even 5 s after the next run has passed.
    TScriptedRule r; // case 1: the next run is the last run
    r.dtNextRun = r.dtLastRun = T;
    EXPECT_FALSE(r.IsTimeToRunReminder(T + 5 * Sec));
  }
  // The exact case-4 line quotes now, the last run (0 rendered by DateTimeToStr) and the next run,
  // in that order.
  const QString expected4 = QStringLiteral("IsTimeToRunReminder4: now=\"") + qv::DateTimeToStr(T) +
                            QStringLiteral("\" last run=\"") + qv::DateTimeToStr(0) +
                            QStringLiteral("\" next run=\"") +
                            qv::DateTimeToStr(T - 3600 * Sec) +
                            QStringLiteral("\" - missed once, time to execute");
  ASSERT_EQ(log.lines.size(), 2);
  EXPECT_EQ(log.lines[0], expected4);
  EXPECT_TRUE(log.lines[1].startsWith(QStringLiteral("IsTimeToRunReminder1: ")));
  EXPECT_TRUE(log.lines[1].endsWith(QStringLiteral(" - was already run, do not execute")));
}

// A remind-before 10 minutes in the past that no tick met is run out of schedule. Its instant
// becomes dtLastRun in memory only: dtLastMainRun stays a day back, SaveLastRun is skipped, and
// SaveLastEdited is called once.
TEST_F(RunDecision, MissedRemindBeforeIsACatchUpThatLeavesTheRecordAlone) {
  TScriptedRule r;
  r.bFirstExecute = false;
  r.dtLastMainRun = r.dtLastRun = T - 86400 * Sec;
  r.dtNextRun = T - 600 * Sec;
  r.rrtNextRunType = rrtRemindBefore;
  // Execute recomputes after running, and this is the value it receives.
  r.dtScriptedNext = T + 3600 * Sec; // the main run that follows
  TLogCapture log;
  EXPECT_EQ(r.Execute(T), TOpResult::Done);
  EXPECT_EQ(r.isSchedule, isOutOfSchedule);
  EXPECT_EQ(r.rrtLastRunType, rrtRemindBefore);
  EXPECT_DOUBLE_EQ(r.dtLastRun, T - 600 * Sec);           // remembered in memory
  EXPECT_DOUBLE_EQ(r.dtLastMainRun, T - 86400 * Sec);     // but not as a main run
  EXPECT_EQ(r.iSaveLastRun, 0);                           // and not written
  EXPECT_EQ(r.iSaveLastEdited, 1);
  EXPECT_EQ(r.iRunCount, 1);
  EXPECT_EQ(log.Matching(QStringLiteral("IsTimeToRunReminder3: ")).size(), 1);
}

TEST_F(RunDecision, OnScheduleMainRunIsRecordedAndWritten) {
  TScriptedRule r;
  r.bFirstExecute = false;
  r.dtNextRun = T;
  r.dtScriptedNext = T + 86400 * Sec;
  // The tick at T + 0.3 s records T as the last run, because the fraction of the second is
  // dropped. The next run then becomes the scripted T + 1 day.
  EXPECT_EQ(r.Execute(T + 0.3 * Sec), TOpResult::Done);
  EXPECT_DOUBLE_EQ(r.dtLastRun, T);
  EXPECT_DOUBLE_EQ(r.dtLastMainRun, T);
  EXPECT_EQ(r.iSaveLastRun, 1);
  EXPECT_DOUBLE_EQ(r.dtNextRun, T + 86400 * Sec);
  // The breakdown shows the time to the next main run.
  EXPECT_EQ(r.irDateTimeInterval.iDayFull, 1);
  // The breakdown spans from T to T + 1 day: 1 whole day and 86400 seconds.
  EXPECT_EQ(r.irDateTimeInterval.iSecFull, 86400);
}

TEST_F(RunDecision, LastRunInTheFutureCountsAsNeverRun) {
  TScriptedRule r;
  r.dtLastRun = T + 60 * Sec;
  r.dtLastMainRun = T + 0.3 * Sec;
  TDateTime dtMain = -5;
  // A last run 60 s ahead of now counts as never run (0). A last main run 0.3 s ahead is within
  // half a second and kept; at 2 s ahead it is reset to 0.
  EXPECT_EQ(r.GetLastTimeRun(dtMain, T), 0);
  EXPECT_DOUBLE_EQ(dtMain, T + 0.3 * Sec); // within precision: kept
  r.dtLastMainRun = T + 2 * Sec;
  r.GetLastTimeRun(dtMain, T);
  EXPECT_EQ(dtMain, 0);
  // The decision then does not refuse the next run as "already run".
  r.dtNextRun = T + 60 * Sec;
  r.dtLastRun = T + 60 * Sec;
  TLogCapture log;
  // The last run lies in the future, so case 1 ("already run") stays silent. The answer is false
  // only because the run is still a minute away, and nothing is logged.
  EXPECT_FALSE(r.IsTimeToRunReminder(T)); // not due yet
  EXPECT_TRUE(log.lines.isEmpty()) << log.lines.join(u'\n').toStdString();
}

TEST_F(RunDecision, MissedPeriodicOccurrenceIsCaughtUpOnce) {
  TScriptedRule r;
  r.bFirstExecute = false;
  r.dtLastEdited = T - 2 * 86400 * Sec;
  r.dtNextRun = T + 86400 * Sec;
  r.dtNextAfterLastRunRecommended = T - 86400 * Sec;
  // The recommended occurrence a day back lies after the guard instant two days back, so it is
  // taken as missed and due now, out of schedule and as a main run.
  EXPECT_TRUE(r.IsTimeToRunReminder(T));
  EXPECT_EQ(r.isSchedule, isOutOfSchedule);
  EXPECT_EQ(r.rrtNextRunType, rrtMain);
  // Not when the occurrence lies at or before the guard instant.
  TScriptedRule g;
  g.dtLastEdited = T - 86400 * Sec;
  g.dtNextRun = T + 86400 * Sec;
  g.dtNextAfterLastRunRecommended = T - 86400 * Sec;
  // Here the guard instant equals the occurrence, so it is not caught up.
  EXPECT_FALSE(g.IsTimeToRunReminder(T));
}

TEST_F(RunDecision, MissedRepeatAfterIsCaughtUpInsteadOfBlockingTheRule) {
  TScriptedRule r;
  r.bFirstExecute = false;
  r.dtLastRun = r.dtLastMainRun = T - 3600 * Sec;
  r.dtNextRun = T - 1800 * Sec; // no tick met it (the computer slept)
  r.rrtNextRunType = rrtRepeatAfter;
  r.dtScriptedNext = T + 1800 * Sec;
  r.rrtScripted = rrtRepeatAfter;
  TLogCapture log;
  // The repeat-after 30 minutes past is run out of schedule (case 6) without a write. dtNextRun
  // then moves on to T + 30 min instead of staying on a past instant.
  EXPECT_EQ(r.Execute(T), TOpResult::Done);
  EXPECT_EQ(r.rrtLastRunType, rrtRepeatAfter);
  EXPECT_EQ(r.isSchedule, isOutOfSchedule);
  EXPECT_EQ(r.iSaveLastRun, 0);
  EXPECT_DOUBLE_EQ(r.dtNextRun, T + 1800 * Sec);
  EXPECT_EQ(log.Matching(QStringLiteral("IsTimeToRunReminder6: ")).size(), 1);
}

TEST_F(RunDecision, DisabledRuleComputesItsNextRunButNeverRuns) {
  TScriptedRule r;
  r.bObjectActive = false;
  r.dtScriptedNext = T;
  // The first tick on an inactive rule still computes and stores the next run. It clears
  // bFirstExecute and answers Nothing.
  EXPECT_EQ(r.Execute(T - 10 * Sec), TOpResult::Nothing);
  EXPECT_FALSE(r.bFirstExecute);
  EXPECT_DOUBLE_EQ(r.dtNextRun, T);
  for (int s = -9; s <= 5; ++s)
    EXPECT_EQ(r.Execute(T + s * Sec), TOpResult::Nothing);
  EXPECT_EQ(r.iRunCount, 0);
  EXPECT_EQ(r.iComputed, 1);
}

TEST_F(RunDecision, TickLogsItsComputationsAndDropsMilliseconds) {
  TScriptedRule r;
  r.dtScriptedNext = T;
  TLogCapture log;
  // The tick at T - 4.3 s is logged as T - 5 s, because the fraction is dropped before anything is
  // compared or recorded.
  EXPECT_EQ(r.Execute(T - 5 * Sec + 0.7 * Sec), TOpResult::Nothing);
  EXPECT_EQ(r.Execute(T + 0.9 * Sec), TOpResult::Done); // whole second T
  EXPECT_DOUBLE_EQ(r.dtLastRun, T);
  const QStringList lines = log.Matching(QStringLiteral("Execute"));
  ASSERT_EQ(lines.size(), 2);
  // Both lines are compared character for character, including the extra space after "next run="
  // in the second line only.
  EXPECT_EQ(lines[0], QStringLiteral("Execute1: now=\"") + qv::DateTimeToStr(T - 5 * Sec) +
                          QStringLiteral("\" next run=\"") + qv::DateTimeToStr(T) +
                          QStringLiteral("(1)\" last run=") + qv::DateTimeToStr(0));
  EXPECT_EQ(lines[1], QStringLiteral("Execute2: now=\"") + qv::DateTimeToStr(T) +
                          QStringLiteral("\" next run= \"") + qv::DateTimeToStr(T) +
                          QStringLiteral("(1)\" last run=") + qv::DateTimeToStr(T));
}

TEST_F(RunDecision, FailingTickAnswersMinusOneAndLogs) {
  qvtest::ExpectLevel0(QStringLiteral("TReminderAbstract.Execute: broken rule"));
  TScriptedRule r;
  r.bThrow = true;
  TLogCapture log(0);
  // The exception does not escape Execute. The tick answers Failed and leaves exactly one line:
  // the prefix followed by the exception's message.
  EXPECT_EQ(r.Execute(T), TOpResult::Failed);
  ASSERT_EQ(log.lines.size(), 1);
  EXPECT_EQ(log.lines[0], QStringLiteral("TReminderAbstract.Execute: broken rule"));
}

TEST_F(RunDecision, OnceRuleRunsOnceOnly) {
  TCountingRule r;
  r.rtReminderType = rtOnce;
  r.dtRunDateTime = T;
  r.dtLastEdited = T - 7200 * Sec;
  int fired = 0;
  // This walks every second from T - 5 s to one hour after T. Only the tick at T fires, because
  // afterwards the next run equals the last run and case 1 refuses it.
  for (int s = -5; s <= 3600; ++s)
    fired += r.Execute(T + s * Sec) == TOpResult::Done;
  EXPECT_EQ(fired, 1);
  EXPECT_DOUBLE_EQ(r.dtNextRun, T); // kept equal to its last run, refused by case 1
  EXPECT_DOUBLE_EQ(r.dtLastMainRun, T);
  EXPECT_EQ(r.iSaveLastRun, 1);
  // The guard instant is written as the run time, which is what the reloaded rule below depends
  // on.
  EXPECT_DOUBLE_EQ(r.dtSavedLastEdited, T);
  // Loaded again later, with the guard instant written at the run: nothing to do.
  TCountingRule again;
  again.rtReminderType = rtOnce;
  again.dtRunDateTime = T;
  again.dtLastRun = again.dtLastMainRun = again.dtLastEdited = T;
  TReminderRunType kind;
  TDateTime dtMain;
  // With the guard instant at the run time, a reloaded once rule has no next run and its tick does
  // nothing.
  EXPECT_EQ(again.GetNextTimeRun(kind, dtMain, T + 86400 * Sec), -1);
  EXPECT_EQ(again.Execute(T + 86400 * Sec), TOpResult::Nothing);
}

TEST_F(RunDecision, SnoozeFiresOnItsSecondOnlyAndIsCleared) {
  TCountingRule r;
  r.rtReminderType = rtOnce;
  r.dtRunDateTime = T - 86400 * Sec;
  r.dtLastRun = r.dtLastMainRun = r.dtLastEdited = T - 86400 * Sec;
  r.dtRemindIn = T + 0.2 * Sec;
  // The snooze 0.2 s after T is not met at T - 1 s. It fires on the tick of whole second T, is
  // cleared to 0, and leaves the run count untouched.
  EXPECT_EQ(r.Execute(T - 1 * Sec), TOpResult::Nothing);
  EXPECT_EQ(r.Execute(T), TOpResult::Done);
  EXPECT_EQ(r.dtRemindIn, 0);
  EXPECT_EQ(r.iRunCount, 0); // a snooze is not a run
  EXPECT_EQ(r.Execute(T + 1 * Sec), TOpResult::Nothing);
  // A snooze instant no tick met is not caught up.
  r.dtRemindIn = T + 10 * Sec;
  // A snooze first seen 2 s late neither fires nor is cleared.
  EXPECT_EQ(r.Execute(T + 12 * Sec), TOpResult::Nothing);
  EXPECT_DOUBLE_EQ(r.dtRemindIn, T + 10 * Sec);
}

// Loading a rule section: defaults of missing keys, corrections, the weekday
// list, the failure rule and the id of a loaded rule.

#include "app/global.h"
#include "core/inifile.h"
#include "schedule/reminderitem.h"
#include "support/testsupport.h"
#include "unit/persist/rulesupport.h"

#include <array>
#include <functional>
#include <gtest/gtest.h>

using namespace ruletest;

namespace {

// The defaults that depend on the clock come from this instant. StopDateTimeRun and StartEventTime
// take its date, 2024-05-10, and StopTimeRun takes its time of day, 14:30.
const TDateTime kNow = DT(2024, 5, 10, 14, 30, 0);

class RuleLoad : public ::testing::Test {
protected:
  // The fake clock is installed for the whole life of each test, so every load sees the same now.
  FixedClock clock{kNow};
  qvtest::TempDir dir;

  // Loads section r_<id> from the given INI text.
  TOpResult LoadFrom(TReminderItem &rule, const QByteArray &text, int id = 12) {
    // The reader is filled from the given text. The file name only gives it a place in the
    // temporary folder.
    TMemIniFile ini(dir.File(QStringLiteral("reminder.ini")));
    ini.SetText(text);
    // Reads section "r_" followed by the id, which is 12 unless a test passes another.
    return rule.Load(id, &ini);
  }
};

TEST_F(RuleLoad, SectionWithOnlyTheIdGetsTheFileDefaults) {
  TReminderItem rule;
  ASSERT_EQ(LoadFrom(rule, "[r_12]\r\nObjectID=12\r\n"), TOpResult::Done);

  // Every value is compared as a double, so booleans, enumerations, counts and dates share one
  // table and one 1 ms comparison.
  struct Field {
    const char *name;
    double actual, expected;
  } fields[] = {
      {"ObjectID", double(rule.iObjectID), 12},
      {"ObjectActive", double(rule.bObjectActive), 1},
      {"StartRun", rule.dtStartRun, 0},
      {"RunCount", double(rule.iRunCount), 0},
      {"LastRun", rule.dtLastRun, 0},
      {"LastRunType", double(rule.rrtLastRunType), rrtMain},
      {"LastMainRun", rule.dtLastMainRun, 0},
      {"LastEdited", rule.dtLastEdited, 0},
      {"ReminderType", double(rule.rtReminderType), rtOnce},
      {"RemindBeforeActive", double(rule.bRemindBeforeActive), 0},
      {"RemindBeforeTime", double(rule.iRemindBeforeTime), 1},
      {"RepeatAfterActive", double(rule.bRepeatAfterActive), 0},
      {"RepeatAfterTime", double(rule.iRepeatAfterTime), 1},
      {"RemindIn", rule.dtRemindIn, 0},
      {"RunDateTime", rule.dtRunDateTime, DT(2025, 1, 1)},
      {"RepeatEvery", double(rule.iRepeatEvery), 1},
      {"Minute", double(rule.iMinute), 0},
      {"Month", double(rule.iMonth), 1},
      {"DOM", double(rule.iDOM), 1},
      {"DOMType", double(rule.iDOMType), 0},
      {"MoonType", double(rule.mtMoonType), mtNewMoon},
      {"RemindBeforeType", double(rule.rtRemindBeforeType), 0},
      {"RepeatAfterType", double(rule.rtRepeatAfterType), 0},
      {"TimeBoundActive", double(rule.bTimeBoundActive), 0},
      {"TimeBound", double(rule.tbTimeBound), tbRunUntil},
      {"StopDateTimeRun", rule.dtStopDateTimeRun, DT(2024, 5, 10)},
      {"StopTimeRun", rule.dtStopTimeRun, qv::EncodeTime(14, 30, 0)},
      {"RunWithin", double(rule.iRunWithin), 100},
      {"StopCount", double(rule.iStopCount), 100},
      {"StartEventType", double(rule.seStartEventType), seYearBegin},
      {"StartEventTime", rule.dtStartEventTime, DT(2024, 5, 10)},
  };
  for (const Field &f : fields)
    EXPECT_TRUE(SameInstant(f.actual, f.expected)) << f.name << ": " << f.actual << " vs " << f.expected;
  // An all-zero weekday array means no day is selected.
  EXPECT_EQ(rule.arDOW, TArray_DOW{}); // no weekday selected
  // The load ends with the next-run computation and clears the "first" flags.
  EXPECT_TRUE(SameInstant(rule.dtNextRun, DT(2025, 1, 1)));
  EXPECT_EQ(rule.rrtNextRunType, rrtMain);
  EXPECT_FALSE(rule.bRemindBeforeFirst || rule.bRepeatAfterFirst || rule.bTimeBoundFirst ||
               rule.bActionFirst || rule.bSoundFirst);
}

TEST_F(RuleLoad, ValuesOutOfRangeAreCorrected) {
  // The test changes one key per case. Take LastEdited with now at 14:30 on day 45422: 45423.7
  // lies in the future and is reset to 0, while 45422.5 (noon that day) is kept.
  struct Case {
    const char *line;
    std::function<double(const TReminderItem &)> field;
    double expected;
  } cases[] = {
      {"LastRunType=0", [](auto &r) { return double(r.rrtLastRunType); }, rrtMain},
      {"LastRunType=-4", [](auto &r) { return double(r.rrtLastRunType); }, rrtMain},
      {"LastRunType=2", [](auto &r) { return double(r.rrtLastRunType); }, rrtRemindBefore},
      {"ReminderType=0", [](auto &r) { return double(r.rtReminderType); }, rtOnce},
      {"ReminderType=-2", [](auto &r) { return double(r.rtReminderType); }, rtOnce},
      {"RemindBeforeTime=0", [](auto &r) { return double(r.iRemindBeforeTime); }, 1},
      {"RepeatAfterTime=-7", [](auto &r) { return double(r.iRepeatAfterTime); }, 1},
      {"RepeatEvery=0", [](auto &r) { return double(r.iRepeatEvery); }, 1},
      {"RepeatEvery=3", [](auto &r) { return double(r.iRepeatEvery); }, 3},
      {"TimeBound=0", [](auto &r) { return double(r.tbTimeBound); }, tbRunUntil},
      {"TimeBound=4", [](auto &r) { return double(r.tbTimeBound); }, tbRunUntilTime},
      // A last edit in the future (the clock was set back) is dropped.
      {"LastEdited=45423.7", [](auto &r) { return r.dtLastEdited; }, 0},
      {"LastEdited=45422.5", [](auto &r) { return r.dtLastEdited; }, 45422.5},
      {"StopDateTimeRun=0", [](auto &r) { return r.dtStopDateTimeRun; }, DT(2024, 5, 10)},
      {"StopDateTimeRun=45500.25", [](auto &r) { return r.dtStopDateTimeRun; }, 45500.25},
      {"StopTimeRun=0", [](auto &r) { return r.dtStopTimeRun; }, qv::EncodeTime(14, 30, 0)},
      {"StartEventTime=0", [](auto &r) { return r.dtStartEventTime; }, DT(2024, 5, 10)},
      {"StartEventTime=45000.5", [](auto &r) { return r.dtStartEventTime; }, 45000.5},
      // Unit 0 means one day and is kept as it is.
      {"RemindBeforeType=0", [](auto &r) { return double(r.rtRemindBeforeType); }, 0},
      {"RepeatAfterType=7", [](auto &r) { return double(r.rtRepeatAfterType); }, rtMinute},
      // Either decimal separator reads.
      {"RunDateTime=45123,75", [](auto &r) { return r.dtRunDateTime; }, 45123.75},
      {"RunDateTime=45123.75", [](auto &r) { return r.dtRunDateTime; }, 45123.75},
  };
  // Each case loads a fresh rule, so a corrected value cannot carry over into the next case.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.line);
    TReminderItem rule;
    // These sections use "\n" line ends, unlike the "\r\n" elsewhere, so the reader must accept
    // both.
    ASSERT_EQ(LoadFrom(rule, QByteArray("[r_12]\nObjectID=12\n") + c.line + '\n'), TOpResult::Done);
    EXPECT_TRUE(SameInstant(c.field(rule), c.expected)) << c.field(rule);
  }
}

// Parsing stops at the first piece that is not a number. For "2,x,5" day 2 is set, 5 is not, and a
// level-0 line is logged. Numbers outside 1..7 are skipped silently, so "0,8,3" still sets day 3.
TEST_F(RuleLoad, WeekdayListIsParsedUpToTheFirstBadPiece) {
  struct Case {
    const char *text;
    // Index 0 is unused, which is why the check loops from 1 to 7.
    std::array<int, 8> flags; // index 1 = Sunday
    bool logged;
  } cases[] = {
      {"", {0, 0, 0, 0, 0, 0, 0, 0}, false},
      {"7,1", {0, 1, 0, 0, 0, 0, 0, 1}, false},
      {"2,4,6", {0, 0, 1, 0, 1, 0, 1, 0}, false},
      {"2,x,5", {0, 0, 1, 0, 0, 0, 0, 0}, true},
      {"0,8,3", {0, 0, 0, 1, 0, 0, 0, 0}, false}, // days outside 1..7 are skipped
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    // A new capture for each case keeps one case's log lines out of the next case's check.
    LogCapture log;
    TReminderItem rule;
    ASSERT_EQ(LoadFrom(rule, QByteArray("[r_12]\nObjectID=12\nArDOW=") + c.text + '\n'), TOpResult::Done);
    for (int i = 1; i <= 7; ++i)
      EXPECT_EQ(rule.arDOW[i], c.flags[size_t(i)]) << "day " << i;
    EXPECT_EQ(log.Contains(QStringLiteral("0 TReminderLoad.StringToDOW: ")), c.logged);
  }
}

TEST_F(RuleLoad, DateTimeThatDoesNotParseEndsTheLoadAtThatKey) {
  qvtest::ExpectLevel0(QStringLiteral("TReminderLoad.Load: "));
  LogCapture log;
  TReminderItem rule;
  // A rule that is only constructed shows which values the failed load never reached.
  const TReminderItem fresh;
  // The keys are read in order, and "yesterday" for LastRun does not parse. The load stops there
  // and returns Failed, so LastRunType, ReminderType and RepeatEvery keep their constructed
  // values.
  ASSERT_EQ(LoadFrom(rule, "[r_12]\nObjectID=12\nObjectActive=0\nStartRun=45000\nRunCount=5\n"
                           "LastRun=yesterday\nLastRunType=3\nReminderType=5\nRepeatEvery=4\n"), TOpResult::Failed);
  // Read before the bad key:
  EXPECT_EQ(rule.iObjectID, 12);
  EXPECT_FALSE(rule.bObjectActive);
  EXPECT_EQ(rule.dtStartRun, 45000);
  EXPECT_EQ(rule.iRunCount, 5);
  // Not read after it: the constructed values stay.
  EXPECT_EQ(rule.rrtLastRunType, fresh.rrtLastRunType);
  EXPECT_EQ(rule.rtReminderType, fresh.rtReminderType);
  EXPECT_EQ(rule.iRepeatEvery, fresh.iRepeatEvery);
  // No next-run computation, and the "first" flags are still set.
  EXPECT_EQ(rule.dtNextRun, fresh.dtNextRun);
  // The "first" flags still being set shows that the load returned before its final step.
  EXPECT_TRUE(rule.bRemindBeforeFirst && rule.bSoundFirst);
  EXPECT_TRUE(log.Contains(QStringLiteral("0 TReminderLoad.Load: ")));

  // An empty date-time value is no number either.
  TReminderItem empty;
  // A missing key gets its default, but a key that is present with an empty date-time value fails
  // like any other value that does not parse.
  EXPECT_EQ(LoadFrom(empty, "[r_12]\nObjectID=12\nStartEventTime=\n"), TOpResult::Failed);
  // No reader at all.
  EXPECT_EQ(empty.Load(12, nullptr), TOpResult::Failed);
}

// The first case shows that ObjectID wins over the section number. In the others, a missing key or
// 0 falls back to 12 from "r_12".
TEST_F(RuleLoad, IdComesFromTheObjectIDKeyElseFromTheSectionName) {
  struct Case {
    const char *text;
    int expected;
  } cases[] = {
      {"[r_12]\nObjectID=40\n", 40},
      // Without a usable id the rule keeps its section's number, so that its
      // single-key writers update this very section.
      {"[r_12]\nRunCount=1\n", 12},
      {"[r_12]\nObjectID=0\n", 12},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    TReminderItem rule;
    ASSERT_EQ(LoadFrom(rule, c.text), TOpResult::Done);
    EXPECT_EQ(rule.iObjectID, c.expected);
  }
}

// A rule that is only constructed has all five "first" flags set and an empty history. A completed
// load clears the flags.
TEST(RuleConstruction, FirstFlagsAreSetUntilLoaded) {
  const TReminderItem rule;
  EXPECT_TRUE(rule.bRemindBeforeFirst && rule.bRepeatAfterFirst && rule.bTimeBoundFirst &&
              rule.bActionFirst && rule.bSoundFirst);
  EXPECT_TRUE(rule.slHistory.isEmpty());
}

// The file name comes only from the constructor argument, even while a services object with a data
// folder is installed.
TEST(RuleConstruction, FileIsGivenByItsOwner) {
  // The rule reads no services object: without a file it is stored nowhere.
  TformGlobal global;
  global.sDataFolder = QStringLiteral("/data/qv/");
  // The previous services object is put back at the end. The checks in between are EXPECT rather
  // than ASSERT, so a failure does not skip that restore.
  TformGlobal *const previous = formGlobal;
  formGlobal = &global;
  EXPECT_EQ(TReminderItem().sIniFile, "");
  EXPECT_EQ(TReminderItem(QStringLiteral("/data/qv/reminder.ini")).sIniFile, "/data/qv/reminder.ini");
  formGlobal = previous;
}

} // namespace

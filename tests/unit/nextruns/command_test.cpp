// The "--next-runs" command line: arguments, errors and exact output.

#include "schedule/nextruns.h"
#include "support/testsupport.h"
#include "unit/persist/rulesupport.h"

#include <gtest/gtest.h>

using namespace ruletest;

namespace {

// 2024-05-01 = 45413. Reminder 1 runs two rules: r_1 daily at 09:00 and r_2
// once on 2024-05-11 12:00 with a reminder one hour before. Reminder 3 runs
// only its selected rule r_9. r_5 is a once rule in the past, r_7 is broken,
// reminder 4 has no rules.
const QByteArray kIni =
    "[1]\r\nOrderID=0\r\nMultiReminder=1\r\n"
    "[r_1]\r\nObjectID=1\r\nParentObjectID=1\r\nReminderType=5\r\nRunDateTime=45413.375\r\n"
    "StartEventType=1\r\nStartEventTime=45413\r\nLastEdited=45421.5\r\n"
    "[r_2]\r\nObjectID=2\r\nParentObjectID=1\r\nReminderType=1\r\nRunDateTime=45423.5\r\n"
    "LastEdited=45421.5\r\nRemindBeforeActive=1\r\nRemindBeforeTime=1\r\nRemindBeforeType=6\r\n"
    "[3]\r\nMultiReminder=0\r\nReminderSingleID=9\r\n"
    "[r_8]\r\nObjectID=8\r\nParentObjectID=3\r\nReminderType=5\r\nRunDateTime=45413.375\r\n"
    "StartEventType=1\r\nStartEventTime=45413\r\n"
    "[r_9]\r\nObjectID=9\r\nParentObjectID=3\r\nReminderType=1\r\nRunDateTime=45424.75\r\n"
    "[4]\r\nMultiReminder=1\r\n"
    "[r_5]\r\nObjectID=5\r\nParentObjectID=9\r\nReminderType=1\r\nRunDateTime=45413.5\r\n"
    "LastEdited=45413\r\n"
    "[r_7]\r\nObjectID=7\r\nLastRun=yesterday\r\n";

class NextRunsCommand : public ::testing::Test {
protected:
  FixedClock clock{DT(2024, 5, 10, 10, 0, 0)};
  qvtest::TempDir dir;
  QString file = dir.File(QStringLiteral("reminder.ini"));
  QString out, err;

  void SetUp() override { qvtest::WriteAll(file, kIni); }

  int Run(const QStringList &args) {
    out.clear();
    err.clear();
    QTextStream o(&out), e(&err);
    return RunNextRunsCommand(args, o, e);
  }
};

const QString kFrom = QStringLiteral("2024-05-10 10:00:00");

TEST_F(NextRunsCommand, ListsTheRunsOfARule) {
  const QString expected = "2024-05-11 09:00:00\tMain Run\n"
                           "2024-05-12 09:00:00\tMain Run\n"
                           "2024-05-13 09:00:00\tMain Run\n";
  const QStringList forms[] = {
      {file, "1", "--count", "3", "--from", kFrom},
      {"--next-runs", file, "--rule", "1", "--from", kFrom, "--count", "3"},
      {file, "1", "--count", "3"}, // from now, which the clock fixes
  };
  for (const QStringList &args : forms) {
    SCOPED_TRACE(args.join(u' ').toStdString());
    EXPECT_EQ(Run(args), 0);
    EXPECT_EQ(out, expected);
    EXPECT_EQ(err, "");
  }
  const QByteArray before = qvtest::ReadAll(file);
  EXPECT_EQ(Run({file, "2", "--from", kFrom}), 0);
  EXPECT_EQ(out, "2024-05-11 11:00:00\tRemind Before\n2024-05-11 12:00:00\tMain Run\n");
  EXPECT_EQ(qvtest::ReadAll(file), before); // a dry run writes nothing
}

TEST_F(NextRunsCommand, ListsTheMergedRunsOfAReminder) {
  EXPECT_EQ(Run({file, "--reminder", "1", "--count", "4", "--from", kFrom}), 0);
  EXPECT_EQ(out, "2024-05-11 09:00:00\tMain Run\tr_1\n"
                 "2024-05-11 11:00:00\tRemind Before\tr_2\n"
                 "2024-05-11 12:00:00\tMain Run\tr_2\n"
                 "2024-05-12 09:00:00\tMain Run\tr_1\n");
  // A reminder that runs a single rule lists only that one.
  EXPECT_EQ(Run({file, "--reminder", "3", "--from", kFrom}), 0);
  EXPECT_EQ(out, "2024-05-12 18:00:00\tMain Run\tr_9\n");
}

TEST_F(NextRunsCommand, RuleThatNeverOccursSaysSo) {
  EXPECT_EQ(Run({file, "5", "--from", kFrom}), 0);
  EXPECT_EQ(out, "reminder never occurs\n");
}

TEST_F(NextRunsCommand, UnusableFileSectionOrRuleFails) {
  qvtest::ExpectLevel0(QStringLiteral("TReminderLoad.Load: "));
  struct Case {
    QStringList args;
    const char *message;
  } cases[] = {
      {{dir.File("none.ini"), "1"}, "file not found: "},
      {{dir.Path(), "1"}, "file not found: "},
      {{file, "99"}, "no rule section \"r_99\" in "},
      {{file, "--reminder", "42"}, "no reminder section \"42\" in "},
      {{file, "--reminder", "4"}, "reminder 4 has no rules in "},
      {{file, "7"}, "rule section \"r_7\" in "},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.args.join(u' ').toStdString());
    EXPECT_EQ(Run(c.args), 1);
    // The command's own line; a rule that cannot be read also has its reason
    // printed before it as an "ERROR: " line.
    EXPECT_TRUE(err.startsWith("quorvant --next-runs: ") ||
                (err.startsWith("ERROR: ") && err.contains("\nquorvant --next-runs: ")))
        << err.toStdString();
    EXPECT_TRUE(err.contains(QString::fromUtf8(c.message))) << err.toStdString();
    EXPECT_EQ(out, "");
  }
  // The last case: why the rule could not be read.
  EXPECT_TRUE(err.startsWith("ERROR: TReminderLoad.Load: \"yesterday\" is not a valid date-time"))
      << err.toStdString();
}

TEST_F(NextRunsCommand, BadArgumentsPrintTheUsage) {
  const QStringList cases[] = {
      {},
      {"--next-runs"},
      {file},
      {file, "abc"},
      {file, "0"},
      {file, "-3"},
      {file, "1", "2"},
      {file, "1", "--count"},
      {file, "1", "--count", "0"},
      {file, "1", "--count", "x"},
      {file, "1", "--from", "2024-13-01 10:00:00"},
      {file, "1", "--from", "2024-05-10"},
      {file, "1", "--bogus"},
      {file, "--rule", "1", "--reminder", "1"},
      {file, "1", "--rule", "1"},
  };
  for (const QStringList &args : cases) {
    SCOPED_TRACE(args.join(u' ').toStdString());
    EXPECT_EQ(Run(args), 2);
    EXPECT_TRUE(err.contains("Usage: quorvant --next-runs <file.ini> <rule id>"));
    EXPECT_EQ(out, "");
  }
}

} // namespace

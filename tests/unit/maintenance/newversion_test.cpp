// The reading of the maker's version answer and the "NewVer" day.

#include "maintenance/newversion.h"
#include "maintenance_support.h"

#include "core/datetime.h"
#include "core/inifile.h"

// DecideNewVersion gets the force flag, whether the request worked, the request's failure text and
// the answer bytes; the failure text turns up as the error only in the failed-request case. For
// example, "3.65:" unforced equals the installed version, so no window opens and the next check
// comes 30 days later, while an answer without a colon still opens a window as newer but leaves
// the newest version empty.
TEST(NewVersion, AnswersLeadToTheWindowTheNextCheckOrAnError) {
  struct TCase {
    const char *what;
    bool bForce;
    bool bOk;
    QByteArray answer;
    TNewVersionOutcome expected;
  };
  // Fields: error, error text, window, newest, newer, next check in days.
  const QList<TCase> cases{
      {"newer, silent", false, true, "3.70:", {false, {}, true, "3.70", true, 0}},
      {"newer with notes, forced", true, true, " 4.0b2 : released today\n", {false, {}, true, "4.0b2", true, 0}},
      {"equal, forced", true, true, "3.65:", {false, {}, true, "3.65", false, 0}},
      {"equal, silent: no window, again in a month", false, true, "3.65:", {false, {}, false, "3.65", false, 30}},
      {"empty, forced: taken as the installed version", true, true, "", {false, {}, true, "3.65", false, 0}},
      {"empty, silent", false, true, "  \r\n", {false, {}, false, "", false, 30}},
      {"no colon", false, true, "3.70", {false, {}, true, "", true, 0}},
      {"not a version before the colon", true, true, "<html><a href=\"http://x\">",
       {true, "the answer is not a version number", false, "", false, 30}},
      {"script before the colon", false, true, "3.70<script>alert(1)</script>:",
       {true, "the answer is not a version number", false, "", false, 30}},
      {"request failed", true, false, "", {true, "Connection refused", false, "", false, 30}},
      {"too long", false, true, "3.70:" + QByteArray(kMaxNewVersionAnswer, 'x'),
       {true, "the answer is too long", false, "", false, 30}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.what);
    // Every field is compared separately, so a failing case names the one field that differs.
    const TNewVersionOutcome o = DecideNewVersion(c.bForce, c.bOk, "Connection refused", c.answer);
    EXPECT_EQ(o.bError, c.expected.bError);
    EXPECT_EQ(o.sError, c.expected.sError);
    EXPECT_EQ(o.bShowWindow, c.expected.bShowWindow);
    EXPECT_EQ(o.sNewest, c.expected.sNewest);
    EXPECT_EQ(o.bNewer, c.expected.bNewer);
    EXPECT_EQ(o.iNextCheckIn, c.expected.iNextCheckIn);
  }
}

// Accepted shapes are one to four dot-separated numeric parts, the last of which may carry letters
// or a hyphen with letters and digits; empty parts, blanks, markup, path parts, five parts, a
// five-digit number and a trailing hyphen are refused.
TEST(NewVersion, VersionShapes) {
  for (const char *good : {"3.65", "4", "4.0.1", "10.2.3.4", "4.0b2", "4.0-rc1", "3.66RC"})
    EXPECT_TRUE(IsVersionShaped(QString::fromLatin1(good))) << good;
  for (const char *bad : {"", "v", "3.", ".3", "3..6", "3.6 beta", "3.6/../x", "<b>3.7</b>",
                          "1.2.3.4.5", "12345", "3.6-", "3.6-rc1;rm"})
    EXPECT_FALSE(IsVersionShaped(QString::fromLatin1(bad))) << bad;
}

// ReadNewVer falls back to the given day plus 60 when the key is missing: 45000 gives 45060.
TEST(NewVersion, NewVerIsADayNumberInTheOptionsAndReadsAsTwoMonthsAheadWhenMissing) {
  maint::TLogCapture log;
  qvtest::TempDir dir;
  const QString ini = dir.File("qv.ini");
  qvtest::WriteAll(ini, "[options]\r\nLanguage=german.txt\r\n");
  EXPECT_EQ(ReadNewVer(ini, 45000), 45060);
  // SaveNewVer appends the key to the options section, keeping the file's CRLF line endings.
  ASSERT_TRUE(SaveNewVer(ini, 45030));
  EXPECT_EQ(ReadNewVer(ini, 45000), 45030);
  EXPECT_EQ(qvtest::ReadAll(ini), QByteArray("[options]\r\nLanguage=german.txt\r\nNewVer=45030\r\n"));

  qv::TFakeClock clock;
  // TodayDayNumber drops the time of day from the fake clock's local time, so 45123.75 gives
  // 45123.
  clock.SetLocal(45123.75);
  qv::TScopedClock scoped(&clock);
  EXPECT_EQ(TodayDayNumber(), 45123);
  EXPECT_EQ(ProgramVersion(), QStringLiteral("3.65"));
}

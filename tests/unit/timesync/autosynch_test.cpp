// When the automatic synchronisation checks the servers: the rule of the
// schedule engine, driven tick by tick (every 6 seconds) through simulated
// hours and days, and the stored last run across a restart.

#include "core/inifile.h"
#include "support/testsupport.h"
#include "timesync/autosynch.h"

#include <gtest/gtest.h>

namespace {

QString Text(TDateTime v) { return qv::FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), v); }

// Ticks every 6 seconds from dtFrom to dtTo; each due check stores its
// moment as the last run in the file (as the window does) and is listed.
QStringList TickThrough(TAutoSynchSchedule &s, TDateTime dtFrom, TDateTime dtTo, TCustomIniFile *Ini) {
  QStringList due;
  for (TDateTime t = dtFrom; t <= dtTo; t += 6 * qv::OneSecond) {
    const TOpResult r = s.Tick(t);
    EXPECT_NE(r, TOpResult::Failed) << Text(t).toStdString();
    if (r == TOpResult::Done) {
      due << Text(t);
      if (Ini)
        TAutoSynchSchedule::SaveLastRun(*Ini, t);
    }
  }
  return due;
}

TDateTime At(int d, int h, int n, int s = 0) { return qv::EncodeDateTime(2024, 5, d, h, n, s); }

} // namespace

TEST(AutoSynch, HourlyFromTenPastTenChecksAtHalfPastEveryHour) {
  qvtest::TempDir dir;
  TIniFile ini(dir.File("qv.ini"));
  TAutoSynchSchedule s;
  s.Init(1, 0, TAutoSynchSchedule::LoadLastRun(ini), At(10, 10, 10, 1));
  EXPECT_EQ(Text(s.NextRun()), "2024-05-10 10:30:00");
  EXPECT_EQ(TickThrough(s, At(10, 10, 10, 1), At(10, 13, 0), &ini),
            QStringList({"2024-05-10 10:30:01", "2024-05-10 11:30:01", "2024-05-10 12:30:01"}));
  EXPECT_EQ(Text(TAutoSynchSchedule::LoadLastRun(ini)), "2024-05-10 12:30:01");
}

TEST(AutoSynch, LastRunSurvivesARestart) {
  qvtest::TempDir dir;
  TIniFile ini(dir.File("qv.ini"));
  {
    TAutoSynchSchedule first;
    first.Init(1, 0, TAutoSynchSchedule::LoadLastRun(ini), At(10, 10, 10));
    EXPECT_EQ(TickThrough(first, At(10, 10, 10), At(10, 10, 31), &ini), QStringList({"2024-05-10 10:30:00"}));
  }
  // Started again within the same hour: nothing is due before 11:30.
  {
    TAutoSynchSchedule second;
    second.Init(1, 0, TAutoSynchSchedule::LoadLastRun(ini), At(10, 10, 30, 10));
    EXPECT_EQ(TickThrough(second, At(10, 10, 30, 10), At(10, 11, 31), &ini),
              QStringList({"2024-05-10 11:30:04"}));
  }
  // Started again after the program was off at 12:30 and 13:30: the missed
  // check runs once at start, then the rhythm goes on.
  {
    TAutoSynchSchedule third;
    third.Init(1, 0, TAutoSynchSchedule::LoadLastRun(ini), At(10, 13, 40));
    EXPECT_EQ(TickThrough(third, At(10, 13, 40), At(10, 14, 31), &ini),
              QStringList({"2024-05-10 13:40:00", "2024-05-10 14:30:00"}));
  }
  // The value is stored as a decimal number that either separator reads.
  TMemIniFile text(dir.File("qv.ini"));
  EXPECT_TRUE(text.Text().contains("[auto_synch]")) << text.Text().toStdString();
  text.WriteString("auto_synch", "LastRun", "45422,5");
  EXPECT_EQ(Text(TAutoSynchSchedule::LoadLastRun(text)), "2024-05-10 12:00:00");
  for (const char *bad : {"", "x", "-3", "1e300", "nan"}) {
    text.WriteString("auto_synch", "LastRun", bad);
    EXPECT_EQ(TAutoSynchSchedule::LoadLastRun(text), 0) << bad;
  }
}

TEST(AutoSynch, EveryThreeHoursAndEveryTwoDays) {
  TAutoSynchSchedule hours;
  hours.Init(3, 0, 0, At(10, 1, 0));
  // Aligned to midnight: 00:30, 03:30, 06:30 ...
  EXPECT_EQ(Text(hours.NextRun()), "2024-05-10 03:30:00");

  // Every two days, the last run two days ago at 00:30: the next check is the
  // next 00:30 of the rule, and from then on every second day.
  qvtest::TempDir dir;
  TIniFile ini(dir.File("qv.ini"));
  TAutoSynchSchedule::SaveLastRun(ini, At(8, 0, 30));
  TAutoSynchSchedule days;
  days.Init(2, 1, TAutoSynchSchedule::LoadLastRun(ini), At(10, 0, 10));
  EXPECT_EQ(TickThrough(days, At(10, 0, 10), At(13, 0, 40), &ini),
            QStringList({"2024-05-10 00:30:00", "2024-05-12 00:30:00"}));
  EXPECT_EQ(Text(TAutoSynchSchedule::LoadLastRun(ini)), "2024-05-12 00:30:00");

  // The computer was off at 00:30 on the 14th: checked once when the program
  // starts on the 14th at 9:00, then on the 16th at 00:30.
  TAutoSynchSchedule later;
  later.Init(2, 1, TAutoSynchSchedule::LoadLastRun(ini), At(14, 9, 0));
  EXPECT_EQ(TickThrough(later, At(14, 9, 0), At(16, 0, 40), &ini),
            QStringList({"2024-05-14 09:00:00", "2024-05-16 00:30:00"}));
}

// The breakdown of the time between two instants.

#include "schedule/interval.h"
#include "schedule_support.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace schedtest;

TEST(Interval, CalendarPartsBorrowFromTheRight) {
  struct Case {
    TDateTime from, to;
    int y, mo, d, h, n, s, monthFull;
  } cases[] = {
      // One year to the day.
      {DT(2023, 3, 1, 8, 0, 0), DT(2024, 3, 1, 8, 0, 0), 1, 0, 0, 0, 0, 0, 12},
      // The borrowed day has the length of the earlier instant's month.
      {DT(2024, 1, 31, 10, 0, 0), DT(2024, 3, 1, 9, 0, 0), 0, 1, 0, 23, 0, 0, 1},
      {DT(2024, 12, 31, 23, 59, 59), DT(2025, 1, 1, 0, 0, 0), 0, 0, 0, 0, 0, 1, 0},
      {DT(2024, 6, 12, 10, 20, 30), DT(2026, 8, 15, 9, 5, 10), 2, 2, 2, 22, 44, 40, 26},
      // The order of the two instants does not matter.
      {DT(2024, 3, 1, 9, 0, 0), DT(2024, 1, 31, 10, 0, 0), 0, 1, 0, 23, 0, 0, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(Text(c.from).toStdString() + " -> " + Text(c.to).toStdString());
    TIntervalRecord ir;
    EXPECT_TRUE(GetDateTimeInterval(ir, c.from, c.to));
    EXPECT_EQ(std::tie(ir.iYear, ir.iMonth, ir.iDay, ir.iHour, ir.iMin, ir.iSec),
              std::tie(c.y, c.mo, c.d, c.h, c.n, c.s));
    EXPECT_EQ(ir.iMonthFull, c.monthFull);
    EXPECT_EQ(GetMonthFull(c.from, c.to), c.monthFull);
    EXPECT_EQ(ir.dtFrom, c.from);
    EXPECT_EQ(ir.dtTo, c.to);
  }
}

TEST(Interval, TotalsAgreeWithTheDecomposition) {
  TIntervalRecord ir;
  const TDateTime from = DT(2024, 6, 12, 10, 20, 30);
  GetDateTimeInterval(ir, from, from + 17.25 + 5 * qv::OneSecond);
  EXPECT_EQ(ir.iDayFull, 17);
  EXPECT_EQ(ir.iWeekFull, 2);
  EXPECT_EQ(ir.iWeekFull_Day, 3);
  EXPECT_EQ(ir.iSecFull, 17 * 86400 + 6 * 3600 + 5);
  EXPECT_EQ(ir.iMinFull, ir.iSecFull / 60);
  EXPECT_EQ(ir.iHourFull, 17 * 24 + 6);
  // A sum of serials that lands a hair below the whole second still counts it:
  // the seconds total is raised to agree with the decomposition.
  for (int i = 0; i < 200; ++i) {
    const TDateTime a = DT(2024, 1, 1) + i * 0.1234567;
    const TDateTime b = a + 3600 * qv::OneSecond;
    GetDateTimeInterval(ir, a, b);
    EXPECT_EQ(ir.iSecFull % 10, ir.iSec % 10) << i;
    EXPECT_NEAR(ir.iSecFull, 3600, 1) << i;
  }
  // Past 68 years there is no seconds total; minutes and hours still count.
  GetDateTimeInterval(ir, DT(1950, 1, 1), DT(2030, 1, 1));
  EXPECT_EQ(ir.iSecFull, 0);
  EXPECT_EQ(ir.iMinFull, int((DT(2030, 1, 1) - DT(1950, 1, 1)) * 1440));
  EXPECT_EQ(ir.iMonthFull, 960);
}

TEST(Interval, ResetKeepsWorkingTime) {
  TIntervalRecord ir;
  GetDateTimeInterval(ir, DT(2024, 1, 1), DT(2025, 3, 4, 5, 6, 7));
  ir.iWorkDayFull = 7;
  ResetDateTimeInterval(ir);
  EXPECT_EQ(std::tie(ir.iYear, ir.iMonth, ir.iDay, ir.iHour, ir.iMin, ir.iSec),
            std::make_tuple(0, 0, 0, 0, 0, 0));
  EXPECT_EQ(ir.iMonthFull + ir.iDayFull + ir.iHourFull + ir.iMinFull + ir.iSecFull + ir.iWeekFull +
                ir.iWeekFull_Day,
            0);
  EXPECT_EQ(ir.sAMPM, QStringLiteral("  "));
  EXPECT_EQ(ir.iWorkDayFull, 7);
}

TEST(Interval, DayCountHasNoCenturyException) {
  EXPECT_EQ(GetDayCount(2100, 2), 29);
  EXPECT_EQ(GetDayCount(2024, 2), 29);
  EXPECT_EQ(GetDayCount(2023, 2), 28);
  EXPECT_EQ(GetDayCount(2023, 4), 30);
  EXPECT_EQ(GetDayCount(2023, 0), 31); // December
  EXPECT_EQ(GetDayCount(2023, 12), 31);
}

/*
 * Checks GetDateTimeFull_WorkDays, which fills a TIntervalRecord with the working time between two
 * instants according to a TOptionsData calendar of workdays, working hours, lunch breaks and
 * holidays. Helpers build holidays and calendars, and Totals and With assemble expected outputs.
 * Of copies a record's outputs into a comparable Work, and Compute runs a fresh record as the
 * reference. RunCases requires every fresh count to return 1. Other tests reuse one record across
 * calls to show that its cache returns 0 when nothing is recounted, yet always ends with the
 * numbers of a fresh count; further tests cover the formGlobal fallback, invalid instants and the
 * small date helpers.
 */
#include "settings/workingtime.h"

#include "app/global.h"
#include "settings/optionsdata.h"
#include "settings_support.h"

#include <gtest/gtest.h>
#include <ostream>
#include <tuple>

using settingstest::D;
using settingstest::LogCapture;

namespace {

// The working-time outputs of a record (not its cache).
struct Work {
  int days = 0, dayHour = 0, dayMin = 0, hours = 0, hourMin = 0, sec = 0;
  bool fromHoliday = false, toHoliday = false;
  // The between counts cover only the days strictly between the two dates: Monday 6 to Friday 10
  // May, with 8 May a holiday, gives 1 holiday, 2 working days (7 and 9) and 16 hours.
  int holBetween = 0, weekendBetween = 0, workBetween = 0, hoursBetween = 0, minBetween = 0;
  // One tuple lets operator== compare all thirteen fields at once.
  auto Tie() const {
    return std::tie(days, dayHour, dayMin, hours, hourMin, sec, fromHoliday, toHoliday, holBetween,
                    weekendBetween, workBetween, hoursBetween, minBetween);
  }
  bool operator==(const Work &o) const { return Tie() == o.Tie(); }
};

// Lets gtest print a readable Work when an expectation fails.
std::ostream &operator<<(std::ostream &os, const Work &w) {
  return os << "days " << w.days << " +" << w.dayHour << "h" << w.dayMin << "m, hours " << w.hours
            << "h" << w.hourMin << "m" << w.sec << "s, holiday from/to " << w.fromHoliday << "/"
            << w.toHoliday << ", between: holidays " << w.holBetween << " weekend "
            << w.weekendBetween << " work days " << w.workBetween << " (" << w.hoursBetween << "h"
            << w.minBetween << "m)";
}

// Only outputs are copied, never cache fields such as dtLastCalculated_From, so a cached record
// and a fresh one can compare equal.
Work Of(const TIntervalRecord &ir) {
  Work w;
  w.days = ir.iWorkDayFull;
  w.dayHour = ir.iWorkDayFull_Hour;
  w.dayMin = ir.iWorkDayFull_Min;
  w.hours = ir.iWorkHourFull;
  w.hourMin = ir.iWorkHourFull_Min;
  w.sec = ir.iWorkMin_Sec;
  w.fromHoliday = ir.bFromHoliday;
  w.toHoliday = ir.bToHoliday;
  w.holBetween = ir.iHolidayFull_BetweenDates;
  w.weekendBetween = ir.iWeekendFull_BetweenDates;
  w.workBetween = ir.iWorkDayFull_BetweenDates;
  w.hoursBetween = ir.iWorkHourFull_BetweenDates;
  w.minBetween = ir.iWorkHourFull_Min_BetweenDates;
  return w;
}

// Totals only: days (+hours, minutes), hours (+minutes), seconds.
Work Totals(int days, int dayHour, int dayMin, int hours, int hourMin, int sec = 0) {
  Work w;
  // The holiday flags and between counts stay at their zero defaults.
  std::tie(w.days, w.dayHour, w.dayMin, w.hours, w.hourMin, w.sec) =
      std::make_tuple(days, dayHour, dayMin, hours, hourMin, sec);
  return w;
}
// Works on a copy of the totals, filling the holiday flags and between counts; the minutes default
// to 0.
Work With(Work w, bool from, bool to, int hol, int weekend, int work, int h, int m = 0) {
  std::tie(w.fromHoliday, w.toHoliday, w.holBetween, w.weekendBetween, w.workBetween,
           w.hoursBetween, w.minBetween) = std::make_tuple(from, to, hol, weekend, work, h, m);
  return w;
}

// The type, year, month and day are set before PackHolidayData is called; Regular follows the same
// order.
THolidayData OneTime(int y, int m, int d) {
  THolidayData h;
  h.htHolidayType = htOneTime;
  std::tie(h.iYear, h.iMonth, h.iDay) = std::make_tuple(y, m, d);
  h.PackHolidayData();
  return h;
}

// No year is set; mtw chooses where a date falling on a weekend is moved, as the weekend-move test
// shows.
THolidayData Regular(int m, int d, TMoveToWorkday mtw) {
  THolidayData h;
  h.htHolidayType = htRegular;
  std::tie(h.iMonth, h.iDay, h.mtwWeekendToWorkday) = std::make_tuple(m, d, mtw);
  h.PackHolidayData();
  return h;
}

TOptionsData Calendar(std::initializer_list<THolidayData> holidays) {
  TOptionsData o; // default week: Monday to Friday 09:00-13:00, 14:00-18:00
  // The holiday list is replaced wholesale by the given holidays.
  o.CopyHolidayListFrom(TOptionsData::THolidayList(holidays));
  return o;
}

// A new TIntervalRecord on every call means no cache is involved, so the result serves as the
// reference value.
Work Compute(const TOptionsData &o, TDateTime F, TDateTime T, int *result = nullptr) {
  TIntervalRecord ir;
  const int r = GetDateTimeFull_WorkDays(ir, F, T, o);
  if (result)
    *result = r;
  return Of(ir);
}

struct Case {
  const char *name;
  TDateTime F, T;
  Work expected;
};

// SCOPED_TRACE names the failing case, and each fresh count must report 1, meaning it was
// recomputed.
void RunCases(const TOptionsData &o, std::initializer_list<Case> cases) {
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    int r = 0;
    EXPECT_EQ(Compute(o, c.F, c.T, &r), c.expected);
    EXPECT_EQ(r, 1);
  }
}

} // namespace

// May 2024: Friday 3, Monday 6, Wednesday 8 (a holiday here), Saturday 11 (a
// holiday on a day off), Monday 13.
TEST(WorkingTime, DefaultWeekWithHolidays) {
  const TOptionsData o = Calendar({OneTime(2024, 5, 8), OneTime(2024, 5, 11)});
  // Friday 17:00-18:00 is 1 hour and Monday 09:00-10:00 is 1 hour, giving 2 hours in total, with
  // Saturday and Sunday counted as the two weekend days between.
  RunCases(o, {
      {"Friday 17:00 to Monday 10:00", D(2024, 5, 3, 17), D(2024, 5, 6, 10),
       With(Totals(0, 2, 0, 2, 0), false, false, 0, 2, 0, 0)},
      {"Monday 09:00 to Tuesday 18:00", D(2024, 5, 6, 9), D(2024, 5, 7, 18), Totals(2, 0, 0, 16, 0)},
      {"backwards: Tuesday 18:00 to Monday 09:00", D(2024, 5, 7, 18), D(2024, 5, 6, 9),
       Totals(2, 0, 0, 16, 0)},
      {"a whole working day on one day", D(2024, 5, 6, 9), D(2024, 5, 6, 18), Totals(1, 0, 0, 8, 0)},
      {"same day, both in the lunch break", D(2024, 5, 6, 13, 10), D(2024, 5, 6, 13, 50),
       Totals(0, 0, 0, 0, 0)},
      {"same day, ending in the lunch break", D(2024, 5, 6, 10), D(2024, 5, 6, 13, 30),
       Totals(0, 3, 0, 3, 0)},
      {"same day, starting in the lunch break", D(2024, 5, 6, 13, 30), D(2024, 5, 6, 15),
       Totals(0, 1, 0, 1, 0)},
      {"same day, backwards across the lunch break", D(2024, 5, 6, 15), D(2024, 5, 6, 12),
       Totals(0, 2, 0, 2, 0)},
      {"same day, inside the morning", D(2024, 5, 6, 10), D(2024, 5, 6, 11, 15),
       Totals(0, 1, 15, 1, 15)},
      {"same day, both before work", D(2024, 5, 6, 6), D(2024, 5, 6, 8), Totals(0, 0, 0, 0, 0)},
      {"same day, both after work", D(2024, 5, 6, 19), D(2024, 5, 6, 23), Totals(0, 0, 0, 0, 0)},
      {"a weekday holiday between", D(2024, 5, 6, 9), D(2024, 5, 10, 18),
       With(Totals(4, 0, 0, 32, 0), false, false, 1, 0, 2, 16)},
      {"the same backwards", D(2024, 5, 10, 18), D(2024, 5, 6, 9),
       With(Totals(4, 0, 0, 32, 0), false, false, 1, 0, 2, 16)},
      {"a holiday on a Saturday changes nothing", D(2024, 5, 9, 10), D(2024, 5, 13, 10),
       With(Totals(2, 0, 0, 16, 0), false, false, 0, 2, 1, 8)},
      {"to on a holiday", D(2024, 5, 6, 10), D(2024, 5, 8, 12),
       With(Totals(1, 7, 0, 15, 0), false, true, 0, 0, 1, 8)},
      {"from on a holiday", D(2024, 5, 8, 10), D(2024, 5, 9, 12),
       With(Totals(0, 3, 0, 3, 0), true, false, 0, 0, 0, 0)},
      {"seconds at both ends carry into a minute", D(2024, 5, 6, 17, 59, 30),
       D(2024, 5, 7, 9, 0, 45), Totals(0, 0, 1, 0, 1, 15)},
      {"from a Saturday to a Sunday", D(2024, 5, 4, 10), D(2024, 5, 5, 10),
       Totals(0, 0, 0, 0, 0)},
  });
}

// 262 weekdays of 8 hours give 2096 hours; between 1 January 2024 and 1 January 2025 lie 365 days:
// 104 weekend days and 261 working days of 2088 hours.
TEST(WorkingTime, WholeYear) {
  // 2024 has 262 weekdays; 1 January (Monday) counts from midnight, 1 January
  // 2025 ends at midnight.
  RunCases(TOptionsData(), {
      {"2024", D(2024, 1, 1), D(2025, 1, 1),
       With(Totals(262, 0, 0, 2096, 0), false, false, 0, 104, 261, 2088)},
  });
}

// Both weekend holidays move to Monday 27, leaving 28 as the only working day between; the 24th,
// 28th and 29th make the 3 days.
TEST(WorkingTime, WeekendMovesAndCoincidingHolidays) {
  // Christmas 2021 is a Saturday, Boxing Day a Sunday.
  RunCases(Calendar({Regular(12, 25, mtwSaMoSuMo), Regular(12, 26, mtwSaMoSuMo)}), {
      {"both moved to Monday 27 count once", D(2021, 12, 24, 9), D(2021, 12, 29, 18),
       With(Totals(3, 0, 0, 24, 0), false, false, 1, 2, 1, 8)},
  });
  // Here Saturday moves to Friday 24, so the start day is a holiday and only the 28th and 29th
  // count.
  RunCases(Calendar({Regular(12, 25, mtwSaFrSuMo), Regular(12, 26, mtwSaFrSuMo)}), {
      {"Saturday to Friday 24, Sunday to Monday 27", D(2021, 12, 24, 9), D(2021, 12, 29, 18),
       With(Totals(2, 0, 0, 16, 0), true, false, 1, 2, 1, 8)},
  });
  // 1 January 2022 is a Saturday: moved back to Friday 31 December 2021.
  RunCases(Calendar({Regular(1, 1, mtwSaFrSuMo)}), {
      {"a holiday moved from the next year", D(2021, 12, 30, 10), D(2021, 12, 31, 12),
       With(Totals(0, 7, 0, 7, 0), false, true, 0, 0, 0, 0)},
  });
  // The holiday's year differs, so the week keeps all 5 days and 40 hours.
  RunCases(Calendar({OneTime(2025, 5, 8)}), {
      {"a one-time holiday in another year", D(2024, 5, 6, 9), D(2024, 5, 10, 18),
       With(Totals(5, 0, 0, 40, 0), false, false, 0, 0, 3, 24)},
  });
}

TEST(WorkingTime, HalfHourWorkingDays) {
  // 09:00-17:30 without a lunch break: 8 hours 30 minutes a day.
  TOptionsData o;
  // Setting lunch start equal to lunch end removes the break.
  for (TWorkdayData &d : o.slWorkday) {
    d.dtLunchStart = d.dtLunchEnd = 13.0 / 24;
    // 17.5 / 24 is 17:30 as a fraction of a day.
    d.dtWorkEnd = 17.5 / 24;
  }
  // Monday 17:00-17:30 and Wednesday 09:00-09:30 give 1 hour, plus Tuesday's 8:30 between, for
  // 9:30 in total.
  RunCases(o, {
      // 8:30 + 8:00 is one whole day and 8 hours, not two days.
      {"one day and 8 hours", D(2024, 5, 6, 9), D(2024, 5, 7, 17), Totals(1, 8, 0, 16, 30)},
      {"two whole days", D(2024, 5, 6, 9), D(2024, 5, 7, 17, 30), Totals(2, 0, 0, 17, 0)},
      {"a day between", D(2024, 5, 6, 17), D(2024, 5, 8, 9, 30),
       With(Totals(1, 1, 0, 9, 30), false, false, 0, 0, 1, 8, 30)},
  });
}

// iSec must be stored in the record before the call, because the seconds result is compared with
// it.
TEST(WorkingTime, SecondsFollowTheBreakdownWithinOne) {
  const TOptionsData o;
  TIntervalRecord ir;
  ir.iSec = 16; // the calendar breakdown's seconds
  GetDateTimeFull_WorkDays(ir, D(2024, 5, 6, 17, 59, 30), D(2024, 5, 7, 9, 0, 45), o);
  EXPECT_EQ(ir.iWorkMin_Sec, 15); // 75 s differ from 16 by more than one: carried
  ir = TIntervalRecord();
  ir.iSec = 14;
  GetDateTimeFull_WorkDays(ir, D(2024, 5, 6, 17, 59, 50), D(2024, 5, 7, 9, 0, 5), o);
  EXPECT_EQ(ir.iWorkMin_Sec, 14); // 15 s become the breakdown's 14
}

TEST(WorkingTime, CacheSkipsRecountOutsideWorkingHours) {
  const TOptionsData o = Calendar({OneTime(2024, 5, 8)});
  TIntervalRecord ir;
  const TDateTime T = D(2024, 5, 10, 12);
  // Monday 20:00 is after work, so the next start recorded for the from side is Tuesday 09:00.
  ASSERT_EQ(GetDateTimeFull_WorkDays(ir, D(2024, 5, 6, 20), T, o), 1);
  EXPECT_EQ(ir.dtLastCalculated_From, D(2024, 5, 6, 20));
  EXPECT_EQ(ir.dtNextWorkDayStart_From, D(2024, 5, 7, 9));
  EXPECT_EQ(ir.dtNextWorkDayStart_To, D(2024, 5, 11, 9));
  const Work first = Of(ir);
  // The same instants again, and every minute up to midnight: nothing to redo.
  for (int m = 0; m < 4 * 60 - 1; ++m) {
    const TDateTime F = D(2024, 5, 6, 20) + m * qv::OneMinute;
    ASSERT_EQ(GetDateTimeFull_WorkDays(ir, F, T, o), 0) << m;
  }
  EXPECT_EQ(Of(ir), first);
  EXPECT_EQ(ir.dtLastCalculated_From, D(2024, 5, 6, 20));
  // Inside working hours the first day is recomputed; the between part stays.
  EXPECT_EQ(GetDateTimeFull_WorkDays(ir, D(2024, 5, 7, 10), T, o), 1);
  // Tuesday from 10:00 leaves 10:00-13:00 and 14:00-18:00, which is 7 hours.
  EXPECT_EQ(ir.iWorkHour_From, 7);
  EXPECT_EQ(GetDateTimeFull_WorkDays(ir, D(2024, 5, 7, 10, 0, 1), T, o), 1);
  EXPECT_EQ(std::tie(ir.iWorkHour_From, ir.iWorkMin_From, ir.iWorkSec_From),
            std::make_tuple(6, 59, 59));
  EXPECT_EQ(Of(ir), Compute(o, D(2024, 5, 7, 10, 0, 1), T));
}

TEST(WorkingTime, CachedTicksGiveTheNumbersOfAFreshCount) {
  const TOptionsData o = Calendar({OneTime(2024, 5, 8), OneTime(2024, 5, 11)});
  // A countdown ticking towards its target, then targets and clocks that jump:
  // a new, earlier target (a stopwatch reset), the clock set back, a computer
  // that slept through working hours on the same day.
  struct Tick {
    TDateTime F, T;
  };
  std::vector<Tick> ticks;
  const TDateTime T = D(2024, 5, 10, 11);
  // A 7 min 13 s step shifts the seconds of each tick, so ticks fall at many different seconds and
  // run 12 hours past the target.
  for (TDateTime F = D(2024, 5, 6, 7); F < T + 0.5; F += 7 * qv::OneMinute + 13 * qv::OneSecond)
    ticks.push_back({F, T});
  const Tick jumps[] = {
      {D(2024, 5, 9, 8), D(2024, 5, 14, 20)}, {D(2024, 5, 9, 8), D(2024, 5, 9, 8, 30)},
      {D(2024, 5, 9, 8), D(2024, 5, 9, 19)},  {D(2024, 5, 9, 20), D(2024, 5, 9, 19)},
      {D(2024, 5, 6, 20), D(2024, 5, 9, 19)}, {D(2024, 5, 6, 8), D(2024, 5, 9, 19)},
      {D(2024, 5, 6, 21), D(2024, 5, 9, 19)}, {D(2024, 5, 6, 21), D(2024, 5, 9, 7)},
      {D(2024, 5, 6, 21), D(2024, 5, 9, 23)}, {D(2024, 5, 9, 23, 30), D(2024, 5, 9, 23)},
      {D(2024, 5, 8, 23, 30), D(2024, 5, 9, 23)}, {D(2024, 5, 7, 23, 59), D(2024, 5, 9, 23)},
      {D(2024, 5, 8, 0, 1), D(2024, 5, 9, 23)},
  };
  // The jumps follow the countdown, so the same record meets them with the cache left by its last
  // tick.
  ticks.insert(ticks.end(), std::begin(jumps), std::end(jumps));

  TIntervalRecord ir;
  int recounts = 0;
  for (const Tick &s : ticks) {
    const int r = GetDateTimeFull_WorkDays(ir, s.F, s.T, o);
    // 0 means the cache was used and 1 a recount; a negative value would mean an error.
    ASSERT_GE(r, 0);
    recounts += r;
    ASSERT_EQ(Of(ir), Compute(o, s.F, s.T))
        << qv::DateTimeToStr(s.F).toStdString() << " -> " << qv::DateTimeToStr(s.T).toStdString();
  }
  EXPECT_LT(recounts, int(ticks.size())); // the cache did skip work
}

// A holiday added (or the working week changed) while a countdown shows its
// working time is counted at the next tick, without waiting for midnight.
TEST(WorkingTime, ACalendarChangeVoidsTheCache) {
  TOptionsData o = Calendar({});
  TIntervalRecord ir;
  const TDateTime F = D(2024, 5, 6, 20), T = D(2024, 5, 10, 12);
  ASSERT_EQ(GetDateTimeFull_WorkDays(ir, F, T, o), 1);
  ASSERT_EQ(ir.iHolidayFull_BetweenDates, 0);
  ASSERT_EQ(GetDateTimeFull_WorkDays(ir, F + qv::OneSecond, T, o), 0); // cached
  o.CopyHolidayListFrom({OneTime(2024, 5, 8)});
  // The changed holiday list forces a recount even though only one second has passed.
  EXPECT_EQ(GetDateTimeFull_WorkDays(ir, F + 2 * qv::OneSecond, T, o), 1);
  EXPECT_EQ(Of(ir), Compute(o, F + 2 * qv::OneSecond, T));
  EXPECT_EQ(ir.iHolidayFull_BetweenDates, 1);
  // The options window applies its copy by assignment.
  TOptionsData edited = o;
  edited.slWorkday[3].bWorkDay = false; // Wednesday off
  edited.CopyHolidayListFrom({});
  // Replacing the whole options object by assignment must also void the cache.
  o = edited;
  EXPECT_EQ(GetDateTimeFull_WorkDays(ir, F + 3 * qv::OneSecond, T, o), 1);
  EXPECT_EQ(Of(ir), Compute(o, F + 3 * qv::OneSecond, T));
}

TEST(WorkingTime, NoServicesObjectMeansNoWorkingTime) {
  ASSERT_EQ(formGlobal, nullptr);
  TIntervalRecord ir;
  ir.iWorkHourFull = 99;
  ir.bToHoliday = true;
  ir.dtLastCalculated_From = 5;
  // With no services object, the overload without options returns 1, zeroes the outputs and clears
  // dtLastCalculated_From.
  EXPECT_EQ(GetDateTimeFull_WorkDays(ir, D(2024, 5, 6, 9), D(2024, 5, 7, 18)), 1);
  EXPECT_EQ(Of(ir), Work());
  EXPECT_EQ(ir.dtLastCalculated_From, 0);
}

TEST(WorkingTime, ServicesObjectCalendarIsUsed) {
  TformGlobal global;
  TformGlobal *previous = formGlobal;
  formGlobal = &global;
  // The overload without options reads this calendar through formGlobal.
  global.OptionsData->CopyHolidayListFrom({OneTime(2024, 5, 7)});
  TIntervalRecord ir;
  EXPECT_EQ(GetDateTimeFull_WorkDays(ir, D(2024, 5, 6, 9), D(2024, 5, 8, 18)), 1);
  // Restored before the check, so a failing expectation cannot leave the global pointing at the
  // local.
  formGlobal = previous;
  // Tuesday 7 is a holiday, so Monday and Wednesday give 2 days and 16 hours.
  EXPECT_EQ(Of(ir), With(Totals(2, 0, 0, 16, 0), false, false, 1, 0, 0, 0));
}

TEST(WorkingTime, InvalidInstantIsAnError) {
  LogCapture log;
  const TOptionsData o;
  TIntervalRecord ir;
  // Both a NaN and the far-out instant 1e12 return -1 and write the logged prefix.
  EXPECT_EQ(GetDateTimeFull_WorkDays(ir, D(2024, 5, 6, 9), std::nan(""), o), -1);
  EXPECT_EQ(GetDateTimeFull_WorkDays(ir, 1e12, D(2024, 5, 6, 9), o), -1);
  EXPECT_TRUE(log.Contains(QStringLiteral("TformGlobal.GetDateTimeFull_WorkDays: ")));
}

TEST(WorkingTime, Helpers) {
  qvtest::ExpectLevel0(QStringLiteral("TformGlobal.DateTimeToMinutes: '1e+10' is out of range"));
  // Halves round to the even minute: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
  const std::pair<double, int> minutes[] = {{2.5, 2},  {3.5, 4},   {1.4, 1},  {1.6, 2},
                                            {-2.5, -2}, {480, 480}, {0, 0}};
  for (const auto &[m, expected] : minutes)
    EXPECT_EQ(DateTimeToMinutes(m / 1440.0), expected) << m;
  // An out-of-range value gives 0 and logs at level 0.
  EXPECT_EQ(DateTimeToMinutes(1e10), 0);

  EXPECT_EQ(GetNewYear(D(2024, 12, 31, 23, 59)), D(2025, 1, 1));
  // Both bounds are inclusive, and they may be given in either order.
  EXPECT_TRUE(IsValueBetween(5, 1, 5));
  EXPECT_TRUE(IsValueBetween(1, 5, 1));
  EXPECT_FALSE(IsValueBetween(5, 1, 5.0001));
  EXPECT_TRUE(IsSameDay(D(2024, 5, 6), D(2024, 5, 6, 23, 59, 59)));
  EXPECT_FALSE(IsTheSameDay(D(2024, 5, 6), D(2024, 5, 7)));

  const TOptionsData o;
  EXPECT_TRUE(IsWeekEnd(o, D(2024, 5, 5, 12)));
  EXPECT_FALSE(IsWeekEnd(o, D(2024, 5, 6, 12)));
  // 18:00 counts as within working hours, while 13:30 falls in the lunch break.
  EXPECT_TRUE(IsTimeInWorkHour(o, D(2024, 5, 6, 18)));
  EXPECT_FALSE(IsTimeInWorkHour(o, D(2024, 5, 6, 13, 30)));
  // Eight working hours are returned as 8 / 24 of a day; a Sunday gives 0.
  EXPECT_NEAR(GetWorkHoursForDate(o, D(2024, 5, 6)), 8.0 / 24, 1e-12);
  EXPECT_EQ(GetWorkHoursForDate(o, D(2024, 5, 5)), 0);
  EXPECT_NEAR(GetWorkDayStartTime(o, D(2024, 5, 6)), 9.0 / 24, 1e-12);
}

// Working time of a countdown display: the once-a-second tick with the cache,
// and a full count over a year with 30 holidays.

#include "app/global.h"
#include "schedule/interval.h"
#include "settings/optionsdata.h"
#include "settings/workingtime.h"

#include <benchmark/benchmark.h>

namespace {

THolidayData Holiday(THolidayType type, int month, int day, int dow = 1, int year = 0,
                     TMoveToWorkday mtw = mtwNone) {
  THolidayData h;
  h.htHolidayType = type;
  h.iMonth = month;
  h.iDay = day;
  h.iDOW = dow;
  h.iYear = year;
  h.mtwWeekendToWorkday = mtw;
  h.PackHolidayData();
  return h;
}

// A calendar with 30 holidays of every kind and Easter Sundays for 2023 to 2026.
const TOptionsData &Calendar30() {
  static const TOptionsData o = [] {
    TOptionsData c;
    c.slEaster = {{qv::EncodeDate(2023, 4, 9)},
                  {qv::EncodeDate(2024, 3, 31)},
                  {qv::EncodeDate(2025, 4, 20)},
                  {qv::EncodeDate(2026, 4, 5)}};
    TOptionsData::THolidayList list;
    const int regular[][2] = {{1, 1}, {1, 6}, {2, 14}, {3, 17}, {5, 1}, {5, 9}, {6, 24},
                              {7, 4}, {8, 15}, {10, 3}, {11, 1}, {11, 11}, {12, 24}, {12, 25},
                              {12, 26}, {12, 31}};
    for (const auto &r : regular)
      list.push_back(Holiday(htRegular, r[0], r[1], 1, 0, mtwSaMoSuMo));
    list.push_back(Holiday(htFloating, 1, 3, 2));  // third Monday of January
    list.push_back(Holiday(htFloating, 2, 3, 2));
    list.push_back(Holiday(htFloating, 5, iLastOccurrence, 2));
    list.push_back(Holiday(htFloating, 9, 1, 2));
    list.push_back(Holiday(htFloating, 10, 2, 2));
    list.push_back(Holiday(htFloating, 11, 4, 5));
    for (const int d : {-47, -2, 0, 1, 39, 49, 50, 60})
      list.push_back(Holiday(htEasterDependent, 1, d));
    list.push_back(Holiday(htOneTime, 6, 3, 1, 2024));
    list.push_back(Holiday(htOneTime, 9, 9, 1, 2024));
    c.CopyHolidayListFrom(list);
    return c;
  }();
  return o;
}

// The tick of a countdown whose target is a year away: now moves one second
// per call through working hours, so every call redoes the first day's part
// while the between-days counts come from the cache.
void BM_WorkTime_CachedTick_InWorkHours(benchmark::State &state) {
  const TOptionsData &o = Calendar30();
  TIntervalRecord ir;
  const TDateTime start = qv::EncodeDateTime(2024, 5, 6, 10, 0, 0);
  const TDateTime T = qv::EncodeDateTime(2025, 5, 6, 12, 0, 0);
  GetDateTimeFull_WorkDays(ir, start, T, o);
  int i = 0;
  for (auto _ : state) {
    const TDateTime F = start + (i++ % 3600) * qv::OneSecond; // stays inside the morning
    benchmark::DoNotOptimize(GetDateTimeFull_WorkDays(ir, F, T, o));
  }
  benchmark::DoNotOptimize(ir.iWorkHourFull);
}
BENCHMARK(BM_WorkTime_CachedTick_InWorkHours);

// The same in the evening: nothing to recompute.
void BM_WorkTime_CachedTick_OutsideWorkHours(benchmark::State &state) {
  const TOptionsData &o = Calendar30();
  TIntervalRecord ir;
  const TDateTime start = qv::EncodeDateTime(2024, 5, 6, 19, 0, 0);
  const TDateTime T = qv::EncodeDateTime(2025, 5, 6, 12, 0, 0);
  GetDateTimeFull_WorkDays(ir, start, T, o);
  int i = 0;
  for (auto _ : state) {
    const TDateTime F = start + (i++ % 3600) * qv::OneSecond;
    benchmark::DoNotOptimize(GetDateTimeFull_WorkDays(ir, F, T, o));
  }
  benchmark::DoNotOptimize(ir.iWorkHourFull);
}
BENCHMARK(BM_WorkTime_CachedTick_OutsideWorkHours);

// A full count across a year (two calendar years touched) with 30 holidays.
void BM_WorkTime_Uncached_Year30Holidays(benchmark::State &state) {
  const TOptionsData &o = Calendar30();
  const TDateTime F = qv::EncodeDateTime(2024, 5, 6, 10, 0, 0);
  const TDateTime T = qv::EncodeDateTime(2025, 5, 6, 12, 0, 0);
  for (auto _ : state) {
    TIntervalRecord ir; // no cache
    benchmark::DoNotOptimize(GetDateTimeFull_WorkDays(ir, F, T, o));
    benchmark::DoNotOptimize(ir.iWorkHourFull);
  }
}
BENCHMARK(BM_WorkTime_Uncached_Year30Holidays);

// The whole breakdown as a countdown's tick runs it, with the services
// object's calendar: calendar parts, totals, then the cached working time.
void BM_WorkTime_GetDateTimeInterval_Tick(benchmark::State &state) {
  TformGlobal global;
  TformGlobal *previous = formGlobal;
  formGlobal = &global;
  *global.OptionsData = Calendar30();
  TIntervalRecord ir;
  const TDateTime start = qv::EncodeDateTime(2024, 5, 6, 10, 0, 0);
  const TDateTime T = qv::EncodeDateTime(2025, 5, 6, 12, 0, 0);
  GetDateTimeInterval(ir, start, T);
  int i = 0;
  for (auto _ : state) {
    const TDateTime F = start + (i++ % 3600) * qv::OneSecond;
    benchmark::DoNotOptimize(GetDateTimeInterval(ir, F, T));
  }
  benchmark::DoNotOptimize(ir.iWorkHourFull);
  formGlobal = previous;
}
BENCHMARK(BM_WorkTime_GetDateTimeInterval_Tick);

} // namespace

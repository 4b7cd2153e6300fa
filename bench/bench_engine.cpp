// The next-run engine: one computation per rule kind, long runs of occurrences
// side by side with libical's recurrence iterator, the worst cases the
// iteration caps allow, and one tick of a thousand rules.

#include "app/global.h"
#include "schedule/reminderengine.h"

#include <benchmark/benchmark.h>
#include <libical/ical.h>

#include <memory>
#include <vector>

namespace {

TDateTime DT(int y, int m, int d, int h = 0, int n = 0, int s = 0) {
  return qv::EncodeDateTime(y, m, d, h, n, s);
}

// 2024-06-12, a Wednesday.
const TDateTime Now = DT(2024, 6, 12, 10, 20, 0);

struct ClockAtNow {
  qv::TFakeClock clock;
  qv::TScopedClock scoped{&clock};
  ClockAtNow() { clock.SetLocal(Now); }
};

// A typical rule of each kind: runs at 09:00, saved yesterday, last run today.
void Typical(TReminderEngine &r, TReminderType rt) {
  r.rtReminderType = rt;
  r.iRepeatEvery = 1;
  r.seStartEventType = seDefinedDateTime;
  r.dtStartEventTime = DT(2024, 1, 1);
  r.dtRunDateTime = rt == rtOnce ? DT(2024, 6, 20, 9, 0) : DT(2000, 1, 1, 9, 0);
  r.dtLastEdited = DT(2024, 6, 11, 9, 0);
  r.dtLastRun = r.dtLastMainRun = rt == rtOnce ? 0 : DT(2024, 6, 12, 9, 0);
  switch (rt) {
  case rtHour:
    r.iMinute = 15;
    break;
  case rtMinute:
    r.iRepeatEvery = 30;
    break;
  case rtSecond:
    r.iRepeatEvery = 20;
    break;
  case rtWeek:
    r.ClearArrayDOW();
    r.arDOW[2] = r.arDOW[4] = r.arDOW[6] = 1;
    break;
  case rtMonth: // last Friday
    r.iDOMType = 6;
    r.iDOM = 5;
    break;
  case rtYear:
    r.iMonth = 12;
    r.iDOM = 25;
    break;
  default:
    break;
  }
}

void BM_NextRun(benchmark::State &state) {
  ClockAtNow clock;
  const auto rt = TReminderType(state.range(0));
  TReminderEngine r;
  Typical(r, rt);
  TReminderRunType kind;
  TDateTime dtMain;
  for (auto _ : state)
    benchmark::DoNotOptimize(r.GetNextTimeRun(kind, dtMain, Now));
}
BENCHMARK(BM_NextRun)
    ->ArgName("kind")
    ->Arg(rtOnce)
    ->Arg(rtYear)
    ->Arg(rtMonth)
    ->Arg(rtWeek)
    ->Arg(rtDay)
    ->Arg(rtHour)
    ->Arg(rtMinute)
    ->Arg(rtSecond)
    ->Arg(rtMoon);

// --- long series of occurrences against libical ------------------------------------------

struct Series {
  TReminderType rt;
  const char *rrule;
  int count;
};
// libical's iterator ends in the year 2582, so the yearly series has 500.
const Series series[] = {
    {rtDay, "FREQ=DAILY", 1000},
    {rtWeek, "FREQ=WEEKLY;BYDAY=MO,WE,FR", 1000},
    {rtMonth, "FREQ=MONTHLY;BYDAY=-1FR", 1000},
    {rtYear, "FREQ=YEARLY;BYMONTH=12;BYMONTHDAY=25", 500},
};

// The run sequence as the next-runs window walks it: each computation starts
// just after the previous run, with that run as the last one.
void EngineSeries(TReminderEngine &r, int count, std::vector<TDateTime> &out) {
  out.clear();
  TDateTime t = DT(2024, 6, 12, 10, 0);
  TDateTime L = 0, M = 0;
  TReminderRunType kind;
  TDateTime dtMain;
  for (int i = 0; i < count; ++i) {
    const TDateTime next = r.GetNextTimeRun(kind, dtMain, t, L, M);
    if (next <= 0)
      break;
    out.push_back(next);
    L = M = next;
    t = next + 0.5 * qv::OneSecond;
  }
}

void IcalSeries(const char *rrule, int count, std::vector<TDateTime> &out) {
  out.clear();
  const icalrecurrencetype recur = icalrecurrencetype_from_string(rrule);
  const icaltimetype start = icaltime_from_string("20240612T090000");
  icalrecur_iterator *it = icalrecur_iterator_new(recur, start);
  // DTSTART is the first instance; the engine starts after 10:00 of that day.
  for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t);
       t = icalrecur_iterator_next(it)) {
    const TDateTime v = DT(t.year, t.month, t.day, t.hour, t.minute, t.second);
    if (v < DT(2024, 6, 12, 10, 0))
      continue;
    out.push_back(v);
    if (int(out.size()) == count)
      break;
  }
  icalrecur_iterator_free(it);
}

void SeriesRule(TReminderEngine &r, TReminderType rt) {
  Typical(r, rt);
  r.dtStartEventTime = DT(2024, 6, 9); // the Sunday of that week
  r.dtLastRun = r.dtLastMainRun = 0;
}

void BM_Next1000_Engine(benchmark::State &state) {
  ClockAtNow clock;
  const Series &s = series[state.range(0)];
  TReminderEngine r;
  SeriesRule(r, s.rt);
  std::vector<TDateTime> ours, theirs;
  ours.reserve(s.count);
  EngineSeries(r, s.count, ours);
  IcalSeries(s.rrule, s.count, theirs);
  if (ours != theirs) {
    state.SkipWithError("the engine and libical disagree");
    return;
  }
  for (auto _ : state) {
    EngineSeries(r, s.count, ours);
    benchmark::DoNotOptimize(ours.data());
  }
  state.SetItemsProcessed(state.iterations() * s.count);
  state.SetLabel(s.rrule);
}
BENCHMARK(BM_Next1000_Engine)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void BM_Next1000_Libical(benchmark::State &state) {
  const Series &s = series[state.range(0)];
  std::vector<TDateTime> theirs;
  theirs.reserve(s.count);
  for (auto _ : state) {
    IcalSeries(s.rrule, s.count, theirs);
    benchmark::DoNotOptimize(theirs.data());
  }
  state.SetItemsProcessed(state.iterations() * s.count);
  state.SetLabel(s.rrule);
}
BENCHMARK(BM_Next1000_Libical)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// --- worst cases of the caps (target: under 5 ms) --------------------------------

// Every second, allowed until 17:00 each day, computed at 18:00 and saved at
// 17:30: both the missed-occurrence search and the next-run loop refuse 1,000
// candidates each.
void BM_WorstCase_WindowRefuses(benchmark::State &state) {
  ClockAtNow clock;
  TReminderEngine r;
  r.rtReminderType = rtSecond;
  r.seStartEventType = seMidnight;
  r.bTimeBoundActive = true;
  r.tbTimeBound = tbRunUntilTime;
  r.dtStopTimeRun = 17 * qv::OneHour;
  r.dtLastEdited = DT(2024, 6, 12, 17, 30);
  const TDateTime at = DT(2024, 6, 12, 18, 0);
  TReminderRunType kind;
  TDateTime dtMain;
  for (auto _ : state)
    benchmark::DoNotOptimize(r.GetNextTimeRun(kind, dtMain, at));
  if (r.GetNextTimeRun(kind, dtMain, at) != -1)
    state.SkipWithError("expected no next run");
}
BENCHMARK(BM_WorstCase_WindowRefuses)->Unit(benchmark::kMicrosecond);

// A guard instant years ahead: 1,000 daily occurrences refused one by one.
void BM_WorstCase_GuardFarAhead(benchmark::State &state) {
  ClockAtNow clock;
  TReminderEngine r;
  Typical(r, rtDay);
  r.dtLastEdited = DT(2030, 1, 1);
  TReminderRunType kind;
  TDateTime dtMain;
  for (auto _ : state)
    benchmark::DoNotOptimize(r.GetNextTimeRun(kind, dtMain, Now));
  if (r.GetNextTimeRun(kind, dtMain, Now) != -1)
    state.SkipWithError("expected no next run");
}
BENCHMARK(BM_WorstCase_GuardFarAhead)->Unit(benchmark::kMicrosecond);

// --- one tick of 1,000 rules (target: under 2 ms) --------------------------------

void TickThousand(benchmark::State &state) {
  const TReminderType kinds[] = {rtOnce, rtYear, rtMonth, rtWeek, rtDay,
                                 rtHour, rtMinute, rtSecond, rtMoon};
  std::vector<std::unique_ptr<TReminderEngine>> rules;
  for (int i = 0; i < 1000; ++i) {
    auto r = std::make_unique<TReminderEngine>();
    Typical(*r, kinds[i % 9]);
    r->Execute(Now); // the first tick computes the next run
    rules.push_back(std::move(r));
  }
  // A second at which nothing is due.
  const TDateTime at = Now + 7 * qv::OneSecond;
  for (auto _ : state)
    for (auto &r : rules)
      benchmark::DoNotOptimize(r->Execute(at));
}

void BM_Tick1000Rules(benchmark::State &state) {
  ClockAtNow clock;
  TickThousand(state);
}
BENCHMARK(BM_Tick1000Rules)->Unit(benchmark::kMicrosecond);

// The same with the working week and holidays of the options, so that every
// tick also counts the working time to the next run.
void BM_Tick1000Rules_WorkingTime(benchmark::State &state) {
  ClockAtNow clock;
  TformGlobal global;
  TickThousand(state);
}
BENCHMARK(BM_Tick1000Rules_WorkingTime)->Unit(benchmark::kMicrosecond);

} // namespace

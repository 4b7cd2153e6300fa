// The next-run computation: rule kinds, start events, remind-before and
// repeat-after, time bounds, the iteration cap, moon phases.

#include "schedule/engine_moon.h"
#include "schedule/reminderengine.h"
#include "schedule_support.h"

#include <gtest/gtest.h>

#include <functional>

using namespace schedtest;

namespace {

// Sec and Min are offsets on the day-based scale, so 5 * Min is the five-minute tolerance used by
// the moon tests.
constexpr double Sec = qv::OneSecond;
constexpr double Min = qv::OneMinute;

// 2024-06-12 is a Wednesday.
struct NextRunCase {
  const char *name;
  TDateTime now;
  std::function<void(TReminderEngine &)> setup;
  TDateTime expected; // -1: none
  // Kind is checked only when a run is expected, so rows that expect -1 leave it at its default.
  TReminderRunType kind = rrtMain;
};

// Every N days at h:n from the given start event. The run date is fixed in 2000 and the expected
// runs still fall in 2024, so only its time of day places the run.
void Daily(TReminderEngine &r, int N, TStartEvent se, TDateTime start, int h, int n = 0) {
  r.rtReminderType = rtDay;
  r.iRepeatEvery = N;
  r.seStartEventType = se;
  r.dtStartEventTime = start;
  r.dtRunDateTime = DT(2000, 1, 1, h, n);
}

// A generic rule whose run time is 09:00. The period, unit and start event come from the caller.
void Kind(TReminderEngine &r, TReminderType rt, int N, TStartEvent se, TDateTime start) {
  r.rtReminderType = rt;
  r.iRepeatEvery = N;
  r.seStartEventType = se;
  r.dtStartEventTime = start;
  r.dtRunDateTime = DT(2000, 1, 1, 9, 0);
}

void Weekly(TReminderEngine &r, int N, TDateTime start, std::initializer_list<int> days) {
  Kind(r, rtWeek, N, seDefinedDateTime, start);
  // This clearing is needed because a fresh engine already has arDOW[1] set (see
  // HelpersAndDefaults). The rows label index 1 Sunday, 2 Monday, 4 Wednesday and 6 Friday.
  r.ClearArrayDOW();
  for (int d : days)
    r.arDOW[d] = 1;
}

// The start is fixed at 2024-01-01. Going by the rows, iDOMType 0 means iDOM is a day number,
// while 2 and 6 pick the iDOM-th Monday and Friday, with 5 meaning the last one when a month has
// only four.
void Monthly(TReminderEngine &r, int N, int iDOM, int iDOMType) {
  Kind(r, rtMonth, N, seDefinedDateTime, DT(2024, 1, 1));
  r.iDOM = iDOM;
  r.iDOMType = iDOMType;
}

// iDOM is not clamped to the month. February 30 lands on 2025-03-02 after the 28th, and on
// 2024-03-01 in the leap year.
void Yearly(TReminderEngine &r, int N, int iMonth, int iDOM) {
  Kind(r, rtYear, N, seDefinedDateTime, DT(2024, 1, 1));
  r.iMonth = iMonth;
  r.iDOM = iDOM;
}

void RunTable(const std::vector<NextRunCase> &cases) {
  for (const NextRunCase &c : cases) {
    SCOPED_TRACE(c.name);
    qv::TFakeClock clock;
    qv::TScopedClock scoped(&clock);
    clock.SetLocal(c.now);
    TReminderEngine r;
    // The guard instant is set well before now before setup runs, so rows that care about it
    // override it.
    r.dtLastEdited = c.now - 86400 * 30;
    c.setup(r);
    TReminderRunType kind = rrtMain;
    TDateTime dtMain = 0;
    const TDateTime got = r.GetNextTimeRun(kind, dtMain, c.now);
    // A tolerance of 1e-8 day is under a millisecond.
    EXPECT_NEAR(got, c.expected, 1e-8) << "got " << Text(got).toStdString() << ", expected "
                                       << Text(c.expected).toStdString();
    if (c.expected > 0) {
      EXPECT_EQ(kind, c.kind);
    }
  }
}

} // namespace

TEST(NextRun, OnceDayHourMinuteSecond) {
  // Midnight of Wednesday 2024-06-12 is the start event for the daily and three-hourly rows. Every
  // 3 hours from it gives 00, 03, 06, 09 and 12, so at 10:20 the next run is 12:00.
  const TDateTime today = DT(2024, 6, 12);
  // A once rule that has passed and never run is returned at its past instant, meaning due now. A
  // daily 09:00 asked at 09:00, or 0.4 s before, gives tomorrow, because an occurrence within half
  // a second counts as now. Every 3 days from June 1 gives the 1st, 4th, 7th, 10th and 13th, so
  // the next is the 13th.
  RunTable({
      {"once ahead", DT(2024, 6, 12, 10, 20),
       [](TReminderEngine &r) { r.dtRunDateTime = DT(2024, 6, 12, 14, 0); }, DT(2024, 6, 12, 14, 0)},
      {"once passed, never run: due at once", DT(2024, 6, 12, 10, 20),
       [](TReminderEngine &r) { r.dtRunDateTime = DT(2024, 6, 12, 9, 0); }, DT(2024, 6, 12, 9, 0)},
      {"once at or before the guard instant", DT(2024, 6, 12, 10, 20),
       [](TReminderEngine &r) {
         // This once rule ran at its time, and the guard instant was moved there too, so nothing
         // is left to run.
         r.dtRunDateTime = r.dtLastRun = r.dtLastMainRun = r.dtLastEdited = DT(2024, 6, 12, 9, 0);
       },
       -1},
      {"daily before the time", DT(2024, 6, 12, 8, 0),
       [=](TReminderEngine &r) { Daily(r, 1, seDefinedDateTime, today, 9); }, DT(2024, 6, 12, 9, 0)},
      {"daily at the time: tomorrow", DT(2024, 6, 12, 9, 0),
       [=](TReminderEngine &r) { Daily(r, 1, seDefinedDateTime, today, 9); }, DT(2024, 6, 13, 9, 0)},
      {"daily, 0.4 s before the time: tomorrow", DT(2024, 6, 12, 9, 0) - 0.4 * Sec,
       [=](TReminderEngine &r) { Daily(r, 1, seDefinedDateTime, today, 9); }, DT(2024, 6, 13, 9, 0)},
      {"every 3 days from June 1", DT(2024, 6, 12, 10, 20),
       [](TReminderEngine &r) { Daily(r, 3, seDefinedDateTime, DT(2024, 6, 1), 9); },
       DT(2024, 6, 13, 9, 0)},
      {"daily from midnight", DT(2024, 6, 12, 10, 20),
       [=](TReminderEngine &r) { Daily(r, 1, seMidnight, 0, 9); }, DT(2024, 6, 13, 9, 0)},
      {"hourly :15 from midnight", DT(2024, 6, 12, 10, 20),
       [](TReminderEngine &r) {
         // Runs at minute 15 of every hour counted from midnight, so at 10:20 the next is 11:15.
         Kind(r, rtHour, 1, seMidnight, 0);
         r.iMinute = 15;
       },
       DT(2024, 6, 12, 11, 15)},
      {"hourly :15 at the 23:15 run: the next cycle", DT(2024, 6, 12, 23, 15),
       [](TReminderEngine &r) {
         // After 23:15 the next candidate, 00:15, lies past the next midnight event. The new cycle
         // begins one period after that event: 01:00 plus 15 minutes gives 01:15.
         Kind(r, rtHour, 1, seMidnight, 0);
         r.iMinute = 15;
       },
       DT(2024, 6, 13, 1, 15)},
      {"hourly :15 just after midnight", DT(2024, 6, 12, 0, 5),
       [](TReminderEngine &r) {
         // At 00:05 the 00:15 run still belongs to the cycle that began at today's midnight.
         Kind(r, rtHour, 1, seMidnight, 0);
         r.iMinute = 15;
       },
       DT(2024, 6, 12, 0, 15)},
      {"every 3 hours", DT(2024, 6, 12, 10, 20),
       [=](TReminderEngine &r) { Kind(r, rtHour, 3, seDefinedDateTime, today); },
       DT(2024, 6, 12, 12, 0)},
      {"every 30 min from 09:00, inside", DT(2024, 6, 12, 9, 10),
       [](TReminderEngine &r) { Kind(r, rtMinute, 30, seDefinedTime, DT(2000, 1, 1, 9, 0)); },
       DT(2024, 6, 12, 9, 30)},
      {"every 30 min from 09:00, at the start", DT(2024, 6, 12, 9, 0),
       [](TReminderEngine &r) { Kind(r, rtMinute, 30, seDefinedTime, DT(2000, 1, 1, 9, 0)); },
       DT(2024, 6, 12, 9, 30)},
      {"every 30 min from 09:00, before it", DT(2024, 6, 12, 8, 0),
       [](TReminderEngine &r) { Kind(r, rtMinute, 30, seDefinedTime, DT(2000, 1, 1, 9, 0)); },
       DT(2024, 6, 12, 9, 30)},
      {"every 30 min from 09:00, late evening", DT(2024, 6, 12, 23, 50),
       [](TReminderEngine &r) { Kind(r, rtMinute, 30, seDefinedTime, DT(2000, 1, 1, 9, 0)); },
       DT(2024, 6, 13, 0, 0)},
      {"every 10 s from midnight", DT(2024, 6, 12, 10, 20, 5),
       [](TReminderEngine &r) { Kind(r, rtSecond, 10, seMidnight, 0); }, DT(2024, 6, 12, 10, 20, 10)},
      {"every 10 s, on a boundary", DT(2024, 6, 12, 10, 20, 10),
       [](TReminderEngine &r) { Kind(r, rtSecond, 10, seMidnight, 0); }, DT(2024, 6, 12, 10, 20, 20)},
      // 11:03 lies beyond the next hour begin: the new cycle starts one period after it.
      {"every 7 min across the hour from hour begin", DT(2024, 6, 12, 10, 57),
       [](TReminderEngine &r) { Kind(r, rtMinute, 7, seHourBegin, 0); }, DT(2024, 6, 12, 11, 7)},
      {"every 7 min from hour begin, inside", DT(2024, 6, 12, 10, 50),
       [](TReminderEngine &r) { Kind(r, rtMinute, 7, seHourBegin, 0); }, DT(2024, 6, 12, 10, 56)},
  });
}

// June 2 and May 26 2024 are Sundays. In the fortnightly rows the expected Mondays are June 3 and
// June 17, and June 10 is skipped.
TEST(NextRun, WeekMonthYear) {
  // Day 31 falls back to June 30 and to the leap February 29, but July keeps its 31st. June 2024
  // has four Fridays (7, 14, 21, 28), so its fifth Friday becomes the 28th. Every 3 months on the
  // 15th gives June 15, and September 15 once that has passed.
  RunTable({
      {"Mon/Wed/Fri on Wednesday after the time", DT(2024, 6, 12, 10, 20),
       [](TReminderEngine &r) { Weekly(r, 1, DT(2024, 6, 2), {2, 4, 6}); }, DT(2024, 6, 14, 9, 0)},
      {"Mon/Wed/Fri on Wednesday before the time", DT(2024, 6, 12, 8, 0),
       [](TReminderEngine &r) { Weekly(r, 1, DT(2024, 6, 2), {2, 4, 6}); }, DT(2024, 6, 12, 9, 0)},
      {"Mon/Wed/Fri on Friday evening: next week", DT(2024, 6, 14, 18, 0),
       [](TReminderEngine &r) { Weekly(r, 1, DT(2024, 6, 2), {2, 4, 6}); }, DT(2024, 6, 17, 9, 0)},
      {"every 2 weeks on Monday: the cycle's second week", DT(2024, 6, 12, 10, 20),
       [](TReminderEngine &r) { Weekly(r, 2, DT(2024, 5, 26), {2}); }, DT(2024, 6, 17, 9, 0)},
      {"every 2 weeks on Monday, that Monday morning", DT(2024, 6, 3, 8, 0),
       [](TReminderEngine &r) { Weekly(r, 2, DT(2024, 5, 26), {2}); }, DT(2024, 6, 3, 9, 0)},
      {"every 2 weeks on Monday, that Monday after the time", DT(2024, 6, 3, 10, 0),
       [](TReminderEngine &r) { Weekly(r, 2, DT(2024, 5, 26), {2}); }, DT(2024, 6, 17, 9, 0)},
      {"Sundays from week begin", DT(2024, 6, 12, 10, 20),
       [](TReminderEngine &r) {
         // The start event is switched after Weekly, so the Sunday rule counts from week begin.
         // From Wednesday June 12 the next run is Sunday June 16 at 09:00.
         Weekly(r, 1, 0, {1});
         r.seStartEventType = seWeekBegin;
       },
       DT(2024, 6, 16, 9, 0)},
      {"day 31 in a 30-day month: the 30th", DT(2024, 6, 12, 10, 20),
       [](TReminderEngine &r) { Monthly(r, 1, 31, 0); }, DT(2024, 6, 30, 9, 0)},
      {"day 31 in a leap February: the 29th", DT(2024, 2, 10, 10, 0),
       [](TReminderEngine &r) { Monthly(r, 1, 31, 0); }, DT(2024, 2, 29, 9, 0)},
      {"day 31 after June 30: July 31", DT(2024, 6, 30, 10, 0),
       [](TReminderEngine &r) { Monthly(r, 1, 31, 0); }, DT(2024, 7, 31, 9, 0)},
      {"5th Friday with four Fridays: the last", DT(2024, 6, 12, 10, 20),
       [](TReminderEngine &r) { Monthly(r, 1, 5, 6); }, DT(2024, 6, 28, 9, 0)},
      {"5th Friday with five Fridays", DT(2024, 5, 10, 10, 0),
       [](TReminderEngine &r) { Monthly(r, 1, 5, 6); }, DT(2024, 5, 31, 9, 0)},
      {"1st Monday, next month", DT(2024, 6, 12, 10, 20),
       [](TReminderEngine &r) { Monthly(r, 1, 1, 2); }, DT(2024, 7, 1, 9, 0)},
      {"every 3 months on the 15th, this cycle", DT(2024, 6, 12, 10, 20),
       [](TReminderEngine &r) { Monthly(r, 3, 15, 0); }, DT(2024, 6, 15, 9, 0)},
      {"every 3 months on the 15th, next cycle", DT(2024, 6, 16, 10, 0),
       [](TReminderEngine &r) { Monthly(r, 3, 15, 0); }, DT(2024, 9, 15, 9, 0)},
      {"day 31 from month begin after the 31st", DT(2024, 1, 31, 10, 0),
       [](TReminderEngine &r) {
         // On January 31 at 10:00 that month's run has passed, so the next is the clamped February
         // day, the 29th in 2024.
         Monthly(r, 1, 31, 0);
         r.seStartEventType = seMonthBegin;
       },
       DT(2024, 2, 29, 9, 0)},
      {"February 30th is not clamped", DT(2024, 6, 12, 10, 20),
       [](TReminderEngine &r) { Yearly(r, 1, 2, 30); }, DT(2025, 3, 2, 9, 0)},
      {"February 30th in a leap year", DT(2024, 1, 10, 10, 0),
       [](TReminderEngine &r) { Yearly(r, 1, 2, 30); }, DT(2024, 3, 1, 9, 0)},
      {"Christmas", DT(2024, 6, 12, 10, 20), [](TReminderEngine &r) { Yearly(r, 1, 12, 25); },
       DT(2024, 12, 25, 9, 0)},
      {"every 2 years at Christmas", DT(2024, 12, 26, 10, 0),
       [](TReminderEngine &r) { Yearly(r, 2, 12, 25); }, DT(2026, 12, 25, 9, 0)},
  });
}

TEST(NextRun, SessionStartEvents) {
  TFakeSession session;
  TScopedSession scopedSession(&session);
  const TDateTime now = DT(2024, 6, 12, 10, 20);
  // 2.5 hours since system start puts the start at 07:50. Hourly from it gives 08:50 and 09:50,
  // then 10:50 after now.
  session.iSinceStart = qint64(2.5 * 3600000);
  // Log-on at 08:10:30 with hourly runs: 09:10:30 and 10:10:30 have passed, so the next is
  // 11:10:30.
  session.dtLogon = DT(2024, 6, 12, 8, 10, 30);
  RunTable({
      {"hourly since system start", now,
       [](TReminderEngine &r) { Kind(r, rtMinute, 60, seWindowsStart, 0); }, DT(2024, 6, 12, 10, 50)},
      {"hourly since log-on", now, [](TReminderEngine &r) { Kind(r, rtHour, 1, seUserLogon, 0); },
       DT(2024, 6, 12, 11, 10, 30)},
  });
  // The last input is five minutes before 10:20, at 10:15, and 15 minutes later is 10:30.
  session.iLastInput = session.iSinceStart - 300000; // five minutes idle
  RunTable({{"15 minutes after the last input", now,
             [](TReminderEngine &r) { Kind(r, rtMinute, 15, seLastPCActivity, 0); },
             DT(2024, 6, 12, 10, 30)}});
  // Idle since 10:19:59, so 15 minutes later gives 10:34:59.
  session.iLastInput = -1; // unknown: one second idle
  RunTable({{"last input unknown", now,
             [](TReminderEngine &r) { Kind(r, rtMinute, 15, seLastPCActivity, 0); },
             DT(2024, 6, 12, 10, 34, 59)}});
}

TEST(NextRun, RemindBeforeAndRepeatAfter) {
  auto onceAt14 = [](TReminderEngine &r) { r.dtRunDateTime = DT(2024, 6, 12, 14, 0); };
  // The rows that use this helper set the unit each time. The row at 625 leaves the engine's own
  // unit in place.
  auto remindBefore = [](TReminderEngine &r, TReminderType unit, int n) {
    r.bRemindBeforeActive = true;
    r.rtRemindBeforeType = unit;
    r.iRemindBeforeTime = n;
  };
  auto repeatAfter = [](TReminderEngine &r, TReminderType unit, int n) {
    r.bRepeatAfterActive = true;
    r.rtRepeatAfterType = unit;
    r.iRepeatAfterTime = n;
  };
  RunTable({
      {"once with remind-before 1 h", DT(2024, 6, 12, 12, 0),
       [=](TReminderEngine &r) {
         onceAt14(r);
         // The main run is at 14:00 with a reminder an hour earlier, so at 12:00 the next run is
         // the 13:00 reminder.
         remindBefore(r, rtHour, 1);
       },
       DT(2024, 6, 12, 13, 0), rrtRemindBefore},
      {"after the remind-before: the main run", DT(2024, 6, 12, 13, 0, 1),
       [=](TReminderEngine &r) {
         onceAt14(r);
         remindBefore(r, rtHour, 1);
         // Once the 13:00 reminder is recorded as the last run, the main run at 14:00 follows.
         r.dtLastRun = DT(2024, 6, 12, 13, 0);
       },
       DT(2024, 6, 12, 14, 0), rrtMain},
      {"once that ran, repeat every 10 min", DT(2024, 6, 12, 14, 25),
       [=](TReminderEngine &r) {
         onceAt14(r);
         repeatAfter(r, rtMinute, 10);
         // Repeats every 10 minutes after the 14:00 run give 14:10 and 14:20, both past at 14:25,
         // so the next is 14:30.
         r.dtLastRun = r.dtLastMainRun = r.dtLastEdited = DT(2024, 6, 12, 14, 0);
       },
       DT(2024, 6, 12, 14, 30), rrtRepeatAfter},
      {"daily with remind-before 2 h", DT(2024, 6, 12, 6, 0),
       [](TReminderEngine &r) {
         Daily(r, 1, seMidnight, 0, 9);
         r.bRemindBeforeActive = true;
         r.rtRemindBeforeType = rtHour;
         // The reminder falls 2 hours before 09:00, at 07:00, which is still ahead at 06:00.
         r.iRemindBeforeTime = 2;
       },
       DT(2024, 6, 12, 7, 0), rrtRemindBefore},
      {"missed remind-before is offered", DT(2024, 6, 12, 7, 30),
       [](TReminderEngine &r) {
         Daily(r, 1, seMidnight, 0, 9);
         r.bRemindBeforeActive = true;
         r.iRemindBeforeTime = 2;
         // The last run is yesterday's 09:00 and today's 07:00 reminder has passed unmet. At 07:30
         // that past instant is returned.
         r.dtLastRun = r.dtLastMainRun = DT(2024, 6, 11, 9, 0);
       },
       DT(2024, 6, 12, 7, 0), rrtRemindBefore},
      {"daily with hourly repetitions", DT(2024, 6, 12, 10, 20),
       [=](TReminderEngine &r) {
         Daily(r, 1, seMidnight, 0, 9);
         repeatAfter(r, rtHour, 1);
         // Hourly repeats after today's 09:00 main run: 10:00 has passed, so 11:00 is next.
         r.dtLastRun = r.dtLastMainRun = DT(2024, 6, 12, 9, 0);
       },
       DT(2024, 6, 12, 11, 0), rrtRepeatAfter},
      {"remind-before in another unit is one day", DT(2024, 6, 12, 10, 20),
       [=](TReminderEngine &r) {
         r.dtRunDateTime = DT(2024, 6, 14, 9, 0);
         // A month-based reminder falls one day early: 06-14 09:00 gives 06-13 09:00.
         remindBefore(r, rtMonth, 5);
       },
       DT(2024, 6, 13, 9, 0), rrtRemindBefore},
      {"remind-before longer than the period is ignored", DT(2024, 6, 12, 10, 20),
       [=](TReminderEngine &r) {
         Daily(r, 1, seMidnight, 0, 9);
         // Two days before a daily run is longer than the one-day period, so only the main run is
         // offered.
         remindBefore(r, rtDay, 2);
       },
       DT(2024, 6, 13, 9, 0), rrtMain},
  });
}

TEST(NextRun, TimeBoundsAndTheIterationCap) {
  auto bound = [](TReminderEngine &r, TTimeBound tb) {
    r.bTimeBoundActive = true;
    r.tbTimeBound = tb;
  };
  RunTable({
      {"run until, in the past", DT(2024, 6, 12, 10, 20),
       [=](TReminderEngine &r) {
         Daily(r, 1, seMidnight, 0, 9);
         bound(r, tbRunUntil);
         r.dtStopDateTimeRun = DT(2024, 6, 1);
       },
       -1},
      {"run until, cutting the next day", DT(2024, 6, 12, 10, 20),
       [=](TReminderEngine &r) {
         Daily(r, 1, seMidnight, 0, 9);
         bound(r, tbRunUntil);
         // The stop at 08:00 on the 13th comes before that day's 09:00 run, so nothing is left.
         r.dtStopDateTimeRun = DT(2024, 6, 13, 8, 0);
       },
       -1},
      {"run until, open", DT(2024, 6, 12, 10, 20),
       [=](TReminderEngine &r) {
         Daily(r, 1, seMidnight, 0, 9);
         bound(r, tbRunUntil);
         // A stop exactly at the 09:00 run still lets that run through.
         r.dtStopDateTimeRun = DT(2024, 6, 13, 9, 0);
       },
       DT(2024, 6, 13, 9, 0)},
      {"run within 48 h of the edit", DT(2024, 6, 12, 10, 20),
       [=](TReminderEngine &r) {
         Daily(r, 1, seDefinedDateTime, DT(2024, 6, 1), 9);
         bound(r, tbRunWithin);
         r.iRunWithin = 48;
         // The 48-hour window from the 10:00 edit closes on June 14 at 10:00, so June 13 at 09:00
         // is inside it.
         r.dtLastEdited = DT(2024, 6, 12, 10, 0);
       },
       DT(2024, 6, 13, 9, 0)},
      {"run within, window over", DT(2024, 6, 14, 9, 30),
       [=](TReminderEngine &r) {
         Daily(r, 1, seDefinedDateTime, DT(2024, 6, 1), 9);
         bound(r, tbRunWithin);
         r.iRunWithin = 48;
         // At June 14 09:30 that day's run has passed and June 15 09:00 lies past the window, so
         // the answer is -1.
         r.dtLastEdited = DT(2024, 6, 12, 10, 0);
       },
       -1},
      {"run until 17:00 daily, evening: tomorrow 09:30", DT(2024, 6, 12, 18, 0),
       [=](TReminderEngine &r) {
         Kind(r, rtMinute, 30, seDefinedTime, DT(2000, 1, 1, 9, 0));
         bound(r, tbRunUntilTime);
         // At 18:00 the rest of today's half-hour runs fall after 17:00. The first allowed one is
         // tomorrow's 09:30, one period after the 09:00 event.
         r.dtStopTimeRun = 17 * qv::OneHour;
       },
       DT(2024, 6, 13, 9, 30)},
      {"run until 17:00 daily, inside the window", DT(2024, 6, 12, 12, 10),
       [=](TReminderEngine &r) {
         Kind(r, rtMinute, 30, seDefinedTime, DT(2000, 1, 1, 9, 0));
         bound(r, tbRunUntilTime);
         r.dtStopTimeRun = 17 * qv::OneHour;
       },
       DT(2024, 6, 12, 12, 30)},
      {"every minute from midnight, until 17:00, at 23:00", DT(2024, 6, 12, 23, 0),
       [=](TReminderEngine &r) {
         Kind(r, rtMinute, 1, seMidnight, 0);
         bound(r, tbRunUntilTime);
         // The runs from 23:01 until midnight are refused, so the first allowed one is 00:01, one
         // period after the next midnight.
         r.dtStopTimeRun = 17 * qv::OneHour;
       },
       DT(2024, 6, 13, 0, 1)},
      {"stop count has no window", DT(2024, 6, 12, 10, 20),
       [=](TReminderEngine &r) {
         Daily(r, 1, seMidnight, 0, 9);
         bound(r, tbStopCount);
         // A stop count of 0 does not narrow the search; the next daily run is still returned.
         r.iStopCount = 0;
       },
       DT(2024, 6, 13, 9, 0)},
      {"once outside its run-within window", DT(2024, 6, 12, 10, 20),
       [=](TReminderEngine &r) {
         r.dtRunDateTime = DT(2024, 6, 12, 14, 0);
         bound(r, tbRunWithin);
         r.iRunWithin = 2;
         // The two-hour window from 10:00 closes at 12:00, before the 14:00 run.
         r.dtLastEdited = DT(2024, 6, 12, 10, 0);
       },
       -1},
      // 1000 seconds refused one by one: the cap ends the search.
      {"cap: every second, window closed for the night", DT(2024, 6, 12, 18, 0),
       [=](TReminderEngine &r) {
         Kind(r, rtSecond, 1, seMidnight, 0);
         bound(r, tbRunUntilTime);
         // Refusing one second per round, 1000 rounds reach only 18:16:40. The search ends with -1
         // long before the allowed 00:00:01.
         r.dtStopTimeRun = 17 * qv::OneHour;
       },
       -1},
      // A remind-before outside the window must not hide the main run behind it.
      {"remind-before refused by the window", DT(2024, 6, 12, 18, 0),
       [=](TReminderEngine &r) {
         Daily(r, 1, seDefinedDateTime, DT(2024, 6, 1), 9);
         r.bRemindBeforeActive = true;
         r.rtRemindBeforeType = rtHour;
         r.iRemindBeforeTime = 10;
         bound(r, tbRunUntilTime);
         // The reminder 10 hours before 09:00 falls at 23:00 on the 12th, past the 17:00 limit.
         // The main run is returned with its own kind.
         r.dtStopTimeRun = 17 * qv::OneHour;
       },
       DT(2024, 6, 13, 9, 0)},
  });
}

TEST(NextRun, CapIsOneThousandRoundsAndLetsTheInterfaceBreathe) {
  // The counter is static so the capture-less lambda can reach it. It is reset here in case the
  // test runs more than once.
  static int rounds = 0;
  rounds = 0;
  TReminderEngine::ProcessEventsHook = [] { ++rounds; };
  qv::TFakeClock clock;
  qv::TScopedClock scoped(&clock);
  const TDateTime now = DT(2024, 6, 12, 18, 0);
  clock.SetLocal(now);
  TReminderEngine r;
  Kind(r, rtSecond, 1, seMidnight, 0);
  r.bTimeBoundActive = true;
  r.tbTimeBound = tbRunUntilTime;
  r.dtStopTimeRun = 17 * qv::OneHour;
  TReminderRunType kind;
  TDateTime dtMain;
  EXPECT_EQ(r.GetNextTimeRun(kind, dtMain, now), -1);
  // The hook is cleared so engine work elsewhere stops calling it.
  TReminderEngine::ProcessEventsHook = nullptr;
  EXPECT_EQ(rounds, 1000);
  // The missed-occurrence search is capped the same way: nothing in the window.
  EXPECT_EQ(r.dtNextAfterLastRunRecommended, 0);
}

TEST(NextRun, FinishedBoundOnAOnceRuleShowsItsRunTime) {
  qv::TFakeClock clock;
  qv::TScopedClock scoped(&clock);
  clock.SetLocal(DT(2024, 6, 12, 10, 0));
  TReminderEngine r;
  r.dtRunDateTime = DT(2024, 6, 12, 14, 0);
  r.bTimeBoundActive = true;
  r.dtStopDateTimeRun = DT(2024, 6, 12, 9, 0);
  // The output is zeroed first, so the check below shows that GetNextTimeRun wrote the 14:00 run
  // time even though the stop date has passed.
  r.dtNextMainRun = 0;
  EXPECT_EQ(r.GetNextTimeRun(r.rrtNextRunType, r.dtNextMainRun, DT(2024, 6, 12, 10, 0)), -1);
  EXPECT_DOUBLE_EQ(r.dtNextMainRun, DT(2024, 6, 12, 14, 0));
}

TEST(NextRun, MissedPeriodicOccurrenceIsRecommended) {
  qv::TFakeClock clock;
  qv::TScopedClock scoped(&clock);
  const TDateTime now = DT(2024, 6, 12, 10, 20);
  clock.SetLocal(now);
  TReminderEngine r;
  Daily(r, 1, seMidnight, 0, 9);
  r.dtLastRun = r.dtLastMainRun = r.dtLastEdited = DT(2024, 6, 10, 9, 0);
  TReminderRunType kind;
  TDateTime dtMain;
  EXPECT_DOUBLE_EQ(r.GetNextTimeRun(kind, dtMain, now), DT(2024, 6, 13, 9, 0));
  // The first occurrence after the last run that lies in the past.
  EXPECT_NEAR(r.dtNextAfterLastRunRecommended, DT(2024, 6, 11, 9, 0), 1e-9);
  // None when the last run is the latest occurrence.
  r.dtLastRun = r.dtLastMainRun = r.dtLastEdited = DT(2024, 6, 12, 9, 0);
  r.GetNextTimeRun(kind, dtMain, now);
  EXPECT_EQ(r.dtNextAfterLastRunRecommended, 0);
  // An occurrence within half a second of now (a start event off the whole
  // second) is not "next" any more, so it must count as due now.
  TCountingRule m;
  // The start is 0.333 s past 09:00, every minute. At 09:05:00, the occurrence at 09:05:00.333 is
  // within half a second of now.
  Kind(m, rtMinute, 1, seDefinedDateTime, DT(2024, 6, 12, 9, 0) + 0.333 * Sec);
  const TDateTime at = DT(2024, 6, 12, 9, 5);
  m.dtLastEdited = at - Sec;
  EXPECT_NEAR(m.GetNextTimeRun(kind, dtMain, at), DT(2024, 6, 12, 9, 6) + 0.333 * Sec, 1e-9);
  // That near occurrence becomes the recommended missed run, and the next run skips ahead to
  // 09:06:00.333.
  EXPECT_NEAR(m.dtNextAfterLastRunRecommended, at + 0.333 * Sec, 1e-9);
  m.bFirstExecute = false;
  // dtNextRun is seeded as the first tick would, so Execute acts on the recommendation and runs at
  // once.
  m.dtNextRun = m.GetNextTimeRun(m.rrtNextRunType, m.dtNextMainRun, at);
  EXPECT_EQ(m.Execute(at), TOpResult::Done);
  // Once rules have none.
  r.rtReminderType = rtOnce;
  r.dtLastRun = r.dtLastEdited = DT(2024, 6, 1);
  r.GetNextTimeRun(kind, dtMain, now);
  EXPECT_EQ(r.dtNextAfterLastRunRecommended, 0);
}

TEST(NextRun, HelpersAndDefaults) {
  qv::TFakeClock clock;
  qv::TScopedClock scoped(&clock);
  const TDateTime now = DT(2024, 6, 12, 10, 20, 30);
  clock.SetLocal(now);
  TReminderEngine r;
  // A fresh engine takes its run instant from the clock, its start event from today's midnight,
  // and its daily stop time from the current time of day.
  EXPECT_DOUBLE_EQ(r.dtRunDateTime, now);
  EXPECT_DOUBLE_EQ(r.dtStartEventTime, DT(2024, 6, 12));
  EXPECT_NEAR(r.dtStopTimeRun, qv::EncodeTime(10, 20, 30), 1e-12);
  EXPECT_EQ(r.arDOW[1], 1);
  for (int i = 2; i <= 7; ++i)
    EXPECT_EQ(r.arDOW[i], 0);
  EXPECT_EQ(r.rtReminderType, rtOnce);
  EXPECT_EQ(r.seStartEventType, seDefinedDateTime);
  EXPECT_EQ(r.iStopCount, 100);

  // The result is rounded half to even, so 1.5 s and 2.5 s both become 2.
  EXPECT_EQ(TReminderEngine::DateTimeToSeconds(1.5 * Sec), 2u); // half to even
  EXPECT_EQ(TReminderEngine::DateTimeToSeconds(2.5 * Sec), 2u);
  EXPECT_EQ(TReminderEngine::DateTimeToSeconds(1), 86400u);
  // Minus one second wraps to 4294967295, the largest 32-bit unsigned value.
  EXPECT_EQ(TReminderEngine::DateTimeToSeconds(-1 * Sec), 4294967295u);
  // Moving -13 months from January 2024 gives December 2022, and the 06:00 time of day is kept.
  EXPECT_DOUBLE_EQ(TReminderEngine::DateTimePlusMonth(-13, DT(2024, 1, 1, 6)), DT(2022, 12, 1, 6));
  EXPECT_DOUBLE_EQ(TReminderEngine::DateTimePlusMonth(11, DT(2024, 3, 1)), DT(2025, 2, 1));
  EXPECT_DOUBLE_EQ(TReminderEngine::DateTimePlusMonth(-2, DT(2024, 3, 1)), DT(2024, 1, 1));
  // With an origin on a whole minute, one second either side of the minute snaps to it. With the
  // origin 5 s past midnight, 10:00:01 is returned unchanged.
  EXPECT_NEAR(TReminderEngine::RoundTime(DT(2024, 1, 1, 10, 59, 59), DT(2024, 1, 1)),
              DT(2024, 1, 1, 11, 0, 0), 1e-9);
  EXPECT_NEAR(TReminderEngine::RoundTime(DT(2024, 1, 1, 10, 0, 1), DT(2024, 1, 1)),
              DT(2024, 1, 1, 10, 0, 0), 1e-9);
  EXPECT_NEAR(TReminderEngine::RoundTime(DT(2024, 1, 1, 10, 0, 1), DT(2024, 1, 1, 0, 0, 5)),
              DT(2024, 1, 1, 10, 0, 1), 1e-9);

  // Start events and the ones after them.
  struct Case {
    TStartEvent se;
    // E is the expected return, and E1 and E2 are the two event instants expected after it. At
    // 10:20:30 on Wednesday June 12, the week began on Sunday June 9.
    TDateTime E, E1, E2;
  } cases[] = {
      {seDefinedTime, DT(2024, 6, 12, 7, 45), DT(2024, 6, 13, 7, 45), DT(2024, 6, 14, 7, 45)},
      {seHourBegin, DT(2024, 6, 12, 10), DT(2024, 6, 12, 11), DT(2024, 6, 12, 12)},
      {seMidnight, DT(2024, 6, 12), DT(2024, 6, 13), DT(2024, 6, 14)},
      {seWeekBegin, DT(2024, 6, 9), DT(2024, 6, 16), DT(2024, 6, 23)},
      {seMonthBegin, DT(2024, 6, 1), DT(2024, 7, 1), DT(2024, 8, 1)},
      {seYearBegin, DT(2024, 1, 1), DT(2025, 1, 1), DT(2026, 1, 1)},
      {seDefinedDateTime, DT(2023, 5, 4, 7, 45), now + 36000, now + 36000},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(int(c.se));
    r.seStartEventType = c.se;
    // The stored instant is reset for each case. seDefinedTime keeps only its 07:45 time of day,
    // while seDefinedDateTime returns the instant itself with both later events 36000 days after
    // now.
    r.dtStartEventTime = DT(2023, 5, 4, 7, 45);
    TDateTime E1, E2;
    EXPECT_NEAR(r.GetStartEventTime(now, E1, E2), c.E, 1e-9);
    EXPECT_NEAR(E1, c.E1, 1e-9);
    EXPECT_NEAR(E2, c.E2, 1e-9);
  }
}

TEST(NextRun, DamagedRuleValuesNeitherCrashNorHang) {
  // Values a damaged or hand-edited file can hold; each is reported.
  qvtest::ExpectLevel0(QStringLiteral("is not a valid date-time value"));
  qv::TFakeClock clock;
  qv::TScopedClock scoped(&clock);
  const TDateTime now = DT(2024, 6, 12, 10, 20);
  clock.SetLocal(now);
  // Eleven kinds times three periods, up to the largest int, with out-of-range months, days and
  // day types. Each combination must give either -1 or a positive instant, and a tick that does
  // not fail.
  for (int kind = 0; kind <= 10; ++kind) {
    for (int N : {1, 1000, 2147483647}) {
      SCOPED_TRACE(std::to_string(kind) + " every " + std::to_string(N));
      TReminderEngine r;
      r.rtReminderType = TReminderType(kind);
      r.iRepeatEvery = N;
      r.iDOM = N;
      r.iDOMType = kind == 3 ? 99 : kind % 8;
      r.iMonth = 13;
      r.iMinute = N;
      r.mtMoonType = TMoonType(kind);
      r.seStartEventType = TStartEvent(kind);
      r.ClearArrayDOW();
      r.bRemindBeforeActive = r.bRepeatAfterActive = true;
      r.iRemindBeforeTime = r.iRepeatAfterTime = N;
      r.rtRemindBeforeType = r.rtRepeatAfterType = rtWeek;
      // The last runs are one day before now.
      r.dtLastRun = r.dtLastMainRun = now - 1;
      TReminderRunType rrt;
      TDateTime dtMain;
      const TDateTime next = r.GetNextTimeRun(rrt, dtMain, now);
      EXPECT_TRUE(next == -1 || next > 0);
      EXPECT_NE(r.Execute(now), TOpResult::Failed);
    }
  }
}

// --- moon phases -----------------------------------------------------------------

TEST(Moon, SeriesMatchesThePublishedPhasesOf2024) {
  // New and full moons of 2024 in universal time, from the astronomical almanac.
  struct Phase {
    TDateTime dtNew, dtFull;
  } phases[] = {
      {DT(2024, 1, 11, 11, 57), DT(2024, 1, 25, 17, 54)},
      {DT(2024, 2, 9, 22, 59), DT(2024, 2, 24, 12, 30)},
      {DT(2024, 3, 10, 9, 0), DT(2024, 3, 25, 7, 0)},
      {DT(2024, 4, 8, 18, 21), DT(2024, 4, 23, 23, 49)},
      {DT(2024, 5, 8, 3, 22), DT(2024, 5, 23, 13, 53)},
      {DT(2024, 6, 6, 12, 38), DT(2024, 6, 22, 1, 8)},
      {DT(2024, 7, 5, 22, 57), DT(2024, 7, 21, 10, 17)},
      {DT(2024, 8, 4, 11, 13), DT(2024, 8, 19, 18, 26)},
      {DT(2024, 9, 3, 1, 55), DT(2024, 9, 18, 2, 34)},
      {DT(2024, 10, 2, 18, 49), DT(2024, 10, 17, 11, 26)},
      {DT(2024, 11, 1, 12, 47), DT(2024, 11, 15, 21, 28)},
      {DT(2024, 12, 1, 6, 21), DT(2024, 12, 15, 9, 2)},
  };
  qv::TFakeClock clock; // universal time
  qv::TScopedClock scoped(&clock);
  for (const Phase &p : phases) {
    SCOPED_TRACE(Text(p.dtNew).toStdString());
    TDateTime dtNew = 0, dtFull = 0;
    // Asked two days after a new moon, the call returns that new moon and the full moon that
    // follows. Each must be within five minutes of the table.
    ASSERT_TRUE(GetNewFullMoon(p.dtNew + 2, dtNew, dtFull));
    EXPECT_NEAR(dtNew, p.dtNew, 5 * Min) << Text(dtNew).toStdString();
    EXPECT_NEAR(dtFull, p.dtFull, 5 * Min) << Text(dtFull).toStdString();
  }
}

TEST(Moon, SeriesGivesThePublishedDatesOf2025And2026) {
  // New and full moons in universal time (US Naval Observatory phase table),
  // compared to the day: the series' error of a few minutes is far from midnight
  // for every one of these.
  struct Phase {
    int y, m, d, h, n;
    bool bFull;
  } phases[] = {
      {2025, 1, 13, 22, 27, true},  {2025, 1, 29, 12, 36, false}, {2025, 2, 12, 13, 53, true},
      {2025, 2, 28, 0, 45, false},  {2025, 3, 14, 6, 55, true},   {2025, 3, 29, 10, 58, false},
      {2025, 4, 13, 0, 22, true},   {2025, 4, 27, 19, 31, false}, {2025, 5, 12, 16, 56, true},
      {2025, 5, 27, 3, 2, false},   {2025, 6, 11, 7, 44, true},   {2025, 6, 25, 10, 31, false},
      {2025, 7, 10, 20, 37, true},  {2025, 7, 24, 19, 11, false}, {2025, 8, 9, 7, 55, true},
      {2025, 8, 23, 6, 6, false},   {2025, 9, 7, 18, 9, true},    {2025, 9, 21, 19, 54, false},
      {2025, 10, 7, 3, 48, true},   {2025, 10, 21, 12, 25, false}, {2025, 11, 5, 13, 19, true},
      {2025, 11, 20, 6, 47, false}, {2025, 12, 4, 23, 14, true},  {2025, 12, 20, 1, 43, false},
      {2026, 1, 3, 10, 3, true},    {2026, 1, 18, 19, 52, false}, {2026, 2, 1, 22, 9, true},
      {2026, 2, 17, 12, 1, false},  {2026, 3, 3, 11, 38, true},   {2026, 3, 19, 1, 23, false},
      {2026, 4, 2, 2, 12, true},    {2026, 4, 17, 11, 52, false}, {2026, 5, 1, 17, 23, true},
      {2026, 5, 16, 20, 1, false},  {2026, 5, 31, 8, 45, true},   {2026, 6, 15, 2, 54, false},
      {2026, 6, 29, 23, 57, true},  {2026, 7, 14, 9, 43, false},  {2026, 7, 29, 14, 36, true},
      {2026, 8, 12, 17, 37, false}, {2026, 8, 28, 4, 18, true},   {2026, 9, 11, 3, 27, false},
      {2026, 9, 26, 16, 49, true},  {2026, 10, 10, 15, 50, false}, {2026, 10, 26, 4, 12, true},
      {2026, 11, 9, 7, 2, false},   {2026, 11, 24, 14, 53, true}, {2026, 12, 9, 0, 52, false},
      {2026, 12, 24, 1, 28, true},
  };
  qv::TFakeClock clock; // universal time
  qv::TScopedClock scoped(&clock);
  for (const Phase &p : phases) {
    const TDateTime published = DT(p.y, p.m, p.d, p.h, p.n);
    SCOPED_TRACE(Text(published).toStdString());
    // Ask from the middle of the lunation the phase belongs to.
    TDateTime dtNew = 0, dtFull = 0;
    // A full moon is asked for from 14 days before it and a new moon from 2 days after it, so both
    // fall in the lunation being asked about.
    ASSERT_TRUE(GetNewFullMoon(p.bFull ? published - 14 : published + 2, dtNew, dtFull));
    const TDateTime found = p.bFull ? dtFull : dtNew;
    // Only the dates are compared, because the series error of a few minutes cannot move these
    // instants across midnight.
    EXPECT_EQ(qv::Trunc(found), qv::Trunc(published)) << Text(found).toStdString();
  }
}

TEST(Moon, LocalTimeShiftsTheDate) {
  // The new moon of 2024-07-05 22:57 UT is on July 6 in Berlin (summer time),
  // even when the computation is made in winter.
  qv::TFakeClock clock(QTimeZone("Europe/Berlin"));
  qv::TScopedClock scoped(&clock);
  // The clock's own date is in January, yet the expected times below add two hours to universal
  // time, the summer offset in force at the July events.
  clock.SetLocal(DT(2024, 1, 15, 12, 0));
  TDateTime dtNew = 0, dtFull = 0;
  GetNewFullMoon(DT(2024, 7, 4), dtNew, dtFull);
  // 22:57 UT plus 2 hours is 00:57 on July 6. The full moon at 10:17 UT becomes 12:17.
  EXPECT_NEAR(dtNew, DT(2024, 7, 6, 0, 57), 5 * Min) << Text(dtNew).toStdString();
  EXPECT_NEAR(dtFull, DT(2024, 7, 21, 12, 17), 5 * Min) << Text(dtFull).toStdString();
}

TEST(Moon, RuleRunsOnThePhaseDates) {
  auto moon = [](TMoonType mt) {
    return [mt](TReminderEngine &r) {
      r.rtReminderType = rtMoon;
      r.mtMoonType = mt;
    };
  };
  // Published (UT): new 06-06, first quarter 06-14 05:18, full 06-22,
  // last quarter 06-28 21:53, new 07-05, first quarter 07-13 22:49.
  RunTable({
      {"new moon", DT(2024, 6, 12, 10, 20), moon(mtNewMoon), DT(2024, 7, 5)},
      {"full moon", DT(2024, 6, 12, 10, 20), moon(mtFullMoon), DT(2024, 6, 22)},
      {"first quarter", DT(2024, 6, 12, 10, 20), moon(mtFirstQuarter), DT(2024, 6, 14)},
      {"first quarter, passed", DT(2024, 6, 15, 10, 0), moon(mtFirstQuarter), DT(2024, 7, 13)},
      {"last quarter", DT(2024, 6, 12, 10, 20), moon(mtLastQuarter), DT(2024, 6, 28)},
      // Between full moon and last quarter the nearest lunation is the next
      // one; the coming last quarter must not be skipped.
      {"last quarter, after the full moon", DT(2024, 6, 23, 10, 0), moon(mtLastQuarter),
       DT(2024, 6, 28)},
      {"new moon on its own day: the next", DT(2024, 7, 5), moon(mtNewMoon), DT(2024, 8, 4)},
      // Two days before the full moon the nearest lunation is the next one too.
      {"full moon, two days before", DT(2024, 6, 20, 10, 0), moon(mtFullMoon), DT(2024, 6, 22)},
      {"full moon, just after", DT(2024, 6, 22, 0, 0, 1), moon(mtFullMoon), DT(2024, 7, 21)},
  });
}

TEST(Moon, EveryPhaseOfAYearOnceAndInOrder) {
  qv::TFakeClock clock;
  qv::TScopedClock scoped(&clock);
  for (TMoonType mt : {mtNewMoon, mtFirstQuarter, mtFullMoon, mtLastQuarter}) {
    SCOPED_TRACE(int(mt));
    TReminderEngine r;
    r.rtReminderType = rtMoon;
    r.mtMoonType = mt;
    r.dtLastEdited = 0;
    // Each found phase becomes the next "now", so the walk goes through every phase of the kind in
    // 2024.
    TDateTime t = DT(2024, 1, 1);
    int count = 0;
    TDateTime previous = t;
    while (t < DT(2025, 1, 1)) {
      TReminderRunType kind;
      TDateTime dtMain;
      const TDateTime next = r.GetNextTimeRun(kind, dtMain, t);
      ASSERT_GT(next, previous);
      // Consecutive phases of one kind are one synodic month apart.
      if (count > 0) {
        // Allowing 1.6 days around the 29.53-day mean covers the changing length of the month and
        // the whole-day placement of each run.
        EXPECT_NEAR(next - previous, 29.53, 1.6) << Text(next).toStdString();
      }
      previous = next;
      t = next;
      if (next < DT(2025, 1, 1))
        ++count;
    }
    // 2024 holds 12 or 13 phases of each kind, depending on where they fall within the year.
    EXPECT_GE(count, 12);
    EXPECT_LE(count, 13);
  }
}

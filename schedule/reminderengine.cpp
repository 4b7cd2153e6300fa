/*
 * Computes the next run instant of a schedule rule. GetNextTimeRun repeatedly calls
 * GetNextTimeRunWithoutTimeBound, which takes the main occurrence (dtRunDateTime for a one-time
 * rule, else GetNextRepeatTimeRun) and lets CheckRBRA replace it with a remind-before or
 * repeat-after instant. GetNextTimeBound then accepts or refuses that candidate; a refused one is
 * treated as run and the search goes on from just after it. GetNextRepeatTimeRun anchors its
 * cycles on the start event from GetStartEventTime and writes it into dtStartEventTime, which
 * AdjustToCycle may move on. GetNextAfterLastRunRecommended searches for an occurrence missed
 * since the last run, for the base class's catch-up case.
 */
#include "schedule/reminderengine.h"

#include "core/log.h"
#include "platform/sessioninfo.h"
#include "schedule/engine_moon.h"
#include "schedule/interval.h"

#include <algorithm>
#include <cmath>
#include <exception>

// When set, it is called after every refused candidate in GetNextTimeRun.
void (*TReminderEngine::ProcessEventsHook)() = nullptr;

namespace {

constexpr TDateTime None = -1;  // a candidate function that finds no instant
constexpr TDateTime FarAhead = 36000; // days: the next start event that does not exist
// Bounds every search loop, so a rule that keeps refusing candidates still ends.
constexpr int IterationCap = 1000;

using qv::Frac;
using qv::Trunc;

QString Quoted(TDateTime v) { return u'"' + qv::DateTimeToStr(v) + u'"'; }

void LogFailure(const char *sMethod, const std::exception &e) {
  AddToLog(QStringLiteral("TReminderEngine.") + QLatin1String(sMethod) + QStringLiteral(": ") +
               QString::fromUtf8(e.what()),
           ltLevel0, ltDontShowMessage);
}

// Example: the 17th at 10:00 gives the 17th minus 16 days, i.e. the 1st at 00:00.
TDateTime FirstOfMonth(TDateTime x) { return Trunc(x) - TReminderEngine::DayOfMonth(x) + 1; }
// The day of x's week whose DayOfWeek is 1, at midnight.
TDateTime SundayOf(TDateTime x) { return Trunc(x) - qv::DayOfWeek(x) + 1; }
int SecondOf(TDateTime x) {
  int h, n, s, z;
  qv::DecodeTime(x, h, n, s, z);
  return s;
}

} // namespace

TReminderEngine::TReminderEngine() { SetDefault(); }

// This reads the clock, so the default run time, start date and stop time are the moment of the
// call. Only arDOW[1] is selected.
void TReminderEngine::SetDefault() {
  const TDateTime dtNow = qv::Now();
  dtRunDateTime = dtNow;
  iRepeatEvery = 1;
  rtReminderType = rtOnce;
  seStartEventType = seDefinedDateTime;
  dtStartEventTime = Trunc(dtNow);
  iMinute = 0;
  ClearArrayDOW();
  arDOW[1] = 1;
  iDOM = 1;
  iDOMType = 0;
  iMonth = 1;
  mtMoonType = mtNewMoon;
  rtRemindBeforeType = rtHour;
  bRemindBeforeActive = false;
  iRemindBeforeTime = 1;
  rtRepeatAfterType = rtHour;
  bRepeatAfterActive = false;
  iRepeatAfterTime = 1;
  dtRemindIn = 0;
  bTimeBoundActive = false;
  tbTimeBound = tbRunUntil;
  dtStopDateTimeRun = dtNow;
  dtStopTimeRun = Frac(dtNow);
  iStopCount = 100;
  iRunWithin = 1;
}

void TReminderEngine::ClearArrayDOW() { arDOW = TArray_DOW(); }

// --- units and calendar ------------------------------------------------------

quint32 TReminderEngine::DateTimeToSeconds(TDateTime dtValue) {
  // The span is rounded to whole seconds. Values that are not finite, or too large for the 64-bit
  // step, give 0, and so does a division below that would be guarded by it.
  const double s = std::nearbyint(dtValue * 86400.0); // ties to even
  if (!std::isfinite(s) || std::fabs(s) > 9.0e18)
    return 0;
  return quint32(qint64(s)); // wraps like an assignment to an unsigned 32-bit number
}

// Always returns the 1st of the target month at x's time of day. Example: n = -14 from March gives
// n / 12 = -1 and n % 12 = -2, so month 1 of the year before.
TDateTime TReminderEngine::DateTimePlusMonth(qint64 n, TDateTime x) {
  int iYear, iMonth, d;
  qv::DecodeDate(x, iYear, iMonth, d);
  qint64 y = iYear + n / 12;
  qint64 m = iMonth + n % 12;
  if (m > 12) {
    m -= 12;
    ++y;
  } else if (m < 1) {
    m += 12;
    --y;
  }
  // (Absurd repetition counts from a damaged file must not overflow.)
  y = std::clamp<qint64>(y, -100000, 100000);
  return qv::EncodeDate(int(y), int(m), 1) + Frac(x);
}

int TReminderEngine::DayOfMonth(TDateTime x) {
  int y, m, d;
  qv::DecodeDate(x, y, m, d);
  return d;
}

int TReminderEngine::MonthOfYear(TDateTime x) {
  int y, m, d;
  qv::DecodeDate(x, y, m, d);
  return m;
}

int TReminderEngine::GetYear(TDateTime x) {
  int y, m, d;
  qv::DecodeDate(x, y, m, d);
  return y;
}

namespace {
TDateTime OffsetToDateTime(TReminderType rtUnit, int n) {
  switch (rtUnit) {
  case rtWeek:
    return 7.0 * n;
  case rtDay:
    return n;
  case rtHour:
    return n / 24.0;
  case rtMinute:
    return n / 1440.0;
  default:
    // Units other than week, day, hour and minute count as one day.
    return 1;
  }
}
} // namespace

TDateTime TReminderEngine::RemindBeforeToDateTime() const {
  return OffsetToDateTime(rtRemindBeforeType, iRemindBeforeTime);
}

TDateTime TReminderEngine::RepeatAfterToDateTime() const {
  return OffsetToDateTime(rtRepeatAfterType, iRepeatAfterTime);
}

// These are nominal lengths (365-day year, 31-day month, 30-day moon) used for comparisons and
// counted periods, not calendar arithmetic.
TDateTime TReminderEngine::RepeatEveryToDateTime() const {
  const int N = iRepeatEvery;
  switch (rtReminderType) {
  case rtYear:
    return 365.0 * N;
  case rtMonth:
    return 31.0 * N;
  case rtWeek:
    return 7.0 * N;
  case rtDay:
    return N;
  case rtHour:
    return N / 24.0;
  case rtMinute:
    return N / 1440.0;
  case rtSecond:
    return N / 86400.0;
  case rtMoon:
    return 30;
  default:
    return 1;
  }
}

// True when one period is longer than dtOffset; a one-time rule has no period and always passes.
// CheckRBRA uses this to allow a remind-before only when it is shorter than the period.
bool TReminderEngine::RepeatEveryToDateTime(TDateTime dtOffset) const {
  if (rtReminderType == rtOnce)
    return true;
  return RepeatEveryToDateTime() > dtOffset;
}

// --- start events ------------------------------------------------------------

TDateTime TReminderEngine::GetStartEventTime(TDateTime dtNow, TDateTime &dtStartEventTimeNext,
                                             TDateTime &dtStartEventTimeNext1) {
  // Start event kinds without a known next event leave both next events FarAhead days away.
  dtStartEventTimeNext = dtNow + FarAhead;
  dtStartEventTimeNext1 = dtNow + FarAhead;
  try {
    TDateTime E;
    switch (seStartEventType) {
    case seDefinedTime:
      E = Trunc(dtNow) + Frac(dtStartEventTime);
      dtStartEventTimeNext = E + 1;
      dtStartEventTimeNext1 = E + 2;
      return E;
    case seHourBegin: {
      int y, m, d, h, n, s, z;
      qv::DecodeDateTime(dtNow, y, m, d, h, n, s, z);
      E = qv::EncodeDateTime(y, m, d, h);
      dtStartEventTimeNext = E + 60 * qv::OneMinute;
      dtStartEventTimeNext1 = E + 120 * qv::OneMinute;
      return E;
    }
    case seMidnight:
      E = Trunc(dtNow);
      dtStartEventTimeNext = E + 1;
      dtStartEventTimeNext1 = E + 2;
      return E;
    case seWeekBegin:
      E = SundayOf(dtNow);
      dtStartEventTimeNext = E + 7;
      dtStartEventTimeNext1 = E + 14;
      return E;
    case seMonthBegin:
      E = FirstOfMonth(dtNow);
      // 32 days after the 1st always lands in the following month, since every month has 28 to 31
      // days.
      dtStartEventTimeNext = FirstOfMonth(E + 32);
      dtStartEventTimeNext1 = FirstOfMonth(dtStartEventTimeNext + 32);
      return E;
    case seYearBegin: {
      auto yearStart = [](TDateTime x) {
        return DateTimePlusMonth(1 - MonthOfYear(x), FirstOfMonth(x));
      };
      E = yearStart(dtNow);
      // 370 days after the 1st of January always lands in the next year.
      dtStartEventTimeNext = yearStart(E + 370);
      dtStartEventTimeNext1 = yearStart(dtStartEventTimeNext + 370);
      return E;
    }
    case seWindowsStart:
      return qv::Now() - SessionInfo().MSecsSinceStart() / 1000.0 * qv::OneSecond;
    case seUserLogon:
      return SessionInfo().UserLogonTime();
    case seLastPCActivity: {
      const TSessionInfo &info = SessionInfo();
      qint64 iLastInput = 0;
      // When the last input is unknown, the idle time is taken as one second.
      const qint64 iIdleSecs = info.LastInputMSecsSinceStart(iLastInput)
                                   ? (info.MSecsSinceStart() - iLastInput) / 1000
                                   : 1;
      return qv::Now() - double(iIdleSecs) * qv::OneSecond;
    }
    case seDefinedDateTime:
    default:
      return dtStartEventTime;
    }
  } catch (const std::exception &e) {
    LogFailure("GetStartEventTime", e);
    return None;
  }
}

// --- candidates --------------------------------------------------------------

bool TReminderEngine::After(TDateTime a, TDateTime b) const { return a > b && !TimeInPrecision(a, b); }

// The candidate is dtBase's date at dtRunDateTime's time of day. It counts only if it lies after
// now by more than the precision.
TDateTime TReminderEngine::GetTOD(TDateTime dtNow, TDateTime dtBase) const {
  const TDateTime c = Trunc(dtBase) + Frac(dtRunDateTime);
  return After(c, dtNow) ? c : None;
}

TDateTime TReminderEngine::GetMinute(TDateTime dtNow, TDateTime dtBase) const {
  const TDateTime c = dtBase + iMinute * qv::OneMinute;
  return After(c, dtNow) ? c : None;
}

TDateTime TReminderEngine::GetMOY_DOM_TOD(TDateTime dtNow, TDateTime dtYearStart) const {
  // The day is not clamped: the 30th of February is the 1st or 2nd of March.
  const TDateTime c = DateTimePlusMonth(iMonth - 1, dtYearStart) + iDOM - 1 + Frac(dtRunDateTime);
  return After(c, dtNow) ? c : None;
}

// For type 0, a day past the month's end falls back to the last day, so iDOM 31 in a 30-day month
// gives the 30th. Example for a weekday type: first day of the month with weekday 3 and type 1
// gives iFirst = (1 - 3 + 7) % 7 = 5. With 30 days, iCount = (29 - 5) / 7 + 1 = 4, so iDOM 5 picks
// the 4th such day.
TDateTime TReminderEngine::GetDOM_TOD(TDateTime dtNow, TDateTime dtBase) const {
  const TDateTime F = FirstOfMonth(dtBase);
  const TDateTime T = Frac(dtRunDateTime);
  int by, bm, bd;
  qv::DecodeDate(F, by, bm, bd);
  const int iDays = QDate(by, bm, 1).daysInMonth();
  TDateTime d;
  if (iDOMType == 0) {
    d = F + iDOM - 1;
    int y, m, dd;
    qv::DecodeDate(d, y, m, dd);
    if (y != by || m != bm) // past the month's end: its last day
      d = F + iDays - 1;
    d += T;
  } else if (iDOMType >= 1 && iDOMType <= 7) {
    // The iDOM-th such weekday of the month; the last one when there are fewer.
    const int iFirst = (iDOMType - qv::DayOfWeek(F) + 7) % 7;
    const int iCount = (iDays - 1 - iFirst) / 7 + 1;
    const int iNth = iDOM >= 1 && iDOM <= iCount ? iDOM : iCount;
    d = F + iFirst + 7 * (iNth - 1) + T;
  } else {
    return None;
  }
  return After(d, dtNow) ? d : None;
}

// Returns the first selected day from today on, within the week that starts at S. Today counts
// only while its run time is still ahead, and a week that ended before today yields None.
TDateTime TReminderEngine::GetDOW_TOD(TDateTime dtNow, TDateTime dtWeekStart) const {
  const TDateTime S = SundayOf(dtWeekStart);
  const TDateTime dtToday = Trunc(dtNow);
  if (S + 7 < dtToday)
    return None;
  const TDateTime T = Frac(dtRunDateTime);
  for (int i = dtNow >= S ? qv::DayOfWeek(dtNow) : 1; i <= 7; ++i) {
    if (arDOW[i] == 0)
      continue;
    const TDateTime day = S + i - 1;
    if (day < dtToday)
      continue;
    if (day > dtToday)
      return day + T;
    if (After(day + T, dtNow))
      return day + T;
  }
  return None;
}

// Only when the start event is on second 0: a value on second 59 or 1 is moved to second 0, taking
// off the drift of counted periods. Example: 10:59:59 becomes 11:00:00.
TDateTime TReminderEngine::RoundTime(TDateTime dtValue, TDateTime dtStart) {
  const int s = SecondOf(dtValue);
  if (s != SecondOf(dtStart) && SecondOf(dtStart) == 0) {
    if (s == 59)
      return dtValue + qv::OneSecond;
    if (s == 1)
      return dtValue - qv::OneSecond;
  }
  return dtValue;
}

// --- cycles --------------------------------------------------------------------

bool TReminderEngine::OutOfCycle(TDateTime dtCandidate, TDateTime dtStart,
                                 TDateTime dtStartNext) const {
  return After(dtCandidate, dtStartNext) || dtCandidate < dtStart;
}

// This has a side effect: when the candidate is out of cycle, dtStartEventTime moves to
// dtStartNext. For days, a cycle shorter than the period restarts at the next start event;
// otherwise the candidate becomes one period minus one second after it. Example: a 2-day period
// with the next start event 1 day away gives the next start event itself. For other units, only
// the start event moves.
bool TReminderEngine::AdjustToCycle(TDateTime &dtCandidate, TDateTime dtPeriod,
                                    TDateTime dtStartNext) {
  const TDateTime E = dtStartEventTime;
  if (!OutOfCycle(dtCandidate, E, dtStartNext) || dtStartNext <= -1)
    return false;
  // The candidate lies beyond the next start event: the cycle starts over there.
  const bool bShort = dtStartNext - E < dtPeriod;
  switch (rtReminderType) {
  case rtDay:
    dtCandidate = bShort ? dtStartNext : dtStartNext + dtPeriod - qv::OneSecond;
    break;
  case rtHour:
  case rtMinute:
  case rtSecond:
    dtCandidate = bShort ? dtStartNext : dtStartNext + dtPeriod;
    break;
  default:
    break;
  }
  dtStartEventTime = dtStartNext;
  return true;
}

// --- the next main occurrence ----------------------------------------------------

TDateTime TReminderEngine::GetNextRepeatTimeRun_Week(TDateTime dtNow, TDateTime dtStart,
                                                     TDateTime dtStartNext) {
  // j counts whole cycles of iRepeatEvery weeks from the start event's week to now's week. The
  // days of the active week are tried first, then each following day, then the active week of the
  // next cycle.
  const TDateTime P = 7.0 * iRepeatEvery;
  const TDateTime S = SundayOf(dtNow);
  const TDateTime SE = SundayOf(dtStart);
  const double j = S >= SE ? std::trunc((S - SE) / P) : 0;
  const TDateTime C = SE + j * P;
  const TDateTime C1 = SE + (j + 1) * P;
  // The active week of a cycle is its last week.
  const TDateTime base = C + P - 7;
  TDateTime c = GetDOW_TOD(dtNow, base);
  if (c != None && !OutOfCycle(c, dtStart, dtStartNext))
    return c;
  TDateTime d = dtNow;
  for (int i = qv::DayOfWeek(c) + 1; i <= 7; ++i) {
    d += 1;
    c = GetDOW_TOD(d, base);
    if (c != None && !OutOfCycle(c, dtStart, dtStartNext))
      return c;
  }
  c = GetDOW_TOD(dtNow, C1 + P - 7);
  if (c == None || OutOfCycle(c, dtStart, dtStartNext))
    return None;
  return c;
}

TDateTime TReminderEngine::GetNextRepeatTimeRun_Month(TDateTime dtNow, TDateTime dtStart,
                                                      TDateTime dtStartNext) {
  // Example: start event in January, now in May, N = 3. GetMonthFull gives 4, so r = 1, a = April
  // and b = July, and the active month is a + 2 = June. If June yields nothing, the last month of
  // the next cycle is tried.
  const int N = iRepeatEvery;
  const TDateTime Fn = FirstOfMonth(dtNow);
  const TDateTime Fe = FirstOfMonth(dtStart);
  const qint64 r = Fn >= Fe && N != 0 ? GetMonthFull(Fe, Fn) / N : 0;
  const TDateTime a = DateTimePlusMonth(r * N, Fe);
  const TDateTime b = DateTimePlusMonth((r + 1) * N, Fe);
  // The active month of a cycle is its last month.
  TDateTime c = GetDOM_TOD(dtNow, DateTimePlusMonth(N - 1, a));
  if (c == None || OutOfCycle(c, dtStart, dtStartNext)) {
    c = GetDOM_TOD(dtNow, DateTimePlusMonth(N - 1, b));
    if (c == None || OutOfCycle(c, dtStart, dtStartNext))
      return None;
  }
  return c;
}

namespace {

// The moon rule: dates only, the first of the phase after dtNow.
TDateTime NextMoonPhase(TMoonType mt, TDateTime dtNow) {
  // The results are dates without a time of day. A quarter is the midpoint between a new moon and
  // a full moon, and 0 means no quarter ahead was found.
  TDateTime N = 0, Fu = 0;
  GetNewFullMoon(dtNow, N, Fu);
  // The pair belongs to the lunation nearest dtNow, and its full moon always
  // follows its new moon. From about half a lunation before that new moon the
  // full moon and the last quarter of the lunation before may still lie ahead;
  // the pair alone does not show them and they would be skipped.
  if (mt == mtFullMoon || mt == mtLastQuarter) {
    TDateTime Np = 0, Fp = 0;
    // 22 days before the new moon falls inside the lunation before, which gives the previous pair.
    if (GetNewFullMoon(N - 22, Np, Fp) && Fp < N) {
      // (The quarter as the regular search computes it: from the full moon's date.)
      const TDateTime q = mt == mtFullMoon ? Trunc(Fp) : Trunc((N + Trunc(Fp)) / 2);
      if (q > dtNow)
        return q;
    }
  }
  TDateTime Q1 = Fu > N ? Trunc((N + Fu) / 2) : 0;
  TDateTime Q3 = N > Fu ? Trunc((N + Fu) / 2) : 0;
  N = Trunc(N);
  Fu = Trunc(Fu);
  TDateTime c;
  switch (mt) {
  case mtFirstQuarter:
    c = Q1;
    break;
  case mtFullMoon:
    c = Fu;
    break;
  case mtLastQuarter:
    c = Q3;
    break;
  default:
    c = N;
    break;
  }
  if (c > dtNow)
    return c;
  const TDateTime N0 = N, Fu0 = Fu;
  // Searching a day past the later phase of the pair finds the following pair. The quarters are
  // rebuilt from phases of both pairs.
  GetNewFullMoon(std::max(N0, Fu0) + 1, N, Fu);
  if (Fu > N) {
    Q1 = Trunc((Fu + N) / 2);
    Q3 = Trunc((N + Fu0) / 2);
  } else if (N > Fu) {
    Q3 = Trunc((N + Fu) / 2);
    Q1 = Trunc((Fu + N0) / 2);
  }
  N = Trunc(N);
  Fu = Trunc(Fu);
  switch (mt) {
  case mtFullMoon:
    return Fu;
  case mtFirstQuarter:
    return Q1 > dtNow ? Q1 : 0;
  case mtLastQuarter:
    return Q3 > dtNow ? Q3 : 0;
  default:
    return N;
  }
}

} // namespace

// result starts as the last run from GetLastTimeRun and is returned whenever no occurrence is
// found. The start event is stored in dtStartEventTime, which the cycle helpers read and may move.
TDateTime TReminderEngine::GetNextRepeatTimeRun(TDateTime dtNow) {
  TDateTime dtLastMain;
  TDateTime result = GetLastTimeRun(dtLastMain, dtNow);
  try {
    TDateTime E1, E2;
    const TDateTime E = GetStartEventTime(dtNow, E1, E2);
    dtStartEventTime = E;
    const TDateTime P = RepeatEveryToDateTime();
    const int N = iRepeatEvery;

    // k whole periods have passed since E, counted in seconds; U starts the current period and V
    // the next. Example: E at 08:00, period 1 hour, now 10:30 gives 9000 / 3600 = 2, so U is 10:00
    // and V is 11:00. Before E, k is 0.
    auto counted = [&](TDateTime &U, TDateTime &V) {
      const quint32 iPeriod = DateTimeToSeconds(P);
      const quint32 k = dtNow < E || iPeriod == 0 ? 0 : DateTimeToSeconds(dtNow - E) / iPeriod;
      U = E + double(k) * P;
      V = E + (double(k) + 1) * P;
    };

    switch (rtReminderType) {
    case rtDay: {
      TDateTime U, V;
      counted(U, V);
      TDateTime c = GetTOD(dtNow, U);
      if (c != None && !OutOfCycle(c, E, E1))
        return c;
      c = GetTOD(dtNow, V);
      if (c == None)
        return result;
      if (AdjustToCycle(c, P, E1)) {
        c = GetTOD(dtNow, c);
        return c != None ? c : result;
      }
      return c;
    }
    case rtHour: {
      TDateTime U, V;
      counted(U, V);
      U = RoundTime(U, E);
      V = RoundTime(V, E);
      // The current period's minute is not checked against the cycle; only the next period's is,
      // through AdjustToCycle.
      TDateTime c = GetMinute(dtNow, U);
      if (c != None)
        return c;
      c = GetMinute(dtNow, V);
      if (c == None)
        return result;
      if (AdjustToCycle(c, P, E1)) {
        c = GetMinute(dtNow, c);
        return c != None ? c : result;
      }
      return c;
    }
    case rtMinute:
    case rtSecond: {
      // The next boundary, without comparing it to dtNow.
      TDateTime U, V;
      counted(U, V);
      // The boundary is returned even when it is not ahead of now; rounding uses the start event
      // as AdjustToCycle may have moved it.
      AdjustToCycle(V, P, E1);
      return RoundTime(V, dtStartEventTime);
    }
    // The current start event's cycles are tried, then the next start event's, and last the run
    // time on the next start event's date.
    case rtWeek: {
      TDateTime c = GetNextRepeatTimeRun_Week(dtNow, E, E1);
      if (c == None) {
        c = GetNextRepeatTimeRun_Week(dtNow, E1, E2);
        if (c == None)
          c = GetTOD(dtNow, E1);
      }
      return c;
    }
    case rtMonth: {
      TDateTime c = GetNextRepeatTimeRun_Month(dtNow, E, E1);
      if (c == None) {
        c = GetNextRepeatTimeRun_Month(dtNow, E1, E2);
        if (c == None)
          c = GetTOD(dtNow, E1);
      }
      return c;
    }
    case rtYear: {
      const TDateTime Ys = qv::EncodeDate(GetYear(E), 1, 1);
      const TDateTime Yn = qv::EncodeDate(GetYear(dtNow), 1, 1);
      // j counts whole cycles of N years from the start event's year; the date in the current
      // cycle's year is tried before the next cycle's.
      const qint64 m = Yn >= Ys ? GetMonthFull(Ys, Yn) : 0;
      const qint64 j = N != 0 ? m / (12 * qint64(N)) : 0;
      const TDateTime u = DateTimePlusMonth(12 * j * N, Ys);
      const TDateTime v = DateTimePlusMonth(12 * (j + 1) * N, Ys);
      const TDateTime c = GetMOY_DOM_TOD(dtNow, u);
      return c != None ? c : GetMOY_DOM_TOD(dtNow, v);
    }
    case rtMoon:
      return NextMoonPhase(mtMoonType, dtNow);
    default:
      return result;
    }
  } catch (const std::exception &e) {
    LogFailure("GetNextRepeatTimeRun", e);
    return result;
  }
}

// --- remind-before, repeat-after, time bounds ----------------------------------

TDateTime TReminderEngine::CheckRBRA(TReminderRunType &RunType, TDateTime dtNow, TDateTime dtMain,
                                     TDateTime dtLastRunIn, TDateTime dtLastMainRunIn) {
  // The main occurrence is returned unless remind-before or repeat-after is active. Inactive parts
  // sit 1000 days past now so they lose every comparison.
  TDateTime R = dtMain;
  RunType = rrtMain;
  if (!bRemindBeforeActive && !bRepeatAfterActive)
    return R;
  try {
    TDateTime dtLast = dtLastRunIn, dtLastMain = dtLastMainRunIn;
    if (dtLast == -1 || dtLastMain == -1)
      dtLast = GetLastTimeRun(dtLastMain, dtNow);
    const TDateTime prec = dtReminderPrecision;

    TDateTime RB = dtNow + 1000;
    bool ok = false;
    if (bRemindBeforeActive) {
      const TDateTime B = RemindBeforeToDateTime();
      RB = dtMain - B;
      // A remind-before counts only if it is not before the guard instant, is not the last run,
      // and is shorter than one period.
      ok = !(dtLastEdited > RB) && !TimeInPrecision(RB, dtLast) && RepeatEveryToDateTime(B);
    }
    TDateTime RA = dtNow + 1000;
    if (bRepeatAfterActive && dtLastMain != 0) {
      const TDateTime A = RepeatAfterToDateTime();
      const quint32 iA = DateTimeToSeconds(A);
      // The first repetition after now. Example: last main run 09:00, every 30 minutes, now 10:10
      // gives 70 / 30 = 2, so 09:00 plus 90 minutes, i.e. 10:30.
      const quint32 n = iA != 0 ? DateTimeToSeconds(dtNow - dtLastMain) / iA : 0;
      RA = dtLastMain + (double(n) + 1) * A; // the first repetition after dtNow
    }
    auto logRB = [&](const char *sReason) {
      QV_LOG(ltLevel3, ltDontShowMessage,
             QStringLiteral("CheckRBRA: now=") + Quoted(dtNow) + QStringLiteral(" last run=") +
                 Quoted(dtLast) + QStringLiteral(" remind before=") + Quoted(RB) +
                 QLatin1String(sReason));
    };
    const bool bRBCandidate = ok && bRemindBeforeActive && !TimeInPrecision(RB, dtLast);
    // The remind-before time has come, the main occurrence is still ahead, and nothing ran since
    // the remind-before time: it is returned at once as missed.
    if (bRBCandidate && dtNow + prec >= RB && dtNow + prec < dtMain && dtLast + prec < RB) {
      logRB(" - remind before missed");
      RunType = rrtRemindBefore;
      return RB;
    }
    if (bRBCandidate && RB < R && dtNow + prec < RB) {
      logRB(" - remind before on time");
      R = RB;
      RunType = rrtRemindBefore;
    }
    // For a one-time rule, repetitions go on after the main run as long as they lie ahead. For
    // repeating rules, a repetition replaces R only when it does not fall on the main occurrence
    // and lies between now and R, or past an R that is already behind now.
    if (bRepeatAfterActive && dtLastMain != 0) {
      if (rtReminderType == rtOnce) {
        if (RA > dtNow && RA > R) {
          R = RA;
          RunType = rrtRepeatAfter;
        }
      } else if (!TimeInPrecision(RA, dtMain) && RA > dtNow &&
                 ((RA < R && dtNow < R) || (RA > R && dtNow > R))) {
        R = RA;
        RunType = rrtRepeatAfter;
      }
    }
    return R;
  } catch (const std::exception &e) {
    LogFailure("CheckRBRA", e);
    return R;
  }
}

// -1 means the window is open on that side. Run-within opens at the guard instant for iRunWithin
// hours. Run-until-time uses today's window while t has not passed the stop time, otherwise
// tomorrow's. For repeating rules, the opening is raised to the start event on the window's
// closing day.
void TReminderEngine::GetNextTimeBound(TDateTime t, TDateTime &dtLow, TDateTime &dtHigh) {
  dtLow = dtHigh = -1;
  if (!bTimeBoundActive)
    return;
  switch (tbTimeBound) {
  case tbRunUntil:
    dtHigh = dtStopDateTimeRun;
    break;
  case tbRunWithin:
    dtLow = dtLastEdited;
    dtHigh = dtLastEdited + iRunWithin / 24.0;
    break;
  case tbRunUntilTime: {
    const TDateTime s = Trunc(t) + Frac(dtStopTimeRun);
    if (TimeInPrecision(t, s) || t < s) {
      dtLow = Trunc(t);
      dtHigh = s;
    } else {
      dtLow = Trunc(t) + 1;
      dtHigh = s + 1;
    }
    break;
  }
  default: // tbStopCount: no window
    break;
  }
  // A window that opens with a day opens at the start event of that day.
  if (rtReminderType != rtOnce && dtLow != -1) {
    TDateTime E1, E2;
    dtLow = std::max(dtLow, GetStartEventTime(dtHigh, E1, E2));
  }
}

// --- the next run ----------------------------------------------------------------

TDateTime TReminderEngine::GetNextTimeRunWithoutTimeBound(TReminderRunType &RunType,
                                                          TDateTime &dtMainOut, TDateTime dtNow,
                                                          TDateTime dtLastRunIn,
                                                          TDateTime dtLastMainRunIn) {
  // When no last runs are given, the rule's own are taken. When they are given and the answer lies
  // before now, the main occurrence is returned instead, so a past remind-before or repeat-after
  // does not stop a dry run.
  const bool bGiven = dtLastRunIn != -1 && dtLastMainRunIn != -1;
  if (!bGiven)
    dtLastRunIn = GetLastTimeRun(dtLastMainRunIn, dtNow);
  RunType = rrtMain;
  dtMainOut = rtReminderType == rtOnce ? dtRunDateTime : GetNextRepeatTimeRun(dtNow);
  const TDateTime r = CheckRBRA(RunType, dtNow, dtMainOut, dtLastRunIn, dtLastMainRunIn);
  return bGiven && r < dtNow ? dtMainOut : r;
}

TDateTime TReminderEngine::GetNextTimeRun(TReminderRunType &RunType, TDateTime &dtNextMainRunOut,
                                          TDateTime dtNow, TDateTime dtLastRunIn,
                                          TDateTime dtLastMainRunIn) {
  // -1 when the bound has ended or no candidate is accepted within the cap. A candidate is
  // accepted when it is after the window's opening, not past its closing, and after the guard
  // instant.
  TDateTime result = -1;
  try {
    // The missed-occurrence answer is refreshed on every call, for IsTimeToRunReminder to use.
    dtNextAfterLastRunRecommended = GetNextAfterLastRunRecommended(dtNow);
    TDateTime t = dtNow;
    TDateTime dtLast = dtLastRunIn, dtLastMain = dtLastMainRunIn;
    for (int i = 0; i < IterationCap; ++i) {
      TDateTime lo, hi;
      GetNextTimeBound(t, lo, hi);
      if (hi != -1 && !TimeInPrecision(hi, t) && hi < t) {
        // The bound has ended.
        if (rtReminderType == rtOnce)
          dtNextMainRun = dtRunDateTime;
        break;
      }
      const TDateTime c = GetNextTimeRunWithoutTimeBound(RunType, dtNextMainRunOut, t, dtLast, dtLastMain);
      // The window is taken at the candidate's own time, since an until-time window depends on the
      // day.
      GetNextTimeBound(c, lo, hi);
      if (c > lo && !TimeInPrecision(c, lo) && (hi <= -1 || c < hi || TimeInPrecision(c, hi)) &&
          c > dtLastEdited) {
        result = c;
        break;
      }
      // Refused: go on from just after it, as if it had run.
      dtLast = c;
      // The next round starts one second past the refused candidate, which is more than the
      // precision, so the same candidate is not found again.
      t = c + qv::OneSecond;
      if (RunType == rrtMain) {
        dtLastMain = c;
      } else if (dtLastMain == -1) {
        // Without a last main run the refused remind-before would be forgotten
        // and found again on every round; take the rule's own.
        GetLastTimeRun(dtLastMain, t);
      }
      if (ProcessEventsHook)
        ProcessEventsHook();
    }
  } catch (const std::exception &e) {
    LogFailure("GetNextTimeRun", e);
  }
  return result;
}

// Walks the occurrences from the latest of the last run, the guard instant and the last catch-up.
// It returns the first occurrence inside the time bound that is not after now, and 0 once the walk
// reaches an occurrence still ahead.
TDateTime TReminderEngine::GetNextAfterLastRunRecommended(TDateTime dtNow) {
  if (rtReminderType == rtOnce)
    return 0;
  try {
    TDateTime t = dtLastRun;
    if (dtLastEdited != 0 && dtLastEdited > t)
      t = dtLastEdited;
    // A run at a later tick already stood for every occurrence missed before
    // it: one wake-up after a sleep gives one catch-up, not one per tick.
    if (dtCaughtUpTo > t && !After(dtCaughtUpTo, dtNow))
      t = dtCaughtUpTo;
    for (int i = 0; i < IterationCap; ++i) {
      t = GetNextRepeatTimeRun(t);
      // An occurrence within the precision of now is due now, not ahead (as
      // for the next run); otherwise rounding noise would decide whether an
      // occurrence at the very second of a start is run or lost.
      if (After(t, dtNow))
        return 0;
      TDateTime lo, hi;
      GetNextTimeBound(t, lo, hi);
      if (t > lo && !TimeInPrecision(t, lo) && (hi <= -1 || t < hi || TimeInPrecision(t, hi)))
        return t;
    }
  } catch (const std::exception &e) {
    LogFailure("GetNextAfterLastRunRecommended", e);
  }
  return 0;
}

// --- snooze and tick ---------------------------------------------------------------

bool TReminderEngine::IsTimeToRemindIn(TDateTime dtNow) {
  // A snooze fires once: it is cleared when due, so the next tick does not fire it again.
  if (dtRemindIn != 0 && TimeInPrecision(dtRemindIn, dtNow)) {
    dtRemindIn = 0;
    return true;
  }
  return false;
}

TOpResult TReminderEngine::Execute(TDateTime dtValue) {
  // Rules counted from the user's log-on or last input move with it. The
  // refresh looks from one second before the tick: computed from the tick
  // itself, an occurrence at this very second would already count as past and
  // be replaced by the following one before the decision could run it (the
  // missed-occurrence catch-up would then run it late and take the following
  // one as done, so that every second occurrence was lost).
  if (seStartEventType == seUserLogon || seStartEventType == seLastPCActivity)
    dtNextRun = GetNextTimeRun(rrtNextRunType, dtNextMainRun, dtValue - qv::OneSecond, -1, -1);
  // Every rule then goes through the base class's tick, with its snooze, run decision and
  // recomputation.
  return TReminderAbstract::Execute(dtValue);
}

#include "settings/workingtime.h"

#include "core/log.h"
#include "settings/optionsdata.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <vector>

namespace {

constexpr double MSecsPerDay = 86400000.0;
// The serial range the calendar can express (years 1 ... 9999).
constexpr double MinSerial = -693593.0;
constexpr double MaxSerial = 2958466.0;

void LogError(const char *sOperation, const QString &sText) {
  AddToLog(QStringLiteral("TformGlobal.") + QLatin1String(sOperation) + QStringLiteral(": ") +
               sText,
           ltLevel0, ltDontShowMessage);
}

// Time of day of an instant, to the millisecond (the fraction counts forward
// from midnight also before the base day).
double TimeOfDay(TDateTime v) {
  return std::llround(std::fabs(qv::Frac(v)) * MSecsPerDay) / MSecsPerDay;
}

int YearOf(TDateTime v) {
  int y, m, d;
  qv::DecodeDate(qv::Trunc(v), y, m, d);
  return y;
}

// Working length of a weekday record in whole minutes (0 on a day off).
qint64 WorkMinutes(const TWorkdayData &Day) {
  if (!Day.bWorkDay)
    return 0;
  return std::max(0, DateTimeToMinutes(Day.GetWorkHours()));
}

// Splits a length (fraction of a day) into hours, minutes and seconds.
void SplitHMS(TDateTime dtLength, qint32 &h, qint32 &m, qint32 &s) {
  const qint64 ms = std::llround(std::max(0.0, dtLength) * MSecsPerDay);
  h = qint32(ms / 3600000);
  m = qint32(ms / 60000 % 60);
  s = qint32(ms / 1000 % 60);
}

// Whether a stretch of the day between two times outside working hours spans
// working time (so that what is left of the day differs between them).
bool WorkTimeBetween(const TWorkdayData &Day, double a, double b) {
  if (!Day.bWorkDay)
    return false;
  const double lo = std::min(a, b), hi = std::max(a, b);
  auto spans = [lo, hi](double s, double e) {
    return lo < std::min(s, e) && hi > std::max(s, e);
  };
  return spans(Day.dtWorkStart, Day.dtLunchStart) || spans(Day.dtLunchEnd, Day.dtWorkEnd);
}

// The between-days count: holidays, weekend days and work days strictly between the
// two days, and the holiday flags of the two days.
void CountBetweenDates(TIntervalRecord &ir, TDateTime F, TDateTime T, const TOptionsData &o) {
  ir.bFromHoliday = false;
  ir.bToHoliday = false;
  ir.iHolidayFull_BetweenDates = 0;
  ir.iWeekendFull_BetweenDates = 0;
  ir.iWorkDayFull_BetweenDates = 0;
  ir.iWorkHourFull_BetweenDates = 0;
  ir.iWorkHourFull_Min_BetweenDates = 0;

  const double dayF = qv::Trunc(F), dayT = qv::Trunc(T);

  // Holidays. A date is counted once, however many rules give it.
  qint64 iHolidays = 0, iHolidayMinutes = 0;
  std::vector<double> counted;
  auto incResultIfAllowed = [&](TDateTime d) {
    if (d == 0)
      return; // no date in that year
    const bool onF = d == dayF, onT = d == dayT;
    if (onF)
      ir.bFromHoliday = true;
    if (onT)
      ir.bToHoliday = true;
    if (onF || onT || IsWeekEnd(o, d) || !IsValueBetween(F, T, d))
      return;
    if (std::find(counted.begin(), counted.end(), d) != counted.end())
      return;
    counted.push_back(d);
    ++iHolidays;
    iHolidayMinutes += WorkMinutes(o.GetWorkdayData(d));
  };
  const int yF = YearOf(F), yT = YearOf(T);
  // One year more on each side: a weekend rule may move a holiday across New Year.
  const int yLo = std::min(yF, yT) - 1, yHi = std::max(yF, yT) + 1;
  for (const THolidayData &h : o.slHoliday) {
    try {
      if (h.htHolidayType == htOneTime) {
        incResultIfAllowed(h.GetHolidayDateForYear(h.iYear, o.slEaster));
      } else {
        for (int y = yLo; y <= yHi; ++y)
          incResultIfAllowed(h.GetHolidayDateForYear(y, o.slEaster));
      }
    } catch (const std::exception &e) {
      LogError("GetHolidayCountBetweenDates", QString::fromUtf8(e.what()));
      break;
    }
  }

  // Weekend days and work days, counted per weekday.
  const double lo = std::min(dayF, dayT), hi = std::max(dayF, dayT);
  if (hi - lo < 2)
    return;
  const double S = lo + 1, N = hi;
  const qint64 span = qint64(N - S);
  const qint64 W = span / 7, R = span % 7;
  qint64 iWeekend = 0, iWorkDays = 0, iMinutes = 0;
  for (qint64 i = 0; i < 7 && S + double(i) < N; ++i) {
    const qint64 n = W + (i < R ? 1 : 0);
    const TWorkdayData &day = o.GetWorkdayData(S + double(i));
    if (!day.bWorkDay) {
      iWeekend += n;
    } else {
      iWorkDays += n;
      iMinutes += WorkMinutes(day) * n;
    }
  }
  iWorkDays -= iHolidays;
  iMinutes = std::max<qint64>(0, iMinutes - iHolidayMinutes);
  ir.iHolidayFull_BetweenDates = qint32(iHolidays);
  ir.iWeekendFull_BetweenDates = qint32(iWeekend);
  ir.iWorkDayFull_BetweenDates = qint32(iWorkDays);
  ir.iWorkHourFull_BetweenDates = qint32(iMinutes / 60);
  ir.iWorkHourFull_Min_BetweenDates = qint32(iMinutes % 60);
}

// Working time on the first day (F) and on the last day (T).
void ComputeFirstDay(TIntervalRecord &ir, TDateTime F, TDateTime T, const TOptionsData &o) {
  const TWorkdayData &day = o.GetWorkdayData(F);
  TDateTime r = 0;
  if (!ir.bFromHoliday && day.bWorkDay) {
    const bool same = IsSameDay(F, T);
    const double xF = TimeOfDay(F), xT = TimeOfDay(T);
    r = GetRemainingWorkTime(day, xF, F <= T, same, std::min(xF, xT), std::max(xF, xT));
  }
  SplitHMS(r, ir.iWorkHour_From, ir.iWorkMin_From, ir.iWorkSec_From);
}

void ComputeLastDay(TIntervalRecord &ir, TDateTime F, TDateTime T, const TOptionsData &o) {
  const TWorkdayData &day = o.GetWorkdayData(T);
  TDateTime r = 0;
  if (!IsSameDay(F, T) && !ir.bToHoliday && day.bWorkDay)
    r = GetRemainingWorkTime(day, TimeOfDay(T), !(T > F));
  SplitHMS(r, ir.iWorkHour_To, ir.iWorkMin_To, ir.iWorkSec_To);
}

// The totals from the parts, and the cache.
void Combine(TIntervalRecord &ir, TDateTime F, TDateTime T, const TOptionsData &o) {
  qint32 sec = ir.iWorkSec_From + ir.iWorkSec_To;
  if (std::abs(sec - ir.iSec) == 1)
    sec = ir.iSec; // floating-point loss: show the same second as the breakdown
  const qint32 c1 = sec / 60;
  ir.iWorkMin_Sec = sec % 60;

  qint32 m = c1 + ir.iWorkMin_From + ir.iWorkMin_To;
  const qint32 n = m / 60;
  m %= 60;
  ir.iWorkDayFull_Min = m;

  qint32 hm = ir.iWorkHourFull_Min_BetweenDates + m;
  const qint32 g = n + hm / 60;
  ir.iWorkHourFull_Min = hm % 60;
  ir.iWorkHourFull = g + ir.iWorkHourFull_BetweenDates + ir.iWorkHour_From + ir.iWorkHour_To;

  // Whole days made up of the two partial days. Compared in minutes, so that a
  // working day of 8:30 needs all of its 8 hours 30 minutes.
  ir.iWorkDayFull_Hour = n + ir.iWorkHour_From + ir.iWorkHour_To;
  qint64 partial = qint64(ir.iWorkDayFull_Hour) * 60 + ir.iWorkDayFull_Min;
  qint32 k = 0;
  for (const TDateTime end : {T, F}) {
    const qint64 len = WorkMinutes(o.GetWorkdayData(end));
    if (len > 0 && partial >= len) {
      partial -= len;
      ++k;
    }
  }
  ir.iWorkDayFull_Hour = qint32(partial / 60);
  ir.iWorkDayFull_Min = qint32(partial % 60);
  ir.iWorkDayFull = ir.iWorkDayFull_BetweenDates + k;

  ir.dtLastCalculated_From = F;
  ir.dtLastCalculated_To = T;
  ir.dtNextWorkDayStart_From = qv::Trunc(F) + 1 + o.GetWorkdayData(F).dtWorkStart;
  ir.dtNextWorkDayStart_To = qv::Trunc(T) + 1 + o.GetWorkdayData(T).dtWorkStart;
}

void ClearWorkingTime(TIntervalRecord &ir) {
  ir.iWorkDayFull = ir.iWorkDayFull_Hour = ir.iWorkDayFull_Min = 0;
  ir.iWorkHourFull = ir.iWorkHourFull_Min = ir.iWorkMin_Sec = 0;
  ir.bFromHoliday = ir.bToHoliday = false;
  ir.dtLastCalculated_From = ir.dtLastCalculated_To = 0;
  ir.dtNextWorkDayStart_From = ir.dtNextWorkDayStart_To = 0;
  ir.iHolidayFull_BetweenDates = ir.iWeekendFull_BetweenDates = ir.iWorkDayFull_BetweenDates = 0;
  ir.iWorkHourFull_BetweenDates = ir.iWorkHourFull_Min_BetweenDates = 0;
  ir.iWorkHour_From = ir.iWorkMin_From = ir.iWorkSec_From = 0;
  ir.iWorkHour_To = ir.iWorkMin_To = ir.iWorkSec_To = 0;
}

} // namespace

int GetDateTimeFull_WorkDays(TIntervalRecord &ir, TDateTime dtFrom, TDateTime dtTo) {
  const TOptionsData *options = ProgramOptions();
  if (!options) {
    ClearWorkingTime(ir);
    return 1;
  }
  return GetDateTimeFull_WorkDays(ir, dtFrom, dtTo, *options);
}

int GetDateTimeFull_WorkDays(TIntervalRecord &ir, TDateTime dtFrom, TDateTime dtTo,
                             const TOptionsData &Options) {
  try {
    const TDateTime F = dtFrom, T = dtTo;
    for (const TDateTime v : {F, T})
      if (!std::isfinite(v) || v <= MinSerial || v >= MaxSerial)
        throw std::invalid_argument(QStringLiteral("'%1' is not a valid date-time value")
                                        .arg(v)
                                        .toStdString());

    // What the cache leaves to recompute.
    // A cache counted with another working week or other holidays is void.
    const bool bCache = ir.iCalendarGeneration == Options.CalendarGeneration() &&
                        (ir.dtLastCalculated_From != 0 || ir.dtLastCalculated_To != 0 ||
                         ir.dtNextWorkDayStart_From != 0 || ir.dtNextWorkDayStart_To != 0);
    bool bBetween = true, bFirst = true, bLast = true;
    if (bCache) {
      const TDateTime lastF = ir.dtLastCalculated_From, lastT = ir.dtLastCalculated_To;
      // The between-days part depends only on the two days: it is counted again
      // once an instant reaches the next day's work start, and also whenever an
      // instant is on another day than at the last count (midnight passed, the
      // target changed, the clock was set back), since the counts and the
      // holiday flags of the old days no longer apply.
      bBetween = T >= ir.dtNextWorkDayStart_To || F >= ir.dtNextWorkDayStart_From ||
                 !IsSameDay(F, lastF) || !IsSameDay(T, lastT);
      if (!bBetween) {
        const bool same = IsSameDay(F, T);
        // On the same day as before, what is left of a day changes only when an
        // instant is (or was) inside working hours or jumped over some of them.
        auto moved = [&Options](TDateTime now, TDateTime last) {
          if (now == last)
            return false;
          const TWorkdayData &day = Options.GetWorkdayData(now);
          return day.IsTimeInWorkHour(TimeOfDay(now)) || day.IsTimeInWorkHour(TimeOfDay(last)) ||
                 WorkTimeBetween(day, TimeOfDay(now), TimeOfDay(last));
        };
        bFirst = same || moved(F, lastF);
        bLast = same || moved(T, lastT);
      }
    }
    if (!bBetween && !bFirst && !bLast)
      return 0;

    if (bBetween)
      CountBetweenDates(ir, F, T, Options);
    if (bFirst)
      ComputeFirstDay(ir, F, T, Options);
    if (bLast)
      ComputeLastDay(ir, F, T, Options);
    Combine(ir, F, T, Options);
    ir.iCalendarGeneration = Options.CalendarGeneration();
    return 1;
  } catch (const std::exception &e) {
    LogError("GetDateTimeFull_WorkDays", QString::fromUtf8(e.what()));
    return -1;
  }
}

TDateTime GetRemainingWorkTime(const TWorkdayData &Day, TDateTime x, bool bForward, bool bSameDay,
                               TDateTime dtSpanA, TDateTime dtSpanB) {
  double WS = Day.dtWorkStart, LS = Day.dtLunchStart, LE = Day.dtLunchEnd, WE = Day.dtWorkEnd;
  if (bSameDay) {
    const double A = std::min(dtSpanA, dtSpanB), B = std::max(dtSpanA, dtSpanB);
    if ((A <= WS && B <= WS) || (A >= WE && B >= WE))
      return 0;
    // Only the working time inside the span counts: every bound of the day is
    // moved into [A, B] (a span inside the lunch break, or ending in it, then
    // has no working time after it).
    WS = std::clamp(WS, A, B);
    LS = std::clamp(LS, A, B);
    LE = std::clamp(LE, A, B);
    WE = std::clamp(WE, A, B);
  }
  auto between = [x](double a, double b) { return x >= std::min(a, b) && x <= std::max(a, b); };
  const double full = (LS - WS) + (WE - LE);
  double after = 0;
  if (between(LE, WE))
    after = WE - x;
  else if (between(LS, LE))
    after = WE - LE;
  else if (between(WS, LS))
    after = WE - LE + LS - x;
  else if (x <= WS)
    after = full;
  double r = 0;
  if (bForward) {
    if (x < WE)
      r = after;
  } else if (x > WS) {
    r = full - after;
  }
  return std::max(0.0, r);
}

TDateTime GetNewYear(TDateTime dtNow) {
  try {
    return qv::EncodeDate(YearOf(dtNow) + 1, 1, 1);
  } catch (const std::exception &e) {
    LogError("GetNewYear", QString::fromUtf8(e.what()));
    return 0;
  }
}

int DateTimeToMinutes(TDateTime dtValue) {
  const double v = dtValue * 1440.0;
  if (!std::isfinite(v) || std::fabs(v) > 2147483647.0) {
    LogError("DateTimeToMinutes", QStringLiteral("'%1' is out of range").arg(dtValue));
    return 0;
  }
  double r = std::round(v);
  if (std::fabs(v - std::trunc(v)) == 0.5 && std::fmod(r, 2.0) != 0)
    r -= std::copysign(1.0, v); // an exact half goes to the even neighbour
  return int(r);
}

bool IsSameDay(TDateTime a, TDateTime b) { return qv::Trunc(a) == qv::Trunc(b); }
bool IsTheSameDay(TDateTime a, TDateTime b) { return IsSameDay(a, b); }

bool IsValueBetween(TDateTime dtBound1, TDateTime dtBound2, TDateTime x) {
  return x >= std::min(dtBound1, dtBound2) && x <= std::max(dtBound1, dtBound2);
}

bool IsWeekEnd(const TOptionsData &Options, TDateTime dtValue) {
  return !Options.GetWorkdayData(dtValue).bWorkDay;
}

bool IsTimeInWorkHour(const TOptionsData &Options, TDateTime dtValue) {
  return Options.GetWorkdayData(dtValue).IsTimeInWorkHour(TimeOfDay(dtValue));
}

TDateTime GetWorkHoursForDate(const TOptionsData &Options, TDateTime dtValue) {
  const TWorkdayData &day = Options.GetWorkdayData(dtValue);
  return day.bWorkDay ? day.GetWorkHours() : 0;
}

TDateTime GetWorkDayStartTime(const TOptionsData &Options, TDateTime dtValue) {
  return Options.GetWorkdayData(dtValue).dtWorkStart;
}

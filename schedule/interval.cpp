#include "schedule/interval.h"

#include "core/log.h"
#include "settings/workingtime.h"

#include <cmath>
#include <exception>

namespace {

struct TParts {
  int y, mo, d, h, n, s;
};

TParts Split(TDateTime v) {
  TParts p;
  int z;
  qv::DecodeDateTime(v, p.y, p.mo, p.d, p.h, p.n, p.s, z);
  return p;
}

// Written subtraction of the earlier instant from the later one, borrowing from
// the right; milliseconds are ignored.
void CalendarParts(TDateTime dtFrom, TDateTime dtTo, TIntervalRecord &ir) {
  const TParts L = Split(dtFrom > dtTo ? dtFrom : dtTo);
  TParts E = Split(dtFrom > dtTo ? dtTo : dtFrom);
  auto borrow = [](int later, int &earlier, int base, int &carry) {
    int r;
    if (later < earlier) {
      r = later - earlier + base;
      ++carry;
    } else {
      r = later - earlier;
    }
    return r;
  };
  ir.iSec = borrow(L.s, E.s, 60, E.n);
  ir.iMin = borrow(L.n, E.n, 60, E.h);
  ir.iHour = borrow(L.h, E.h, 24, E.d);
  // The length of the earlier instant's month, not of the month before the later one.
  ir.iDay = borrow(L.d, E.d, GetDayCount(E.y, E.mo), E.mo);
  ir.iMonth = borrow(L.mo, E.mo, 12, E.y);
  ir.iYear = L.y - E.y;
}

// Totals per unit. The seconds total absorbs floating-point loss: its last
// digit must match the seconds of the decomposition.
void GetDateTimeFull(TIntervalRecord &ir, TDateTime dtFrom, TDateTime dtTo) {
  const double D = std::fabs(dtTo - dtFrom);
  constexpr double Max = 2147483647.0;
  ir.iDayFull = int(std::trunc(D));
  const double secs = std::trunc(D * 86400.0);
  ir.iSecFull = secs < Max ? int(secs) : 0;
  // (Past 68 years there is no seconds total to correct.)
  if (secs < Max && ir.iSecFull % 10 != ir.iSec % 10)
    ir.iSecFull += 1;
  if (ir.iSecFull != 0) {
    ir.iMinFull = ir.iSecFull / 60;
  } else {
    const double mins = std::trunc(D * 1440.0);
    ir.iMinFull = mins < Max ? int(mins) : 0;
  }
  if (ir.iMinFull != 0) {
    ir.iHourFull = ir.iMinFull / 60;
  } else {
    const double hours = std::trunc(D * 24.0);
    ir.iHourFull = hours < Max ? int(hours) : 0;
  }
  ir.iWeekFull = ir.iDayFull / 7;
  ir.iWeekFull_Day = ir.iDayFull % 7;
  ir.iMonthFull = ir.iYear * 12 + ir.iMonth;
}

} // namespace

int GetDayCount(int iYear, int iMonth) {
  static const int Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int m = ((iMonth % 12) + 12) % 12; // 0 and 12 are December
  if (m == 0)
    m = 12;
  if (m == 2 && iYear % 4 == 0)
    return 29;
  return Days[m - 1];
}

int GetMonthFull(TDateTime dtFrom, TDateTime dtTo) {
  TIntervalRecord ir;
  CalendarParts(dtFrom, dtTo, ir);
  return ir.iYear * 12 + ir.iMonth;
}

bool GetDateTimeInterval(TIntervalRecord &ir, TDateTime dtFrom, TDateTime dtTo) {
  try {
    ir.dtFrom = dtFrom;
    ir.dtTo = dtTo;
    CalendarParts(dtFrom, dtTo, ir);
    GetDateTimeFull(ir, dtFrom, dtTo);
    return GetDateTimeFull_WorkDays(ir, dtFrom, dtTo) >= 0;
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("TformGlobal.GetDateTimeInterval: ") + QString::fromUtf8(e.what()),
             ltLevel0, ltDontShowMessage);
    return false;
  }
}

bool IsIntervalInstant(TDateTime dt) {
  // The serials of 0001-01-01 and 9999-12-31, as the working time counts them.
  return std::isfinite(dt) && dt > -693593.0 && dt < 2958466.0;
}

void ResetDateTimeInterval(TIntervalRecord &ir) {
  ir.iYear = ir.iMonth = ir.iDay = ir.iHour = ir.iMin = ir.iSec = 0;
  ir.iMonthFull = ir.iDayFull = ir.iHourFull = ir.iMinFull = ir.iSecFull = 0;
  ir.iWeekFull = ir.iWeekFull_Day = 0;
  ir.sAMPM = QStringLiteral("  ");
}

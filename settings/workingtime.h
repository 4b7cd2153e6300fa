#pragma once
// Working days and hours between two instants, after the working week and the
// holiday calendar of the options.

#include "core/intervalrecord.h"

class TOptionsData;
class TWorkdayData;

// Fills the working-time fields of the record (and its cache) for the two
// instants, with the calendar of the services object's options. Returns 1 when
// something was recomputed, 0 when the cache made it unnecessary (the record is
// then unchanged), -1 after an error (logged; the fields filled so far stay).
// Without the services object or its options there is no working week: every
// working-time field and both holiday flags become 0 and the cache is cleared,
// so that the first call with a calendar counts everything (result 1).
int GetDateTimeFull_WorkDays(TIntervalRecord &ir, TDateTime dtFrom, TDateTime dtTo);
// The same with a calendar of the caller's choice.
int GetDateTimeFull_WorkDays(TIntervalRecord &ir, TDateTime dtFrom, TDateTime dtTo,
                             const TOptionsData &Options);

// 1 January of the year after dtNow's year (0 after an error).
TDateTime GetNewYear(TDateTime dtNow);
// dtValue x 1440 rounded to the nearest whole number, an exact half to the even
// neighbour; 0 when that does not fit an integer.
int DateTimeToMinutes(TDateTime dtValue);
// Whole parts equal.
bool IsSameDay(TDateTime a, TDateTime b);
bool IsTheSameDay(TDateTime a, TDateTime b);
// x lies between the two bounds, both included, whichever bound is larger.
bool IsValueBetween(TDateTime dtBound1, TDateTime dtBound2, TDateTime x);

// Tests on the weekday record of an instant.
bool IsWeekEnd(const TOptionsData &Options, TDateTime dtValue);
bool IsTimeInWorkHour(const TOptionsData &Options, TDateTime dtValue);
// The working length of the instant's weekday when it is a work day, else 0.
TDateTime GetWorkHoursForDate(const TOptionsData &Options, TDateTime dtValue);
// The work start of the instant's weekday.
TDateTime GetWorkDayStartTime(const TOptionsData &Options, TDateTime dtValue);

// Working time on one day from a time of day x (fractions of a day), forward
// (what is left after x) or backward (what lay before x). On a same-day span
// [dtSpanA, dtSpanB] (earlier, later time of day) the day's working hours are
// first narrowed to the span. Never negative.
TDateTime GetRemainingWorkTime(const TWorkdayData &Day, TDateTime x, bool bForward,
                               bool bSameDay = false, TDateTime dtSpanA = 0, TDateTime dtSpanB = 0);

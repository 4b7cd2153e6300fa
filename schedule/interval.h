#pragma once
// Interval breakdown between two instants (calendar parts, totals, working time).

#include "core/intervalrecord.h"

// Fills the record from the two instants; false after an error, with the fields
// filled so far. The working-time fields come last, from the working-time module.
bool GetDateTimeInterval(TIntervalRecord &ir, TDateTime dtFrom, TDateTime dtTo);
// Whether an instant lies in the range the calendar can express (years 1 to
// 9999): the breakdown and the working time refuse anything else.
bool IsIntervalInstant(TDateTime dt);
// Calendar parts and totals to 0, sAMPM to two blanks; working time untouched.
void ResetDateTimeInterval(TIntervalRecord &ir);
// Days of a month; February of every year divisible by 4 has 29; month 0 is December.
int GetDayCount(int iYear, int iMonth);
// iMonthFull of the breakdown between the two instants (whole months, counted
// by the calendar decomposition), without the totals and the working time.
int GetMonthFull(TDateTime dtFrom, TDateTime dtTo);

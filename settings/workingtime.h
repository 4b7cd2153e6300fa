#pragma once
// Working days and hours between two instants, after the working week and the
// holiday calendar of the options.

#include "schedule/intervalrecord.h"

// Fills the working-time fields of the record (and its cache) for the two instants.
void GetDateTimeFull_WorkDays(TIntervalRecord &ir, TDateTime dtFrom, TDateTime dtTo);

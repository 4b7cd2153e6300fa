#pragma once
// The adjustment of the computer clock: server time minus computer time, in
// days (positive when the computer is behind), how it is shown, and the time
// each way of applying it sets.

#include "core/datetime.h"

#include <QString>

namespace qvtime {

// How a measured adjustment is applied.
enum class TApplyMode : int {
  None = 0,        // only shown
  All = 1,         // "Apply as proposed": the clock becomes now + adjustment
  MinSecOnly = 2,  // "Apply minutes and seconds ONLY": the hour stays
};

// The apply mode of the automatic synchronisation's options.
TApplyMode AutoApplyMode(bool bAutoApply, bool bApplyMinSecOnly);

// The adjustment's size in whole seconds: its absolute value rounded to whole
// milliseconds, then cut to whole seconds.
qint64 WholeSeconds(TDateTime dtAdjustment);
// Whether "Apply now" is offered: at least one whole second either way.
bool IsWorthApplying(TDateTime dtAdjustment);

// "-" when negative (and not 0 in whole seconds), the whole days with their
// word when there are any, then hours, minutes and seconds, two digits each,
// joined by the time separator: "-1 day 02:03:04", "00:00:07".
QString FormatAdjustment(TDateTime dtAdjustment, const QString &sTimeSeparator,
                         const QString &sDay, const QString &sDays);

// The local time that applying sets when the computer clock shows dtNow:
// now + adjustment; with MinSecOnly, the date and hour of now with the
// minutes, seconds and milliseconds of now + adjustment.
TDateTime ApplyTarget(TApplyMode Mode, TDateTime dtNow, TDateTime dtAdjustment);

// A span of days in microseconds, rounded.
qint64 DaysToUSecs(TDateTime dtDays);

} // namespace qvtime

#pragma once
// New and full moon near an instant, in local time: the mean-phase series with
// the new and full moon corrections of Meeus's formulae for calculators.

#include "core/datetime.h"

// One new-moon instant and the full-moon instant that follows it, for the
// lunation nearest dtNow, in local time. On failure the outputs stay untouched
// and false is returned.
bool GetNewFullMoon(TDateTime dtNow, TDateTime &dtNewMoon, TDateTime &dtFullMoon);

namespace moon {
// x reduced to [0, 360).
double FNV(double x);
// The phase instant of lunation k (k + 0.5 for the full moon), T in centuries,
// as a serial in universal time.
double LOCAL(double k, double T);
// Calendar year of an instant.
int GETYEAR(TDateTime x);
} // namespace moon

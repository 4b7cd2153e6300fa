#pragma once
// When a rule's tick next matters. The tick of a rule (TReminderAbstract::
// Execute) decides from its next run, its snooze and the instant of the tick;
// between two changes of the rule that decision can only turn at a few
// instants, so a rule needs no tick in the seconds between them:
// - its next run, in the first whole second within the precision of it, and
//   not before the run's own instant (a run at 09:00:00.7 is decided in the
//   second 09:00:01, one at 09:00:00.2 in the second 09:00:00 at 0.2 s);
// - a run that a tick met within the precision or missed, on the following
//   second (the catch-up of a missed run);
// - its snooze, in the same way.
// A rule counted from the user's log-on or last input recomputes its next run
// on every tick, but only ever later (new input moves it on), so the next run
// computed at the last tick is the earliest it can fire; a log-on moves every
// such rule and wakes the objects. A tick that has not been run yet (a rule
// just loaded) is due at once.

#include "core/datetime.h"

class TReminderAbstract;
class TReminderEngine;

// The earliest instant after dtLastTick (the last tick, in whole seconds) at
// which the rule's tick may decide differently; dtLastTick itself when the
// first tick is still to come; qv::NeverDue when nothing can happen until the
// rule changes.
TDateTime NextRuleDecision(const TReminderEngine &Rule, TDateTime dtLastTick);

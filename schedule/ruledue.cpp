#include "schedule/ruledue.h"

#include "schedule/reminderengine.h"

#include <algorithm>
#include <cmath>

namespace {

// The first whole second whose tick decides within the precision of dtAt
// (|second - dtAt| < precision), and the instant in that second at which the
// tick is due: not before dtAt itself, so that nothing fires early.
TDateTime DecisionInstant(TDateTime dtAt, TDateTime dtPrecision) {
  const double atMs = std::round(dtAt * 86400000.0);
  const double precMs = std::round(dtPrecision * 86400000.0);
  const double second = (std::floor((atMs - precMs) / 1000.0) + 1.0) * 1000.0;
  return std::max(second / 86400000.0, dtAt);
}

} // namespace

TDateTime NextRuleDecision(const TReminderEngine &Rule, TDateTime dtLastTick) {
  if (Rule.bFirstExecute)
    return dtLastTick;
  if (!Rule.bObjectActive)
    return qv::NeverDue;
  const TDateTime prec = Rule.dtReminderPrecision;
  // An instant that the last tick has not yet passed is due then; one that it
  // met within the precision (or a run it missed) once more on the next
  // second; an older one never.
  const auto decisionAround = [&](TDateTime dtAt, TDateTime dtLateUntil) {
    if (dtAt - prec > dtLastTick)
      return DecisionInstant(dtAt, prec);
    if (dtLateUntil >= dtLastTick)
      return dtLastTick + qv::OneSecond;
    return qv::NeverDue;
  };
  TDateTime due = qv::NeverDue;
  if (Rule.dtNextRun > 0)
    due = decisionAround(Rule.dtNextRun, Rule.dtNextRun + prec);
  if (Rule.dtRemindIn != 0)
    due = std::min(due, decisionAround(Rule.dtRemindIn, Rule.dtRemindIn + prec));
  return due;
}

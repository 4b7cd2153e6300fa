#include "schedule/ruledue.h"

#include "schedule/reminderengine.h"

#include <algorithm>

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
      return dtAt - prec;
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

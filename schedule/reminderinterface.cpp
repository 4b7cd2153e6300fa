/*
 * Turns a reminder rule's fields into localized text and decides which start events suit its
 * period. Unit words and the inflected "every" come from translation resource numbers through
 * UnitWords. ReminderTypeToString builds the base sentence. ReminderRulesToString then appends the
 * remind-before, repeat-after and time-bound parts, each only when its flag is on. Exceptions
 * thrown while building text are logged rather than passed on, so the caller may get an empty or
 * partial string. IsStartEventAllowed accepts a periodic start event only when the rule's period
 * fits inside one cycle of that event, and GetMinStartEventAllowed returns the shortest cycle that
 * passes.
 */
#include "schedule/reminderinterface.h"

#include "core/log.h"
#include "core/resourcestrings.h"

#include <QLocale>
#include <exception>

namespace {

// Logs "TReminderInterface.<method>: <what>" at level 0 without showing a message to the user.
void LogFailure(const char *sMethod, const std::exception &e) {
  AddToLog(QStringLiteral("TReminderInterface.") + QLatin1String(sMethod) + QStringLiteral(": ") +
               QString::fromUtf8(e.what()),
           ltLevel0, ltDontShowMessage);
}

// Long weekday name; 1 = Sunday ... 7 = Saturday.
QString WeekdayName(int iDOW) {
  // The locale counts 1 = Monday ... 7 = Sunday.
  return QLocale::system().dayName((iDOW + 5) % 7 + 1, QLocale::LongFormat);
}

// Translation numbers of the unit words (singular, plural, plural-form id)
// and of the inflected "every" for each rule kind that repeats.
struct TUnitWords {
  int iSingular, iPlural, iPluralID, iEveryID;
};

// Any kind not listed, such as rtOnce or rtMoon, falls to the hour words. Seconds carry 0 for both
// the plural id and the "every" id.
TUnitWords UnitWords(TReminderType Unit) {
  switch (Unit) {
  case rtYear: return {rsYear, rsYears, 10063, 10061};
  case rtMonth: return {rsMonth, rsMonths, 10053, 10051};
  case rtWeek: return {rsWeek, rsWeeks, 10043, 10041};
  case rtDay: return {rsDay, rsDays, 10033, 10031};
  case rtMinute: return {rsMinute, rsMinutes, 10013, 10011};
  case rtSecond: return {rsSecond, rsSeconds, 0, 0};
  case rtHour:
  default: return {rsHour, rsHours, 10023, 10021};
  }
}

// The repetition word "every" for a count of the given kind.
QString EveryWord(int iCount, TReminderType Unit) {
  return GetTranslationPluralAdd(ResStr(rsEvery), UnitWords(Unit).iEveryID, iCount);
}

// The hour word of the run-within bound (its own plural numbers).
QString RunWithinHourWord(int iCount) {
  return GetTranslationPlural2(ResStr(rsHour), ResStr(rsHours), iCount, 10025, 10024, rsHour);
}

// The engine reads a remind-before or repeat-after unit other than week, day,
// hour or minute as exactly one day, whatever the number; the text says so too.
void EffectiveOffset(TReminderType &Unit, int &iCount) {
  // Example: a remind-before of 3 months is shown as 1 day, matching how the engine will run it.
  if (Unit != rtWeek && Unit != rtDay && Unit != rtHour && Unit != rtMinute) {
    Unit = rtDay;
    iCount = 1;
  }
}

} // namespace

TReminderInterface::TReminderInterface() = default;

QString TReminderInterface::MonthToString(int iMonth) {
  // An out-of-range month becomes January, so the locale is never asked for an invalid month
  // index.
  if (iMonth < 1 || iMonth > 12)
    iMonth = 1;
  return QLocale::system().monthName(iMonth, QLocale::LongFormat);
}

QString TReminderInterface::DOM_DOWToString(int iDOM_DOW) {
  // Example: 2 gives the Monday name followed by the "of month" word. Any value outside 1..7,
  // including 0, gives the plain day-of-month word.
  if (iDOM_DOW >= 1 && iDOM_DOW <= 7)
    return WeekdayName(iDOM_DOW) + u' ' + ResStr(rsOfMonth);
  return ResStr(rsDayOfMonth);
}

QString TReminderInterface::ArDOWToString() const {
  QStringList names;
  // arDOW is read at indexes 1..7, and a day counts only when its entry equals exactly 1. If no
  // day is selected, the result is an empty string.
  for (int i = 1; i <= 7; ++i)
    if (arDOW[i] == 1)
      names << WeekdayName(i);
  return names.join(QStringLiteral(", "));
}

QString TReminderInterface::MoonToString() const {
  switch (mtMoonType) {
  case mtFirstQuarter: return ResStr(rsFirstQuarter);
  case mtFullMoon: return ResStr(rsFullMoon);
  case mtLastQuarter: return ResStr(rsLastQuarter);
  default: return ResStr(rsNewMoon);
  }
}

QString TReminderInterface::StartEventToString() const {
  switch (seStartEventType) {
  // A defined time shows only the time of day, while a defined date-time shows the full date and
  // time.
  case seDefinedTime: return qv::TimeToStr(dtStartEventTime);
  case seDefinedDateTime: return qv::DateTimeToStr(dtStartEventTime);
  case seHourBegin: return ResStr(rsHourBegin);
  case seMidnight: return ResStr(rsMidnight);
  case seWeekBegin: return ResStr(rsWeekBegin);
  case seMonthBegin: return ResStr(rsMonthBegin);
  case seYearBegin: return ResStr(rsYearBegin);
  case seWindowsStart: return ResStr(rsWindowsStart);
  case seUserLogon: return ResStr(rsUserLogon);
  case seLastPCActivity: return ResStr(rsLastActivity);
  }
  // Reached only for a start-event value outside the cases handled above.
  return QString();
}

QString TReminderInterface::TimeIntervalToString(int iCount, TReminderType Unit) {
  const TUnitWords w = UnitWords(Unit);
  return GetTranslationPlural(ResStr(w.iSingular), ResStr(w.iPlural), iCount, w.iPluralID);
}

// The suffix comes from the last digit unless the last two digits fall in 4..20. Examples: 1 gives
// "st", 11 gives "th", 22 gives "nd", 113 gives "th".
QString TReminderInterface::OrdinalToString(int n) {
  const int r100 = n % 100;
  int suffix = rsOrdinalTh;
  if (r100 < 4 || r100 > 20) {
    switch (n % 10) {
    case 1: suffix = rsOrdinalSt; break;
    case 2: suffix = rsOrdinalNd; break;
    case 3: suffix = rsOrdinalRd; break;
    default: break;
    }
  }
  return QString::number(n) + ResStr(suffix);
}

QString TReminderInterface::RemindBeforeToString() const {
  TReminderType unit = rtRemindBeforeType;
  int n = iRemindBeforeTime;
  EffectiveOffset(unit, n);
  // Prints the effective count, and the same count chooses the singular or plural unit word.
  return QString::number(n) + u' ' + TimeIntervalToString(n, unit);
}

QString TReminderInterface::RepeatAfterToString() const {
  TReminderType unit = rtRepeatAfterType;
  int n = iRepeatAfterTime;
  EffectiveOffset(unit, n);
  // Builds text of the form "every 2 hours", with "every" inflected by the same count as the unit
  // word.
  return EveryWord(n, unit) + u' ' + QString::number(n) + u' ' + TimeIntervalToString(n, unit);
}

QString TReminderInterface::TimeBoundToString() const {
  switch (tbTimeBound) {
  // The run-within bound counts whole hours in iRunWithin. The default branch covers tbRunUntil
  // and any other bound, showing the full stop date-time.
  case tbRunWithin:
    return ResStr(rsRunWithin) + u' ' + QString::number(iRunWithin) + u' ' +
           RunWithinHourWord(iRunWithin) + u' ' + ResStr(rsAndStop);
  case tbRunUntilTime:
    return ResStr(rsRunUntil) + u' ' + qv::TimeToStr(dtStopTimeRun) + u' ' + ResStr(rsAndStop);
  default:
    return ResStr(rsRunUntil) + u' ' + qv::DateTimeToStr(dtStopDateTimeRun) + u' ' +
           ResStr(rsAndStop);
  }
}

QString TReminderInterface::ReminderTypeToString() const {
  QString result;
  try {
    const QString N = QString::number(iRepeatEvery);
    const QString U = TimeIntervalToString(iRepeatEvery, rtReminderType);
    const QString T = qv::TimeToStr(dtRunDateTime);
    const QString D = OrdinalToString(iDOM);
    // A translation may inflect "every" by the count: "$every" stands for it.
    auto format = [this](int iNumber) {
      QString f = ResStr(iNumber);
      return f.replace(QStringLiteral("$every"), EveryWord(iRepeatEvery, rtReminderType));
    };
    switch (rtReminderType) {
    case rtOnce:
      // A once rule passes date and time as separate arguments and uses its template as is, with
      // no "$every" substitution.
      result = ResFormat(ResStr(rsRunOnce), {qv::DateToStr(dtRunDateTime), T});
      break;
    case rtYear:
      result = ResFormat(format(rsRunYearly), {N, U, D, MonthToString(iMonth), T});
      break;
    case rtMonth:
      result = ResFormat(format(rsRunMonthly), {N, U, D, DOM_DOWToString(iDOMType), T});
      break;
    case rtWeek:
      result = ResFormat(format(rsRunWeekly), {N, U, ArDOWToString(), T});
      break;
    case rtDay:
      result = ResFormat(format(rsRunDaily), {N, U, T});
      break;
    case rtHour:
      // An hourly rule also shows its minute offset within the hour, with the minute word
      // pluralized by that offset.
      result = ResFormat(format(rsRunHourly), {N, U, QString::number(iMinute),
                                               TimeIntervalToString(iMinute, rtMinute)});
      break;
    case rtMinute:
      result = ResFormat(format(rsRunMinutely), {N, U});
      break;
    case rtMoon:
      // A moon rule shows only its phase, with no count or unit.
      result = ResFormat(ResStr(rsRunMoon), {MoonToString()});
      break;
    default:
      break;
    }
    // Once and moon rules have no start event, so the "starting after" phrase is added only for
    // the periodic kinds.
    if (rtReminderType != rtOnce && rtReminderType != rtMoon)
      result += u' ' + ResFormat(ResStr(rsStartingAfter), {StartEventToString()});
  } catch (const std::exception &e) {
    LogFailure("ReminderTypeToString", e);
  }
  return result;
}

QString TReminderInterface::ReminderRulesToString() const {
  QString result;
  try {
    result = ReminderTypeToString();
    // Parts follow a fixed order (remind-before, repeat-after, time bounds), each opening with two
    // spaces and ending with a period.
    if (bRemindBeforeActive)
      result += QStringLiteral("  ") + ResStr(rsRemindBeforeFor) + u' ' + RemindBeforeToString() +
                u'.';
    if (bRepeatAfterActive)
      result += QStringLiteral("  ") + ResStr(rsRepeatAfter) + u' ' + RepeatAfterToString() + u'.';
    if (bTimeBoundActive)
      result += QStringLiteral("  ") + ResStr(rsTimeBounds) + QStringLiteral(": ") +
                TimeBoundToString() + u'.';
  } catch (const std::exception &e) {
    LogFailure("ReminderRulesToString", e);
  }
  return result;
}

QString TReminderInterface::NextRunToString(TDateTime dtNow) const {
  // A next run earlier than now by more than dtReminderPrecision is reported as never occurring.
  // One inside that window still shows its time.
  if (dtNextRun < dtNow - dtReminderPrecision)
    return ResStr(rsNeverOccurs);
  return qv::DateTimeToStr(dtNextRun);
}

QString TReminderInterface::RunTypeToString(TReminderRunType RunType) {
  switch (RunType) {
  // These labels are fixed English and are not translated. Any run type other than the two named
  // ones reads as "Main Run".
  case rrtRemindBefore: return QStringLiteral("Remind Before");
  case rrtRepeatAfter: return QStringLiteral("Repeat After");
  default: return QStringLiteral("Main Run");
  }
}

void TReminderInterface::UpdateHistory(TDateTime dtNow) {
  try {
    // Line format: "<now>: <last run> - <type>[, out of schedule] (next <next>; main <main
    // main-run>)".
    QString line = qv::DateTimeToStr(dtNow) + QStringLiteral(": ") + qv::DateTimeToStr(dtLastRun) +
                   QStringLiteral(" - ") + RunTypeToString(rrtLastRunType);
    if (isSchedule == isOutOfSchedule)
      line += QStringLiteral(", out of schedule");
    line += QStringLiteral(" (next ") + qv::DateTimeToStr(dtNextRun) + QStringLiteral("; main ") +
            qv::DateTimeToStr(dtNextMainRun) + u')';
    slHistory.append(line);
  } catch (const std::exception &e) {
    LogFailure("UpdateHistory", e);
  }
}

bool TReminderInterface::IsStartEventAllowed(TStartEvent StartEvent) const {
  // Once and moon rules accept every start event. For periodic kinds, a defined date-time and the
  // system events are accepted at any period.
  if (rtReminderType == rtOnce || rtReminderType == rtMoon)
    return true;
  switch (StartEvent) {
  case seDefinedDateTime:
  case seWindowsStart:
  case seUserLogon:
  case seLastPCActivity:
    return true;
  default:
    break;
  }
  // Periodic start events must leave room for at least one period per cycle.
  struct TLimit {
    TReminderType Kind;
    TStartEvent Event;
    qint64 iBelow; // allowed while N < iBelow
  };
  // Example: rtDay with seWeekBegin allows N < 7, so every 6 days passes and every 7 days fails.
  static const TLimit limits[] = {
      {rtMonth, seYearBegin, 12},
      {rtWeek, seMonthBegin, 5}, // 7·N < 31
      {rtWeek, seYearBegin, 52},
      {rtDay, seWeekBegin, 7},
      {rtDay, seMonthBegin, 31},
      {rtDay, seYearBegin, 364},
      {rtHour, seDefinedTime, 24},
      {rtHour, seMidnight, 24},
      {rtHour, seWeekBegin, 168},
      {rtHour, seMonthBegin, 5208},
      {rtHour, seYearBegin, 8736},
      {rtMinute, seHourBegin, 60},
      {rtMinute, seDefinedTime, 1440},
      {rtMinute, seMidnight, 1440},
      {rtMinute, seWeekBegin, 10080},
      {rtMinute, seMonthBegin, 312480},
      {rtMinute, seYearBegin, 524160},
      {rtSecond, seHourBegin, 3600},
      {rtSecond, seDefinedTime, 86400},
      {rtSecond, seMidnight, 86400},
      {rtSecond, seWeekBegin, 604800},
      {rtSecond, seMonthBegin, 18748800},
      {rtSecond, seYearBegin, 31449600},
  };
  for (const TLimit &l : limits)
    if (l.Kind == rtReminderType && l.Event == StartEvent)
      return iRepeatEvery < l.iBelow;
  // Reached for pairs missing from the table, such as any rtYear rule with a periodic event or
  // rtMonth with seMonthBegin, and rejects them.
  return false;
}

bool TReminderInterface::IsStartEventCorrect() const {
  return IsStartEventAllowed(seStartEventType);
}

TStartEvent TReminderInterface::GetMinStartEventAllowed() const {
  // Events are tried in order of growing cycle length, so the first accepted one is the shortest.
  // The fallback seDefinedDateTime is always accepted by IsStartEventAllowed.
  for (TStartEvent e : {seHourBegin, seMidnight, seWeekBegin, seMonthBegin, seYearBegin})
    if (IsStartEventAllowed(e))
      return e;
  return seDefinedDateTime;
}

TDateTime TReminderInterface::GetMaxTimeForStartEventDefinedTime() const {
  switch (rtReminderType) {
  // Returns the latest defined start time, as a fraction of a day, that still leaves one period
  // before midnight. Example: every 3 hours gives (24 - 3) / 24 = 0.875, which is 21:00; every 90
  // minutes gives 22.5 / 24, which is 22:30.
  case rtHour: return (24.0 - iRepeatEvery) / 24.0;
  case rtMinute: return (24.0 - iRepeatEvery / 60.0) / 24.0;
  case rtSecond: return (24.0 - iRepeatEvery / 3600.0) / 24.0;
  // For kinds other than hour, minute and second the result is 0.
  default: return 0;
  }
}

/*
 * Runs a schedule rule's once-per-second decision on top of a next-run computation that derived
 * classes supply. Execute computes the next run on the first tick, then asks in order whether a
 * snooze is due (IsTimeToRemindIn) and whether the run is due (IsTimeToRunReminder). After a run
 * it records the run, computes the following one, refreshes the interval breakdown, updates
 * history and saves the guard instant. The shared state is dtNextRun, rrtNextRunType, the last-run
 * fields and isSchedule. The history and saving hooks do nothing here.
 */
#include "schedule/reminderabstract.h"

#include "core/log.h"
#include "schedule/interval.h"

#include <cmath>
#include <exception>

namespace {

QString Quoted(TDateTime v) { return u'"' + qv::DateTimeToStr(v) + u'"'; }

// One line of the run decision: which case decided, the instants it looked at
// and why.
void LogDecision(int iCase, TDateTime dtNow, TDateTime dtLast, TDateTime dtNext,
                 const char *sReason) {
  QV_LOG(ltLevel4, ltDontShowMessage,
         QStringLiteral("IsTimeToRunReminder") + QString::number(iCase) +
             QStringLiteral(": now=") + Quoted(dtNow) + QStringLiteral(" last run=") +
             Quoted(dtLast) + QStringLiteral(" next run=") + Quoted(dtNext) +
             QStringLiteral(" - ") + QLatin1String(sReason));
}

// dtValue with the milliseconds dropped.
TDateTime WholeSeconds(TDateTime dtValue) {
  // Dropping the milliseconds means a tick a fraction of a second into a second compares like the
  // whole second.
  int y, m, d, h, n, s, z;
  qv::DecodeDateTime(dtValue, y, m, d, h, n, s, z);
  return qv::EncodeDateTime(y, m, d, h, n, s);
}

} // namespace

TReminderAbstract::TReminderAbstract() {
  // Two instants within half a second of each other count as the same second.
  dtReminderPrecision = 0.5 * qv::OneSecond;
  isSchedule = isOnSchedule;
  isScheduleLast = isOnSchedule;
  bFirstExecute = true;
  SetDefault();
}

void TReminderAbstract::SetDefault() {
  dtNextMainRun = 0;
  dtLastRun = 0;
  dtLastMainRun = 0;
  dtNextRun = 0;
  dtStartRun = 0;
  dtLastEdited = 0;
  rrtLastRunType = rrtMain;
  rrtNextRunType = rrtMain;
  iRunCount = 0;
}

void TReminderAbstract::IncreaseRunCount() { ++iRunCount; }

bool TReminderAbstract::CheckLastEdited(TDateTime dtValue) const { return dtValue > dtLastEdited; }

bool TReminderAbstract::TimeInPrecision(TDateTime a, TDateTime b) const {
  return std::fabs(a - b) < dtReminderPrecision;
}

TDateTime TReminderAbstract::GetLastTimeRun(TDateTime &dtLastMainRunOut, TDateTime dtNow) const {
  dtLastMainRunOut = dtLastMainRun;
  if (dtLastMainRunOut > dtNow && !TimeInPrecision(dtLastMainRunOut, dtNow))
    dtLastMainRunOut = 0;
  // Example: last run 10:00:05, now 10:00:00; the run lies ahead by more than the precision, so it
  // is taken as no last run.
  if (dtLastRun > dtNow && !TimeInPrecision(dtLastRun, dtNow))
    return 0;
  return dtLastRun;
}

bool TReminderAbstract::IsTimeToRemindIn(TDateTime) { return false; }

void TReminderAbstract::UpdateHistory(TDateTime) {}
void TReminderAbstract::SaveLastRun() {}
void TReminderAbstract::SaveLastEdited(TDateTime) {}

// dtLastRun and its kind are updated on every run. An out-of-schedule run skips both the last main
// run and SaveLastRun.
void TReminderAbstract::SetLastRunTimeType(TReminderRunType RunType, TDateTime dtValue) {
  dtLastRun = dtValue;
  rrtLastRunType = RunType;
  // A catch-up run is remembered for this session only.
  if (isSchedule == isOutOfSchedule)
    return;
  if (RunType == rrtMain)
    dtLastMainRun = dtValue;
  SaveLastRun();
}

// The cases are tried in order and the first match decides. isScheduleLast keeps the state of the
// previous decision, so case 1 does not suppress a run that follows a catch-up.
bool TReminderAbstract::IsTimeToRunReminder(TDateTime dtNow) {
  isScheduleLast = isSchedule;
  TDateTime dtMain;
  const TDateTime dtLast = GetLastTimeRun(dtMain, dtNow);

  // A next run of 0 or -1 means there is none.
  if (dtNextRun <= 0)
    return false;
  if (isScheduleLast != isOutOfSchedule && dtLast != 0 && TimeInPrecision(dtNextRun, dtLast)) {
    LogDecision(1, dtNow, dtLast, dtNextRun, "was already run, do not execute");
    return false;
  }
  if (TimeInPrecision(dtNextRun, dtNow)) {
    isSchedule = isOnSchedule;
    LogDecision(2, dtNow, dtLast, dtNextRun, "regular time to execute");
    return true;
  }
  if (rrtNextRunType == rrtRemindBefore && dtNextRun + dtReminderPrecision < dtNow) {
    isSchedule = isOutOfSchedule;
    LogDecision(3, dtNow, dtLast, dtNextRun, "missed remind before, time to execute");
    return true;
  }
  // A missed main run stays on schedule, so SetLastRunTimeType stores it as the last main run.
  if (rrtNextRunType == rrtMain && dtNextRun + dtReminderPrecision < dtNow) {
    isSchedule = isOnSchedule;
    LogDecision(4, dtNow, dtLast, dtNextRun, "missed once, time to execute");
    return true;
  }
  // An occurrence missed since the last run or the last edit, and earlier than the planned next
  // run, is run as a main run. Because it is out of schedule, it does not become the stored last
  // main run.
  if (dtNextAfterLastRunRecommended != 0 && dtNextAfterLastRunRecommended < dtNextRun &&
      !TimeInPrecision(dtNextAfterLastRunRecommended, dtNextRun) &&
      dtNextAfterLastRunRecommended > dtLastEdited) {
    isSchedule = isOutOfSchedule;
    rrtNextRunType = rrtMain;
    LogDecision(5, dtNow, dtLast, dtNextRun, "missed periodical type, time to execute");
    return true;
  }
  // A repetition whose second no tick met (the computer slept, or the timer
  // skipped a second) is caught up like a missed remind-before; otherwise the
  // rule would wait for it forever and never run again.
  if (rrtNextRunType == rrtRepeatAfter && dtNextRun + dtReminderPrecision < dtNow) {
    isSchedule = isOutOfSchedule;
    LogDecision(6, dtNow, dtLast, dtNextRun, "missed repeat after, time to execute");
    return true;
  }
  return false;
}

// The same fault is logged only once. An empty fault clears it without logging, so the fault is
// logged again only after it has cleared or changed.
void TReminderAbstract::ReportFault(const QString &sFault) {
  if (sFault == sLastFault)
    return;
  sLastFault = sFault;
  if (!sFault.isEmpty())
    AddToLog(QStringLiteral("TReminderAbstract.Execute: rule ") + QString::number(iObjectID) +
                 QStringLiteral(": ") + sFault,
             ltLevel0, ltDontShowMessage);
}

void TReminderAbstract::RefreshInterval(TDateTime dtNow) {
  if (!IsIntervalInstant(dtNextMainRun)) {
    ReportFault(QStringLiteral("the next run '") + QString::number(dtNextMainRun) +
                QStringLiteral("' is not a valid date-time value"));
    ResetDateTimeInterval(irDateTimeInterval);
    return;
  }
  ReportFault(QString());
  GetDateTimeInterval(irDateTimeInterval, dtNow, dtNextMainRun);
}

TOpResult TReminderAbstract::Execute(TDateTime dtValue) {
  try {
    const TDateTime dtNow = WholeSeconds(dtValue);
    auto logExecute = [&](const char *sPrefix, const char *sNext) {
      QV_LOG(ltLevel3, ltDontShowMessage,
             QLatin1String(sPrefix) + u'"' + qv::DateTimeToStr(dtNow) + QStringLiteral("\" ") +
                 QLatin1String(sNext) + u'"' + qv::DateTimeToStr(dtNextRun) + u'(' +
                 QString::number(int(rrtNextRunType)) + QStringLiteral(")\" last run=") +
                 qv::DateTimeToStr(dtLastRun));
    };

    // The first tick passes -1, so the computation reads the rule's own last runs.
    if (bFirstExecute) {
      bFirstExecute = false;
      dtNextRun = GetNextTimeRun(rrtNextRunType, dtNextMainRun, dtNow, -1, -1);
      logExecute("Execute1: now=", "next run=");
    }
    // An inactive rule still has its next run computed on the first tick, but nothing is checked
    // or run.
    if (!bObjectActive)
      return TOpResult::Nothing;

    RefreshInterval(dtNow);

    // A due snooze wins; on that tick the run decision is skipped.
    if (IsTimeToRemindIn(dtNow)) {
      UpdateHistory(dtNow);
      return TOpResult::Done;
    }
    if (IsTimeToRunReminder(dtNow)) {
      IncreaseRunCount();
      // The run is recorded at the planned instant and kind, not at now. dtCaughtUpTo is set
      // before recomputing because GetNextAfterLastRunRecommended reads both values.
      SetLastRunTimeType(rrtNextRunType, dtNextRun);
      dtCaughtUpTo = dtNow;
      dtNextRun = GetNextTimeRun(rrtNextRunType, dtNextMainRun, dtNow, -1, -1);
      logExecute("Execute2: now=", "next run= ");
      // Refreshed again because the recomputation moved dtNextMainRun.
      RefreshInterval(dtNow);
      UpdateHistory(dtNow);
      SaveLastEdited(dtNow);
      return TOpResult::Done;
    }
    return TOpResult::Nothing;
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("TReminderAbstract.Execute: ") + QString::fromUtf8(e.what()), ltLevel0,
             ltDontShowMessage);
    // Any exception in the tick turns into Failed after being logged.
    return TOpResult::Failed;
  }
}

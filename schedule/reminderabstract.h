#pragma once
// Run state of a schedule rule and the once-per-second tick that decides whether
// the rule is due.

#include "core/intervalrecord.h"
#include "core/opresult.h"
#include "schedule/objectabstract.h"
#include "schedule/scheduletypes.h"

class TReminderAbstract : public TObjectAbstract {
public:
  TReminderAbstract();
  ~TReminderAbstract() override = default;

  // --- virtual slots, in order ---
  virtual bool IsTimeToRemindIn(TDateTime dtNow);
  virtual bool IsTimeToRunReminder(TDateTime dtNow);
  virtual bool TimeInPrecision(TDateTime a, TDateTime b) const;
  virtual void SetLastRunTimeType(TReminderRunType RunType, TDateTime dtValue);
  virtual void UpdateHistory(TDateTime dtNow);
  // The next run (or -1 when there is none); RunType gets its kind and
  // dtNextMainRunOut the next main occurrence. dtLastRunIn/dtLastMainRunIn of -1
  // mean: take the object's own values.
  virtual TDateTime GetNextTimeRun(TReminderRunType &RunType, TDateTime &dtNextMainRunOut,
                                   TDateTime dtNow, TDateTime dtLastRunIn = -1,
                                   TDateTime dtLastMainRunIn = -1) = 0;
  virtual void SaveLastRun();
  // Persists dtValue as the guard instant; does not change dtLastEdited.
  virtual void SaveLastEdited(TDateTime dtValue);
  // The tick, once per second with the current time: Done when something is
  // due (snooze or run), Nothing otherwise, Failed after a failure.
  virtual TOpResult Execute(TDateTime dtValue);

  // --- non-virtual ---
  // Run state to "never run": next/last runs, start run and guard instant 0,
  // run kinds rrtMain, run count 0.
  void SetDefault();
  void IncreaseRunCount();
  // dtLastRun (and dtLastMainRun into dtLastMainRunOut), each taken as 0 when
  // it lies after dtNow beyond the precision (the clock was set back).
  TDateTime GetLastTimeRun(TDateTime &dtLastMainRunOut, TDateTime dtNow) const;
  // dtValue > dtLastEdited.
  bool CheckLastEdited(TDateTime dtValue) const;

  // --- run state ---
  TDateTime dtReminderPrecision = 0.5 / 86400.0;
  TScheduleState isSchedule = isOnSchedule;
  TScheduleState isScheduleLast = isOnSchedule;
  qint32 iRunCount = 0;

  bool bFirstExecute = true;
  TDateTime dtNextMainRun = 0;
  TIntervalRecord irDateTimeInterval;
  TDateTime dtStartRun = 0;
  TDateTime dtLastRun = 0;
  TDateTime dtNextAfterLastRunRecommended = 0;
  TReminderRunType rrtLastRunType = rrtMain;
  TDateTime dtLastMainRun = 0;
  TDateTime dtNextRun = 0;
  TReminderRunType rrtNextRunType = rrtMain;
  TDateTime dtLastEdited = 0;
  // The tick at which the rule last ran, for this session only: a run catches
  // up every occurrence missed up to that tick, so the missed-occurrence
  // search starts from here at the earliest.
  TDateTime dtCaughtUpTo = 0;

protected:
  // Refreshes irDateTimeInterval up to the next main run. A next run the
  // breakdown cannot take (a stored value out of range) is a lasting fault of
  // this rule: it is logged once, and again only when the fault changes.
  void RefreshInterval(TDateTime dtNow);

private:
  QString sLastFault; // the lasting fault logged last; empty while there is none
  void ReportFault(const QString &sFault);
};

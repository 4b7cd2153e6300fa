#pragma once
// The schedule record of one rule and the computation of its next run.

#include "schedule/reminderabstract.h"

class TReminderEngine : public TReminderAbstract {
public:
  TReminderEngine();
  ~TReminderEngine() override = default;

  // A pending snooze (dtRemindIn) within precision of dtNow is due and cleared.
  bool IsTimeToRemindIn(TDateTime dtNow) override;
  // The next run of any kind after dtNow that the time bounds and the guard
  // instant accept, or -1. RunType gets its kind, dtNextMainRunOut the main
  // occurrence it belongs to. Also refreshes dtNextAfterLastRunRecommended.
  TDateTime GetNextTimeRun(TReminderRunType &RunType, TDateTime &dtNextMainRunOut, TDateTime dtNow,
                           TDateTime dtLastRunIn = -1, TDateTime dtLastMainRunIn = -1) override;
  // The tick; rules counted from user log-on or the last input refresh their
  // next run on every tick first.
  TOpResult Execute(TDateTime dtValue) override;

  // The current start event E; dtStartEventTimeNext gets the next one (E1) and
  // dtStartEventTimeNext1 the one after (E2); "far future" when there is none.
  TDateTime GetStartEventTime(TDateTime dtNow, TDateTime &dtStartEventTimeNext,
                              TDateTime &dtStartEventTimeNext1);
  // Days to whole seconds, rounded half to even, as an unsigned 32-bit number.
  static quint32 DateTimeToSeconds(TDateTime dtValue);
  void ClearArrayDOW();
  // Rule fields to their defaults (clears arDOW, then selects Sunday only).
  // The run state is left alone (TReminderAbstract::SetDefault resets it).
  void SetDefault();

  // --- parts of the next-run computation ---
  // Next run ignoring the time bounds (main, remind-before or repeat-after).
  TDateTime GetNextTimeRunWithoutTimeBound(TReminderRunType &RunType, TDateTime &dtMainOut,
                                           TDateTime dtNow, TDateTime dtLastRunIn,
                                           TDateTime dtLastMainRunIn);
  // The window (lo, hi) of the time bound around t; -1 means open.
  void GetNextTimeBound(TDateTime t, TDateTime &dtLow, TDateTime &dtHigh);
  // Applies remind-before and repeat-after to the main occurrence.
  TDateTime CheckRBRA(TReminderRunType &RunType, TDateTime dtNow, TDateTime dtMain,
                      TDateTime dtLastRunIn, TDateTime dtLastMainRunIn);
  // The next main occurrence of a periodic rule (the last run when there is none).
  TDateTime GetNextRepeatTimeRun(TDateTime dtNow);
  TDateTime GetNextRepeatTimeRun_Week(TDateTime dtNow, TDateTime dtStart, TDateTime dtStartNext);
  TDateTime GetNextRepeatTimeRun_Month(TDateTime dtNow, TDateTime dtStart, TDateTime dtStartNext);
  // The earliest occurrence after the last run (or guard instant) that lies in
  // the past and inside the time bound; 0 when there is none.
  TDateTime GetNextAfterLastRunRecommended(TDateTime dtNow);

  // --- candidates: each answers the instant when it is after dtNow, else -1 ---
  TDateTime GetTOD(TDateTime dtNow, TDateTime dtBase) const;
  TDateTime GetMinute(TDateTime dtNow, TDateTime dtBase) const;
  TDateTime GetDOW_TOD(TDateTime dtNow, TDateTime dtWeekStart) const;
  TDateTime GetDOM_TOD(TDateTime dtNow, TDateTime dtBase) const;
  TDateTime GetMOY_DOM_TOD(TDateTime dtNow, TDateTime dtYearStart) const;
  // Repairs one second of drift of repeated additions against a start on a whole minute.
  static TDateTime RoundTime(TDateTime dtValue, TDateTime dtStart);

  // --- calendar and unit helpers ---
  // Day 1 of the month n months after x's month, at x's time of day.
  static TDateTime DateTimePlusMonth(qint64 n, TDateTime x);
  static int DayOfMonth(TDateTime x);
  static int MonthOfYear(TDateTime x);
  static int GetYear(TDateTime x);
  TDateTime RemindBeforeToDateTime() const;
  TDateTime RepeatAfterToDateTime() const;
  // The period of the rule kind.
  TDateTime RepeatEveryToDateTime() const;
  // Whether the period is longer than dtOffset (always for once rules).
  bool RepeatEveryToDateTime(TDateTime dtOffset) const;

  // --- the schedule record ---
  TDateTime dtRunDateTime = 0;
  qint32 iRepeatEvery = 1;
  TReminderType rtReminderType = rtOnce;
  TStartEvent seStartEventType = seDefinedDateTime;
  TDateTime dtStartEventTime = 0;
  qint32 iMinute = 0;
  TArray_DOW arDOW;
  qint32 iDOM = 1;
  qint32 iDOMType = 0;
  qint32 iMonth = 1;
  TMoonType mtMoonType = mtNewMoon;
  TReminderType rtRemindBeforeType = rtHour;
  bool bRemindBeforeActive = false;
  qint32 iRemindBeforeTime = 1;
  TReminderType rtRepeatAfterType = rtHour;
  bool bRepeatAfterActive = false;
  qint32 iRepeatAfterTime = 1;
  TDateTime dtRemindIn = 0;
  bool bTimeBoundActive = false;
  TTimeBound tbTimeBound = tbRunUntil;
  TDateTime dtStopDateTimeRun = 0;
  TDateTime dtStopTimeRun = 0;
  qint32 iStopCount = 100;
  qint32 iRunWithin = 1;

  // Called inside the long next-run loop so that the user interface can process
  // pending events; empty in the model and in tests.
  static void (*ProcessEventsHook)();

private:
  bool After(TDateTime a, TDateTime b) const;
  bool OutOfCycle(TDateTime dtCandidate, TDateTime dtStart, TDateTime dtStartNext) const;
  bool AdjustToCycle(TDateTime &dtCandidate, TDateTime dtPeriod, TDateTime dtStartNext);
};

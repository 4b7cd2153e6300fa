#pragma once
// The schedule record of one rule and the computation of its next run.

#include "schedule/reminderabstract.h"

class TReminderEngine : public TReminderAbstract {
public:
  TReminderEngine();
  ~TReminderEngine() override = default;

  bool IsTimeToRemindIn(TDateTime dtNow) override;
  TDateTime GetNextTimeRun(TReminderRunType &RunType, TDateTime &dtNextMainRunOut, TDateTime dtNow,
                           TDateTime dtLastRunIn = -1, TDateTime dtLastMainRunIn = -1) override;
  int Execute(TDateTime dtValue) override;

  TDateTime GetStartEventTime(TDateTime dtNow, TDateTime &dtStartEventTimeNext,
                              TDateTime &dtStartEventTimeNext1);
  static quint32 DateTimeToSeconds(TDateTime dtValue);
  void ClearArrayDOW();
  // Rule fields to their defaults (clears arDOW, then selects Sunday only).
  void SetDefault();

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
};

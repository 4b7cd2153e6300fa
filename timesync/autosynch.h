#pragma once
// When the automatic synchronisation is due: a bare schedule engine with a
// periodic rule (every N hours at half past the hour, or every N days at
// 00:30, both counted from midnight of the date-time epoch), asked on every
// tick, and the stored moment of the last automatic run ("qv.ini", section
// "auto_synch", key "LastRun"), so that the rhythm survives a restart: a
// check that fell while the program was not running is made once at the
// first tick.

#include "core/datetime.h"
#include "core/opresult.h"
#include "schedule/reminderengine.h"

#include <QString>
#include <memory>

class TCustomIniFile;

class TAutoSynchSchedule {
public:
  // Sets the rule (iSyncheveryType 0 hours, otherwise days; a period below 1
  // counts as 1), takes dtLastRun as the last run and computes the next run
  // after dtNow.
  void Init(int iSynchEvery, int iSyncheveryType, TDateTime dtLastRun, TDateTime dtNow);
  void DeInit();
  bool IsInited() const { return bool(Engine); }
  // Done when a check is due at dtNow, Nothing when not, Failed after a
  // failure (and without an initialised rule).
  TOpResult Tick(TDateTime dtNow);
  // The next check (0 without a rule).
  TDateTime NextRun() const;
  const TReminderEngine *ReminderEngine() const { return Engine.get(); }

  static TDateTime LoadLastRun(const TCustomIniFile &Ini);
  static bool SaveLastRun(TCustomIniFile &Ini, TDateTime dtValue);
  static const QString sSection;  // "auto_synch"
  static const QString sLastRun;  // "LastRun"

private:
  std::unique_ptr<TReminderEngine> Engine;
};

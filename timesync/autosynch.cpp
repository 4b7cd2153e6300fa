#include "timesync/autosynch.h"

#include "core/inifile.h"
#include "core/log.h"

#include <algorithm>
#include <exception>

const QString TAutoSynchSchedule::sSection = QStringLiteral("auto_synch");
const QString TAutoSynchSchedule::sLastRun = QStringLiteral("LastRun");

void TAutoSynchSchedule::Init(int iSynchEvery, int iSyncheveryType, TDateTime dtLastRun,
                              TDateTime dtNow) {
  try {
    if (!Engine)
      Engine = std::make_unique<TReminderEngine>();
    TReminderEngine &e = *Engine;
    e.SetDefault();
    e.TReminderAbstract::SetDefault();
    e.bObjectActive = true;
    e.iRepeatEvery = std::max(1, iSynchEvery);
    // Counted from the epoch, so that the repetitions are aligned to midnight.
    e.seStartEventType = seDefinedDateTime;
    e.dtStartEventTime = 0;
    e.dtRunDateTime = 0;
    e.dtLastRun = dtLastRun;
    if (iSyncheveryType == 0) {
      e.rtReminderType = rtHour;
      e.iMinute = 30;
    } else {
      // Every N days at 00:30. No remind-before run: one day before every
      // check it would add a second one, so that any period of days became
      // daily checks. A check missed while the computer was off (or the
      // program was not running) is caught up by the engine at the next tick.
      e.rtReminderType = rtDay;
      e.dtRunDateTime = 30 * qv::OneMinute;
    }
    // A schedule that never ran starts now: its first check is the next one
    // of the rule, not a catch-up of every earlier one.
    e.dtLastEdited = dtLastRun > 0 ? 0 : dtNow;
    e.dtNextRun = e.GetNextTimeRun(e.rrtNextRunType, e.dtNextMainRun, dtNow);
    e.bFirstExecute = false;
    QV_LOG(ltLevel3, ltDontShowMessage,
           QStringLiteral("TAutoSynchSchedule.Init: every ") + QString::number(e.iRepeatEvery) +
               (iSyncheveryType == 0 ? QStringLiteral(" hour(s)") : QStringLiteral(" day(s)")) +
               QStringLiteral(", last run ") + qv::DateTimeToStr(dtLastRun) +
               QStringLiteral(", next run ") + qv::DateTimeToStr(e.dtNextRun));
  } catch (const std::exception &ex) {
    AddToLog(QStringLiteral("TAutoSynchSchedule.Init: ") + QString::fromUtf8(ex.what()),
             ltLevel0, ltDontShowMessage);
  }
}

void TAutoSynchSchedule::DeInit() { Engine.reset(); }

TOpResult TAutoSynchSchedule::Tick(TDateTime dtNow) {
  if (!Engine)
    return TOpResult::Failed;
  return Engine->Execute(dtNow);
}

TDateTime TAutoSynchSchedule::NextRun() const { return Engine ? Engine->dtNextRun : 0; }

TDateTime TAutoSynchSchedule::LoadLastRun(const TCustomIniFile &Ini) {
  // Anything that is not a date-time of years 1900 to 9999 counts as "never".
  const TDateTime v = Ini.ReadFloat(sSection, sLastRun, 0);
  return v > 0 && v < 2958466.0 ? v : 0;
}

bool TAutoSynchSchedule::SaveLastRun(TCustomIniFile &Ini, TDateTime dtValue) {
  return Ini.WriteFloat(sSection, sLastRun, dtValue);
}

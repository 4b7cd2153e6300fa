/*
 * Runs the automatic time check through one instance kept in gAuto. Its timer calls Tick every
 * interval. Tick asks the schedule whether a check is due and, if so, stores the moment and calls
 * DoSynchronize, which hands the check to the synchronisation window. SetAutoSynchTime creates,
 * restarts or frees the instance whenever the options change. Errors are caught at each entry
 * point and only written to the log.
 */
#include "timesync/ui/synchtimeauto.h"

#include "app/global.h"
#include "core/inifile.h"
#include "core/log.h"
#include "settings/optionsdata.h"
#include "timesync/adjustment.h"
#include "timesync/ui/synchtime.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <exception>

namespace {

// Guarded pointer: it turns null by itself if the application, as parent, destroys the object, so
// later calls never see a stale object.
QPointer<TformSynchTimeAuto> gAuto;

void LogError(const QString &sWhere, const std::exception &e) {
  AddToLog(QStringLiteral("TformSynchTimeAuto.") + sWhere + QStringLiteral(": ") +
               QString::fromUtf8(e.what()),
           ltLevel0, ltDontShowMessage);
}

} // namespace

TformSynchTimeAuto::TformSynchTimeAuto(QObject *parent) : QObject(parent) {
  setObjectName(QStringLiteral("formSynchTimeAuto"));
  Timer = new QTimer(this);
  Timer->setInterval(iIntervalMs);
  connect(Timer, &QTimer::timeout, this, [this] { Tick(); });
}

TformSynchTimeAuto::~TformSynchTimeAuto() = default;

void TformSynchTimeAuto::Init() {
  try {
    if (!formGlobal || !formGlobal->OptionsData || !formGlobal->OptionsData->bAutoSynch)
      return;
    const TOptionsData &o = *formGlobal->OptionsData;
    ReminderEngine.Init(o.iSynchEvery, o.iSyncheveryType, LoadLastRun(), qv::Now());
    Timer->start();
    Tick();
  } catch (const std::exception &e) {
    LogError(QStringLiteral("Init"), e);
  }
}

void TformSynchTimeAuto::DeInit() {
  Timer->stop();
  ReminderEngine.DeInit();
}

TDateTime TformSynchTimeAuto::LoadLastRun() const {
  if (!formGlobal)
    return 0;
  TIniFile ini(formGlobal->GetGlobalIni());
  return TAutoSynchSchedule::LoadLastRun(ini);
}

void TformSynchTimeAuto::SaveLastRun(TDateTime dtValue) const {
  if (!formGlobal)
    return;
  TIniFile ini(formGlobal->GetGlobalIni());
  if (!TAutoSynchSchedule::SaveLastRun(ini, dtValue))
    AddToLog(QStringLiteral("TformSynchTimeAuto.SaveLastRun: not written to ") + ini.FileName(),
             ltLevel0, ltDontShowMessage);
}

void TformSynchTimeAuto::Tick() {
  try {
    // The option may have been turned off since Init; the timer then stops itself and stays
    // stopped until Init runs again.
    if (!formGlobal || !formGlobal->OptionsData || !formGlobal->OptionsData->bAutoSynch) {
      Timer->stop();
      return;
    }
    const TDateTime now = qv::Now();
    // Only a Done result leads to a check. LastRun is written before the check starts, so it is
    // stored even when the check throws.
    if (ReminderEngine.Tick(now) != TOpResult::Done)
      return;
    SaveLastRun(now);
    DoSynchronize();
  } catch (const std::exception &e) {
    LogError(QStringLiteral("Tick"), e);
  }
}

void TformSynchTimeAuto::DoSynchronize() {
  const TOptionsData &o = *formGlobal->OptionsData;
  const qvtime::TApplyMode mode = qvtime::AutoApplyMode(o.bAutoApply, o.bApplyMinSecOnly);
  QV_LOG(ltLevel3, ltDontShowMessage,
         QStringLiteral("Auto sync time. Apply:") + QString::number(int(mode)));
  // The window's Init may let events run, and SetAutoSynchTime can free this object meanwhile;
  // self then turns null and the rest is skipped.
  QPointer<TformSynchTimeAuto> self(this);
  bool checked = false;
  try {
    TformSynchTime *form = SynchTimeForm(true);
    if (form->bStart) {
      // The user is checking right now: that check stands for this one.
      QV_LOG(ltLevel3, ltDontShowMessage,
             QStringLiteral("Auto sync time skipped: a check is running"));
      return;
    }
    form->Init(true, int(mode));
    checked = true;
  } catch (const std::exception &e) {
    LogError(QStringLiteral("DoSynchronize 2"), e);
  }
  // The window is shown only after a completed check, while this object exists, and with mode
  // None, meaning no automatic apply; in the other modes the window applied the result by itself.
  if (!self || !checked || mode != qvtime::TApplyMode::None)
    return;
  try {
    // The window opens with the result of this check and "Apply now" ready.
    ShowSynchronizeTime(true);
  } catch (const std::exception &e) {
    LogError(QStringLiteral("DoSynchronize 3"), e);
  }
}

void SetAutoSynchTime(bool bOn) {
  try {
    if (bOn) {
      if (!gAuto)
        gAuto = new TformSynchTimeAuto(QCoreApplication::instance());
      // DeInit first, so a repeated call restarts the timer and schedule from the current options
      // instead of running on with the old rule.
      gAuto->DeInit();
      gAuto->Init();
    } else if (gAuto) {
      // Later: the options may be applied from inside a check of this very
      // synchroniser (its window lets events run while it waits).
      gAuto->DeInit();
      gAuto->deleteLater();
      // Cleared at once, so AutoSynchTime and a later SetAutoSynchTime(true) never reach the
      // object that is waiting for deletion.
      gAuto = nullptr;
    }
  } catch (const std::exception &e) {
    LogError(QStringLiteral("SetAutoSynchTime"), e);
  }
}

TformSynchTimeAuto *AutoSynchTime() { return gAuto.data(); }

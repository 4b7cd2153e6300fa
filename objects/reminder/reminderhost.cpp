/*
 * Provides the built-in reminder host and the switch between it and an installed one. The built-in
 * host creates no windows, plays no sound and only logs scripts. Links and documents go to
 * xdg-open, and programs start detached through QProcess. ReminderHost() returns the host set by
 * SetReminderHost, or otherwise a function-local static created on first use.
 */
#include "objects/reminder/reminderhost.h"

#include "app/global.h"
#include "core/log.h"
#include "settings/optionsdata.h"

#include <QProcess>

namespace {

// Not owned; it is changed only by SetReminderHost.
TReminderHost *gInstalledHost = nullptr;

// An empty target fails without a log entry. True means xdg-open was launched, not that the target
// opened, since the detached child is never waited for.
bool StartOpener(const QString &sTarget, const char *sMethod) {
  if (sTarget.isEmpty())
    return false;
  if (QProcess::startDetached(QStringLiteral("xdg-open"), {sTarget}))
    return true;
  AddToLog(QStringLiteral("TReminderHost.") + QLatin1String(sMethod) +
               QStringLiteral(": the desktop's opener (xdg-open) could not be started for ") + sTarget,
           ltLevel0, ltDontShowMessage);
  return false;
}

} // namespace

TReminderMessageWindow *TReminderHost::CreateMessageWindow(TReminder &) { return nullptr; }

// With the built-in Create returning nullptr, this receives null, and deleting null does nothing.
void TReminderHost::FreeMessageWindow(TReminderMessageWindow *Window) { delete Window; }

TCountdownView *TReminderHost::CreateCountdownWindow(TReminder &) { return nullptr; }

void TReminderHost::FreeCountdownWindow(TCountdownView *Window) { delete Window; }

// Falls back to a default-constructed TOptionValues while the global form or its options are
// absent.
bool TReminderHost::SoundEnabled() const {
  if (formGlobal && formGlobal->OptionsData)
    return formGlobal->OptionsData->bSoundEnable;
  return TOptionValues().bSoundEnable;
}

// There is no player: playing always reports failure, and stopping always succeeds.
bool TReminderHost::PlaySound(const QString &) { return false; }

bool TReminderHost::StopPlaySound() { return true; }

bool TReminderHost::OpenLink(const QString &sLink) {
  AddToLog(QStringLiteral("OpenLink: ") + sLink, ltLevel3);
  return StartOpener(sLink, "OpenLink");
}

bool TReminderHost::OpenDocument(const QString &sFileOrUrl) {
  AddToLog(QStringLiteral("OpenDocument: ") + sFileOrUrl, ltLevel3);
  return StartOpener(sFileOrUrl, "OpenDocument");
}

bool TReminderHost::StartProgram(const QString &sProgram, const QStringList &slArguments,
                                 const QString &sStartIn, int iWindowState) {
  QV_LOG(ltLevel3, ltDontShowMessage,
         QStringLiteral("StartProgram: ") + sProgram + QStringLiteral(" arguments: [") +
             slArguments.join(QStringLiteral("] [")) + QStringLiteral("] in: ") + sStartIn +
             QStringLiteral(" window state: ") + QString::number(iWindowState));
  // The QProcess object only carries the settings; startDetached launches the child independently,
  // so destroying process on return leaves the program running.
  QProcess process;
  process.setProgram(sProgram);
  process.setArguments(slArguments);
  process.setWorkingDirectory(sStartIn);
  // The started program does not inherit our standard input.
  process.setStandardInputFile(QProcess::nullDevice());
  if (process.startDetached())
    return true;
  AddToLog(QStringLiteral("TReminderHost.StartProgram: ") + sProgram + QStringLiteral(": ") +
               process.errorString(),
           ltLevel0, ltDontShowMessage);
  return false;
}

void TReminderHost::RunScript(const QString &sScript, int iObjectID, bool bCalledManual) {
  AddToLog(QStringLiteral("Script not run (no script runner): ") + sScript +
               QStringLiteral(" Object:") + QString::number(iObjectID) +
               QStringLiteral(" Manual:") +
               (bCalledManual ? QStringLiteral("True") : QStringLiteral("False")),
           ltLevel3);
}

TReminderHost &ReminderHost() {
  static TReminderHost builtIn;
  return gInstalledHost ? *gInstalledHost : builtIn;
}

void SetReminderHost(TReminderHost *Host) { gInstalledHost = Host; }

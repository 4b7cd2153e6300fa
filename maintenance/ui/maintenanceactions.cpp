/*
 * Connects the maintenance menu actions to the main window through hooks: settings backup and
 * restore, bug report preparation and sending, and the new-version check. TMaintenance owns the
 * version check and a lock on the data folder, both set up in Start. File dialogs and the
 * program's end go through callbacks set in the constructor, so they can be replaced. Each action
 * catches std::exception and logs it under its own name. A restore runs Prepare, BackupCurrent and
 * Commit in that order and then ends the process at once.
 */
#include "maintenance/ui/maintenanceactions.h"

#include "app/global.h"
#include "app/translator.h"
#include "app/ui/mainwindow.h"
#include "app/ui/services.h"
#include "app/webaddresses.h"
#include "core/log.h"
#include "core/resourcestrings.h"
#include "maintenance/bugreport.h"
#include "maintenance/maintenancecommand.h"
#include "maintenance/settingsarchive.h"
#include "maintenance/ui/versioncheck.h"
#include "platform/mailclient.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTimer>
#include <cstdlib>

namespace {

// The file-dialog kind of ZIP archives (global services).
constexpr int kArchiveFilter = 4;

// Shows a message box over the active window, titled with the application's display name and with
// OK and Cancel relabelled through Tr. It returns exec()'s result, which is the standard button
// that was pressed.
int Box(QMessageBox::Icon icon, const QString &sText,
        QMessageBox::StandardButtons buttons = QMessageBox::Ok) {
  TStayOnTopCancel cancel;
  QMessageBox box(icon, QApplication::applicationDisplayName(), sText, buttons,
                  QApplication::activeWindow());
  box.setObjectName(QStringLiteral("MaintenanceMessage"));
  if (QAbstractButton *ok = box.button(QMessageBox::Ok))
    ok->setText(Tr(14, QStringLiteral("OK")));
  if (QAbstractButton *no = box.button(QMessageBox::Cancel))
    no->setText(Tr(16, QStringLiteral("Cancel")));
  return box.exec();
}

// Without formGlobal the folder is an empty string, and every action then works on that empty
// path.
QString DataFolder() { return formGlobal ? formGlobal->GetDataPath() : QString(); }

// Logs at level 0 with no message box, under "TMaintenance." followed by the operation's name.
void LogError(const char *sOperation, const QString &sText) {
  AddToLog(QStringLiteral("TMaintenance.") + QLatin1String(sOperation) + QStringLiteral(": ") + sText,
           ltLevel0, ltDontShowMessage);
}

} // namespace

TMaintenance::TMaintenance(QObject *parent) : QObject(parent) {
  VersionCheck = new TVersionCheck(this);
  AskSaveFile = [](const QString &sInitialDir, const QString &sDefFile) {
    return GlobalServices().SaveFile(sInitialDir, sDefFile, kArchiveFilter);
  };
  AskOpenFile = [](const QString &sInitialDir) {
    return GlobalServices().OpenFile(sInitialDir, kArchiveFilter);
  };
  EndProgram = [this] {
    AddToLog(QStringLiteral("RestoreSettings: settings restored; Quorvant ends without saving"),
             ltLevel1);
    // The lock is released and DeInit runs by hand because std::_Exit runs no destructors and no
    // atexit handlers.
    if (Lock)
      Lock->Unlock();
    if (formGlobal)
      formGlobal->DeInit();
    // No window, list or object may write its settings over the restored files.
    std::_Exit(0);
  };
}

TMaintenance::~TMaintenance() = default;

void TMaintenance::InstallHooks(TMainWindowHooks &Hooks) {
  Hooks.BackupSettings = [this] { BackupSettings(); };
  Hooks.RestoreSettings = [this] { RestoreSettings(); };
  Hooks.PrepareBugReport = [this] { PrepareBugReport(); };
  Hooks.SendBugReport = [this] { SendBugReport(); };
  Hooks.CheckForNewVersion = [this] { CheckForNewVersion(); };
}

void TMaintenance::Start(const QString &sDataFolder) {
  try {
    // If the lock is held elsewhere, that is only logged; the version check and every action still
    // go ahead.
    Lock = std::make_unique<TDataFolderLock>(sDataFolder);
    if (!Lock->TryLock())
      AddToLog(QStringLiteral("TMaintenance.Start: another program holds the data folder ") +
                   sDataFolder,
               ltLevel1);
    VersionCheck->sGlobalIni = QDir(sDataFolder).filePath(QStringLiteral("qv.ini"));
    // The zero-delay timer runs the automatic check once the event loop is running, after Start
    // has returned. It passes false, while the menu action passes true.
    QTimer::singleShot(0, VersionCheck, [this] { VersionCheck->CheckNewVersion(false); });
  } catch (const std::exception &e) {
    LogError("Start", QString::fromUtf8(e.what()));
  }
}

QString TMaintenance::InitialFolder() {
  // The documents folder is used only when it exists as a directory; otherwise the home folder is
  // used.
  const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!docs.isEmpty() && QFileInfo(docs).isDir())
    return docs;
  return QDir::homePath();
}

void TMaintenance::BackupSettings() {
  try {
    const QString file = AskSaveFile(InitialFolder(), QStringLiteral("settings.zip"));
    if (file.isEmpty())
      return;
    QString error;
    // Only a positive count counts as success. An archive with 0 files (no *.ini in the data
    // folder) also ends in the warning.
    if (ZipSettings(DataFolder(), file, true, &error) > 0) {
      Box(QMessageBox::Information, ResStr(836) + QStringLiteral(": \n") + file);
      return;
    }
    Box(QMessageBox::Warning,
        Tr(4238, QStringLiteral("The settings cannot be archived:"), tkText) + u'\n' + error);
  } catch (const std::exception &e) {
    LogError("BackupSettings", QString::fromUtf8(e.what()));
  }
}

void TMaintenance::RestoreSettings() {
  try {
    const QString file = AskOpenFile(InitialFolder());
    if (file.isEmpty())
      return;
    QString question = ResStr(835);
    // The resource string marks its line breaks with ';'.
    question.replace(u';', u'\n');
    if (Box(QMessageBox::Question, question, QMessageBox::Ok | QMessageBox::Cancel) !=
        QMessageBox::Ok)
      return;
    // The same refusal text serves both before and after Commit, because a failed Commit puts back
    // the files it had already moved.
    const auto refused = [](const QString &sReason) {
      Box(QMessageBox::Warning, Tr(4237, QStringLiteral("The settings cannot be restored:"), tkText) +
                                    u'\n' + sReason + QStringLiteral("\n\n") +
                                    Tr(4218, QStringLiteral("Your settings are unchanged."), tkText));
    };
    // The archive is checked whole and unpacked, and the current settings
    // are packed, before anything in the data folder changes.
    TSettingsRestore restore(DataFolder());
    // Short-circuit: BackupCurrent runs only after Prepare has succeeded.
    if (!restore.Prepare(file) || !restore.BackupCurrent()) {
      refused(restore.Error());
      return;
    }
    QString done = ResStr(837);
    if (!restore.BackupFile().isEmpty())
      done += QStringLiteral("\n\n") +
              Tr(4219, QStringLiteral("Your previous settings were saved in:"), tkText) + u'\n' +
              restore.BackupFile();
    // This box blocks until it is closed, so the user sees where the backup is before any file
    // moves.
    Box(QMessageBox::Information, done);
    // The files move in only now, and the program ends right after: nothing
    // running can write the old settings over the restored ones.
    if (!restore.Commit()) {
      refused(restore.Error());
      return;
    }
    // EndProgram never returns.
    EndProgram();
  } catch (const std::exception &e) {
    LogError("RestoreSettings", QString::fromUtf8(e.what()));
  }
}

void TMaintenance::PrepareBugReport() {
  try {
    const QString file = AskSaveFile(InitialFolder(), QStringLiteral("logs.zip"));
    if (file.isEmpty())
      return;
    QString error;
    if (ZipBugReport(DataFolder(), file, false, true, &error) > 0) {
      Box(QMessageBox::Information,
          ResFormat(Tr(4227, QStringLiteral("Please email file %s"), tkText), {file}) + u'\n' +
              ResFormat(Tr(4228, QStringLiteral("to %s"), tkText),
                        {QString::fromLatin1(qv::web::kSupportMail)}) +
              QStringLiteral("\n\n") +
              Tr(4226,
                 QStringLiteral("The archive holds your settings files and the program's log "
                                "files; passwords are left out."),
                 tkText));
      return;
    }
    Box(QMessageBox::Warning,
        Tr(4239, QStringLiteral("The bug report cannot be prepared:"), tkText) + u'\n' + error);
  } catch (const std::exception &e) {
    LogError("PrepareBugReport", QString::fromUtf8(e.what()));
  }
}

void TMaintenance::SendBugReport() {
  const auto showError = [](const QString &sText) {
    AddToLog(QStringLiteral("TformGlobal.SendBugReport: ") + sText, ltLevel0, ltShowMessage);
  };
  try {
    // "Tmp/" is appended directly, so the data path is expected to end with a separator.
    const QString tmp = DataFolder() + QStringLiteral("Tmp/");
    // The result of mkpath is not checked; a folder that cannot be made shows up as ZipBugReport's
    // error.
    QDir().mkpath(tmp);
    const QString archive = tmp + QStringLiteral("logs.zip");
    QString error;
    if (ZipBugReport(DataFolder(), archive, true, false, &error) <= 0) {
      showError(error);
      return;
    }
    TMailClient *client = GetMailClient();
    if (!client) {
      AddToLog(Tr(4231, QStringLiteral("No mail program is set up on this desktop."), tkText) +
                   u'\n' + MailErrorText(-1, archive),
               ltLevel0, ltShowMessage);
      return;
    }
    // The callback captures the archive path by value, so its text is correct whenever the
    // callback runs.
    client->SendMail(BugReportMail(archive), [archive](const TMailClient::TResult &r) {
      if (r.bOk) {
        AddToLog(QStringLiteral("SendBugReport: handed to the mail program"), ltLevel2);
        return;
      }
      // xdg-email answers 3 when it finds no way to a mail program.
      QString text = MailErrorText(r.iCode, archive);
      // Code -1 is treated like 3: the user is told that no mail program is set up, followed by
      // the usual error text.
      if (r.iCode == 3 || r.iCode == -1)
        text = Tr(4231, QStringLiteral("No mail program is set up on this desktop."), tkText) +
               u'\n' + text;
      AddToLog(text, ltLevel0, ltShowMessage);
      // The mail program's own detail goes only to the level-2 log, never to a message box.
      if (!r.sError.isEmpty())
        AddToLog(QStringLiteral("SendMailMessage: ") + r.sError, ltLevel2);
    });
  } catch (const std::exception &e) {
    showError(QString::fromUtf8(e.what()));
  }
}

void TMaintenance::CheckForNewVersion() {
  // The ini path is read again from formGlobal, so a manual check uses its current value rather
  // than the one set in Start.
  if (formGlobal)
    VersionCheck->sGlobalIni = formGlobal->GetGlobalIni();
  VersionCheck->CheckNewVersion(true);
}

/*
 * Runs the command-line backup and restore. RunMaintenanceCommand parses the arguments, resolves
 * the data folder as the program would and sets up translation from that folder's "qv.ini". It
 * then either packs the ".ini" files with ZipSettings or restores through UnzipSettings. A restore
 * runs only after a TDataFolderLock on the folder succeeds. That lock is a QLockFile under the
 * folder's "Tmp" and is released when the object is destroyed.
 */
#include "maintenance/maintenancecommand.h"

#include "app/translator.h"
#include "core/inifile.h"
#include "core/resourcestrings.h"
#include "maintenance/settingsarchive.h"

#include <QDir>
#include <QFileInfo>

namespace {
const QString kBackup = QStringLiteral("--backup");
const QString kRestore = QStringLiteral("--restore");
} // namespace

TDataFolderLock::TDataFolderLock(const QString &sDataFolder) {
  const QString file = LockFileName(sDataFolder);
  // Creates "Tmp" when it is missing, because the lock file is placed inside it.
  QDir().mkpath(QFileInfo(file).absolutePath());
  lock = std::make_unique<QLockFile>(file);
  // Held for as long as the program runs: never stale by age, only when its
  // process has gone.
  lock->setStaleLockTime(0);
}

TDataFolderLock::~TDataFolderLock() { Unlock(); }

QString TDataFolderLock::LockFileName(const QString &sDataFolder) {
  return QDir(sDataFolder).absoluteFilePath(QStringLiteral("Tmp/quorvant.lock"));
}

bool TDataFolderLock::TryLock() {
  // tryLock(0) returns at once instead of waiting. A second TryLock while the lock is held returns
  // true without locking again.
  if (!bLocked)
    bLocked = lock->tryLock(0);
  return bLocked;
}

void TDataFolderLock::Unlock() {
  // Unlocks only a lock this object holds, so the destructor can always call it.
  if (bLocked)
    lock->unlock();
  bLocked = false;
}

bool IsMaintenanceCommand(const QStringList &Arguments) {
  return Arguments.contains(kBackup) || Arguments.contains(kRestore);
}

int RunMaintenanceCommand(const QStringList &Arguments, const TFolderSources &Folders,
                          QTextStream &out, QTextStream &err) {
  QString mode, file;
  QStringList rest;
  bool bUsage = false;
  for (qsizetype i = 0; i < Arguments.size(); ++i) {
    const QString &a = Arguments[i];
    // "-datafolder" and its value are passed on to ResolveDataFolder. Case is ignored for this
    // switch but not for "--backup" and "--restore".
    if (a.compare(QLatin1String("-datafolder"), Qt::CaseInsensitive) == 0 && i + 1 < Arguments.size()) {
      rest << a << Arguments[i + 1];
      ++i;
    } else if ((a == kBackup || a == kRestore) && mode.isEmpty() && i + 1 < Arguments.size() &&
               !Arguments[i + 1].startsWith(u'-')) {
      mode = a;
      file = Arguments[++i];
    } else {
      // Anything else makes the call a usage error: a stray word, a second mode, or a mode whose
      // next argument is missing or starts with '-'. For example, "--backup --restore x" fails at
      // "--backup".
      bUsage = true;
    }
  }
  if (bUsage || mode.isEmpty()) {
    err << "usage: quorvant --backup <file.zip> [-datafolder <folder>]\n"
           "       quorvant --restore <file.zip> [-datafolder <folder>]\n";
    err.flush();
    return 2;
  }
  // Made absolute against the current directory first, so the messages below show the full path.
  file = QFileInfo(file).absoluteFilePath();
  const QString folder = TformGlobal::ResolveDataFolder(rest, Folders);
  // The messages in the user's language, as the program would speak.
  GlobalTranslator().Init(
      TIniFile(folder + QStringLiteral("qv.ini"))
          .ReadString(QStringLiteral("options"), QStringLiteral("Language"), QString()),
      Folders.sProgramFolder + QStringLiteral("Lang/"));
  GlobalTranslator().TranslateResourceStrings();

  if (mode == kBackup) {
    if (!QFileInfo(folder).isDir()) {
      err << ResFormat(Tr(4234, QStringLiteral("The data folder \"%s\" does not exist."), tkText),
                       {folder})
          << '\n';
      return 1;
    }
    QString error;
    // Packs only ".ini" files. A count of 0 (nothing to pack) is also a failure here, with the "no
    // settings files" text in error.
    const int count = ZipSettings(folder, file, true, &error);
    if (count <= 0) {
      err << error << '\n';
      return 1;
    }
    out << ResStr(836) << ": " << file << " ("
        << ResFormat(Tr(4235, QStringLiteral("%s files"), tkText), {QString::number(count)})
        << ")\n";
    return 0;
  }

  // A backup needs no lock. A restore replaces files, so it runs only while this process holds the
  // folder's lock, which is released when lock leaves scope.
  TDataFolderLock lock(folder);
  if (!lock.TryLock()) {
    err << ResFormat(Tr(4233,
                        QStringLiteral("Quorvant is running with the data folder \"%s\". Close it "
                                       "first, or use \"Restore Settings\" in its Maintenance menu."),
                        tkText),
                     {folder})
        << '\n';
    return 3;
  }
  QString error, backup;
  // backup is filled whenever the backup step finished, even if the restore then failed; it is
  // printed only on success.
  const int count = UnzipSettings(folder, file, &error, &backup);
  if (count < 0) {
    err << error << '\n' << Tr(4218, QStringLiteral("Your settings are unchanged."), tkText) << '\n';
    return 1;
  }
  out << ResFormat(Tr(4236, QStringLiteral("Settings restored from \"%s\": %s files."), tkText),
                   {file, QString::number(count)})
      << '\n';
  if (!backup.isEmpty())
    out << Tr(4219, QStringLiteral("Your previous settings were saved in:"), tkText) << ' ' << backup
        << '\n';
  return 0;
}

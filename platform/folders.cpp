/*
 * Works out the program's folders: the executable's folder, the read-only material folder, and the
 * per-user data and cache roots from QStandardPaths.
 */
#include "platform/folders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#ifndef QV_INSTALLED_MATERIAL
#define QV_INSTALLED_MATERIAL "../share/quorvant"
#endif

namespace {
QString WithSlash(const QString &s) { return s.endsWith(u'/') ? s : s + u'/'; }
} // namespace

QString MaterialFolderFor(const QString &sExeFolder) {
  const QString exe = WithSlash(sExeFolder);
  // The language files are the one part the program cannot start well without.
  const QString installed =
      WithSlash(QDir::cleanPath(exe + QStringLiteral(QV_INSTALLED_MATERIAL)));
  // For "/opt/q/bin/" the candidate is "/opt/q/share/quorvant/". It is taken only when it differs
  // from the executable's folder and holds Lang/english.txt.
  if (installed != exe && QFileInfo::exists(installed + QStringLiteral("Lang/english.txt")))
    return installed;
  return exe;
}

TFolderSources DefaultFolderSources(const QString &sExeFolder) {
  TFolderSources f;
  f.sExeFolder = WithSlash(sExeFolder);
  f.sProgramFolder = MaterialFolderFor(sExeFolder);
  f.sPerUserFolder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  f.sLocalAppData = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
  return f;
}

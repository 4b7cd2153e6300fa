/*
 * Turns a "quorvantau:" argument into a two-line hand-off file written as UTF-8 with CRLF line
 * endings. The file's path comes from the local per-user folder, or from the program folder when
 * that is empty.
 */
#include "platform/handoff.h"

#include "core/inifile.h"

#include <QDir>
#include <QFileInfo>

QString HandOffFilePath(const QString &sLocalAppData, const QString &sProgramFolder) {
  QString folder = sLocalAppData;
  if (folder.isEmpty())
    folder = sProgramFolder;
  if (!folder.endsWith(u'/'))
    folder += u'/';
  if (QFileInfo(folder + QStringLiteral("temp")).isDir())
    folder += QStringLiteral("temp/");
  return folder + QStringLiteral("quorvantau.in");
}

// Example: "quorvantau:a||b" leaves "a||b", which splits into "a" and "b".
QStringList SplitHandOff(const QString &sArgument) {
  // Everything after the prefix: from the twelfth character on.
  const QString rest = sArgument.mid(11);
  const qsizetype at = rest.indexOf(QLatin1String("||"));
  if (at < 0)
    return {QString(), rest.mid(1)};
  return {rest.left(at), rest.mid(at + 2)};
}

bool WriteHandOffFile(const QStringList &Arguments, const QString &sLocalAppData,
                      const QString &sProgramFolder) {
  if (Arguments.isEmpty() || !Arguments.first().contains(QLatin1String("quorvantau:")))
    return false;
  const QStringList lines = SplitHandOff(Arguments.first());
  const QString path = HandOffFilePath(sLocalAppData, sProgramFolder);
  // The folder is created first; the result of the write is what is returned.
  QDir().mkpath(QFileInfo(path).absolutePath());
  return WriteFileAtomically(path, (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
}

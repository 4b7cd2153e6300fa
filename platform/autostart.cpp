/*
 * Manages an XDG autostart desktop entry in the user's generic config folder. ShortcutPath builds
 * its path, CheckStartupShortcut tests whether the file exists, and SetStartupShortcut writes or
 * removes it only when the wish differs from what is on disk. Failures are logged and shown, and
 * answered with false.
 */
#include "platform/autostart.h"

#include "core/inifile.h"
#include "core/log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
const char *const kFileName = "quorvant.desktop";

// Quotes an argument for the Exec key of a desktop entry.
QString QuoteExec(const QString &s) {
  QString out = s;
  out.replace(u'\\', QLatin1String("\\\\"));
  out.replace(u'"', QLatin1String("\\\""));
  out.replace(u'`', QLatin1String("\\`"));
  out.replace(u'$', QLatin1String("\\$"));
  return u'"' + out + u'"';
}
} // namespace

QString TStartupShortcut::ShortcutPath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/autostart/") + QLatin1String(kFileName);
}

bool TStartupShortcut::CheckStartupShortcut() { return QFileInfo::exists(ShortcutPath()); }

bool TStartupShortcut::SetStartupShortcut(bool bCurrentUser, const QString &sDescription,
                                          const QString &sExecutable,
                                          const QString &sWorkingFolder) {
  // Already as wished: the answer is true, with nothing logged and the file untouched.
  if (bCurrentUser == CheckStartupShortcut())
    return true;
  AddToLog(QStringLiteral("SetStartupShortcut Current User: ") +
               (bCurrentUser ? QStringLiteral("True") : QStringLiteral("False")),
           ltLevel3, ltDontShowMessage);
  const QString path = ShortcutPath();
  const QString folder = QFileInfo(path).absolutePath() + u'/';
  if (bCurrentUser) {
    AddToLog(QStringLiteral("Shortcut to create: ") + path, ltLevel4, ltDontShowMessage);
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=Quorvant\n"
                                         "Comment=%1\n"
                                         "Exec=%2\n"
                                         "Path=%3\n"
                                         "Icon=quorvant\n"
                                         "Terminal=false\n"
                                         "X-GNOME-Autostart-enabled=true\n")
                              .arg(QString(sDescription).replace(u'\n', u' '),
                                   QuoteExec(sExecutable), sWorkingFolder);
    // Creates the autostart folder when it is missing; a failed mkpath or write gives the same
    // message.
    if (!QDir().mkpath(folder) || !WriteFileAtomically(path, entry.toUtf8())) {
      AddToLog(QStringLiteral("Cannot create shortcut: ") + folder + QLatin1String(kFileName),
               ltLevel1, ltShowMessage);
      return false;
    }
    return true;
  }
  // Reached only when the entry exists, since an absent entry already returned at the check above.
  if (!QFile::remove(path)) {
    AddToLog(QStringLiteral("Cannot delete shortcut: ") + folder + QLatin1String(kFileName),
             ltLevel1, ltShowMessage);
    return false;
  }
  return true;
}

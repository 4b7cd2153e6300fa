/*
 * Picks and starts the desktop's date and time settings program from a fixed table of desktop
 * names and commands. DateTimeSettingsCandidates orders the table so that the current desktops'
 * tools come first and drops repeated commands. OpenDateTimeSettings walks that list and starts
 * the first program it can.
 */
#include "platform/datetimesettings.h"

#include <QProcess>
#include <QStandardPaths>

namespace {

// One table row. A desktop may have several rows, which are tried in table order (KDE: kcmshell6,
// then kcmshell5).
struct TDesktopTools {
  const char *sDesktop; // as XDG_CURRENT_DESKTOP names it (upper case)
  TDateTimeTool Tool;
};

const QList<TDesktopTools> &KnownTools() {
  static const QList<TDesktopTools> tools = {
      {"GNOME", {QStringLiteral("gnome-control-center"), {QStringLiteral("datetime")}}},
      {"UNITY", {QStringLiteral("gnome-control-center"), {QStringLiteral("datetime")}}},
      {"BUDGIE", {QStringLiteral("gnome-control-center"), {QStringLiteral("datetime")}}},
      {"KDE", {QStringLiteral("kcmshell6"), {QStringLiteral("kcm_clock")}}},
      {"KDE", {QStringLiteral("kcmshell5"), {QStringLiteral("clock")}}},
      {"X-CINNAMON", {QStringLiteral("cinnamon-settings"), {QStringLiteral("calendar")}}},
      {"LXQT", {QStringLiteral("lxqt-admin-time"), {}}},
      {"MATE", {QStringLiteral("time-admin"), {}}},
      {"XFCE", {QStringLiteral("time-admin"), {}}},
  };
  return tools;
}

} // namespace

// For "ubuntu:GNOME" the parts are UBUNTU (no row) and GNOME, so gnome-control-center comes first.
// The second loop appends the other rows, and the UNITY, BUDGIE and XFCE rows are skipped as
// repeats, which leaves six tools.
QList<TDateTimeTool> DateTimeSettingsCandidates(const QString &sDesktop) {
  const QStringList desktops = sDesktop.toUpper().split(u':', Qt::SkipEmptyParts);
  QList<TDateTimeTool> result;
  const auto add = [&result](const TDateTimeTool &tool) {
    for (const TDateTimeTool &t : std::as_const(result))
      if (t.sProgram == tool.sProgram && t.slArguments == tool.slArguments)
        return;
    result.append(tool);
  };
  for (const QString &desktop : desktops)
    for (const TDesktopTools &t : KnownTools())
      if (desktop == QLatin1String(t.sDesktop))
        add(t.Tool);
  for (const TDesktopTools &t : KnownTools())
    add(t.Tool);
  return result;
}

bool OpenDateTimeSettings(QString &sStarted) {
  sStarted.clear();
  const QString sDesktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
  // A program that is not on the search path, or one that fails to start, moves on to the next
  // candidate; false means none started.
  for (const TDateTimeTool &tool : DateTimeSettingsCandidates(sDesktop)) {
    const QString sProgram = QStandardPaths::findExecutable(tool.sProgram);
    if (sProgram.isEmpty())
      continue;
    if (QProcess::startDetached(sProgram, tool.slArguments)) {
      sStarted = (QStringList{sProgram} + tool.slArguments).join(u' ');
      return true;
    }
  }
  return false;
}

#pragma once
// The desktop's date and time settings, which take the place of the system's
// date-and-time control-panel applet.

#include <QList>
#include <QString>
#include <QStringList>

struct TDateTimeTool {
  QString sProgram;
  QStringList slArguments;
};

// The settings tools to try, best first: those of the named desktop
// (XDG_CURRENT_DESKTOP, e.g. "GNOME" or "ubuntu:GNOME"), then the others.
QList<TDateTimeTool> DateTimeSettingsCandidates(const QString &sDesktop);
// Starts the first installed tool (without a shell); sStarted gets its command
// line. False when the desktop has none.
bool OpenDateTimeSettings(QString &sStarted);

#pragma once
// What the parts of the global services (app/ui/services*.cpp) share: their
// log lines, the parent of their dialogs, and a few window helpers.

#include "core/log.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <exception>

class QMenu;
class QWidget;

namespace qvservices {

// A trace line, built only when its level is enabled.
void LogLine(TLogType level, const QString &sText);
// "TformGlobal." + operation + ": " + text at level 0.
void LogError(const char *sOperation, const QString &sText);
void LogError(const char *sOperation, const std::exception &e);
// The window a dialog of the services belongs to: the modal window, or the active one.
QWidget *DialogParent();
// What a link or file name means to the desktop.
QUrl UrlFor(const QString &sLink);
// Starts a program (first entry) with its arguments without a shell.
bool StartDetached(const QStringList &argv, const QString &sStartIn);
// Lets events run until the window is active or the time is up.
bool WaitUntilActive(QWidget *window, int iMSecs);
// Switches a window's top-most state without hiding, moving or activating it.
void SetTopMost(QWidget *form, bool bOn);
// Copies a menu's entries (with submenus) into another; a copy triggers its original.
void CopyMenu(QMenu *target, QMenu *source);

} // namespace qvservices

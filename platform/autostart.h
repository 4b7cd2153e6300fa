#pragma once
// Starting with the desktop session: an XDG autostart entry for the current user.

#include <QString>

class TStartupShortcut {
public:
  // The autostart entry ("$XDG_CONFIG_HOME/autostart/quorvant.desktop").
  static QString ShortcutPath();
  static bool CheckStartupShortcut();
  // Creates or removes the entry when the wish differs from the state. Failures
  // are logged and shown ("Cannot create shortcut: " / "Cannot delete shortcut: ").
  static bool SetStartupShortcut(bool bCurrentUser, const QString &sDescription,
                                 const QString &sExecutable, const QString &sWorkingFolder);
};

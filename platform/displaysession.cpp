/*
 * Decides, before the application exists, whether a Wayland session runs through XWayland by
 * setting QT_QPA_PLATFORM, and returns the matching log line.
 */
#include "platform/displaysession.h"

#include <QtGlobal>

QString ChooseDisplayPlatform() {
  const bool bWayland = qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland") ||
                        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
  if (!bWayland)
    return QString();
  const QString chosen = qEnvironmentVariable("QT_QPA_PLATFORM");
  if (!chosen.isEmpty()) {
    if (chosen.startsWith(QLatin1String("wayland")))
      return QStringLiteral("Wayland session (QT_QPA_PLATFORM=%1): desktop windows cannot keep "
                            "their places and global hotkeys are not available.")
          .arg(chosen);
    return QString();
  }
  if (qEnvironmentVariableIsEmpty("DISPLAY"))
    return QStringLiteral("Wayland session without XWayland: desktop windows cannot keep their "
                          "places and global hotkeys are not available.");
  // It is set in the environment because the application object reads QT_QPA_PLATFORM when it
  // starts. A non-empty DISPLAY is taken to mean that XWayland is present.
  qputenv("QT_QPA_PLATFORM", "xcb");
  return QStringLiteral("Wayland session: running through XWayland (X11), so that desktop "
                        "windows keep their places and global hotkeys work.");
}

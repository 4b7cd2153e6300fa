/*
 * Reads the time of the last keyboard or mouse input from the screen-saver extension, over the
 * toolkit's own X connection, which this class neither opens nor closes.
 */
#include "platform/linux/x11sessioninfo.h"

#include <QGuiApplication>
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

TX11SessionInfo::TX11SessionInfo() {
  if (auto *x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
    display = x11->display();
    int event = 0, error = 0;
    bHasExtension = display && XScreenSaverQueryExtension(static_cast<Display *>(display), &event, &error);
  }
}

bool TX11SessionInfo::LastInputMSecsSinceStart(qint64 &ms) const {
  if (!bHasExtension)
    return false;
  XScreenSaverInfo *info = XScreenSaverAllocInfo();
  if (!info)
    return false;
  Display *dpy = static_cast<Display *>(display);
  const bool ok = XScreenSaverQueryInfo(dpy, DefaultRootWindow(dpy), info) != 0;
  // E.g. 100000 ms since start with 2500 ms idle gives 97500.
  if (ok)
    ms = MSecsSinceStart() - qint64(info->idle);
  XFree(info);
  return ok;
}

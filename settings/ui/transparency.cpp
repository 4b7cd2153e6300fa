// Whether this desktop can show transparent windows. Kept apart: Xlib's
// macros must not meet the rest of the window code.
#include "settings/ui/options.h"

#include <QByteArray>
#include <QGuiApplication>

#include <X11/Xlib.h>

namespace {
int iOverride = -1;
}

void SetWindowTransparencyOverride(int iAvailable) { iOverride = iAvailable; }

bool HasWindowTransparency() {
  if (iOverride >= 0)
    return iOverride != 0;
  auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
  if (!app)
    return false;
  if (QGuiApplication::platformName() == QLatin1String("xcb")) {
    auto *x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    Display *display = x11 ? x11->display() : nullptr;
    if (!display)
      return false;
    // A compositing manager owns the selection "_NET_WM_CM_S<screen>".
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(display));
    const Atom atom = XInternAtom(display, name.constData(), False);
    return XGetSelectionOwner(display, atom) != 0;
  }
  // Wayland composes every window; other platforms (offscreen) take the
  // window's opacity as it is.
  return true;
}

/*
 * Answers two window questions on X11 with Xlib calls on the display that Qt's xcb platform
 * already has open: whether a compositing manager runs, and how to ask the window manager to
 * activate a window.
 */
#include "platform/linux/x11desktopwindows.h"

#include <QByteArray>
#include <QGuiApplication>

#include <X11/Xlib.h>

namespace {

Display *X11Display() {
  auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
  // Under any platform other than xcb there is no Xlib display, and callers treat null as "not
  // X11".
  if (!app || QGuiApplication::platformName() != QLatin1String("xcb"))
    return nullptr;
  auto *x11 = app->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->display() : nullptr;
}

} // namespace

bool TX11DesktopWindows::HasWindowTransparency() const {
  auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
  if (!app)
    return false;
  if (QGuiApplication::platformName() == QLatin1String("xcb")) {
    Display *display = X11Display();
    if (!display)
      return false;
    // A compositing manager owns the selection "_NET_WM_CM_S<screen>".
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(display));
    const Atom atom = XInternAtom(display, name.constData(), False);
    return XGetSelectionOwner(display, atom) != 0;
  }
  return true;
}

void TX11DesktopWindows::RequestActivation(quintptr iWindowID) {
  Display *display = X11Display();
  if (!display || iWindowID == 0)
    return;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = Window(iWindowID);
  event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = 2; // source indication: pager
  event.xclient.data.l[1] = CurrentTime;
  // The request goes to the root window with these masks so that the window manager, not the
  // target window, receives it.
  XSendEvent(display, DefaultRootWindow(display), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &event);
  // Flushed at once so the request leaves without waiting for Xlib's next flush.
  XFlush(display);
}

/*
 * Handles floating windows on X11 through a private Xlib connection that is trapped for errors
 * from the constructor until the destructor closes it. It sets the taskbar and pager states, sets
 * or clears a bounding shape built from rectangles, and checks for a compositing manager. Without
 * a display every method returns early; without the shape extension only the shape methods do.
 */
#include "platform/linux/x11floatingwindow.h"

#include "core/log.h"
#include "platform/linux/x11errortrap.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#include <algorithm>
#include <vector>

namespace {
Display *Dpy(void *p) { return static_cast<Display *>(p); }
} // namespace

TX11FloatingWindow::TX11FloatingWindow(const char *sDisplayName) {
  Display *dpy = XOpenDisplay(sDisplayName);
  if (!dpy) {
    AddToLog(QStringLiteral("TX11FloatingWindow: the X display cannot be opened; floating windows "
                            "keep their taskbar entries and rectangular shape"),
             ltLevel1, ltDontShowMessage);
    return;
  }
  display = dpy;
  qvx11::TrapErrors(dpy, "TX11FloatingWindow");
  int iEvent = 0, iError = 0;
  bShape = XShapeQueryExtension(dpy, &iEvent, &iError);
  if (!bShape)
    AddToLog(QStringLiteral("TX11FloatingWindow: the X server has no shape extension; the "
                            "transparent background colour stays visible"),
             ltLevel1, ltDontShowMessage);
}

TX11FloatingWindow::~TX11FloatingWindow() {
  if (display) {
    qvx11::ReleaseErrors(display);
    XCloseDisplay(Dpy(display));
  }
}

void TX11FloatingWindow::SetSkipTaskbar(quintptr window) {
  if (!display || !window)
    return;
  Display *dpy = Dpy(display);
  const Atom state = XInternAtom(dpy, "_NET_WM_STATE", False);
  const Atom skipTaskbar = XInternAtom(dpy, "_NET_WM_STATE_SKIP_TASKBAR", False);
  const Atom skipPager = XInternAtom(dpy, "_NET_WM_STATE_SKIP_PAGER", False);
  // For a window that is not mapped yet the property is read at mapping; for a
  // mapped one the window manager is asked.
  XWindowAttributes attr;
  // When the attributes cannot be read, for example for a window already destroyed, the else
  // branch asks the window manager instead.
  if (XGetWindowAttributes(dpy, Window(window), &attr) && attr.map_state == IsUnmapped) {
    std::vector<Atom> atoms;
    Atom type;
    int format;
    unsigned long n = 0, after = 0;
    unsigned char *data = nullptr;
    // Reads up to 64 atoms of the current state so that the other states survive the replace
    // below; a missing property leaves the list empty.
    if (XGetWindowProperty(dpy, Window(window), state, 0, 64, False, XA_ATOM, &type, &format, &n,
                           &after, &data) == Success &&
        data) {
      const Atom *a = reinterpret_cast<const Atom *>(data);
      atoms.assign(a, a + n);
      XFree(data);
    }
    // Adds only atoms not yet present, so calling this twice writes no duplicates.
    for (Atom add : {skipTaskbar, skipPager})
      if (std::find(atoms.begin(), atoms.end(), add) == atoms.end())
        atoms.push_back(add);
    XChangeProperty(dpy, Window(window), state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(atoms.data()), int(atoms.size()));
  } else {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = Window(window);
    e.xclient.message_type = state;
    e.xclient.format = 32;
    e.xclient.data.l[0] = 1; // add
    e.xclient.data.l[1] = long(skipTaskbar);
    e.xclient.data.l[2] = long(skipPager);
    e.xclient.data.l[3] = 1;
    XSendEvent(dpy, DefaultRootWindow(dpy), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &e);
  }
  // Nothing else flushes this private connection, so the requests would otherwise stay in Xlib's
  // buffer.
  XFlush(dpy);
}

bool TX11FloatingWindow::SetWindowShape(quintptr window, const QList<QRect> &rects) {
  if (!display || !bShape || !window)
    return false;
  std::vector<XRectangle> xr;
  xr.reserve(size_t(rects.size()));
  // Coordinates are narrowed to the 16-bit fields of XRectangle; an empty list sets an empty
  // bounding region.
  for (const QRect &r : rects)
    xr.push_back({short(r.x()), short(r.y()), ushort(r.width()), ushort(r.height())});
  XShapeCombineRectangles(Dpy(display), Window(window), ShapeBounding, 0, 0, xr.data(),
                          int(xr.size()), ShapeSet, Unsorted);
  XFlush(Dpy(display));
  // True means the request was sent; an error from the server goes to the error trap, not to the
  // caller.
  return true;
}

void TX11FloatingWindow::ClearWindowShape(quintptr window) {
  if (!display || !bShape || !window)
    return;
  // A mask of None with ShapeSet removes the bounding shape, so the window is rectangular again.
  XShapeCombineMask(Dpy(display), Window(window), ShapeBounding, 0, 0, None, ShapeSet);
  XFlush(Dpy(display));
}

bool TX11FloatingWindow::HasCompositor() const {
  if (!display)
    return false;
  Display *dpy = Dpy(display);
  // The EWMH compositing manager owns the selection _NET_WM_CM_S followed by the screen number,
  // e.g. _NET_WM_CM_S0 on screen 0; any owner counts.
  const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(dpy));
  return XGetSelectionOwner(dpy, XInternAtom(dpy, name.constData(), False)) != None;
}

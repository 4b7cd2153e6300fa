#pragma once
// What the floating desktop windows need from the window system beyond the
// toolkit: staying out of the taskbar and the window switcher, a window shape
// (so that a key colour can show the desktop through without a compositor),
// and whether a compositor runs (whole-window opacity needs one). The desktop
// implementation is installed by the program's start; without one nothing
// happens and the window is plain and rectangular.

#include <QList>
#include <QRect>
#include <QtGlobal>

class TFloatingWindowPlatform {
public:
  virtual ~TFloatingWindowPlatform() = default;
  // Keeps a window (its native id) out of the taskbar and the window switcher.
  virtual void SetSkipTaskbar(quintptr window) {}
  // Limits the window to the union of the rectangles (window coordinates).
  virtual bool SetWindowShape(quintptr window, const QList<QRect> &rects) { return false; }
  // The whole window again.
  virtual void ClearWindowShape(quintptr window) {}
  // Whether a compositing manager runs on the window's screen.
  virtual bool HasCompositor() const { return false; }
};

// The installed implementation (never null).
TFloatingWindowPlatform &FloatingWindowPlatform();
// Installs an implementation (not owned); nullptr restores the plain default.
void SetFloatingWindowPlatform(TFloatingWindowPlatform *platform);

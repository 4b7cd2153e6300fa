#pragma once
// What the windows need of the desktop beyond the toolkit: whether windows
// can be transparent, and a way to bring a window to the front that the window
// manager's focus-stealing prevention lets through. The desktop implementation
// is created by the composition root; without one (tests, the offscreen
// platform) windows are taken as transparent-capable and activation is left
// to the toolkit.

#include <QtGlobal>

class TDesktopWindows {
public:
  virtual ~TDesktopWindows() = default;
  // Whether windows can be made transparent here.
  virtual bool HasWindowTransparency() const { return true; }
  // Asks the window manager to activate the window (its native ID) as a
  // pager would.
  virtual void RequestActivation(quintptr iWindowID) { Q_UNUSED(iWindowID); }
};

// The installed implementation (never null).
TDesktopWindows &DesktopWindows();
// Installs an implementation (not owned); nullptr restores the default.
void SetDesktopWindows(TDesktopWindows *Windows);

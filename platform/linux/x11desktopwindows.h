#pragma once
// The desktop's windows on X11: transparency needs a compositing manager, and
// activation goes through the window manager's "_NET_ACTIVE_WINDOW" request
// with the source of a pager. Kept apart from the window code: Xlib's macros
// must not meet it.

#include "platform/desktopwindows.h"

class TX11DesktopWindows : public TDesktopWindows {
public:
  // On X11 only while a compositing manager runs; Wayland composes every
  // window; other platforms (offscreen) take the window's opacity as it is.
  bool HasWindowTransparency() const override;
  void RequestActivation(quintptr iWindowID) override;
};

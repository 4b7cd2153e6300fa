#pragma once
// The floating windows' needs on X11: the EWMH skip-taskbar and skip-pager
// states, window shapes through the X shape extension, and the compositing
// manager's selection. Uses its own connection to the display.

#include "platform/floatingwindow.h"

class TX11FloatingWindow : public TFloatingWindowPlatform {
public:
  // sDisplayName: null for $DISPLAY.
  explicit TX11FloatingWindow(const char *sDisplayName = nullptr);
  ~TX11FloatingWindow() override;
  TX11FloatingWindow(const TX11FloatingWindow &) = delete;
  TX11FloatingWindow &operator=(const TX11FloatingWindow &) = delete;

  bool IsOpen() const { return display != nullptr; }
  void SetSkipTaskbar(quintptr window) override;
  bool SetWindowShape(quintptr window, const QList<QRect> &rects) override;
  void ClearWindowShape(quintptr window) override;
  bool HasCompositor() const override;

private:
  void *display = nullptr;
  bool bShape = false;
};

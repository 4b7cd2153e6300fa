// Whether this desktop can show transparent windows: the desktop's answer,
// unless a test forces one.
#include "settings/ui/options.h"

#include "platform/desktopwindows.h"

namespace {
int iOverride = -1;
}

void SetWindowTransparencyOverride(int iAvailable) { iOverride = iAvailable; }

bool HasWindowTransparency() {
  if (iOverride >= 0)
    return iOverride != 0;
  return DesktopWindows().HasWindowTransparency();
}

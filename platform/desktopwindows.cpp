/*
 * Keeps the installed TDesktopWindows; a null argument points back at a static default instance.
 */
#include "platform/desktopwindows.h"

namespace {
TDesktopWindows gDefault;
TDesktopWindows *gInstalled = &gDefault;
} // namespace

TDesktopWindows &DesktopWindows() { return *gInstalled; }
void SetDesktopWindows(TDesktopWindows *Windows) { gInstalled = Windows ? Windows : &gDefault; }

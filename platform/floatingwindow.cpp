/*
 * Holds the installed TFloatingWindowPlatform; while the pointer is null, calls reach a static
 * base-class instance.
 */
#include "platform/floatingwindow.h"

namespace {
TFloatingWindowPlatform gDefault;
TFloatingWindowPlatform *gPlatform = nullptr;
} // namespace

TFloatingWindowPlatform &FloatingWindowPlatform() { return gPlatform ? *gPlatform : gDefault; }

void SetFloatingWindowPlatform(TFloatingWindowPlatform *platform) { gPlatform = platform; }

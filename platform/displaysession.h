#pragma once
// The windowing system the program runs on.

#include <QString>

// Desktop windows keep global positions and hotkeys are grabbed on the whole
// display, which a Wayland session does not give to ordinary windows. In a
// Wayland session with XWayland the program therefore runs on X11 (the "xcb"
// platform). Call before the application object exists. Returns a line for
// the log (empty when there is nothing to say). A platform the user chose
// with QT_QPA_PLATFORM is kept.
QString ChooseDisplayPlatform();

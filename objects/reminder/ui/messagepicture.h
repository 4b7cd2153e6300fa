#pragma once
// The message window's built-in picture: a ringing bell, drawn for any size
// and pixel density (32 x 32 on the window, sharp on high-density screens).

#include <QPixmap>
#include <QtGlobal>

// A square picture of iSize logical pixels for a screen of the given pixel
// ratio (the pixmap carries that ratio).
QPixmap BuiltInMessagePicture(int iSize = 32, qreal rDevicePixelRatio = 1.0);

#pragma once
// Colour values as the program's files store them, and their conversion to
// and from the toolkit's colours: the one place that knows both. The floating
// windows, the message windows and their editor, and the global services use
// it.
//
// Colours are kept as stored: 0x00BBGGRR for a fixed colour, or 0x80000000 +
// the index of a system colour ("clBtnFace" ...), which follows the desktop's
// palette when it is drawn. In the file a system colour is written by its
// name and a fixed colour as "$" + eight hexadecimal digits ("$00BBGGRR");
// reading also takes the names of the standard fixed colours ("clRed" ...)
// and decimal numbers.

#include <QColor>
#include <QPalette>
#include <QString>
#include <QtGlobal>

using TColorValue = quint32;

// The system colours the message window uses by default.
namespace qvcolor {
constexpr TColorValue clSystemColor = 0x80000000u;
constexpr TColorValue clActiveCaption = clSystemColor | 2;
constexpr TColorValue clWindow = clSystemColor | 5;
constexpr TColorValue clWindowText = clSystemColor | 8;
constexpr TColorValue clCaptionText = clSystemColor | 9;
constexpr TColorValue clHighlight = clSystemColor | 13;
constexpr TColorValue clHighlightText = clSystemColor | 14;
constexpr TColorValue clBtnFace = clSystemColor | 15;
constexpr TColorValue clBtnText = clSystemColor | 18;
} // namespace qvcolor

// "clBtnFace" for a system colour with a name, otherwise "$" + eight
// hexadecimal digits of the value.
QString ColorToString(TColorValue iColor);
// A colour name (any case), "$" or "0x" + hexadecimal digits, or a decimal
// number. False (iColor unchanged) for anything else and for a system colour
// index that has no name.
bool StringToColor(const QString &sText, TColorValue &iColor);
// What a stored colour looks like now: a system colour through the palette.
QColor ColorToQColor(TColorValue iColor, const QPalette &palette);
// A fixed colour (0x00BBGGRR) of an on-screen colour.
TColorValue ColorFromQColor(const QColor &color);


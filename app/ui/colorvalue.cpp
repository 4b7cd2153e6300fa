/*
 * Converts stored colour values to and from file text, and to and from QColor. Lookups by name
 * scan two constant tables. SystemColors holds the only names ColorToString writes. FixedColors
 * holds names that StringToColor accepts but that are written back as "$" numbers. A system colour
 * (0x80000000 plus an index) is resolved through a QPalette only when drawn; every other value is
 * read as 0x00BBGGRR.
 */
#include "app/ui/colorvalue.h"

#include <array>
#include <climits>
#include <cstdint>

namespace {

struct TColorName {
  const char *sName;
  TColorValue iValue;
};

// The desktop's colours by their system index.
constexpr std::array<TColorName, 30> SystemColors{{
    {"clScrollBar", 0x80000000u | 0},
    {"clBackground", 0x80000000u | 1},
    {"clActiveCaption", 0x80000000u | 2},
    {"clInactiveCaption", 0x80000000u | 3},
    {"clMenu", 0x80000000u | 4},
    {"clWindow", 0x80000000u | 5},
    {"clWindowFrame", 0x80000000u | 6},
    {"clMenuText", 0x80000000u | 7},
    {"clWindowText", 0x80000000u | 8},
    {"clCaptionText", 0x80000000u | 9},
    {"clActiveBorder", 0x80000000u | 10},
    {"clInactiveBorder", 0x80000000u | 11},
    {"clAppWorkSpace", 0x80000000u | 12},
    {"clHighlight", 0x80000000u | 13},
    {"clHighlightText", 0x80000000u | 14},
    {"clBtnFace", 0x80000000u | 15},
    {"clBtnShadow", 0x80000000u | 16},
    {"clGrayText", 0x80000000u | 17},
    {"clBtnText", 0x80000000u | 18},
    {"clInactiveCaptionText", 0x80000000u | 19},
    {"clBtnHighlight", 0x80000000u | 20},
    {"cl3DDkShadow", 0x80000000u | 21},
    {"cl3DLight", 0x80000000u | 22},
    {"clInfoText", 0x80000000u | 23},
    {"clInfoBk", 0x80000000u | 24},
    {"clHotLight", 0x80000000u | 26},
    {"clGradientActiveCaption", 0x80000000u | 27},
    {"clGradientInactiveCaption", 0x80000000u | 28},
    {"clMenuHighlight", 0x80000000u | 29},
    {"clMenuBar", 0x80000000u | 30},
}};

// Fixed colours that files may name (0x00BBGGRR); written back as numbers.
constexpr std::array<TColorName, 20> FixedColors{{
    {"clBlack", 0x000000},     {"clMaroon", 0x000080}, {"clGreen", 0x008000},
    {"clOlive", 0x008080},     {"clNavy", 0x800000},   {"clPurple", 0x800080},
    {"clTeal", 0x808000},      {"clGray", 0x808080},   {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},       {"clLime", 0x00FF00},   {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},      {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},     {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},     {"clMedGray", 0xA4A0A0},
}};

// Searches for an exact value and gives null when no SystemColors row carries it, as for any fixed
// colour or an index without a row.
const TColorName *FindSystemColor(TColorValue iColor) {
  for (const TColorName &c : SystemColors)
    if (c.iValue == iColor)
      return &c;
  return nullptr;
}

} // namespace

QString ColorToString(TColorValue iColor) {
  if (const TColorName *c = FindSystemColor(iColor))
    return QLatin1String(c->sName);
  // A value without a system name, e.g. 0xFF, becomes "$000000FF": eight upper-case hexadecimal
  // digits padded with zeros.
  return QLatin1Char('$') + QStringLiteral("%1").arg(iColor, 8, 16, QLatin1Char('0')).toUpper();
}

bool StringToColor(const QString &sText, TColorValue &iColor) {
  // Surrounding spaces are ignored. A blank text is refused and iColor is left as it was.
  const QString s = sText.trimmed();
  if (s.isEmpty())
    return false;
  // Text beginning with "cl" in any case is read only as a name, so an unknown name fails here and
  // is never tried as a number. System names are tried before fixed ones.
  if (s.startsWith(QLatin1String("cl"), Qt::CaseInsensitive)) {
    for (const TColorName &c : SystemColors)
      if (s.compare(QLatin1String(c.sName), Qt::CaseInsensitive) == 0) {
        iColor = c.iValue;
        return true;
      }
    for (const TColorName &c : FixedColors)
      if (s.compare(QLatin1String(c.sName), Qt::CaseInsensitive) == 0) {
        iColor = c.iValue;
        return true;
      }
    return false;
  }
  // "$" and "0x" select base 16, anything else base 10. A stray character makes toLongLong fail
  // and leaves ok false.
  bool ok = false;
  qint64 v = 0;
  if (s.startsWith(QLatin1Char('$')))
    v = s.mid(1).toLongLong(&ok, 16);
  else if (s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
    v = s.mid(2).toLongLong(&ok, 16);
  else
    v = s.toLongLong(&ok, 10);
  // Negative 32-bit numbers pass and wrap in the cast below. "-1" becomes 0xFFFFFFFF, a system
  // value with no name, and is refused. "-2147483648" becomes 0x80000000, which is "clScrollBar".
  if (!ok || v < INT32_MIN || v > qint64(UINT32_MAX))
    return false;
  const TColorValue value = TColorValue(quint32(v));
  // A value with the top bit set must match a named system colour exactly, so 0x80000019 (index
  // 25) is refused.
  if (value & qvcolor::clSystemColor) {
    if (!FindSystemColor(value))
      return false;
    iColor = value;
    return true;
  }
  // Palette-relative and special values keep their colour part only.
  iColor = value & 0x00FFFFFFu;
  // For example "$02FF0000" is stored as 0x00FF0000.
  return true;
}

QColor ColorToQColor(TColorValue iColor, const QPalette &palette) {
  // A fixed colour is unpacked from its low byte up: 0x000080 gives red 128, green 0, blue 0.
  if (!(iColor & qvcolor::clSystemColor))
    return QColor(int(iColor & 0xFF), int((iColor >> 8) & 0xFF), int((iColor >> 16) & 0xFF));
  // Only the low byte picks the palette role. Indexes without a case, 25 among them, fall to the
  // window colour.
  switch (iColor & 0xFF) {
  case 0: return palette.color(QPalette::Mid);                 // scroll bar
  case 1: return palette.color(QPalette::Dark);                // desktop
  case 2: return palette.color(QPalette::Active, QPalette::Highlight);
  case 3: return palette.color(QPalette::Mid);                 // inactive caption
  case 4: return palette.color(QPalette::Window);              // menu
  case 5: return palette.color(QPalette::Base);
  case 6: return palette.color(QPalette::Shadow);              // window frame
  case 7: return palette.color(QPalette::WindowText);          // menu text
  case 8: return palette.color(QPalette::Text);
  case 9: return palette.color(QPalette::Active, QPalette::HighlightedText);
  case 10: return palette.color(QPalette::Button);             // active border
  case 11: return palette.color(QPalette::Window);             // inactive border
  case 12: return palette.color(QPalette::Dark);               // application background
  case 13: return palette.color(QPalette::Highlight);
  case 14: return palette.color(QPalette::HighlightedText);
  case 15: return palette.color(QPalette::Button);
  case 16: return palette.color(QPalette::Dark);               // button shadow
  case 17: return palette.color(QPalette::Disabled, QPalette::Text);
  case 18: return palette.color(QPalette::ButtonText);
  case 19: return palette.color(QPalette::WindowText);         // inactive caption text
  case 20: return palette.color(QPalette::Light);              // button highlight
  case 21: return palette.color(QPalette::Shadow);
  case 22: return palette.color(QPalette::Midlight);
  case 23: return palette.color(QPalette::ToolTipText);
  case 24: return palette.color(QPalette::ToolTipBase);
  case 26: return palette.color(QPalette::Link);               // hot-tracked item
  case 27: return palette.color(QPalette::Highlight).lighter(150);
  case 28: return palette.color(QPalette::Midlight);
  case 29: return palette.color(QPalette::Highlight);          // menu highlight
  case 30: return palette.color(QPalette::Window);             // menu bar
  default: return palette.color(QPalette::Window);
  }
}

TColorValue ColorFromQColor(const QColor &color) {
  // Converting to RGB first makes colours given in another spec pack correctly. Alpha is dropped,
  // and the result never carries the system bit, because blue is at most 255.
  const QColor c = color.toRgb();
  return TColorValue(c.red()) | (TColorValue(c.green()) << 8) | (TColorValue(c.blue()) << 16);
}

/*
 * Loads skin bitmaps (a strip of digit cells and a sheet of letter cells) or sets up fonts, scales
 * the glyphs to a requested digit width, builds a morph strip of frames between pairs of digits,
 * and paints digits, letters, text and tiled backgrounds onto RGB888 canvases. LoadImages or
 * LoadFont comes first and sets bUseSkin. ZoomAndBuildMorph (or ZoomImages) then fills the zoomed
 * images. ZoomImages ends in FillMorphInitial, whose strip layout BuildMorph and PaintNumber rely
 * on. In skin mode, finished glyph sets are kept in a small cache that every TImageSubstance
 * object shares, keyed on the pixel content of the source sheets. Painting only reads the zoomed
 * images and sizes.
 */
#include "floating/ui/imagesubstance.h"

#include "app/services_model.h"
#include "core/log.h"
#include "floating/floatinggeometry.h"
#include "floating/morpheffects.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QPalette>
#include <QRandomGenerator>
#include <cmath>
#include <cstring>
#include <exception>
#include <vector>

namespace {

// Cell sizes at zoom 1: a digit is 9 x 13 pixels and a letter 5 x 6. The digit strip holds 11
// cells, digits 0 to 9 and then cell 10, which serves as the blank.
constexpr int kDigitW = 9, kDigitH = 13, kLetterW = 5, kLetterH = 6;
// Letter sheet rows: 3 of the classic sheet (155 x 18) and 2 below them of
// Cyrillic letters and Latin letters with marks (155 x 30). Tools that know
// only the classic sheet read its top 18 pixel rows; a sheet without the two
// new rows gets the unknown-character glyph in their cells.
constexpr int kLetterRowsClassic = 3, kLetterRows = 5;

// The letter table: rows of 31 cells; '\0' marks a cell no character matches.
const char16_t kLetterTable[kLetterRows][31] = {
    {u'a', u'b', u'c', u'd', u'e', u'f', u'g', u'h', u'i', u'j', u'k', u'l', u'm', u'n', u'o', u'p',
     u'q', u'r', u's', u't', u'u', u'v', u'w', u'x', u'y', u'z', u'"', u'@', u'-', u' ', u' '},
    {u'0', u'1', u'2', u'3', u'4', u'5', u'6', u'7', u'8', u'9', u'|', u'.', u':', u'(', u')', u'-',
     u'\'', u'!', u'_', u'+', u'\\', u'/', u'[', u']', u'^', u'&', u'%', u',', u'=', u'$', u'#'},
    {0, 0, 0, u'?', u'*', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {u'а', u'б', u'в', u'г', u'д', u'е', u'ё', u'ж', u'з', u'и', u'й', u'к', u'л', u'м', u'н', u'о',
     u'п', u'р', u'с', u'т', u'у', u'ф', u'х', u'ц', u'ч', u'ш', u'щ', u'ъ', u'ы', u'ь', u'э'},
    // ю and я, then the Latin letters with marks that German, French and
    // Spanish texts need most; the other cells are free.
    {u'ю', u'я', u'ä', u'ö', u'ü', u'ß', u'à', u'ç', u'è', u'é'},
};

// Transitions of the morph strip's rows.
const int kTransitions[22][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8},
                                 {8, 9}, {9, 0}, {5, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4},
                                 {6, 5}, {7, 6}, {8, 7}, {9, 8}, {0, 9}, {0, 5}};

// Logs at level 0 without showing a message, with the prefix "TImageSubstance.<where>: ".
void LogError(const QString &sWhere, const QString &sText) {
  AddToLog(QStringLiteral("TImageSubstance.") + sWhere + QStringLiteral(": ") + sText, ltLevel0,
           ltDontShowMessage);
}

// Address of pixel (x, y) at 3 bytes per pixel, so only right for Format_RGB888 images; there is
// no bounds check.
inline uchar *Px(QImage &im, int x, int y) { return im.scanLine(y) + 3 * x; }
inline const uchar *Px(const QImage &im, int x, int y) { return im.constScanLine(y) + 3 * x; }

// An image already in RGB888 is returned as is (Qt shares its data); any other format is
// converted.
QImage To24(const QImage &im) {
  return im.format() == QImage::Format_RGB888 ? im : im.convertToFormat(QImage::Format_RGB888);
}

// Coordinates outside the image give white, so the fixed probes in LoadImages still return a
// colour on a small image.
QColor PixelColor(const QImage &im, int x, int y) {
  if (x < 0 || y < 0 || x >= im.width() || y >= im.height())
    return QColor(Qt::white);
  return im.pixelColor(x, y);
}

// --- Lanczos3 ---------------------------------------------------------------------------

constexpr int kPrecisionBits = 32 - 8 - 2;

// Sinc(0) is 1 by definition; the test avoids computing 0/0.
double Sinc(double x) {
  if (x == 0.0)
    return 1.0;
  x *= M_PI;
  return std::sin(x) / x;
}

// The Lanczos window with a = 3: sinc(x)·sinc(x/3) on [-3, 3), and zero elsewhere.
double Lanczos(double x) {
  if (-3.0 <= x && x < 3.0)
    return Sinc(x) * Sinc(x / 3.0);
  return 0.0;
}

// Weights for one axis. Each output pixel owns ksize slots in k, and only the first "count" slots
// (from bounds) are used; the rest stay zero.
struct TCoeffs {
  int ksize = 0;
  QList<int> bounds;  // per output pixel: first input pixel, count
  QList<qint32> k;    // ksize weights per output pixel, fixed point
};

// When shrinking (scale > 1), the kernel is stretched by the scale so that each output averages
// every input it covers. Example: 9 to 18 gives scale 0.5, support 3 and ksize 7; 18 to 9 gives
// scale 2, support 6 and ksize 13.
TCoeffs PrecomputeCoeffs(int inSize, int outSize) {
  TCoeffs c;
  const double scale = double(inSize) / outSize;
  const double filterscale = std::max(scale, 1.0);
  const double support = 3.0 * filterscale;
  c.ksize = int(std::ceil(support)) * 2 + 1;
  c.bounds.resize(outSize * 2);
  c.k.fill(0, qsizetype(outSize) * c.ksize);
  QList<double> kk(c.ksize);
  for (int xx = 0; xx < outSize; ++xx) {
    const double center = (xx + 0.5) * scale;
    const double ss = 1.0 / filterscale;
    // int() truncates toward zero, so +0.5 rounds the window ends. For output 0 of 9 to 18 (center
    // 0.25), xmin = int(-2.25) = -2, clamped to 0, and xmax = int(3.75) = 3, so three taps.
    int xmin = int(center - support + 0.5);
    if (xmin < 0)
      xmin = 0;
    int xmax = int(center + support + 0.5);
    if (xmax > inSize)
      xmax = inSize;
    xmax -= xmin;
    double ww = 0.0;
    for (int x = 0; x < xmax; ++x) {
      const double w = Lanczos((x + xmin - center + 0.5) * ss);
      kk[x] = w;
      ww += w;
    }
    for (int x = 0; x < xmax; ++x) {
      // Weights are normalised to sum 1; a zero sum leaves them unscaled instead of dividing by
      // zero.
      const double w = ww != 0.0 ? kk[x] / ww : kk[x];
      const double f = w * (1 << kPrecisionBits);
      // Fixed point with kPrecisionBits fraction bits (2^22 = one unit), rounded half away from
      // zero.
      c.k[qsizetype(xx) * c.ksize + x] = qint32(f < 0 ? -0.5 + f : 0.5 + f);
    }
    c.bounds[xx * 2] = xmin;
    c.bounds[xx * 2 + 1] = xmax;
  }
  return c;
}

// Drops the fraction bits and clamps to 0..255. The negative lobes of Lanczos can push sums
// outside that range; the caller adds the rounding half.
inline uchar Clip8(qint64 v) {
  v >>= kPrecisionBits;
  return uchar(v < 0 ? 0 : v > 255 ? 255 : v);
}

// A bitmap file whose pixel rows end before the header says they do; the
// image reader would fill the missing rows with whatever it likes.
bool BitmapTruncated(const QString &sFile) {
  // A file that can't be opened, or is shorter than 34 bytes, counts as truncated.
  QFile f(sFile);
  if (!f.open(QIODevice::ReadOnly))
    return true;
  const QByteArray h = f.read(34);
  if (h.size() < 34)
    return true;
  const auto u32 = [&](int i) {
    return quint32(uchar(h[i])) | quint32(uchar(h[i + 1])) << 8 | quint32(uchar(h[i + 2])) << 16 |
           quint32(uchar(h[i + 3])) << 24;
  };
  const auto u16 = [&](int i) { return quint32(uchar(h[i])) | quint32(uchar(h[i + 1])) << 8; };
  // Standard BMP layout: the pixel data offset is at 10, the info header size at 14, width at 18,
  // height at 22 (negative for top-down rows, hence the abs below), bits per pixel at 28 and
  // compression at 30.
  const quint32 headerSize = u32(14);
  if (headerSize < 40)
    return false; // an old core header: left to the reader
  const qint64 width = qint32(u32(18)), height = qint32(u32(22));
  const quint32 bits = u16(28), compression = u32(30);
  if (compression != 0 && compression != 3)
    return false; // run-length data: its length is not fixed
  // Rows are padded to 4 bytes. Example: 155 pixels at 24 bits is (3720 + 31) / 32 = 117 words, so
  // 468 bytes instead of 465.
  const qint64 stride = ((width * bits + 31) / 32) * 4;
  return f.size() < qint64(u32(10)) + stride * std::abs(height);
}

} // namespace

// --- helpers ---------------------------------------------------------------------------------

void CopyRect(const QImage &src, const QRect &srcRect, QImage &dst, int x, int y) {
  // Clips the source rectangle to src and moves the target point by what was cut off the top left.
  // It then clips the target to dst and trims the source by the same amounts, so both rectangles
  // stay the same size. Example: srcRect x = -2 becomes s.x = 0 with the target x moved right by
  // 2.
  QRect s = srcRect.intersected(src.rect());
  if (s.isEmpty())
    return;
  x += s.x() - srcRect.x();
  y += s.y() - srcRect.y();
  QRect d(x, y, s.width(), s.height());
  const QRect clipped = d.intersected(dst.rect());
  if (clipped.isEmpty())
    return;
  // The right and bottom deltas are zero or negative, so this only shrinks s.
  s.adjust(clipped.x() - d.x(), clipped.y() - d.y(), clipped.right() - d.right(),
           clipped.bottom() - d.bottom());
  d = clipped;
  // Copies rows by memmove, which allows src and dst to be the same image with overlapping areas,
  // as LoadImages does with the letter sheet.
  if (src.format() == QImage::Format_RGB888 && dst.format() == QImage::Format_RGB888) {
    for (int row = 0; row < d.height(); ++row)
      std::memmove(Px(dst, d.x(), d.y() + row), Px(src, s.x(), s.y() + row), size_t(3 * d.width()));
    return;
  }
  // Source composition replaces pixels instead of blending them.
  QPainter p(&dst);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.drawImage(d.topLeft(), src, s);
}

// Packs the colour as 0x00BBGGRR with red in the low byte; for example (255, 128, 0) gives
// 0x0080FF.
int ColorToValue(const QColor &c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

// Negative values select a colour from the application palette by their low byte: 5 gives Base, 15
// gives Button and anything else WindowText. Other values are unpacked from the low 24 bits in the
// layout ColorToValue writes.
QColor ValueToColor(int iColor) {
  // A system-colour reference (high byte set): the desktop's colours.
  if (iColor < 0) {
    const QPalette pal = QGuiApplication::palette();
    switch (iColor & 0xFF) {
    case 5:
      return pal.color(QPalette::Base);
    case 15:
      return pal.color(QPalette::Button);
    default:
      return pal.color(QPalette::WindowText);
    }
  }
  const unsigned v = unsigned(iColor) & 0xFFFFFFu;
  return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

// Empty when LoadSubFolderList fails or yields at most one entry; otherwise one entry picked
// uniformly at random.
QString GetRandomSkin(const QString &sSkinPath) {
  QStringList skins;
  if (!LoadSubFolderList(sSkinPath, &skins) || skins.size() <= 1)
    return QString();
  return skins.at(int(QRandomGenerator::global()->bounded(quint32(skins.size()))));
}

// Built-in images loaded from resources once, on first use, and held in RGB888.
const QImage &DefaultNumbersImage() {
  static const QImage im = To24(QImage(QStringLiteral(":/skins/numbers.bmp")));
  return im;
}

const QImage &DefaultTextImage() {
  static const QImage im = To24(QImage(QStringLiteral(":/skins/text.bmp")));
  return im;
}

// --- TImageSubstance ---------------------------------------------------------------------------

TImageSubstance::TImageSubstance() {
  // White sheets at zoom-1 size, 11 digit cells and 31 x 5 letter cells; the zoomed images share
  // them until a zoom replaces them.
  imNumbers = QImage(kDigitW * 11, kDigitH, QImage::Format_RGB888);
  imNumbers.fill(Qt::white);
  imLetters = QImage(kLetterW * 31, kLetterH * kLetterRows, QImage::Format_RGB888);
  imLetters.fill(Qt::white);
  imNumbersZoom = imNumbers;
  imLettersZoom = imLetters;
  NumberBGColor = TextBGColor = QColor(Qt::white);
}

QImage TImageSubstance::LoadBitmap(const QString &sFile, int iMinWidth, int iMinHeight,
                                   const QImage &imDefault, bool &bUsedDefault) const {
  // bUsedDefault stays true on every fallback path and turns false only when the file is returned.
  bUsedDefault = true;
  QImageReader reader(sFile);
  // The format is judged from the file's bytes, not its extension, so anything that is not a
  // bitmap falls back.
  reader.setDecideFormatFromContent(true);
  const QByteArray format = reader.format();
  if (format != "bmp") {
    AddToLog(QStringLiteral("TImageSubstance.LoadImages: ") + sFile +
                 QStringLiteral(": not a bitmap; the built-in image is used"),
             ltLevel1, ltDontShowMessage);
    return imDefault;
  }
  // The length check runs before decoding, so a short file is never handed to the reader.
  QImage im = BitmapTruncated(sFile) ? QImage() : reader.read();
  if (im.isNull()) {
    // The reason is "truncated or damaged" when the reader reports an unknown error for a
    // non-empty file, and otherwise the reader's own error text.
    AddToLog(QStringLiteral("TImageSubstance.LoadImages: ") + sFile + QStringLiteral(": ") +
                 (reader.error() == QImageReader::UnknownError && QFileInfo(sFile).size() > 0
                      ? QStringLiteral("the file is truncated or damaged")
                      : reader.errorString()) +
                 QStringLiteral("; the built-in image is used"),
             ltLevel1, ltDontShowMessage);
    return imDefault;
  }
  if (im.width() < iMinWidth || im.height() < iMinHeight) {
    AddToLog(QStringLiteral("TImageSubstance.LoadImages: %1: %2 x %3 pixels is smaller than %4 x %5; "
                            "the built-in image is used")
                 .arg(sFile)
                 .arg(im.width())
                 .arg(im.height())
                 .arg(iMinWidth)
                 .arg(iMinHeight),
             ltLevel1, ltDontShowMessage);
    return imDefault;
  }
  bUsedDefault = false;
  return To24(im);
}

void TImageSubstance::LoadImages(const QString &sDirIn, const QImage &imNumbersDef,
                                 const QImage &imTextDef) {
  // An empty folder after trimming means the built-in images are used.
  const QString sDir = sDirIn.trimmed();
  try {
    bool bDefault = true;
    QString sNumbers;
    if (!sDir.isEmpty()) {
      // numbers.bmp is tried before nums_ex.bmp; the first one that exists wins.
      for (const char *name : {"numbers.bmp", "nums_ex.bmp"}) {
        const QString f = QDir(sDir).filePath(QLatin1String(name));
        if (QFileInfo(f).isFile()) {
          sNumbers = f;
          break;
        }
      }
    }
    // Ten digit cells at least; a strip without the blank cell gets one in white.
    imNumbers = sNumbers.isEmpty() ? To24(imNumbersDef)
                                   : LoadBitmap(sNumbers, kDigitW * 10, kDigitH, To24(imNumbersDef), bDefault);
    // Taller strips are cut to 13 rows. Wider strips keep their extra cells, so iNumbersCount
    // below can exceed 11; a 108-pixel strip gives 12.
    if (imNumbers.height() > kDigitH)
      imNumbers = imNumbers.copy(0, 0, imNumbers.width(), kDigitH);
    // Only loaded files are checked for ten cells; whatever the source, a narrower strip is padded
    // with white out to 11 cells.
    if (imNumbers.width() < kDigitW * 11) {
      QImage wider(kDigitW * 11, kDigitH, QImage::Format_RGB888);
      wider.fill(Qt::white);
      CopyRect(imNumbers, imNumbers.rect(), wider, 0, 0);
      imNumbers = wider;
    }
    const QString sText = sDir.isEmpty() ? QString() : QDir(sDir).filePath(QStringLiteral("text.bmp"));
    imLetters = (sText.isEmpty() || !QFileInfo(sText).isFile())
                    ? To24(imTextDef)
                    : LoadBitmap(sText, kLetterW * 31, kLetterH * kLetterRowsClassic, To24(imTextDef),
                                 bDefault);
    {
      // A sheet at least 30 rows high keeps all five rows; a shorter one keeps only the classic
      // three, 18 pixel rows. Wider sheets are cut to 155 columns because the new sheet has that
      // fixed size.
      const int rows = imLetters.height() >= kLetterH * kLetterRows ? kLetterRows : kLetterRowsClassic;
      QImage sheet(kLetterW * 31, kLetterH * kLetterRows, QImage::Format_RGB888);
      sheet.fill(Qt::white);
      CopyRect(imLetters, QRect(0, 0, kLetterW * 31, kLetterH * rows), sheet, 0, 0);
      // The source cell (row 2, cell 5) is the same one LetterCell returns for unmatched
      // characters.
      for (int r = rows; r < kLetterRows; ++r) // no Cyrillic rows: the unknown-character glyph
        for (int i = 0; i < 31; ++i)
          CopyRect(sheet, QRect(5 * kLetterW, 2 * kLetterH, kLetterW, kLetterH), sheet, i * kLetterW,
                   r * kLetterH);
      imLetters = sheet;
    }

    // The count comes from the padded strip, so it is at least 11.
    iNumbersCount = imNumbers.width() / kDigitW;
    iNumberZoomWidth = kDigitW;
    iNumberZoomHeight = kDigitH;
    iLetterZoomWidth = kLetterW;
    iLetterZoomHeight = kLetterH;
    iSpaceSeparator = 1;
    bUseSkin = true;

    // iPaintDotOffs is 1 when pixels 5 to 10 of the strip's bottom row all match pixel 5, and 0
    // otherwise; font mode sets it to 2.
    const QColor dot = PixelColor(imNumbers, 5, 12);
    iPaintDotOffs = 1;
    for (int x = 6; x <= 10; ++x)
      if (PixelColor(imNumbers, x, 12) != dot)
        iPaintDotOffs = 0;
    // Backgrounds are sampled at the top-left pixel of digit cell 10 (x = 10 · 9 = 90) and of
    // letter row 0, cell 30 (x = 30 · 5 = 150), a cell no character in the table maps to.
    NumberBGColor = PixelColor(imNumbers, 90, 0);
    TextBGColor = PixelColor(imLetters, 150, 0);

    // Row 2, cells 10 to 30: the punctuation of row 1 on the number background.
    CopyRect(imLetters, QRect(50, 6, 105, 6), imLetters, 50, 12);
    // Rows 12 to 17, x 50 to 154, now hold row 1's punctuation. Every pixel exactly equal to the
    // text background is turned into the number background; LetterCell sends row 1 cells from 10
    // up to this copy when bPaintNumberBG is set. Cells 3 to 5 of row 2 lie left of x 50 and are
    // untouched.
    const uchar tr = uchar(TextBGColor.red()), tg = uchar(TextBGColor.green()),
                tb = uchar(TextBGColor.blue());
    for (int y = 12; y < 18; ++y)
      for (int x = 50; x < 155; ++x) {
        uchar *p = Px(imLetters, x, y);
        if (p[0] == tr && p[1] == tg && p[2] == tb) {
          p[0] = uchar(NumberBGColor.red());
          p[1] = uchar(NumberBGColor.green());
          p[2] = uchar(NumberBGColor.blue());
        }
      }
  } catch (const std::exception &e) {
    // An exception is only logged; images replaced before it stay as they are.
    LogError(QStringLiteral("LoadImages"), sDir + QStringLiteral(": ") + QString::fromUtf8(e.what()));
  }
}

void TImageSubstance::LoadFont(const QString &sTextFont, bool bTextFontBold, bool bTextFontItalic,
                               bool bTextFontUnderline, bool bTextFontStrikeOut, int iTextFontColor,
                               int iTextBackGroundColor, const QString &sNumbersFont,
                               bool bNumbersFontBold, bool bNumbersFontItalic,
                               bool bNumbersFontUnderline, bool bNumbersFontStrikeOut,
                               int iNumbersFontColor, int iNumbersBackGroundColor,
                               bool bUseCompatibleFont) {
  // Builds a font by family name with the style flags and a preference for antialiased glyphs.
  const auto font = [](const QString &name, bool b, bool i, bool u, bool s) {
    QFont f(name);
    f.setBold(b);
    f.setItalic(i);
    f.setUnderline(u);
    f.setStrikeOut(s);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
  };
  NumberFont = font(sNumbersFont, bNumbersFontBold, bNumbersFontItalic, bNumbersFontUnderline,
                    bNumbersFontStrikeOut);
  TextFont = font(sTextFont, bTextFontBold, bTextFontItalic, bTextFontUnderline, bTextFontStrikeOut);
  // Colours are unpacked by ValueToColor, so negative values take desktop palette colours.
  TextColor = ValueToColor(iTextFontColor);
  TextBGColor = ValueToColor(iTextBackGroundColor);
  NumberColor = ValueToColor(iNumbersFontColor);
  NumberBGColor = ValueToColor(iNumbersBackGroundColor);
  // With bUseSkin false, ZoomImages draws glyphs from these fonts instead of scaling bitmaps.
  bUseSkin = false;
  iPaintDotOffs = 2;
  // A non-empty value turns on the family switch in BuildTextImage.
  sNumbersFontCompatible = bUseCompatibleFont ? sNumbersFont : QString();
}

// --- font mode -----------------------------------------------------------------------------------

namespace {

// Fits the font's pixel size so that the text is at most w wide and h high.
void SetFontSize(QFont &f, const QString &s, int w, int h) {
  // Starts from the font's pixel size, or h when none is set. If that size fits, it grows until
  // the next size would not fit. Otherwise it shrinks until a size fits or 1 is reached, over at
  // most 300 steps. Example: h = 13, with 13 fitting and 14 not, keeps 13.
  int size = f.pixelSize() > 0 ? f.pixelSize() : h;
  const auto fits = [&](int px) {
    QFont t = f;
    t.setPixelSize(px);
    const QFontMetrics fm(t);
    return fm.height() <= h && fm.horizontalAdvance(s) <= w;
  };
  bool bGrow = fits(size);
  for (int step = 0; step < 300; ++step) {
    const int next = bGrow ? size + 1 : size - 1;
    // Never goes below 1 pixel.
    if (next <= 0) {
      size = 1;
      break;
    }
    if (bGrow && !fits(next))
      break;
    size = next;
    if (!bGrow && fits(size))
      break;
  }
  f.setPixelSize(std::max(size, 1));
}

} // namespace

void TImageSubstance::BuildNumberImage(QImage &bmp, int iWidth, int iHeight) {
  try {
    // Font mode always has 11 cells; cell 10 is left as plain background and acts as the blank.
    iNumbersCount = 11;
    bmp = QImage(11 * iWidth, iHeight, QImage::Format_RGB888);
    bmp.fill(NumberBGColor);
    // One extra pixel of height is allowed, and the digits are drawn one pixel higher (ascent - 1)
    // below.
    SetFontSize(NumberFont, QStringLiteral("9"), iWidth, iHeight + 1);
    QPainter p(&bmp);
    p.setFont(NumberFont);
    p.setPen(NumberColor);
    const QFontMetrics fm(NumberFont);
    // Every digit is placed with the offset that centres '9', so all digits share one left edge
    // inside their cells.
    const int w9 = fm.horizontalAdvance(u'9');
    for (int d = 0; d < 10; ++d)
      p.drawText(d * iWidth + (iWidth - w9) / 2, -1 + fm.ascent(), QString::number(d));
  } catch (const std::exception &e) {
    LogError(QStringLiteral("BuildNumberImage"), QString::fromUtf8(e.what()));
  }
}

void TImageSubstance::BuildTextImage(QImage &bmp, int iWidth, int iHeight) {
  try {
    // Only the background of three rows of 31 cells is prepared here; PaintLetter draws font-mode
    // letters directly.
    bmp = QImage(31 * iWidth, 3 * iHeight, QImage::Format_RGB888);
    if (!sNumbersFontCompatible.isEmpty())
      TextFont.setFamily(iNumberZoomWidth > 13 ? TextFont.family() : QStringLiteral("Small Fonts"));
    // One more pixel of height is allowed, except for "Small Fonts" or digits wider than 11.
    const int e = (TextFont.family() == QLatin1String("Small Fonts") || iNumberZoomWidth > 11) ? 0 : 1;
    // The size is fitted on one accented capital so that letters with marks also fit within the
    // cell height.
    SetFontSize(TextFont, QString(QChar(0x00D2)), iWidth, iHeight + e + 1);
    bmp.fill(TextBGColor);
    QPainter p(&bmp);
    // Row 2, cells 10 to 30, take the number background, the same layout LoadImages gives a skin
    // sheet.
    p.fillRect(QRect(10 * iWidth, 2 * iHeight, 21 * iWidth, iHeight), NumberBGColor);
  } catch (const std::exception &e) {
    LogError(QStringLiteral("BuildTextImage"), QString::fromUtf8(e.what()));
  }
}

void TImageSubstance::BuildImages() {
  // Uses the zoom sizes already set, so ZoomImages sets them before calling this.
  BuildNumberImage(imNumbersZoom, iNumberZoomWidth, iNumberZoomHeight);
  BuildTextImage(imLettersZoom, iLetterZoomWidth, iLetterZoomHeight);
}

// --- zoom ------------------------------------------------------------------------------------------

QImage TImageSubstance::ResizeLanczos3(const QImage &srcIn, int iWidth, int iHeight) {
  // A separable filter: rows are resized first, then columns, and a pass is skipped when that
  // dimension is unchanged. The result is null for a non-positive size or a null image.
  const QImage src = To24(srcIn);
  if (iWidth <= 0 || iHeight <= 0 || src.isNull())
    return QImage();
  // Rows first.
  QImage tmp = src;
  if (iWidth != src.width()) {
    const TCoeffs c = PrecomputeCoeffs(src.width(), iWidth);
    tmp = QImage(iWidth, src.height(), QImage::Format_RGB888);
    for (int y = 0; y < src.height(); ++y) {
      const uchar *in = src.constScanLine(y);
      uchar *out = tmp.scanLine(y);
      for (int xx = 0; xx < iWidth; ++xx) {
        const int xmin = c.bounds[xx * 2], xmax = c.bounds[xx * 2 + 1];
        const qint32 *k = c.k.constData() + qsizetype(xx) * c.ksize;
        for (int ch = 0; ch < 3; ++ch) {
          // Starting at half a unit makes the shift in Clip8 round to nearest.
          qint64 ss = qint64(1) << (kPrecisionBits - 1);
          for (int x = 0; x < xmax; ++x)
            ss += qint64(in[(x + xmin) * 3 + ch]) * k[x];
          out[xx * 3 + ch] = Clip8(ss);
        }
      }
    }
  }
  // With the height unchanged, the row pass's result is returned; if neither size changed, this is
  // src itself.
  if (iHeight == tmp.height())
    return tmp;
  const TCoeffs c = PrecomputeCoeffs(tmp.height(), iHeight);
  QImage out(iWidth, iHeight, QImage::Format_RGB888);
  for (int yy = 0; yy < iHeight; ++yy) {
    const int ymin = c.bounds[yy * 2], ymax = c.bounds[yy * 2 + 1];
    const qint32 *k = c.k.constData() + qsizetype(yy) * c.ksize;
    uchar *o = out.scanLine(yy);
    // The column pass walks each byte of the row; the R, G and B bytes share the same vertical
    // weights.
    for (int x = 0; x < iWidth * 3; ++x) {
      qint64 ss = qint64(1) << (kPrecisionBits - 1);
      for (int y = 0; y < ymax; ++y)
        ss += qint64(tmp.constScanLine(y + ymin)[x]) * k[y];
      o[x] = Clip8(ss);
    }
  }
  return out;
}

namespace {

// Smooths a cell in place: each channel becomes the mean of its four
// neighbours (the pixel itself beyond the edge), rows top to bottom.
void SmoothCell(QImage &im, const QRect &r) {
  // The cell is updated in place from the top left. Each pixel's upper and left neighbours are
  // already smoothed when it is computed.
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) {
      uchar *p = Px(im, x, y);
      const uchar *up = y > r.top() ? Px(im, x, y - 1) : p;
      const uchar *down = y < r.bottom() ? Px(im, x, y + 1) : p;
      const uchar *left = x > r.left() ? Px(im, x - 1, y) : p;
      const uchar *right = x < r.right() ? Px(im, x + 1, y) : p;
      for (int ch = 0; ch < 3; ++ch)
        p[ch] = uchar((up[ch] + down[ch] + left[ch] + right[ch]) / 4);
    }
}

// Each cell is scaled on its own, so Lanczos taps and smoothing never mix neighbouring cells. Mode
// 2 uses Lanczos3, other modes nearest neighbour, and mode 3 adds iSmooth smoothing passes.
void ZoomCells(const QImage &src, QImage &dst, int cw, int ch, int zw, int zh, int cols, int rows,
               int iMode, int iSmooth) {
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const QImage cell = src.copy(c * cw, r * ch, cw, ch);
      QImage z = iMode == 2 ? TImageSubstance::ResizeLanczos3(cell, zw, zh)
                            : To24(cell.scaled(zw, zh, Qt::IgnoreAspectRatio, Qt::FastTransformation));
      if (iMode == 3)
        for (int n = 0; n < iSmooth; ++n)
          SmoothCell(z, z.rect());
      CopyRect(z, z.rect(), dst, c * zw, r * zh);
    }
}

} // namespace

void TImageSubstance::ZoomImages(int iWidth, int iMode) {
  try {
    // A non-positive width means 9, the unscaled size.
    if (iWidth <= 0)
      iWidth = kDigitW;
    // Width 9: skin sheets are copied unchanged, and font glyphs are rebuilt at the base sizes.
    if (iWidth == kDigitW) {
      iNumberZoomWidth = kDigitW;
      iNumberZoomHeight = kDigitH;
      iLetterZoomWidth = kLetterW;
      iLetterZoomHeight = kLetterH;
      iSpaceSeparator = 1;
      if (bUseSkin) {
        imNumbersZoom = imNumbers.copy();
        imLettersZoom = imLetters.copy();
      } else {
        BuildImages();
      }
    } else {
      // Sizes keep the 9:13 digit and 5:6 letter ratios, and the letter height follows the letter
      // width. Example: width 18 gives digits 18 x 26, letters 10 x 12 and a separator of 2.
      iNumberZoomWidth = iWidth;
      iNumberZoomHeight = RoundEven(iWidth / 9.0 * 13);
      iLetterZoomWidth = std::max(RoundEven(iWidth / 9.0 * 5), 1);
      iLetterZoomHeight = std::max(RoundEven(iLetterZoomWidth / 5.0 * 6), 1);
      iSpaceSeparator = std::max(iWidth / 9, 1);
      const int W = iNumberZoomWidth, H = iNumberZoomHeight, LW = iLetterZoomWidth,
                LH = iLetterZoomHeight;
      if (!bUseSkin) {
        BuildImages();
      } else if (iMode == 1) {
        imNumbersZoom = To24(imNumbers.scaled(iNumbersCount * W, H, Qt::IgnoreAspectRatio,
                                              Qt::FastTransformation));
        imLettersZoom = To24(imLetters.scaled(31 * LW, kLetterRows * LH, Qt::IgnoreAspectRatio,
                                              Qt::FastTransformation));
      } else {
        imNumbersZoom = QImage(iNumbersCount * W, H, QImage::Format_RGB888);
        imNumbersZoom.fill(Qt::white);
        imLettersZoom = QImage(31 * LW, kLetterRows * LH, QImage::Format_RGB888);
        imLettersZoom.fill(Qt::white);
        // The number of smoothing passes is the digit width divided by 9; width 18 gives 2.
        ZoomCells(imNumbers, imNumbersZoom, kDigitW, kDigitH, W, H, iNumbersCount, 1, iMode, W / 9);
        ZoomCells(imLetters, imLettersZoom, kLetterW, kLetterH, LW, LH, 31, kLetterRows, iMode, W / 9);
      }
    }
    // The morph strip is rebuilt from the new digits with no effect; ZoomAndBuildMorph then calls
    // BuildMorph if an effect is wanted.
    FillMorphInitial();
  } catch (const std::exception &e) {
    LogError(QStringLiteral("ZoomImages"), QString::fromUtf8(e.what()));
  }
}

namespace {

// The content of an image's pixels (row padding left out).
size_t PixelsHash(const QImage &im) {
  // Hashes only width × depth / 8 bytes of each row, so padding bytes don't change the result;
  // size and format are mixed in.
  size_t h = qHash(im.size()) ^ size_t(im.format());
  const qsizetype row = qsizetype(im.width()) * im.depth() / 8;
  for (int y = 0; y < im.height(); ++y)
    h = qHashBits(im.constScanLine(y), size_t(row), h);
  return h;
}

// Two skins with identical pixels, cell count, width, mode and effect share one cache entry. The
// background colours are sampled from those pixels, so they follow from the key.
struct TGlyphKey {
  size_t iNumbers = 0, iLetters = 0;
  int iNumbersCount = 0, iWidth = 0, iMode = 0, iEffect = 0;
  bool operator==(const TGlyphKey &) const = default;
};

// A stored result of ZoomImages and BuildMorph, holding every field that restoring it must set.
struct TGlyphs {
  TGlyphKey key;
  QImage imNumbersZoom, imLettersZoom, imMorphZoom;
  int iNumberZoomWidth = 0, iNumberZoomHeight = 0, iLetterZoomWidth = 0, iLetterZoomHeight = 0;
  int iSpaceSeparator = 0, EffectID = 0;
};

// The glyph sets built last, newest first. A few suffice: windows usually
// share a handful of skins and sizes.
constexpr int kGlyphCacheSize = 8;
// One list shared by every TImageSubstance object, newest first and at most kGlyphCacheSize long.
std::vector<TGlyphs> &GlyphCache() {
  static std::vector<TGlyphs> cache;
  return cache;
}

} // namespace

void TImageSubstance::ZoomAndBuildMorph(int iWidth, int iMode, int iEffect) {
  // Font glyphs depend on fonts and colours that the key does not hold, so they are never cached.
  if (!bUseSkin) {
    // Font glyphs: rendered for this window.
    ZoomImages(iWidth, iMode);
    if (iEffect != 0)
      BuildMorph(iEffect);
    return;
  }
  // Hashing both sheets costs a pass over their pixels on every call, hit or miss.
  const TGlyphKey key{PixelsHash(imNumbers), PixelsHash(imLetters), iNumbersCount, iWidth, iMode, iEffect};
  auto &cache = GlyphCache();
  for (auto it = cache.begin(); it != cache.end(); ++it) {
    if (!(it->key == key))
      continue;
    imNumbersZoom = it->imNumbersZoom;
    imLettersZoom = it->imLettersZoom;
    imMorphZoom = it->imMorphZoom;
    iNumberZoomWidth = it->iNumberZoomWidth;
    iNumberZoomHeight = it->iNumberZoomHeight;
    iLetterZoomWidth = it->iLetterZoomWidth;
    iLetterZoomHeight = it->iLetterZoomHeight;
    iSpaceSeparator = it->iSpaceSeparator;
    EffectID = it->EffectID;
    // Moves the hit to the front, so the least recently used set is the one evicted.
    std::rotate(cache.begin(), it, it + 1);
    return;
  }
  ZoomImages(iWidth, iMode);
  // Effect 0 keeps the strip from FillMorphInitial, where every frame column is plain background.
  if (iEffect != 0)
    BuildMorph(iEffect);
  cache.insert(cache.begin(), TGlyphs{key, imNumbersZoom, imLettersZoom, imMorphZoom, iNumberZoomWidth,
                                      iNumberZoomHeight, iLetterZoomWidth, iLetterZoomHeight,
                                      iSpaceSeparator, EffectID});
  // Only one set is added per call, so dropping the last keeps the size at 8.
  if (int(cache.size()) > kGlyphCacheSize)
    cache.pop_back();
}

// Linear search of the 22 pairs, none of which repeats; a pair not listed, such as (3, 7), gives
// -1.
int TImageSubstance::TransitionRow(int iFrom, int iTo) {
  for (int r = 0; r < 22; ++r)
    if (kTransitions[r][0] == iFrom && kTransitions[r][1] == iTo)
      return r;
  return -1;
}

void TImageSubstance::Transition(int iRow, int &iFrom, int &iTo) {
  // No range check; iRow must be 0 to 21.
  iFrom = kTransitions[iRow][0];
  iTo = kTransitions[iRow][1];
}

void TImageSubstance::FillMorphInitial() {
  const int W = iNumberZoomWidth, H = iNumberZoomHeight;
  // The strip has 22 rows of digit cells in 12 columns. Column 0 holds the "from" digit, column 10
  // the "to" digit and column 11 the blank cell, and columns 1 to 9 stay background until
  // BuildMorph. Rows 0 to 9 start at digits 0 to 9, so column 0 of row n shows digit n.
  imMorphZoom = QImage(12 * W, 22 * H, QImage::Format_RGB888);
  imMorphZoom.fill(NumberBGColor);
  EffectID = 0;
  for (int r = 0; r < 22; ++r) {
    CopyRect(imNumbersZoom, QRect(kTransitions[r][0] * W, 0, W, H), imMorphZoom, 0, r * H);
    CopyRect(imNumbersZoom, QRect(kTransitions[r][1] * W, 0, W, H), imMorphZoom, 10 * W, r * H);
    CopyRect(imNumbersZoom, QRect(10 * W, 0, W, H), imMorphZoom, 11 * W, r * H);
  }
}

// --- morph -------------------------------------------------------------------------------------------

void TImageSubstance::BuildMorph(int iEffect) {
  // EffectID is cleared first and set only at the end, so an exception leaves PaintNumber showing
  // plain digits.
  EffectID = 0;
  try {
    if (imMorphZoom.format() != QImage::Format_RGB888)
      imMorphZoom = To24(imMorphZoom);
    const int W = iNumberZoomWidth, H = iNumberZoomHeight;
    const int rows = imMorphZoom.height();
    QImage &s = imMorphZoom;
    // Coordinates are clamped to the whole strip, so shifted reads past an edge repeat edge pixels
    // instead of leaving the image.
    const auto at = [&](int x, int L) -> const uchar * {
      return Px(static_cast<const QImage &>(s), std::clamp(x, 0, s.width() - 1),
                std::clamp(L, 0, rows - 1));
    };
    const auto F = [&](int x, int L) { return at(x, L); };
    // T reads column 10 (the target digit) and B column 11 (the blank cell); F reads column 0 (the
    // starting digit).
    const auto T = [&](int x, int L) { return at(10 * W + x, L); };
    const auto B = [&](int x, int L) { return at(11 * W + x, L); };
    static const uchar white[3] = {255, 255, 255}, black[3] = {0, 0, 0};
    const auto blend = [](uchar *d, const uchar *p, const uchar *q, double m) {
      for (int ch = 0; ch < 3; ++ch)
        d[ch] = uchar(RoundEven((1 - m) * p[ch] + m * q[ch]));
    };
    const auto copy = [](uchar *d, const uchar *p) { d[0] = p[0], d[1] = p[1], d[2] = p[2]; };
    auto *rng = QRandomGenerator::global();
    for (int L = 0; L < rows; ++L) {
      // y is the row inside the cell and y10 scales it to 0..9; with H = 13, y = 6 gives y10 = 4.
      // d is k ninths of the width and sx the column scaled to 0..8.
      const int y = L % H;
      const int y10 = (10 * y) / H;
      for (int k = 1; k <= 9; ++k) {
        const int d = (W * k) / 9;
        for (int x = 0; x < W; ++x) {
          uchar *D = Px(s, k * W + x, L);
          const int sx = (9 * x) / W;
          switch (iEffect) {
          // A cross-fade at k tenths; at k = 3, a from value of 200 and a to value of 100 give 0.7
          // · 200 + 0.3 · 100 = 170.
          case 10: blend(D, F(x, L), T(x, L), k / 10.0); break;
          case 11:
            // Fades to the blank by frame 5 and then from the blank to the target; effects 12 and
            // 13 pass through white or black the same way.
            if (k <= 5) blend(D, F(x, L), B(x, L), k / 5.0);
            else blend(D, B(x, L), T(x, L), (k - 5) / 5.0);
            break;
          case 12:
          case 13: {
            const uchar *c = iEffect == 12 ? white : black;
            if (k <= 5) blend(D, F(x, L), c, k / 5.0);
            else blend(D, c, T(x, L), (k - 5) / 5.0);
            break;
          }
          case 14: blend(D, B(x, L), T(x, L), k / 10.0); break;
          case 15: blend(D, F(x, L), B(x, L), k / 10.0); break;
          // A slide to the left. With W = 9 and k = 3, columns 0 to 5 show the from digit shifted
          // 3 left and columns 6 to 8 the start of the target.
          case 20: copy(D, sx < 9 - k ? F(x + d, L) : T(x + d - W, L)); break;
          case 21: copy(D, k < sx ? F(x - d, L) : T(x + W - d, L)); break;
          // Wipes: the target covers columns left of k ninths; effect 32 also shifts the from
          // digit right.
          case 30: copy(D, sx < k ? T(x, L) : F(x, L)); break;
          case 32: copy(D, sx < k ? T(x, L) : F(x - d, L)); break;
          case 46:
            // Vertical slides shift the source row by k ninths of H, so reads may reach the cells
            // of neighbouring strip rows.
            copy(D, k < y10 ? F(x, int(L - H * k / 9.0)) : T(x, int(L + H - H * k / 9.0)));
            break;
          case 47:
            copy(D, k < 10 - y10 ? F(x, L + int(H * k / 11.0)) : T(x, int(L - H + H * k / 9.0)));
            break;
          case 40: copy(D, y10 < k ? T(x, L) : F(x, L)); break;
          case 45: copy(D, k < y10 ? F(x, int(L - H * k / 9.0)) : T(x, L)); break;
          case 44: copy(D, k < 10 - y10 ? F(x, L + int(H * k / 11.0)) : T(x, L)); break;
          // Column k shows digit k at the same height on every strip row, because row k of column
          // 0 holds digit k.
          case 51: copy(D, F(x, y + k * H)); break;
          // Each pixel is taken from a random row of column 0 within strip rows 0 to 8.
          case 52: copy(D, F(x, int(rng->bounded(quint32(9 * H))))); break;
          case 53: copy(D, B(x, L)); break;
          // An unlisted effect shows the target in every frame, and EffectID still records it.
          default: copy(D, T(x, L)); break;
          }
        }
      }
    }
    EffectID = iEffect;
  } catch (const std::exception &e) {
    LogError(QStringLiteral("BuildMorph"),
             QString::number(iEffect) + QStringLiteral(": ") + QString::fromUtf8(e.what()));
  }
}

void TImageSubstance::FillListMorphs(QList<std::pair<QString, int>> &list) {
  // The list is replaced with the name and id of each entry of MorphEffectList.
  list.clear();
  for (const TMorphEffect &e : MorphEffectList())
    list.append({e.sName, e.iID});
}

// --- painting --------------------------------------------------------------------------------------

void TImageSubstance::PaintNumber(QImage &cnv, int iX, int iY, int iOldValue, int iNewValue,
                                  int iMorphStep) const {
  const int W = iNumberZoomWidth, H = iNumberZoomHeight;
  // The starting values select the blank cell: row 0, column 11 of the strip.
  int iRow = 0, iColumn = 11;
  // Value 10, or a new value of -1 with an old one set, draws the blank cell.
  if (iNewValue == 10) {
  } else if (iOldValue == -1 || EffectID == 0) {
    if (iNewValue < 0 || iNewValue > 9)
      return;
    iRow = iNewValue;
    iColumn = 0;
  } else if (iNewValue == -1) {
  } else {
    // A listed pair draws frame iMorphStep of its row, where 0 is the from digit and 10 the
    // target. Example: 3 to 4 at step 5 is row 3, column 5. An unlisted pair, such as 3 to 7,
    // draws the plain 7.
    const int r = TransitionRow(iOldValue, iNewValue);
    if (r >= 0) {
      iRow = r;
      iColumn = std::clamp(iMorphStep, 0, 10);
    } else if (iNewValue >= 0 && iNewValue <= 9) {
      iRow = iNewValue;
      iColumn = 0;
    } else {
      return;
    }
  }
  CopyRect(imMorphZoom, QRect(iColumn * W, iRow * H, W, H), cnv, iX, iY);
}

void TImageSubstance::LetterCell(QChar c, bool bPaintNumberBG, int &iRow, int &iCell) {
  // Matching ignores case, and the first match wins: '-' takes row 0, cell 28, and space takes
  // cell 29. The zero check keeps a NUL character from matching an empty cell. Unmatched
  // characters get row 2, cell 5.
  const char16_t ch = c.toLower().unicode();
  iRow = 2;
  iCell = 5;
  for (int r = 0; r < kLetterRows; ++r)
    for (int i = 0; i < 31; ++i)
      if (kLetterTable[r][i] != 0 && kLetterTable[r][i] == ch) {
        iRow = r;
        iCell = i;
        // Only punctuation (row 1, cells 10 and up) moves to the row 2 copy on the number
        // background; digits stay in row 1.
        if (bPaintNumberBG && r == 1 && i >= 10)
          iRow = 2;
        return;
      }
}

void TImageSubstance::PaintLetter(QImage &cnv, int iX, int iY, QChar cLetter,
                                  bool bPaintNumberBG) const {
  const int LW = iLetterZoomWidth, LH = iLetterZoomHeight;
  // Skin mode copies one zoomed cell, clipped to the canvas by CopyRect.
  if (bUseSkin) {
    int r = 0, i = 0;
    LetterCell(cLetter, bPaintNumberBG, r, i);
    CopyRect(imLettersZoom, QRect(i * LW, r * LH, LW, LH), cnv, iX, iY);
    return;
  }
  QPainter p(&cnv);
  QFont f = TextFont;
  p.setFont(f);
  p.setPen(TextColor);
  // Font mode draws the upper-case letter with its top at iY, on an opaque background of the
  // chosen colour; the width comes from the font, not the cell.
  p.setBackgroundMode(Qt::OpaqueMode);
  p.setBackground(bPaintNumberBG ? NumberBGColor : TextBGColor);
  const QFontMetrics fm(f);
  p.drawText(iX, iY + fm.ascent(), QString(cLetter.toUpper()));
}

void TImageSubstance::PaintText(QImage &cnv, int iX, int iY, const QString &sText) const {
  if (bUseSkin) {
    // One cell per character, each placed iLetterZoomWidth to the right of the last with no gap,
    // and nothing wraps.
    for (QChar c : sText) {
      PaintLetter(cnv, iX, iY, c, false);
      iX += iLetterZoomWidth;
    }
    return;
  }
  QString s = sText;
  // "\r\n" is replaced first so the pair becomes one space, not two; the text is then drawn as one
  // upper-case line.
  s.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\r', u' ').replace(u'\n', u' ');
  QPainter p(&cnv);
  p.setFont(TextFont);
  p.setPen(TextColor);
  p.setBackgroundMode(Qt::OpaqueMode);
  p.setBackground(TextBGColor);
  p.drawText(iX, iY + QFontMetrics(TextFont).ascent(), s.toUpper());
}

namespace {

// Tiles the src area tile over rect, and the last tile in each direction is trimmed to fit.
// Example: a width of 20 with tiles 7 wide places tiles at x 0, 7 and 14 with widths 7, 7 and 6.
void Tile(const QImage &src, const QRect &tile, QImage &cnv, const QRect &rect) {
  if (tile.width() <= 0 || tile.height() <= 0)
    return;
  // rect: right and bottom exclusive.
  const int right = rect.x() + rect.width(), bottom = rect.y() + rect.height();
  // The <= lets the loop reach a final position where w or h is zero, which the check below skips.
  for (int y = rect.y(); y <= bottom; y += tile.height())
    for (int x = rect.x(); x <= right; x += tile.width()) {
      const int w = std::min(tile.width(), right - x), h = std::min(tile.height(), bottom - y);
      if (w > 0 && h > 0)
        CopyRect(src, QRect(tile.x(), tile.y(), w, h), cnv, x, y);
    }
}

} // namespace

void TImageSubstance::PaintNumberBackground(QImage &cnv, const QRect &rect) const {
  const int W = iNumberZoomWidth, H = iNumberZoomHeight;
  // The tile is the blank strip cell, less about a ninth of its width and a thirteenth of its
  // height. Example: 18 x 26 gives a = 2, c = 2 and a 16 x 24 tile, and 9 x 13 gives 8 x 12.
  const int a = RoundEven(W / 9.0), c = RoundEven(H / 13.0);
  Tile(imMorphZoom, QRect(11 * W, 0, W - a, H - c), cnv, rect);
}

void TImageSubstance::PaintLetterBackground(QImage &cnv, const QRect &rect) const {
  const int LW = iLetterZoomWidth, LH = iLetterZoomHeight;
  // Tiles letter cell 30 of row 0, less one pixel on the right and bottom; 5 x 6 gives 4 x 5.
  Tile(imLettersZoom, QRect(30 * LW, 0, LW - 1, LH - 1), cnv, rect);
}

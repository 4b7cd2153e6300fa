// Glyph sets and skinned painting, checked by pixels against images put
// together here from the skin files' own cells.

#include "app/translator.h"
#include "core/log.h"
#include "floating/skinlayout.h"
#include "floating/ui/imagesubstance.h"
#include "floating/ui/imagesubstancepaint.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QPainter>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QString kSource = QStringLiteral(QV_SOURCE_DIR);
const QString kSkins = kSource + QStringLiteral("/data/Skins/");
const QString kBuiltin = kSource + QStringLiteral("/floating/ui/resources/");

QImage Load(const QString &file) { return QImage(file).convertToFormat(QImage::Format_RGB888); }

QImage Cell(const QImage &im, int x, int y, int w, int h) { return im.copy(x, y, w, h); }

// Largest channel difference of two images of the same size; 256 when the sizes differ.
int MaxDiff(const QImage &a0, const QImage &b0) {
  const QImage a = a0.convertToFormat(QImage::Format_RGB888), b = b0.convertToFormat(QImage::Format_RGB888);
  if (a.size() != b.size())
    return 256;
  int m = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width() * 3; ++x)
      m = std::max(m, std::abs(int(a.constScanLine(y)[x]) - int(b.constScanLine(y)[x])));
  return m;
}

void Put(QImage &dst, const QImage &src, int x, int y) {
  QPainter p(&dst);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.drawImage(x, y, src);
}

// The skin's letter cell as the program must show it: on the number
// background when asked (text background pixels recoloured).
QImage LetterFromFile(const QImage &text, int row, int cell, const QColor &numberBg = QColor()) {
  QImage c = Cell(text, cell * 5, row * 6, 5, 6);
  if (numberBg.isValid()) {
    const QColor textBg = text.pixelColor(150, 0);
    for (int y = 0; y < c.height(); ++y)
      for (int x = 0; x < c.width(); ++x)
        if (c.pixelColor(x, y) == textBg)
          c.setPixelColor(x, y, numberBg);
  }
  return c;
}

// The shared capture (texts only); level-0 lines fail the test unless expected.
class LogCapture : public qvtest::TLogCapture {
public:
  LogCapture() : qvtest::TLogCapture(Plain, 4) {}
};

TEST(ImageSubstance, Lanczos3ZoomAgreesWithPillow) {
  // Pillow's LANCZOS is Lanczos3 with the same separable scheme (rows, then
  // columns, an 8-bit image between the passes, weights normalised per output
  // pixel). Our weights are the same 22-bit fixed-point numbers, so the only
  // room for a difference is the last bit of the sine in the weights, which
  // can move a sum across a rounding boundary: one level per channel at most.
  const int kTolerance = 1;
  LogCapture log;
  for (const auto &[name, folder] : {std::pair{QStringLiteral("builtin"), kBuiltin},
                                     std::pair{QStringLiteral("nixie"), kSkins + "Nixie Amber"}}) {
    TImageSubstance s;
    s.LoadImages(folder, DefaultNumbersImage(), DefaultTextImage());
    for (int w : {5, 13, 18, 27}) {
      SCOPED_TRACE((name + QStringLiteral(" width ") + QString::number(w)).toStdString());
      s.ZoomImages(w, 2);
      const QString base = kSource + QStringLiteral("/tests/gui/fixtures/lanczos/%1_%2_").arg(name).arg(w);
      EXPECT_LE(MaxDiff(s.imNumbersZoom, Load(base + "numbers.png")), kTolerance);
      // Rows 0 and 1 of the sheet as drawn (row 2 is rebuilt by the program).
      const QImage text = Load(base + "text.png");
      const int rows2 = 2 * s.LetterHeight();
      EXPECT_LE(MaxDiff(s.imLettersZoom.copy(0, 0, text.width(), rows2), text.copy(0, 0, text.width(), rows2)),
                kTolerance);
    }
  }
}

TEST(ImageSubstance, ZoomSizes) {
  TImageSubstance s;
  s.LoadImages(QString(), DefaultNumbersImage(), DefaultTextImage());
  struct Case {
    int w, h, lw, lh, g;
  };
  for (const Case &c : {Case{18, 26, 10, 12, 2}, Case{13, 19, 7, 8, 1}, Case{9, 13, 5, 6, 1},
                        Case{90, 130, 50, 60, 10}}) {
    s.ZoomImages(c.w, c.w > 27 ? 1 : 2);
    EXPECT_EQ(QList<int>({s.NumberWidth(), s.NumberHeight(), s.LetterWidth(), s.LetterHeight(),
                          s.SpaceSeparator()}),
              QList<int>({c.w, c.h, c.lw, c.lh, c.g}));
    EXPECT_EQ(s.imMorphZoom.size(), QSize(12 * c.w, 22 * c.h));
  }
}

TEST(ImageSubstance, BadSkinFilesFallBackToTheBuiltInImagesAndAreNamed) {
  const QImage good = Load(kSkins + "Plain Dark/numbers.bmp");
  const QImage goodText = Load(kSkins + "Plain Dark/text.bmp");
  qvtest::TempDir dir;
  struct Case {
    const char *name;
    std::function<void(const QString &)> make;
    bool bNumbersDefault, bTextDefault;
    const char *logged; // file named in the log, or ""
  };
  const Case cases[] = {
      {"only nums_ex.bmp",
       [&](const QString &d) { good.save(d + "nums_ex.bmp", "BMP"); }, false, true, ""},
      {"truncated numbers.bmp",
       [&](const QString &d) {
         QFile::copy(kSkins + "Plain Dark/numbers.bmp", d + "numbers.bmp");
         QFile f(d + "numbers.bmp");
         f.resize(100);
       },
       true, true, "numbers.bmp"},
      {"too narrow numbers.bmp",
       [&](const QString &d) { good.copy(0, 0, 50, 13).save(d + "numbers.bmp", "BMP"); }, true, true,
       "numbers.bmp"},
      {"text.bmp that is a PNG",
       [&](const QString &d) { goodText.save(d + "text.bmp", "PNG"); }, true, true, "text.bmp"},
      {"text.bmp that is text",
       [&](const QString &d) { qvtest::WriteAll(d + "text.bmp", "not a picture"); }, true, true,
       "text.bmp"},
      {"text.bmp too short", [&](const QString &d) { goodText.copy(0, 0, 155, 12).save(d + "text.bmp", "BMP"); },
       true, true, "text.bmp"},
  };
  int i = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const QString folder = dir.Path() + QString::number(i++) + "/";
    QDir().mkpath(folder);
    c.make(folder);
    LogCapture log;
    TImageSubstance s;
    s.LoadImages(folder, DefaultNumbersImage(), DefaultTextImage());
    EXPECT_EQ(MaxDiff(s.imNumbers, DefaultNumbersImage()) == 0, c.bNumbersDefault);
    EXPECT_EQ(MaxDiff(s.imLetters.copy(0, 0, 155, 12), DefaultTextImage().copy(0, 0, 155, 12)) == 0,
              c.bTextDefault);
    if (*c.logged)
      EXPECT_TRUE(log.lines.join("\n").contains(folder + c.logged)) << log.lines.join("\n").toStdString();
    // It still paints.
    s.ZoomImages(13, 2);
    s.BuildMorph(10);
    QImage cnv(200, 40, QImage::Format_RGB888);
    s.PaintNumber(cnv, 0, 0, 3, 4, 5);
  }
  // A strip 117 pixels wide has 13 cells. A letter sheet keeps its Cyrillic
  // rows 3 and 4 (y 18 to 29) and is cut below them; a sheet too short for
  // them has the unknown-character glyph in their cells.
  QImage strip(117, 13, QImage::Format_RGB888);
  strip.fill(Qt::red);
  Put(strip, good, 0, 0);
  const QImage classic = goodText.copy(0, 0, 155, 18);
  for (int height : {40, 29}) {
    SCOPED_TRACE(height);
    const QString wide = dir.Path() + QStringLiteral("wide%1/").arg(height);
    QDir().mkpath(wide);
    strip.save(wide + "numbers.bmp", "BMP");
    QImage tall(155, height, QImage::Format_RGB888);
    tall.fill(Qt::blue);
    Put(tall, classic, 0, 0);
    tall.save(wide + "text.bmp", "BMP");
    TImageSubstance s;
    s.LoadImages(wide, DefaultNumbersImage(), DefaultTextImage());
    EXPECT_EQ(s.iNumbersCount, 13);
    ASSERT_EQ(s.imLetters.size(), QSize(155, 30));
    EXPECT_EQ(MaxDiff(s.imLetters.copy(0, 0, 155, 12), classic.copy(0, 0, 155, 12)), 0);
    const QImage unknown = Cell(classic, 25, 12, 5, 6);
    for (int y = 18; y < 30; y += 6)
      for (int x = 0; x < 155; x += 5)
        EXPECT_EQ(MaxDiff(Cell(s.imLetters, x, y, 5, 6), height >= 30 ? Cell(tall, x, y, 5, 6) : unknown), 0)
            << "cell at " << x << "," << y;
  }
}

// The letters a language's texts need: its letters beyond a to z (window
// titles are the user's own texts) and every character of its captions the
// skinned windows paint over their values.
QString LanguageCharacters(const QString &sLangFile, const QString &sLetters, const QString &sCaption) {
  GlobalTranslator().Init(sLangFile, kSource + QStringLiteral("/data/Lang/"));
  QString s = sLetters;
  for (int k = 0; k < kDataKeyCount; ++k)
    s += TSkinnedLayout::DefaultCaption(TDataKey(k));
  GlobalTranslator().Init(QString(), QString());
  EXPECT_TRUE(s.contains(sCaption)) << "the captions of " << sLangFile.toStdString() << " were not loaded";
  QString unique;
  for (QChar c : s)
    if (c != u' ' && !unique.contains(c))
      unique += c;
  return unique;
}

TEST(ImageSubstance, EveryShippedSkinLoadsCleanlyWithEveryCellDrawn) {
  QStringList skins = QDir(kSkins).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  ASSERT_GE(skins.size(), 6);
  for (QString &skin : skins)
    skin.prepend(kSkins);
  skins << kBuiltin; // the built-in sheet is drawn the same way
  const QString chars[2] = {QStringLiteral("abcdefghijklmnopqrstuvwxyz\"@-"),
                            QStringLiteral("0123456789|.:()-'!_+\\/[]^&%,=$#")};
  // Russian; German; the most common marked letters of French and Spanish.
  const QString letters =
      LanguageCharacters(QStringLiteral("russian.txt"), QStringLiteral("абвгдеёжзийклмнопрстуфхцчшщъыьэюя"),
                         QStringLiteral("ЧАС")) +
      LanguageCharacters(QStringLiteral("german.txt"), QStringLiteral("äöüß"), QStringLiteral("JAHR")) +
      QStringLiteral("àçèé");
  for (const QString &skin : skins) {
    SCOPED_TRACE(skin.toStdString());
    LogCapture log;
    TImageSubstance s;
    s.LoadImages(skin, QImage(), QImage()); // no stand-in: a missing file shows
    EXPECT_EQ(s.iNumbersCount, 11);
    EXPECT_TRUE(log.lines.isEmpty()) << log.lines.join("\n").toStdString();
    const auto drawn = [](const QImage &cell, const QColor &bg) {
      for (int y = 0; y < cell.height(); ++y)
        for (int x = 0; x < cell.width(); ++x)
          if (cell.pixelColor(x, y) != bg)
            return true;
      return false;
    };
    for (int d = 0; d < 10; ++d)
      EXPECT_TRUE(drawn(Cell(s.imNumbers, d * 9, 0, 9, 13), s.NumberBGColor)) << "digit " << d;
    for (int row = 0; row < 2; ++row)
      for (int i = 0; i < chars[row].size(); ++i)
        EXPECT_TRUE(drawn(Cell(s.imLetters, i * 5, row * 6, 5, 6), s.TextBGColor))
            << "letter " << chars[row].at(i).toLatin1();
    for (int i : {3, 4, 5}) // "?", "*" and the unknown-character glyph
      EXPECT_TRUE(drawn(Cell(s.imLetters, i * 5, 12, 5, 6), s.TextBGColor)) << "row 2 cell " << i;
    EXPECT_FALSE(drawn(Cell(s.imLetters, 145, 0, 10, 6), s.TextBGColor)) << "space cells";
    // Every one of those characters has a cell of its own (upper and lower
    // case alike), drawn and not the unknown-character glyph.
    const QImage unknown = Cell(s.imLetters, 25, 12, 5, 6);
    QMap<int, QChar> owner; // cell (row * 31 + cell) -> its letter
    for (QChar c : letters)
      for (QChar v : {c.toLower(), c.toUpper()}) {
        int row = 0, cell = 0;
        TImageSubstance::LetterCell(v, false, row, cell);
        const QImage glyph = Cell(s.imLetters, cell * 5, row * 6, 5, 6);
        const QString name = QString(v);
        EXPECT_FALSE(row == 2 && cell == 5) << "no cell for " << name.toStdString();
        EXPECT_TRUE(drawn(glyph, s.TextBGColor)) << "letter " << name.toStdString();
        EXPECT_NE(MaxDiff(glyph, unknown), 0) << "letter " << name.toStdString() << " is the unknown glyph";
        const QChar first = owner.value(row * 31 + cell, c.toLower());
        EXPECT_EQ(first, c.toLower()) << name.toStdString() << " shares its cell with "
                                      << QString(first).toStdString();
        owner.insert(row * 31 + cell, c.toLower());
      }
  }
}

class Painting : public ::testing::Test {
protected:
  void SetUp() override {
    numbers = Load(kSkins + "Plain Light/numbers.bmp");
    text = Load(kSkins + "Plain Light/text.bmp");
    subst.LoadImages(kSkins + "Plain Light", DefaultNumbersImage(), DefaultTextImage());
    numberBg = numbers.pixelColor(90, 0);
    textBg = text.pixelColor(150, 0);
  }
  QImage Digit(int d) const { return Cell(numbers, d * 9, 0, 9, 13); }
  LogCapture log;
  QImage numbers, text;
  QColor numberBg, textBg;
  TImageSubstance subst;
};

TEST_F(Painting, SingleGlyphs) {
  subst.ZoomImages(9, 2);
  subst.BuildMorph(10);
  QImage cnv(9, 13, QImage::Format_RGB888);
  // 7 -> 3 is no transition of the strip: a plain 3 at every step.
  subst.PaintNumber(cnv, 0, 0, 7, 3, 5);
  EXPECT_EQ(MaxDiff(cnv, Digit(3)), 0);
  // Frame 5 of 3 -> 4 with effect 10: the channel-wise mean, ties to even.
  subst.PaintNumber(cnv, 0, 0, 3, 4, 5);
  QImage mean = Digit(3);
  const QImage four = Digit(4);
  for (int y = 0; y < 13; ++y)
    for (int x = 0; x < 27; ++x) {
      const int v = mean.constScanLine(y)[x] + four.constScanLine(y)[x];
      mean.scanLine(y)[x] = uchar((v / 2) + ((v % 2) && ((v / 2) % 2) ? 1 : 0));
    }
  EXPECT_EQ(MaxDiff(cnv, mean), 0);
  subst.PaintNumber(cnv, 0, 0, 3, 4, 0);
  EXPECT_EQ(MaxDiff(cnv, Digit(3)), 0);
  subst.PaintNumber(cnv, 0, 0, 3, 4, 10);
  EXPECT_EQ(MaxDiff(cnv, Digit(4)), 0);
  subst.PaintNumber(cnv, 0, 0, -1, 10, 0);
  EXPECT_EQ(MaxDiff(cnv, Digit(10)), 0);

  QImage letter(5, 6, QImage::Format_RGB888);
  struct Case {
    QChar c;
    bool numberBackground;
    int row, cell;
  };
  for (const Case &c : {Case{u'A', false, 0, 0}, Case{u'z', false, 0, 25}, Case{QChar(0xF8), false, 2, 5},
                        Case{u'?', false, 2, 3}, Case{u':', false, 1, 12}, Case{u'-', true, 0, 28},
                        // Cyrillic: а to э in row 3 (ё after е), ю and я in row 4
                        Case{u'Ч', false, 3, 24}, Case{u'ё', false, 3, 6}, Case{u'Э', false, 3, 30},
                        Case{u'я', false, 4, 1},
                        // after them the Latin letters with marks: ä ö ü ß à ç è é
                        Case{u'Ü', false, 4, 4}, Case{u'ß', false, 4, 5}, Case{QChar(0x1E9E), false, 4, 5},
                        Case{u'é', false, 4, 9}}) {
    subst.PaintLetter(letter, 0, 0, c.c, c.numberBackground);
    EXPECT_EQ(MaxDiff(letter, LetterFromFile(text, c.row, c.cell)), 0) << QString(c.c).toStdString();
  }
  // Punctuation next to digits stands on the number background.
  subst.PaintLetter(letter, 0, 0, u':', true);
  EXPECT_EQ(MaxDiff(letter, LetterFromFile(text, 1, 12, numberBg)), 0);
}

TEST_F(Painting, EveryEffectStartsWithTheOldAndEndsWithTheNewDigit) {
  subst.ZoomImages(9, 2);
  QList<std::pair<QString, int>> effects;
  TImageSubstance::FillListMorphs(effects);
  ASSERT_EQ(effects.size(), 18);
  QImage cnv(9, 13, QImage::Format_RGB888);
  for (const auto &[name, id] : effects) {
    SCOPED_TRACE(name.toStdString());
    subst.BuildMorph(id);
    EXPECT_EQ(subst.EffectID, id);
    for (int row = 0; row < 22; ++row) {
      int from = 0, to = 0;
      TImageSubstance::Transition(row, from, to);
      subst.PaintNumber(cnv, 0, 0, from, to, 0);
      EXPECT_EQ(MaxDiff(cnv, Digit(from)), 0);
      subst.PaintNumber(cnv, 0, 0, from, to, 10);
      EXPECT_EQ(MaxDiff(cnv, Digit(to)), 0);
    }
    if (id == 51) // through the digits: frame k shows digit k
      for (int k = 1; k <= 9; ++k) {
        subst.PaintNumber(cnv, 0, 0, 2, 3, k);
        EXPECT_EQ(MaxDiff(cnv, Digit(k)), 0) << k;
      }
    if (id == 53) { // blink: every frame is the blank cell
      subst.PaintNumber(cnv, 0, 0, 2, 3, 4);
      EXPECT_EQ(MaxDiff(cnv, Digit(10)), 0);
    }
    if (id == 30) { // wipe west-east: frame 9 has the new digit's left 8/9
      subst.PaintNumber(cnv, 0, 0, 2, 3, 9);
      EXPECT_EQ(MaxDiff(cnv.copy(0, 0, 8, 13), Digit(3).copy(0, 0, 8, 13)), 0);
      EXPECT_EQ(MaxDiff(cnv.copy(8, 0, 1, 13), Digit(2).copy(8, 0, 1, 13)), 0);
    }
  }
}

// The layout of a caption line, a number line and a title at natural size,
// put together from the skin's cells at the positions the layout rules give.
TEST_F(Painting, LinesAtNaturalSizeMatchTheSkinCells) {
  const QList<TLineFormat> formats = {
      {QStringLiteral("\"hour\"99/\"min\"99.99"), TLineType::Sign},
      {QStringLiteral("\"h\"99/\"min\"99.99"), TLineType::Number},
      {QString(), TLineType::Letter}};
  const QPoint natural = TImageSubstancePaint::GetInitialSize(formats);
  // 1 + 4 digits of 10 + two separators of 8 + 2 more digits
  EXPECT_EQ(natural, QPoint(1 + 6 * 10 + 2 * 8, 15 + 8 + 8));
  QImage cnv(natural.x(), natural.y(), QImage::Format_RGB888);
  TImageSubstancePaint paint(&subst);
  ASSERT_TRUE(paint.Init(&cnv, cnv.width(), cnv.height(), QRect(), 0, formats));
  paint.Items(0)->Paint(formats[0].sFormat, nullptr); // a caption line's text is its format
  paint.Items(1)->Paint(QStringLiteral("12:34.56"), nullptr);
  paint.Items(2)->Paint(QStringLiteral("Go!"), nullptr);

  QImage expected(cnv.size(), QImage::Format_RGB888);
  expected.fill(numberBg);
  // Caption and title rows stand on the letter background.
  QPainter(&expected).fillRect(QRect(0, 0, cnv.width(), 8), textBg);
  QPainter(&expected).fillRect(QRect(0, 23, cnv.width(), 8), textBg);
  // Captions: "HOUR" (4 letters) centred over 20 pixels of digits, "MIN" likewise.
  const int x0 = 1; // width - format width + 1 = 77 - 77 + 1
  const auto word = [&](const QString &w, int x, int y) {
    for (QChar c : w) {
      int row = 0, cell = 0;
      TImageSubstance::LetterCell(c, false, row, cell);
      Put(expected, LetterFromFile(text, row, cell), x, y);
      x += 5;
    }
  };
  word(QStringLiteral("hour"), x0 + (20 - 20) / 2, 1);
  word(QStringLiteral("min"), x0 + 28 + (20 - 15) / 2, 1);
  // Digits at 10-pixel steps, separators 8 wide placed one gap further right.
  int x = x0;
  const int top = 8 + 1;
  Put(expected, Digit(1), x, top);
  Put(expected, Digit(2), x + 10, top);
  Put(expected, LetterFromFile(text, 1, 12, numberBg), x + 20 + 1, 8 + 5); // ":" at mid height
  Put(expected, Digit(3), x + 28, top);
  Put(expected, Digit(4), x + 38, top);
  const int dot = subst.iPaintDotOffs;
  Put(expected, LetterFromFile(text, 1, 11), x + 48 + 1, top + 13 - 6 - dot); // "." at the bottom
  Put(expected, Digit(5), x + 56, top);
  Put(expected, Digit(6), x + 66, top);
  word(QStringLiteral("go!"), 1, 23 + 1);
  // The tiles of the backgrounds come from the blank cell and the space cell,
  // which are plain; compare everything.
  EXPECT_EQ(MaxDiff(cnv, expected), 0);
  if (MaxDiff(cnv, expected) != 0) {
    cnv.save("/tmp/painting_actual.png");
    expected.save("/tmp/painting_expected.png");
  }
}

TEST_F(Painting, OnlyChangedCellsRepaintAndMorphFramesFollow) {
  const QList<TLineFormat> formats = {{QStringLiteral("\"min\"99/\"s\"99"), TLineType::Number}};
  QImage cnv(49 * 2, 15 * 2, QImage::Format_RGB888); // twice the natural size
  TImageSubstancePaint paint(&subst);
  ASSERT_TRUE(paint.Init(&cnv, cnv.width(), cnv.height(), QRect(), 10, formats));
  const int W = subst.NumberWidth(), g = subst.SpaceSeparator();
  EXPECT_EQ(W, 18);
  TISPLine *line = paint.Items(0);
  line->Paint(QStringLiteral("05:13"), nullptr);
  paint.TakeDirty();
  // One digit changes: one queued animation, nothing painted yet.
  line->Paint(QStringLiteral("05:14"), nullptr);
  ASSERT_EQ(paint.arMorphPaint.size(), 1u);
  const TMorphPaint m = paint.arMorphPaint.front();
  EXPECT_EQ(m.x, cnv.width() - (g + 4 * (W + g) + subst.LetterWidth() + 3 * g) + 1 + 3 * (W + g) +
                     subst.LetterWidth() + 3 * g);
  EXPECT_EQ(QList<int>({m.old, m.neu}), QList<int>({3, 4}));
  EXPECT_EQ(paint.TakeDirty().size(), 1);
  TImageSubstance ref;
  ref.LoadImages(kSkins + "Plain Light", DefaultNumbersImage(), DefaultTextImage());
  ref.ZoomImages(W, 2);
  ref.BuildMorph(10);
  for (int step : {0, 5, 10}) {
    paint.ProcessMorphPaint(step);
    QImage frame(W, subst.NumberHeight(), QImage::Format_RGB888);
    ref.PaintNumber(frame, 0, 0, 3, 4, step);
    EXPECT_EQ(MaxDiff(cnv.copy(m.x, m.y, W, subst.NumberHeight()), frame), 0) << step;
  }
  // A text of another length repaints every position, without animation.
  paint.ResetMorphPaint();
  line->Paint(QStringLiteral("105:14"), nullptr);
  EXPECT_TRUE(paint.arMorphPaint.empty());
  // The overflow mark: a blank cell with "|" two gaps right, bottom-aligned.
  line->Paint(QStringLiteral("0|:14"), nullptr);
  TISPLineNumber *number = static_cast<TISPLineNumber *>(line);
  const int cx = number->arSymbols.at(1).x, cy = g;
  QImage expected(W, subst.NumberHeight(), QImage::Format_RGB888);
  ref.PaintNumber(expected, 0, 0, -1, 10, 0);
  QImage mark(subst.LetterWidth(), subst.LetterHeight(), QImage::Format_RGB888);
  ref.PaintLetter(mark, 0, 0, u'|', true);
  Put(expected, mark, 2 * g, subst.NumberHeight() - subst.LetterHeight() - 2 * g);
  EXPECT_EQ(MaxDiff(cnv.copy(cx, cy, W, subst.NumberHeight()), expected), 0);
}

// Windows with the same skin, zoom and effect share one build of their glyphs;
// the shared glyphs are those a window builds alone, and a window that
// changes its own leaves the others' alone.
TEST_F(Painting, WindowsOfOneSkinZoomAndEffectShareTheirGlyphs) {
  const auto loaded = [](const char *skin) {
    auto s = std::make_unique<TImageSubstance>();
    s->LoadImages(kSkins + skin, DefaultNumbersImage(), DefaultTextImage());
    return s;
  };
  const auto alone = [&](const char *skin, int iEffect) {
    auto s = loaded(skin);
    s->ZoomImages(18, 2);
    s->BuildMorph(iEffect);
    return s;
  };
  const auto light = alone("Plain Light", 10), dark = alone("Plain Dark", 10);
  subst.ZoomAndBuildMorph(18, 2, 10);
  auto other = loaded("Plain Light");
  other->ZoomAndBuildMorph(18, 2, 10);
  EXPECT_EQ(other->imMorphZoom.constBits(), subst.imMorphZoom.constBits());
  EXPECT_EQ(other->imLettersZoom.constBits(), subst.imLettersZoom.constBits());
  EXPECT_EQ(MaxDiff(other->imMorphZoom, light->imMorphZoom), 0);
  EXPECT_EQ(MaxDiff(other->imLettersZoom, light->imLettersZoom), 0);
  EXPECT_EQ(QList<int>({other->NumberWidth(), other->NumberHeight(), other->LetterWidth(),
                        other->LetterHeight(), other->SpaceSeparator(), other->EffectID}),
            QList<int>({light->NumberWidth(), light->NumberHeight(), light->LetterWidth(),
                        light->LetterHeight(), light->SpaceSeparator(), 10}));

  auto otherSkin = loaded("Plain Dark");
  otherSkin->ZoomAndBuildMorph(18, 2, 10);
  EXPECT_EQ(MaxDiff(otherSkin->imMorphZoom, dark->imMorphZoom), 0);
  EXPECT_GT(MaxDiff(otherSkin->imMorphZoom, light->imMorphZoom), 0);

  // Without an effect every change shows the new digit at once.
  other->ZoomAndBuildMorph(18, 2, 0);
  EXPECT_EQ(other->EffectID, 0);
  QImage cnv(18, other->NumberHeight(), QImage::Format_RGB888), digit = cnv;
  light->PaintNumber(digit, 0, 0, -1, 4, 0);
  other->PaintNumber(cnv, 0, 0, 3, 4, 5);
  EXPECT_EQ(MaxDiff(cnv, digit), 0);

  other->ZoomAndBuildMorph(18, 2, 10);
  other->BuildMorph(20);
  EXPECT_EQ(MaxDiff(subst.imMorphZoom, light->imMorphZoom), 0);
}

TEST_F(Painting, TooSmallAreaPaintsNothing) {
  qvtest::ExpectLevel0(QStringLiteral("Zoom too small"));
  QImage cnv(20, 5, QImage::Format_RGB888);
  cnv.fill(Qt::magenta);
  TImageSubstancePaint paint(&subst);
  EXPECT_FALSE(paint.Init(&cnv, 20, 5, QRect(), 0, {{QStringLiteral("99"), TLineType::Number}}));
  EXPECT_TRUE(log.lines.join("\n").contains("Zoom too small"));
  EXPECT_EQ(cnv.pixelColor(0, 0), QColor(Qt::magenta));
}

} // namespace

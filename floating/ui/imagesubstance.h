#pragma once
// One window's glyph set: the digit strip and the letter sheet of a skin (or
// glyphs rendered from two fonts), at natural size and at the window's zoom,
// and the morph strip that holds every digit change with its nine in-between
// frames for the current effect. Paints digits, letters, texts and background
// tiles onto an image.
//
// Images are 24-bit (QImage::Format_RGB888); cell copies between 24-bit images
// are plain row copies. Colours are stored colour values (0x00BBGGRR).

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QString>

class TImageSubstance {
public:
  TImageSubstance();

  // --- loading ---
  // Loads a skin folder: "numbers.bmp" (else "nums_ex.bmp") and "text.bmp"
  // (155 x 18, or 155 x 30 with the Cyrillic letters in rows 3 and 4);
  // a missing, unreadable or too small file is replaced by the given default
  // (the log names the file). The caller zooms and builds the morph next.
  void LoadImages(const QString &sDir, const QImage &imNumbersDef, const QImage &imTextDef);
  // Font mode: glyphs are rendered by the next ZoomImages.
  void LoadFont(const QString &sTextFont, bool bTextFontBold, bool bTextFontItalic,
                bool bTextFontUnderline, bool bTextFontStrikeOut, int iTextFontColor,
                int iTextBackGroundColor, const QString &sNumbersFont, bool bNumbersFontBold,
                bool bNumbersFontItalic, bool bNumbersFontUnderline, bool bNumbersFontStrikeOut,
                int iNumbersFontColor, int iNumbersBackGroundColor, bool bUseCompatibleFont);

  // --- zoom and morph ---
  // Builds the glyphs for digit cells iWidth wide: iMode 1 stretches whole
  // images, 2 resizes cell by cell with Lanczos3, 3 stretches and smooths.
  // BuildMorph must follow.
  void ZoomImages(int iWidth, int iMode);
  // Computes the nine in-between frames of every transition for an effect.
  void BuildMorph(int iEffect);
  // ZoomImages and BuildMorph (none without an effect: the strip's in-between
  // frames are only read while an effect is on). The glyphs of a skin are
  // built once for each zoom and effect and shared by every window showing
  // them (the images are shared until one is changed).
  void ZoomAndBuildMorph(int iWidth, int iMode, int iEffect);
  // The effects with their translated names, in list order.
  static void FillListMorphs(QList<std::pair<QString, int>> &list);

  // --- painting ---
  void PaintNumber(QImage &cnv, int iX, int iY, int iOldValue, int iNewValue, int iMorphStep) const;
  void PaintLetter(QImage &cnv, int iX, int iY, QChar cLetter, bool bPaintNumberBG) const;
  void PaintText(QImage &cnv, int iX, int iY, const QString &sText) const;
  // Tile a rectangle (left, top, right, bottom with right/bottom exclusive).
  void PaintNumberBackground(QImage &cnv, const QRect &rect) const;
  void PaintLetterBackground(QImage &cnv, const QRect &rect) const;

  // --- font mode glyph building ---
  void BuildImages();
  void BuildNumberImage(QImage &bmp, int iWidth, int iHeight);
  void BuildTextImage(QImage &bmp, int iWidth, int iHeight);

  int NumberWidth() const { return iNumberZoomWidth; }
  int NumberHeight() const { return iNumberZoomHeight; }
  int LetterWidth() const { return iLetterZoomWidth; }
  int LetterHeight() const { return iLetterZoomHeight; }
  int SpaceSeparator() const { return iSpaceSeparator; }

  // The cell of the letter table that paints a character (row 2, cell 5 for
  // a character the table does not have).
  static void LetterCell(QChar c, bool bPaintNumberBG, int &iRow, int &iCell);
  // The morph strip's row of a transition; -1 when the table lacks it.
  static int TransitionRow(int iFrom, int iTo);
  static void Transition(int iRow, int &iFrom, int &iTo);

  // Resizes an image with the Lanczos3 filter (support 3, widened when
  // shrinking), separably: rows first into an 8-bit intermediate, then columns,
  // with 22-bit fixed-point weights.
  static QImage ResizeLanczos3(const QImage &src, int iWidth, int iHeight);

  QString sNumbersFontCompatible;
  int iNumbersCount = 10;
  QImage imLetters, imNumbers;
  QFont TextFont, NumberFont; // font mode
  QColor TextColor, NumberColor;
  bool bUseSkin = true;
  int iNumberZoomWidth = 9, iNumberZoomHeight = 13;
  int iLetterZoomWidth = 5, iLetterZoomHeight = 6;
  int iSpaceSeparator = 1;
  int EffectID = 0;
  QImage imMorphZoom;
  QImage imLettersZoom, imNumbersZoom;
  QColor NumberBGColor, TextBGColor;
  int iPaintDotOffs = 0;

private:
  void FillMorphInitial();
  QImage LoadBitmap(const QString &sFile, int iMinWidth, int iMinHeight, const QImage &imDefault,
                    bool &bUsedDefault) const;
};

// Copies a rectangle of src to (x, y) of dst, clipped to both images.
void CopyRect(const QImage &src, const QRect &srcRect, QImage &dst, int x, int y);
// Colour value (0x00BBGGRR) of a colour and back.
int ColorToValue(const QColor &c);
QColor ValueToColor(int iColor);
// A skin chosen at random among the skin folders; empty with one folder or none.
QString GetRandomSkin(const QString &sSkinPath);
// The built-in digit strip and letter sheet compiled into the program.
const QImage &DefaultNumbersImage();
const QImage &DefaultTextImage();

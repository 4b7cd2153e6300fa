#pragma once
// The general font chooser: font name, size, styles and colour, a background
// colour (optional) and the text alignment, with a live sample. Used for the
// message texts and the stickers.
//
// Colours are stored colour values (0x00BBGGRR, or a system-colour reference
// such as the value of "clWindow"), as everywhere in the program's files.

#include "app/ui/commonform.h"

#include <QFont>
#include <QtGlobal>

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLabel;
class QPalette;
class QPushButton;
class QSpinBox;

class TformSelectFontBackground : public TCommonDialog {
  Q_OBJECT
public:
  explicit TformSelectFontBackground(QWidget *parent = nullptr);

  // Loads the controls; without bShowBackground the background colour is
  // kept but cannot be changed (its label, swatch and button are hidden).
  void Init(const QFont &Font, quint32 iFontColor, quint32 iBackgroundColor, bool bShowBackground,
            int iAlignment);
  // The sample's settings.
  QFont SampleFont() const;
  quint32 FontColor() const { return iFontColor; }
  quint32 BackgroundColor() const { return iBackgroundColor; }
  int Alignment() const;

  void SetFontColor(quint32 iColor);
  void SetBackgroundColor(quint32 iColor);

  void Translate() override;

  QLabel *lbFontName = nullptr;
  QFontComboBox *cbFontName = nullptr;
  QLabel *lbSize = nullptr;
  QSpinBox *seSize = nullptr;
  QCheckBox *cbBold = nullptr;
  QCheckBox *cbItalic = nullptr;
  QCheckBox *cbUnderline = nullptr;
  QCheckBox *cbStrikeOut = nullptr;
  QLabel *lbFontColor = nullptr;
  QPushButton *shFontColor = nullptr;
  QLabel *lbBackgroundColor = nullptr;
  QPushButton *shBackgroundColor = nullptr;
  QLabel *lbAlignment = nullptr;
  QComboBox *cbAlignment = nullptr;
  QLabel *lbSample = nullptr;
  QPushButton *btOK = nullptr;
  QPushButton *btCancel = nullptr;

private:
  void UpdateSample();
  void ChooseFontColor();
  void ChooseBackgroundColor();

  quint32 iFontColor = 0;
  quint32 iBackgroundColor = 0;
  bool bDisplaying = false;
};

// Runs the chooser. Confirmed: Font, iFontColor, iColor and iAlignment
// replaced (iColor unchanged without bShowBackground); Cancelled: nothing
// changed.
TDialogChoice SelectFontBgColor(QFont &Font, quint32 &iFontColor, quint32 &iColor,
                                bool bShowBackground, int &iAlignment, QWidget *parent = nullptr);

// A swatch button shows a stored colour as its icon.
void PaintColorSwatch(QPushButton *button, quint32 iColor);
// The colour chooser seeded with a stored colour (a system colour as it looks
// now); true with the choice in iColor, false (iColor unchanged) when cancelled.
bool PickStoredColor(quint32 &iColor, const QPalette &palette);

// The four style flags of a font, with their bits.
enum class TFontStyle : int { Bold = 1, Italic = 2, Underline = 4, StrikeOut = 8 };
// Adds a style flag to the font or removes it (already set or not: no change).
void SetFontStyle(QFont &Font, TFontStyle Style, bool bAdd);
// The font's style flags as bits.
int FontStyleBits(const QFont &Font);
// The system font dialog preset to InitFont: the chosen font, or InitFont when cancelled.
QFont SelectFont(const QFont &InitFont, QWidget *parent = nullptr);

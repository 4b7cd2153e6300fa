#pragma once
// The font-pair chooser of a skinned window in font mode: a text font and a
// numbers font, each with its styles, font colour and background colour,
// live samples, and boxes that copy settings of the text font to the numbers
// font while it is edited. Keeps its placement and the copy boxes in
// "forms.ini", section "SkinFontSelect".
//
// Colours are stored colour values (0x00BBGGRR or a system-colour reference).

#include "app/ui/commonform.h"

#include <QFont>
#include <QtGlobal>

class QCheckBox;
class QFontComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class TSkinnedLayout;

// One font of the pair: name and styles (in the font), font and background colour.
struct TSkinFont {
  QFont Font;
  quint32 iFontColor = 0;
  quint32 iBackgroundColor = 0xFFFFFF;
};

// The text and numbers fonts of a layout, and back.
TSkinFont SkinTextFont(const TSkinnedLayout &Layout);
TSkinFont SkinNumbersFont(const TSkinnedLayout &Layout);
void SetSkinTextFont(TSkinnedLayout &Layout, const TSkinFont &f);
void SetSkinNumbersFont(TSkinnedLayout &Layout, const TSkinFont &f);

class TformSkinFontSelect : public TCommonDialog {
  Q_OBJECT
public:
  explicit TformSkinFontSelect(QWidget *parent = nullptr);
  ~TformSkinFontSelect() override;

  void Init(const TSkinFont &Text, bool bUseCompatibleFont, const TSkinFont &Numbers);
  TSkinFont TextFont() const { return Font(0); }
  TSkinFont NumbersFont() const { return Font(1); }
  bool UseCompatibleFont() const;

  void Translate() override;

  // One group of controls per font: 0 text, 1 numbers.
  struct TGroup {
    QGroupBox *gb = nullptr;
    QLabel *lbName = nullptr;
    QFontComboBox *cbName = nullptr;
    QCheckBox *cbBold = nullptr, *cbItalic = nullptr, *cbUnderline = nullptr, *cbStrikeOut = nullptr;
    QLabel *lbFontColor = nullptr, *lbBackColor = nullptr;
    QPushButton *shFontColor = nullptr, *shBackColor = nullptr;
    QLabel *lbSample = nullptr;
    quint32 iFontColor = 0, iBackColor = 0xFFFFFF;
  };
  TGroup Group[2];
  QGroupBox *gbCopy = nullptr;
  QCheckBox *cbCopyFontName = nullptr;
  QCheckBox *cbCopyFontStyle = nullptr;
  QCheckBox *cbCopyFontColor = nullptr;
  QCheckBox *cbCopyBackgroundColor = nullptr;
  QCheckBox *cbUseCompatibleFont = nullptr;
  QPushButton *btOK = nullptr;
  QPushButton *btCancel = nullptr;

  // The colour handlers (the colour chooser is asked for the colour).
  void ChooseFontColor(int iGroup);
  void ChooseBackColor(int iGroup);
  void SetFontColor(int iGroup, quint32 iColor);
  void SetBackColor(int iGroup, quint32 iColor);

private:
  TSkinFont Font(int i) const;
  void BuildGroup(int i);
  void UpdateSample(int i);
  void LoadPlacement();
  void SavePlacement() const;
  void LogFailure(const char *sMethod, const std::exception &e) const;
  bool bDisplaying = false;
};

// Runs the chooser. Confirmed: all five replaced; Cancelled: nothing changed.
TDialogChoice SelectSkinFont(TSkinFont &TextFont, bool &bUseCompatibleFont, TSkinFont &NumbersFont,
                             QWidget *parent = nullptr);

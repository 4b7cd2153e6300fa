#pragma once
// The compact skin, font and border dialog of a skinned window (used by the
// countdown's web export and wherever a window's look is changed in one step):
// skin or font mode, the skin preview, the two font samples, the border and its
// colour. OK writes the choice into the window; the caller saves the object and
// re-initialises its window.

#include "app/ui/commonform.h"
#include "floating/ui/skinfontselect.h"

#include <QString>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class TformFloatingFormImageSubstance;

class TformChangeSkinDialog : public TCommonDialog {
  Q_OBJECT
public:
  explicit TformChangeSkinDialog(QWidget *parent = nullptr);

  void Init(TformFloatingFormImageSubstance *AFloatingForm);
  // Runs the skin chooser for the window's skin and previews the result.
  void SelectSkinClick();
  // Runs the font chooser with the samples' fonts; the samples take the result.
  void SelectFontClick();
  void SelectBorderColorClick();
  // Writes the dialog's choice into the window.
  void Apply();

  QString SelectedSkin() const { return sSelectedSkin; }
  TSkinFont TextSample() const { return Text; }
  TSkinFont NumbersSample() const { return Numbers; }
  bool UseCompatibleFont() const { return bUseCompatibleFont; }
  quint32 BorderColor() const { return iBorderColor; }
  void SetBorderColor(quint32 iColor);

  void Translate() override;

  QRadioButton *rbSkin = nullptr;
  QRadioButton *rbFont = nullptr;
  QFrame *pnSkin = nullptr;
  QLabel *imNumbers = nullptr;
  QLabel *imText = nullptr;
  QPushButton *btSelectSkin = nullptr;
  QLabel *lbSkinDisabled = nullptr;
  QFrame *pnFont = nullptr;
  QLabel *lbTextSample = nullptr;
  QLabel *lbNumbersSample = nullptr;
  QPushButton *btSelectFont = nullptr;
  QLabel *lbFontDisabled = nullptr;
  QCheckBox *cbShowBorder = nullptr;
  QPushButton *btBorderColor = nullptr;
  QPushButton *shBorderColor = nullptr;
  QPushButton *btOK = nullptr;
  QPushButton *btCancel = nullptr;

protected:
  bool eventFilter(QObject *watched, QEvent *e) override;

private:
  void UpdateMode();
  void UpdateBorder();
  void UpdateSamples();
  void PreviewSkin();
  void LogFailure(const char *sMethod, const std::exception &e) const;

  TformFloatingFormImageSubstance *FloatingForm = nullptr;
  QString sSelectedSkin;
  TSkinFont Text, Numbers;
  bool bUseCompatibleFont = true;
  quint32 iBorderColor = 0xFFFFFF;
};

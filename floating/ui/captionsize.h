#pragma once
// The companion of the layout editor: the captions of the values and where
// they stand, the fill character and field widths of the numbers, and the
// time and date separators of a skinned window, on three tabs.

#include "app/ui/commonform.h"
#include "floating/skinlayout.h"

#include <QColor>
#include <QString>
#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class TformFloatingFormImageSubstance;

// How the layout editor shows an element: its short caption and colour (a
// stored colour value; -1 for the button face). False for an unknown key,
// which shows an empty caption on the button face.
struct TLayoutElementLook {
  QString sCaption;
  int iColor = -1;
  bool bSeparator = false;
};
bool LayoutElementLook(const QString &sKey, TLayoutElementLook &look);
// The on-screen colour of a look (the button face of the palette given for -1).
QColor LayoutElementColor(const TLayoutElementLook &look, const QPalette &palette);
// The rows of the value tables in the order they are shown.
extern const std::array<TDataKey, kDataKeyCount> kLayoutKeyOrder;

class TformFloatingFormEditCaptionSize : public TCommonDialog {
  Q_OBJECT
public:
  explicit TformFloatingFormEditCaptionSize(QWidget *parent = nullptr);

  // Opens on tab iTab (1 captions, 2 numbers, 3 separators) with the values of
  // the window, showing the rows of the mode (1 all, 2 clock, 3 no working time).
  void Init(TformFloatingFormImageSubstance *A_FloatingForm, int iTab, int iMode);
  // Writes the dialog's values into the window's layout settings.
  void Apply();
  // "Restore..." of the captions and of the sizes (each asks first).
  void RestoreCaptionsClick();
  void RestoreSizesClick();
  // Whether a value's row is offered in a mode.
  static bool KeyShown(TDataKey k, int iMode);

  void Translate() override;

  QTabWidget *pcMain = nullptr;
  // Captions
  QCheckBox *cbShowCaptions = nullptr;
  QLabel *lbCaptionPosition = nullptr;
  QRadioButton *rbTop = nullptr;
  QRadioButton *rbBottom = nullptr;
  std::array<QLabel *, kDataKeyCount> lbCaption{};
  std::array<QLineEdit *, kDataKeyCount> edCaption{};
  QPushButton *btRestoreCaptions = nullptr;
  // Numbers
  QLabel *lbFill = nullptr;
  QRadioButton *rbFillSpace = nullptr;
  QRadioButton *rbFillZero = nullptr;
  QLabel *lbFillSample = nullptr;
  QLabel *lbDataSize = nullptr;
  std::array<QLabel *, kDataKeyCount> lbWidth{};
  std::array<QSpinBox *, kDataKeyCount> seWidth{};
  QPushButton *btRestoreSizes = nullptr;
  // Separators
  QLabel *lbTimeSeparator = nullptr;
  QRadioButton *rbTimeSystem = nullptr;
  QRadioButton *rbTimeCustom = nullptr;
  QLineEdit *edTimeSystem = nullptr;
  QLineEdit *edTimeCustom = nullptr;
  QLabel *lbDateSeparator = nullptr;
  QRadioButton *rbDateSystem = nullptr;
  QRadioButton *rbDateCustom = nullptr;
  QLineEdit *edDateSystem = nullptr;
  QLineEdit *edDateCustom = nullptr;
  QPushButton *btOK = nullptr;
  QPushButton *btCancel = nullptr;

private:
  void UpdateEnabled();
  void LogFailure(const char *sMethod, const std::exception &e) const;
  bool Ask(const QString &sQuestion);

  TformFloatingFormImageSubstance *FloatingForm = nullptr;
  int iMode = 1;
};

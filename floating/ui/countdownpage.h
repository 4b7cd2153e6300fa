#pragma once
// The editors' page for a countdown window's look: skin or fonts, effect,
// border, random skin, stop on zero, transparent background, the layout
// (a predefined format or the custom one), title and captions, with a preview
// painted by the window itself. It edits the working copy's window of an
// editor (TformCountdownForm::InitWorkingCopy); the editor saves that window
// with its object. Reminders, countdowns and auction watches use it.

#include "app/ui/commonform.h"
#include "core/intervalrecord.h"

#include <QImage>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TformCountdownForm;

class TframeCountdownPage : public TCommonForm {
  Q_OBJECT
public:
  explicit TframeCountdownPage(QWidget *parent = nullptr);
  void Translate() override;

  // The window's settings -> controls (bCountDownActive: the object's switch).
  void Show(TformCountdownForm *A_Window, bool bCountDownActive);
  // Controls -> the window; bCountDownActive takes the object's switch. A
  // new predefined format rebuilds the layout; "Show title" adds or removes
  // the title line; a change of the captions or the layout resets the size.
  void Read(bool &bCountDownActive);
  // Repaints the preview with the window's look (the digits as they stand
  // after any effect) and fits it into the room the page gives it.
  void UpdatePreview();
  // What the preview shows of a window: its picture inside the border, the
  // background of a see-through window left out (transparent pixels).
  static QImage PreviewImage(const TformCountdownForm &Form);

  // --- hooks of an editor that shows some of this itself ---
  // Hides "Show countdown": it keeps the object's switch, and the look can be
  // edited whatever that is.
  void HideSwitch();
  // Hides the title choice and text: the editor edits the title itself and
  // the page leaves "CountDownTitleType" and the title alone.
  void HideTitle();

  // The skins the page offers: the default (empty name) and every folder of
  // the skin folder.
  static QStringList SkinNames();

  TformCountdownForm *Window = nullptr;
  // What the preview shows.
  TIntervalRecord irSample;
  QString sSampleTitle;
  // After every change the user made.
  std::function<void()> OnChanged;
  // After the page has set its texts (an editor that captions some of the
  // controls its own way does that here).
  std::function<void()> OnTranslated;

  QCheckBox *cbShowCountdown = nullptr;
  QRadioButton *rbSkin = nullptr;
  QComboBox *cbSkin = nullptr;
  QPushButton *btSelectSkin = nullptr;
  QRadioButton *rbFont = nullptr;
  QPushButton *btSelectFont = nullptr;
  QCheckBox *cbEffect = nullptr;
  QComboBox *cbEffectList = nullptr;
  QCheckBox *cbShowBorder = nullptr;
  QPushButton *btBorderColor = nullptr;
  QCheckBox *cbSkinRandom = nullptr;
  QCheckBox *cbStopOnZero = nullptr;
  QCheckBox *cbTransparent = nullptr;
  QRadioButton *rbPredefined = nullptr;
  QComboBox *cbFormat = nullptr;
  QRadioButton *rbCustom = nullptr;
  QPushButton *btEditLayout = nullptr;
  QCheckBox *cbShowTitle = nullptr;
  QCheckBox *cbShowCaptions = nullptr;
  QRadioButton *rbTitleAuto = nullptr;
  QRadioButton *rbTitleOwn = nullptr;
  QLineEdit *edTitle = nullptr;
  QLabel *lbPreview = nullptr;

  // The skin and font choosers, the border colour and the layout editor
  // (each writes the window at once).
  void SelectSkinClick();
  void SelectFont();
  void SelectBorderColor();
  // The layout editor on a preview made from the temporary file; on OK the
  // window takes the new layout (a custom one).
  void EditLayout();

protected:
  bool eventFilter(QObject *o, QEvent *e) override;

private:
  void Changed();
  void UpdateEnabling();
  // Scales the last preview picture into the preview's room.
  void FitPreview();
  bool bShowing = false;
  bool bSwitchShown = true;
  bool bTitleShown = true;
  int iBorderColor = 0;
  QImage imPreview;
};

/*
 * Provides the settings page that edits a live countdown window's skin or fonts, effect, border,
 * layout format, title and captions. Show copies the window into the controls while bShowing is
 * set, so changes made by code do not count as user edits. Changed reacts only to user edits: it
 * refreshes which controls are enabled and calls OnChanged. Read writes the controls back into the
 * window and repaints the window only when its look or layout differs. The font, border colour and
 * layout choosers instead write into the window as soon as they are confirmed. The preview paints
 * a fixed sample interval into the window, runs its effect to the end, and scales the canvas into
 * the preview label.
 */
#include "floating/ui/countdownpage.h"

#include "app/global.h"
#include "app/services_model.h"
#include "app/ui/colorvalue.h"
#include "app/ui/services.h"
#include "core/log.h"
#include "floating/ui/countdownform.h"
#include "floating/ui/layoutedit.h"
#include "floating/ui/skinfontselect.h"
#include "floating/ui/skinselect.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Logs at level 0 under the page's name without showing a message.
void LogFailure(const char *sMethod, const std::exception &e) {
  AddToLog(QStringLiteral("TframeCountdownPage.") + QLatin1String(sMethod) + QStringLiteral(": ") +
               QString::fromUtf8(e.what()),
           ltLevel0, ltDontShowMessage);
}

// The preview the layout editor works on: the window's section and defaults.
class TCountdownPreview : public TformCountdownForm {
public:
  // Forwards the window name, the title and the default title type to the window it copies, so the
  // layout editor reads the same section and defaults. It holds a reference, so it must not
  // outlive Of; EditLayout keeps it local.
  explicit TCountdownPreview(const TformCountdownForm &Of) : Of(Of) { bBuilt = true; }
  QString GetFloatingWindowName() const override { return Of.GetFloatingWindowName(); }
  QString GetFloatingFormTitle() const override { return Of.GetFloatingFormTitle(); }
  int GetDefaultTitleType() const override { return Of.GetDefaultTitleType(); }

private:
  const TformCountdownForm &Of;
};

} // namespace

TframeCountdownPage::TframeCountdownPage(QWidget *parent) : TCommonForm(parent) {
  // A sample of 1 year, 2 months, 3 days, 4:05:06 gives each field a different digit in the
  // preview.
  irSample.iYear = 1;
  irSample.iMonth = 2;
  irSample.iDay = 3;
  irSample.iHour = 4;
  irSample.iMin = 5;
  irSample.iSec = 6;

  auto *page = new QVBoxLayout(this);
  cbShowCountdown = new QCheckBox(this);
  page->addWidget(cbShowCountdown);

  auto *columns = new QHBoxLayout;
  page->addLayout(columns);
  auto *left = new QVBoxLayout;
  auto *right = new QVBoxLayout;
  columns->addLayout(left, 1);
  columns->addLayout(right, 1);

  // Skin or fonts.
  auto *look = new QGridLayout;
  left->addLayout(look);
  rbSkin = new QRadioButton(this);
  cbSkin = new QComboBox(this);
  btSelectSkin = new QPushButton(this);
  rbFont = new QRadioButton(this);
  btSelectFont = new QPushButton(this);
  auto *lookGroup = new QButtonGroup(this);
  lookGroup->addButton(rbSkin);
  lookGroup->addButton(rbFont);
  look->addWidget(rbSkin, 0, 0);
  look->addWidget(cbSkin, 0, 1);
  look->addWidget(btSelectSkin, 0, 2);
  look->addWidget(rbFont, 1, 0);
  look->addWidget(btSelectFont, 1, 1, 1, 2);
  cbEffect = new QCheckBox(this);
  cbEffectList = new QComboBox(this);
  look->addWidget(cbEffect, 2, 0);
  look->addWidget(cbEffectList, 2, 1, 1, 2);
  cbShowBorder = new QCheckBox(this);
  btBorderColor = new QPushButton(this);
  look->addWidget(cbShowBorder, 3, 0);
  look->addWidget(btBorderColor, 3, 1, 1, 2);
  cbSkinRandom = new QCheckBox(this);
  cbStopOnZero = new QCheckBox(this);
  cbTransparent = new QCheckBox(this);
  left->addWidget(cbSkinRandom);
  left->addWidget(cbStopOnZero);
  left->addWidget(cbTransparent);
  left->addStretch(1);

  // Layout and title.
  rbPredefined = new QRadioButton(this);
  cbFormat = new QComboBox(this);
  rbCustom = new QRadioButton(this);
  auto *layoutGroup = new QButtonGroup(this);
  layoutGroup->addButton(rbPredefined);
  layoutGroup->addButton(rbCustom);
  auto *format = new QHBoxLayout;
  format->addWidget(rbPredefined);
  format->addWidget(cbFormat, 1);
  right->addLayout(format);
  auto *custom = new QHBoxLayout;
  btEditLayout = new QPushButton(this);
  custom->addWidget(rbCustom);
  custom->addWidget(btEditLayout);
  custom->addStretch(1);
  right->addLayout(custom);
  cbShowTitle = new QCheckBox(this);
  cbShowCaptions = new QCheckBox(this);
  right->addWidget(cbShowTitle);
  right->addWidget(cbShowCaptions);
  rbTitleAuto = new QRadioButton(this);
  rbTitleOwn = new QRadioButton(this);
  auto *titleGroup = new QButtonGroup(this);
  titleGroup->addButton(rbTitleAuto);
  titleGroup->addButton(rbTitleOwn);
  edTitle = new QLineEdit(this);
  right->addWidget(rbTitleAuto);
  right->addWidget(rbTitleOwn);
  right->addWidget(edTitle);
  right->addStretch(1);

  lbPreview = new QLabel(this);
  lbPreview->setAlignment(Qt::AlignCenter);
  lbPreview->setMinimumHeight(60);
  // The picture follows the room, never the other way round.
  lbPreview->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  // Lets eventFilter refit the picture whenever the label is resized.
  lbPreview->installEventFilter(this);
  page->addWidget(lbPreview, 1);

  QList<std::pair<QString, int>> effects;
  TImageSubstance::FillListMorphs(effects);
  // The effect id is stored as item data; Read takes it back from there.
  for (const auto &[name, id] : effects)
    cbEffectList->addItem(name, id);

  // Each toggle of a check box counts as an edit.
  for (QCheckBox *c : {cbShowCountdown, cbEffect, cbShowBorder, cbSkinRandom, cbStopOnZero, cbTransparent,
                       cbShowTitle, cbShowCaptions})
    connect(c, &QCheckBox::toggled, this, &TframeCountdownPage::Changed);
  for (QRadioButton *r : {rbSkin, rbFont, rbPredefined, rbCustom, rbTitleAuto, rbTitleOwn})
    connect(r, &QRadioButton::toggled, this, [this](bool bOn) {
      if (bOn)
        Changed();
    });
  for (QComboBox *c : {cbSkin, cbEffectList, cbFormat})
    connect(c, &QComboBox::currentIndexChanged, this, &TframeCountdownPage::Changed);
  // textEdited fires only for typing, not for setText in Show.
  connect(edTitle, &QLineEdit::textEdited, this, &TframeCountdownPage::Changed);
  connect(btSelectSkin, &QPushButton::clicked, this, &TframeCountdownPage::SelectSkinClick);
  connect(btSelectFont, &QPushButton::clicked, this, &TframeCountdownPage::SelectFont);
  connect(btEditLayout, &QPushButton::clicked, this, &TframeCountdownPage::EditLayout);
  connect(btBorderColor, &QPushButton::clicked, this, &TframeCountdownPage::SelectBorderColor);
  Translate();
}

void TframeCountdownPage::Translate() {
  cbShowCountdown->setText(Tr(4314, QStringLiteral("Show &countdown")));
  rbSkin->setText(Tr(4315, QStringLiteral("S&kin")));
  rbFont->setText(Tr(4316, QStringLiteral("F&ont")));
  btSelectSkin->setText(Tr(4334, QStringLiteral("Select ski&n...")));
  btSelectFont->setText(Tr(4317, QStringLiteral("Select &font...")));
  btEditLayout->setText(Tr(4318, QStringLiteral("Edit &layout...")));
  cbEffect->setText(Tr(4319, QStringLiteral("&Effect")));
  cbShowBorder->setText(Tr(4320, QStringLiteral("Show &border")));
  btBorderColor->setText(Tr(4321, QStringLiteral("Select bor&der color...")));
  cbSkinRandom->setText(Tr(4322, QStringLiteral("Change skin &randomly on execute")));
  cbStopOnZero->setText(Tr(4323, QStringLiteral("Stop counting on &zero")));
  cbTransparent->setText(Tr(4324, QStringLiteral("Transparent back&ground")));
  rbPredefined->setText(Tr(4325, QStringLiteral("&Predefined")));
  rbCustom->setText(Tr(4326, QStringLiteral("C&ustom")));
  cbShowTitle->setText(Tr(4327, QStringLiteral("Show t&itle")));
  cbShowCaptions->setText(Tr(4328, QStringLiteral("Show c&aptions")));
  cbShowCaptions->setToolTip(Tr(4329, QStringLiteral("Show captions (year, months, day, hour, min, sec)")));
  rbTitleOwn->setText(Tr(4330, QStringLiteral("Define countdown &title")));
  rbTitleAuto->setText(Window ? Window->AutoTitleToString()
                              : Tr(619, QStringLiteral("Use reminder message as countdown title")));
  edTitle->setAccessibleName(Tr(4331, QStringLiteral("Title")));
  lbPreview->setAccessibleName(Tr(4332, QStringLiteral("Preview")));
  {
    // Clearing and refilling the combo boxes fires currentIndexChanged. bShowing keeps that from
    // counting as an edit, and the saved value lets a call already inside Show keep its own guard.
    const bool bWas = bShowing;
    bShowing = true;
    const int iFormat = cbFormat->currentIndex();
    cbFormat->clear();
    cbFormat->addItems(TformCountdownForm::FormatNames());
    // Restores the format by its index; with no previous selection, index -1 becomes 0.
    cbFormat->setCurrentIndex(std::max(iFormat, 0));
    const QString sSkin = cbSkin->currentData().toString();
    cbSkin->clear();
    for (const QString &s : SkinNames())
      cbSkin->addItem(s.isEmpty() ? Tr(4333, QStringLiteral("<built-in skin>")) : s, s);
    // The skin is found again by its data, not by the translated text. A skin name that is no
    // longer in the list falls back to the built-in skin.
    cbSkin->setCurrentIndex(std::max(cbSkin->findData(sSkin), 0));
    bShowing = bWas;
  }
  if (OnTranslated)
    OnTranslated();
}

// Lists the subfolders of the skin path, sorted without regard to case, with an empty entry first
// for the built-in skin. Without formGlobal only that empty entry is returned.
QStringList TframeCountdownPage::SkinNames() {
  QStringList skins;
  if (formGlobal)
    LoadSubFolderList(formGlobal->GetSkinPath(), &skins);
  skins.sort(Qt::CaseInsensitive);
  skins.prepend(QString());
  return skins;
}

// With a null window, Window is set to null and the controls keep their values; Read and the
// choosers then do nothing beyond reading the switch.
void TframeCountdownPage::Show(TformCountdownForm *A_Window, bool bCountDownActive) {
  Window = A_Window;
  if (!Window)
    return;
  const bool bWas = bShowing;
  bShowing = true;
  try {
    const TSkinnedLayout &l = Window->Layout;
    cbShowCountdown->setChecked(bCountDownActive);
    (l.DisplayType == 2 ? rbFont : rbSkin)->setChecked(true);
    // Matches the trimmed name exactly but without regard to case (MatchFixedString).
    int iSkin = cbSkin->findData(l.sSkin.trimmed(), Qt::UserRole, Qt::MatchFixedString);
    if (iSkin < 0 && !l.sSkin.trimmed().isEmpty()) {
      // A skin that is not there (any more) stays chosen; the window draws the built-in one.
      cbSkin->addItem(l.sSkin, l.sSkin);
      iSkin = cbSkin->count() - 1;
    }
    cbSkin->setCurrentIndex(std::max(iSkin, 0));
    cbEffect->setChecked(l.bEffectActive);
    // An effect id that is not in the list shows the first effect.
    cbEffectList->setCurrentIndex(std::max(cbEffectList->findData(l.iEffect), 0));
    cbShowBorder->setChecked(Window->Sizes.bBorder);
    iBorderColor = Window->iBorderColor;
    cbSkinRandom->setChecked(l.bSkinRandom);
    cbStopOnZero->setChecked(Window->bStopOnZero);
    cbTransparent->setChecked(l.bTransparentBackground);
    (l.bLayoutPredefined ? rbPredefined : rbCustom)->setChecked(true);
    // Clamps the stored format to the range 1 to 8 and turns it into an index: 0 gives index 0,
    // and 9 gives index 7.
    cbFormat->setCurrentIndex(std::clamp(l.iFormatID, 1, TformCountdownForm::kFormatCount) - 1);
    // The check box shows whether the layout has a title group, not the bTitleActive flag.
    cbShowTitle->setChecked(Window->GetTitlePos() >= 0);
    cbShowCaptions->setChecked(l.bCaptionVisible);
    // After HideTitle, the title type and text are neither loaded nor saved.
    if (bTitleShown) {
      (Window->CountDownTitleType == 2 ? rbTitleOwn : rbTitleAuto)->setChecked(true);
      rbTitleAuto->setText(Window->AutoTitleToString());
      edTitle->setText(l.sTitle);
    }
  } catch (const std::exception &e) {
    LogFailure("Show", e);
  }
  // Restored after the try block, so an exception cannot leave the page deaf to user edits.
  bShowing = bWas;
  UpdateEnabling();
  UpdatePreview();
}

void TframeCountdownPage::Read(bool &bCountDownActive) {
  bCountDownActive = cbShowCountdown->isChecked();
  if (!Window)
    return;
  try {
    TSkinnedLayout &l = Window->Layout;
    const int iDisplayType = rbFont->isChecked() ? 2 : 1;
    const QString sSkin = cbSkin->currentData().toString();
    const bool bEffect = cbEffect->isChecked();
    // When the list has no current item, the window's effect is kept.
    const int iEffect = cbEffectList->currentData().isValid() ? cbEffectList->currentData().toInt() : l.iEffect;
    // Compares the controls with the window's current values before overwriting them. Only these
    // settings count as a change of look; the border colour, random skin and stop-on-zero do not
    // trigger a repaint.
    const bool bLook = iDisplayType != l.DisplayType || sSkin != l.sSkin || bEffect != l.bEffectActive ||
                       iEffect != l.iEffect || cbTransparent->isChecked() != l.bTransparentBackground ||
                       cbShowBorder->isChecked() != Window->Sizes.bBorder;
    l.DisplayType = iDisplayType;
    l.sSkin = sSkin;
    l.bEffectActive = bEffect;
    l.iEffect = iEffect;
    l.bTransparentBackground = cbTransparent->isChecked();
    Window->Sizes.bBorder = cbShowBorder->isChecked();
    Window->iBorderColor = iBorderColor;
    l.bSkinRandom = cbSkinRandom->isChecked();
    Window->bStopOnZero = cbStopOnZero->isChecked();
    if (bTitleShown) {
      Window->CountDownTitleType = rbTitleOwn->isChecked() ? 2 : 1;
      l.sTitle = edTitle->text();
    }

    // The layout: a new predefined format brings its default layout.
    bool bLayout = false;
    const bool bPredefined = rbPredefined->isChecked();
    const int iFormatID = cbFormat->currentIndex() + 1;
    // Switching to predefined, or choosing another format, replaces the layout with that format's
    // default. Switching to custom keeps the current groups. iFormatID takes the combo value in
    // either case.
    if (bPredefined != l.bLayoutPredefined || (bPredefined && iFormatID != l.iFormatID)) {
      l.bLayoutPredefined = bPredefined;
      l.iFormatID = iFormatID;
      if (bPredefined) {
        Window->RestoreDefault();
        bLayout = true;
      }
    }
    const bool bTitle = cbShowTitle->isChecked();
    l.bTitleActive = bTitle;
    // A title group is added or removed only when the check box and the layout disagree.
    if (bTitle && Window->GetTitlePos() < 0) {
      Window->AddTitle();
      bLayout = true;
    } else if (!bTitle && Window->GetTitlePos() >= 0) {
      Window->DeleteTitles();
      bLayout = true;
    }
    if (cbShowCaptions->isChecked() != l.bCaptionVisible) {
      l.bCaptionVisible = cbShowCaptions->isChecked();
      bLayout = true;
    }
    // A new layout starts at its natural size.
    if (bLayout)
      Window->ResetSize();
    if (bLayout || bLook)
      Window->LoadPaint();
  } catch (const std::exception &e) {
    LogFailure("Read", e);
  }
  UpdateEnabling();
  UpdatePreview();
}

void TframeCountdownPage::HideSwitch() {
  // With the switch hidden, UpdateEnabling treats the page as always on.
  bSwitchShown = false;
  cbShowCountdown->hide();
  UpdateEnabling();
}

void TframeCountdownPage::HideTitle() {
  // cbShowTitle stays visible; only the title source and text are hidden.
  bTitleShown = false;
  for (QWidget *w : std::initializer_list<QWidget *>{rbTitleAuto, rbTitleOwn, edTitle})
    w->hide();
}

void TframeCountdownPage::UpdateEnabling() {
  const bool bOn = !bSwitchShown || cbShowCountdown->isChecked();
  // Only direct child widgets are touched, which covers every control the constructor creates, the
  // preview included. The button groups are not widgets.
  for (QWidget *w : findChildren<QWidget *>())
    if (w != cbShowCountdown && w->parentWidget() == this)
      w->setEnabled(bOn);
  if (!bOn)
    return;
  // With the page on, each dependent control follows its radio button or check box.
  cbSkin->setEnabled(rbSkin->isChecked());
  cbSkinRandom->setEnabled(rbSkin->isChecked());
  btSelectSkin->setEnabled(rbSkin->isChecked());
  btSelectFont->setEnabled(rbFont->isChecked());
  btEditLayout->setEnabled(rbCustom->isChecked());
  cbEffectList->setEnabled(cbEffect->isChecked());
  btBorderColor->setEnabled(cbShowBorder->isChecked());
  cbFormat->setEnabled(rbPredefined->isChecked());
  edTitle->setEnabled(rbTitleOwn->isChecked());
}

void TframeCountdownPage::Changed() {
  // Edits made by code while Show or Translate runs are ignored.
  if (bShowing)
    return;
  UpdateEnabling();
  if (OnChanged)
    OnChanged();
}

void TframeCountdownPage::UpdatePreview() {
  if (!Window)
    return;
  try {
    // A title of the window's own type is shown as entered; otherwise sSampleTitle stands in for
    // the object's text.
    Window->Display(irSample, Window->CountDownTitleType == 2 ? Window->Layout.sTitle : sSampleTitle);
    // The digits as they stand once the effect has run.
    for (int i = 0; i < 11 && Window->IsMorphing(); ++i)
      Window->DisplayMorph();
    imPreview = PreviewImage(*Window);
    FitPreview();
  } catch (const std::exception &e) {
    LogFailure("UpdatePreview", e);
  }
}

QImage TframeCountdownPage::PreviewImage(const TformCountdownForm &Form) {
  const QImage &canvas = Form.Canvas();
  if (canvas.isNull())
    return QImage();
  // A border adds one pixel on each side: a 100x30 canvas becomes a 102x32 image filled with the
  // border colour, with the canvas copied at offset (1, 1). Without a border the canvas covers the
  // whole fill.
  const int b = Form.Sizes.bBorder ? 1 : 0;
  QImage im(canvas.width() + 2 * b, canvas.height() + 2 * b, QImage::Format_ARGB32);
  im.fill(ValueToColor(Form.iBorderColor));
  const bool bKey = Form.Layout.bTransparentBackground;
  const QRgb key = Form.ImageSubstance.NumberBGColor.rgb() & RGB_MASK;
  for (int y = 0; y < canvas.height(); ++y) {
    // In Format_ARGB32 each scan line is an array of 32-bit QRgb values, so b pixels are skipped
    // to reach the border offset.
    auto *line = reinterpret_cast<QRgb *>(im.scanLine(y + b)) + b;
    for (int x = 0; x < canvas.width(); ++x) {
      const QRgb c = canvas.pixel(x, y);
      // With a transparent background, a pixel whose RGB matches the number background colour,
      // whatever its alpha, becomes 0, which is fully transparent.
      line[x] = bKey && (c & RGB_MASK) == key ? 0 : c;
    }
  }
  return im;
}

void TframeCountdownPage::FitPreview() {
  if (imPreview.isNull()) {
    lbPreview->clear();
    return;
  }
  QPixmap pm = QPixmap::fromImage(imPreview);
  QSize room = lbPreview->contentsRect().size();
  // A label not yet laid out (under 40 pixels either way) is treated as 400x120.
  if (room.width() < 40 || room.height() < 40)
    room = {400, 120};
  // A picture larger than the room is scaled down smoothly, keeping its aspect ratio.
  if (pm.width() > room.width() || pm.height() > room.height()) {
    pm = pm.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  } else {
    // A small window is shown a whole number of times larger, pixels kept sharp.
    const int k = std::clamp(std::min(room.width() / pm.width(), room.height() / pm.height()), 1, 3);
    if (k > 1)
      pm = pm.scaled(pm.size() * k, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  }
  lbPreview->setPixmap(pm);
}

bool TframeCountdownPage::eventFilter(QObject *o, QEvent *e) {
  // The page gets its room when first shown (a tab opened later) and with
  // every resize of the editor: the preview follows.
  if (o == lbPreview && e->type() == QEvent::Resize)
    FitPreview();
  return TCommonForm::eventFilter(o, e);
}

// --- choosers -------------------------------------------------------------------------------

void TframeCountdownPage::SelectSkinClick() {
  if (!Window)
    return;
  try {
    // The chooser starts from the skin chosen in the combo box.
    const QString sSkin = SelectSkin(cbSkin->currentData().toString(), this);
    int i = cbSkin->findData(sSkin, Qt::UserRole, Qt::MatchFixedString);
    // A skin that is not in the list is added, so it can still be selected.
    if (i < 0) {
      cbSkin->addItem(sSkin, sSkin);
      i = cbSkin->count() - 1;
    }
    // If the index does not change, no signal is raised and OnChanged is not called.
    cbSkin->setCurrentIndex(i); // the change reaches the window like a choice in the list
  } catch (const std::exception &e) {
    LogFailure("SelectSkinClick", e);
  }
}

void TframeCountdownPage::SelectFont() {
  if (!Window)
    return;
  try {
    TSkinnedLayout &l = Window->Layout;
    // The chooser works on copies. On confirmation the fonts go into the window at once and it is
    // repainted, without waiting for Read; the display type is not changed.
    TSkinFont text = SkinTextFont(l), numbers = SkinNumbersFont(l);
    bool bCompatible = l.bUseCompatibleFont;
    if (SelectSkinFont(text, bCompatible, numbers, this) != TDialogChoice::Confirmed)
      return;
    SetSkinTextFont(l, text);
    SetSkinNumbersFont(l, numbers);
    l.bUseCompatibleFont = bCompatible;
    Window->LoadPaint();
    UpdatePreview();
    if (OnChanged)
      OnChanged();
  } catch (const std::exception &e) {
    LogFailure("SelectFont", e);
  }
}

void TframeCountdownPage::EditLayout() {
  if (!Window)
    return;
  try {
    if (formGlobal)
      TformGlobal::CreateFolderIfNotExists(formGlobal->GetTmpPath());
    // An edited layout is the window's own.
    Window->Layout.bLayoutPredefined = false;
    Window->SaveToTmp();
    TCountdownPreview preview(*Window);
    // The preview opens the window's section and then takes the temporary copy, so the editor
    // starts from the window's unsaved state.
    preview.InitFloatingFormImageSubstance(Window->iParentID, Window->sIniFile, true);
    preview.LoadFromTmp();
    preview.LoadPaint();
    if (EditFloatingFormLayout(&preview, 1, this)) {
      // On confirmation the window reloads the temporary copy. Show then refreshes the controls,
      // which now select Custom.
      Window->LoadFromTmp();
      Window->LoadPaint();
      Show(Window, cbShowCountdown->isChecked());
      if (OnChanged)
        OnChanged();
    }
    // Runs on both confirmation and cancel, but an exception skips it.
    Window->DeleteFromTmp();
  } catch (const std::exception &e) {
    LogFailure("EditLayout", e);
  }
}

void TframeCountdownPage::SelectBorderColor() {
  if (!Window)
    return;
  try {
    int iColor = iBorderColor;
    // The picker gets the old colour and returns the new one through iColor. On confirmation both
    // the page and the window take it at once and the preview is redrawn.
    if (GlobalServices().SelectColor(iBorderColor, iColor) != TDialogChoice::Confirmed)
      return;
    iBorderColor = iColor;
    Window->iBorderColor = iColor;
    UpdatePreview();
    if (OnChanged)
      OnChanged();
  } catch (const std::exception &e) {
    LogFailure("SelectBorderColor", e);
  }
}

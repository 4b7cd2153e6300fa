/*
 * Builds and runs the modal dialog that switches a skinned window between a skin and fonts and
 * sets its border and border colour. Init copies the window's layout into working fields: the
 * chosen skin, the two sample fonts, the compatible-font switch and the border colour. The
 * choosers, and clicks on the previews, change only those fields and what the dialog shows. OK
 * runs Apply before accept, which writes the fields back into the window's Layout and Sizes;
 * Cancel leaves the window as it was. Each entry point catches std::exception and logs it without
 * showing a message.
 */
#include "floating/ui/changeskindialog.h"

#include "app/ui/colorvalue.h"
#include "app/ui/services.h"
#include "core/log.h"
#include "floating/ui/floatingimagesubstance.h"
#include "floating/ui/fontbgcolor.h"
#include "floating/ui/skinselect.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <exception>

namespace {

// Doubles the skin image with nearest-neighbour scaling so its pixels stay sharp, for example
// 40x12 becomes 80x24. A null image gives an empty pixmap, which clears the label.
QPixmap Preview(const QImage &im) {
  return im.isNull() ? QPixmap()
                     : QPixmap::fromImage(im.scaled(im.size() * 2, Qt::IgnoreAspectRatio,
                                                    Qt::FastTransformation));
}

} // namespace

TformChangeSkinDialog::TformChangeSkinDialog(QWidget *parent) : TCommonDialog(parent) {
  setObjectName(QStringLiteral("formChangeSkinDialog"));
  // Removes the context-help button from the title bar.
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setModal(true);

  rbSkin = new QRadioButton(this);
  rbFont = new QRadioButton(this);

  pnSkin = new QFrame(this);
  imNumbers = new QLabel(pnSkin);
  imText = new QLabel(pnSkin);
  auto *skinBox = new QVBoxLayout(pnSkin);
  skinBox->setContentsMargins(3, 3, 3, 3);
  skinBox->addWidget(imNumbers);
  skinBox->addWidget(imText);
  btSelectSkin = new QPushButton(this);
  lbSkinDisabled = new QLabel(this);

  pnFont = new QFrame(this);
  lbTextSample = new QLabel(QStringLiteral("ABCDEFGHIJKLMNOP"), pnFont);
  lbNumbersSample = new QLabel(QStringLiteral("0123456789"), pnFont);
  // The labels fill their background so that the Window colour UpdateSamples puts in their palette
  // is actually painted behind the sample text.
  for (QLabel *l : {lbTextSample, lbNumbersSample}) {
    l->setAutoFillBackground(true);
    l->setAlignment(Qt::AlignCenter);
    l->setMinimumHeight(26);
  }
  auto *fontBox = new QVBoxLayout(pnFont);
  fontBox->setContentsMargins(3, 3, 3, 3);
  fontBox->setSpacing(0);
  fontBox->addWidget(lbTextSample);
  fontBox->addWidget(lbNumbersSample);
  btSelectFont = new QPushButton(this);
  lbFontDisabled = new QLabel(this);

  // The casts give the initializer list a single element type. The event filter turns a release on
  // any of these four areas into the matching chooser, and the pointing cursor shows that they can
  // be clicked.
  for (QWidget *w : {static_cast<QWidget *>(imNumbers), static_cast<QWidget *>(imText),
                     static_cast<QWidget *>(lbTextSample), static_cast<QWidget *>(lbNumbersSample)}) {
    w->setCursor(Qt::PointingHandCursor);
    w->installEventFilter(this);
  }
  // The frames fill their background so that UpdateBorder's Window colour shows as a 3-pixel
  // border around the previews, set by the layout margins.
  for (QFrame *f : {pnSkin, pnFont})
    f->setAutoFillBackground(true);

  cbShowBorder = new QCheckBox(this);
  btBorderColor = new QPushButton(this);
  shBorderColor = new QPushButton(this);

  auto *buttons = new QDialogButtonBox(this);
  btOK = buttons->addButton(QDialogButtonBox::Ok);
  btCancel = buttons->addButton(QDialogButtonBox::Cancel);
  btOK->setDefault(true);
  // Apply runs before accept, so the window already holds the choice when the caller's exec
  // returns Accepted.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    Apply();
    accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto *grid = new QGridLayout;
  grid->addWidget(rbSkin, 0, 0);
  grid->addWidget(pnSkin, 1, 0);
  auto *skinLinks = new QHBoxLayout;
  skinLinks->addWidget(btSelectSkin);
  skinLinks->addWidget(lbSkinDisabled);
  skinLinks->addStretch(1);
  grid->addLayout(skinLinks, 2, 0);
  grid->addWidget(rbFont, 0, 1);
  grid->addWidget(pnFont, 1, 1);
  auto *fontLinks = new QHBoxLayout;
  fontLinks->addWidget(btSelectFont);
  fontLinks->addWidget(lbFontDisabled);
  fontLinks->addStretch(1);
  grid->addLayout(fontLinks, 2, 1);
  auto *border = new QHBoxLayout;
  border->addWidget(cbShowBorder);
  border->addWidget(btBorderColor);
  border->addWidget(shBorderColor);
  border->addStretch(1);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(border);
  layout->addStretch(1);
  layout->addWidget(buttons);

  // A switch toggles both radio buttons, so UpdateMode runs once for each; the result depends only
  // on rbSkin.
  connect(rbSkin, &QRadioButton::toggled, this, [this] { UpdateMode(); });
  connect(rbFont, &QRadioButton::toggled, this, [this] { UpdateMode(); });
  connect(cbShowBorder, &QCheckBox::toggled, this, [this] { UpdateBorder(); });
  connect(btSelectSkin, &QPushButton::clicked, this, &TformChangeSkinDialog::SelectSkinClick);
  connect(btSelectFont, &QPushButton::clicked, this, &TformChangeSkinDialog::SelectFontClick);
  connect(btBorderColor, &QPushButton::clicked, this, &TformChangeSkinDialog::SelectBorderColorClick);
  connect(shBorderColor, &QPushButton::clicked, this, &TformChangeSkinDialog::SelectBorderColorClick);

  // This is the starting mode until Init reads the window's display type.
  rbSkin->setChecked(true);
  Translate();
}

void TformChangeSkinDialog::LogFailure(const char *sMethod, const std::exception &e) const {
  // Prefixes the class and method name and logs at level 0 without a message box.
  AddToLog(QStringLiteral("TformChangeSkinDialog.") + QLatin1String(sMethod) + QStringLiteral(": ") +
               QString::fromUtf8(e.what()),
           ltLevel0, ltDontShowMessage);
}

void TformChangeSkinDialog::Translate() {
  // The translated title ends with a space, which trimmed removes.
  setWindowTitle(Tr(145, QStringLiteral("Change Skin/Font ")).trimmed());
  rbSkin->setText(Tr(59, QStringLiteral("Skin")));
  rbFont->setText(Tr(58, QStringLiteral("Font")));
  lbSkinDisabled->setText(Tr(61, QStringLiteral("disabled")));
  lbFontDisabled->setText(Tr(61, QStringLiteral("disabled")));
  btSelectSkin->setText(Tr(4507, QStringLiteral("Select &skin...")));
  btSelectFont->setText(Tr(4508, QStringLiteral("Select f&ont...")));
  cbShowBorder->setText(Tr(64, QStringLiteral("Show border")));
  btBorderColor->setText(Tr(65, QStringLiteral("Select border color")));
  shBorderColor->setToolTip(Tr(65, QStringLiteral("Select border color"), tkHint));
  btOK->setText(Tr(14, QStringLiteral("OK")));
  btCancel->setText(Tr(16, QStringLiteral("Cancel")));
}

void TformChangeSkinDialog::Init(TformFloatingFormImageSubstance *AFloatingForm) {
  try {
    FloatingForm = AFloatingForm;
    if (!FloatingForm)
      return;
    const TSkinnedLayout &l = FloatingForm->Layout;
    // Display type 2 means fonts; any other value opens in skin mode.
    rbSkin->setChecked(l.DisplayType != 2);
    rbFont->setChecked(l.DisplayType == 2);
    // PreviewSkin reads sSelectedSkin, so the skin is stored first.
    sSelectedSkin = l.sSkin;
    PreviewSkin();
    Text = SkinTextFont(l);
    Numbers = SkinNumbersFont(l);
    bUseCompatibleFont = l.bUseCompatibleFont;
    UpdateSamples();
    cbShowBorder->setChecked(FloatingForm->Sizes.bBorder);
    // The window stores the colour as an int; the cast keeps its bits unchanged.
    SetBorderColor(quint32(FloatingForm->iBorderColor));
    // Called explicitly because setChecked raises no toggled signal when rbSkin is already
    // checked, and then UpdateMode would never run.
    UpdateMode();
    UpdateBorder();
  } catch (const std::exception &e) {
    LogFailure("Init", e);
  }
}

// Enables only the active side, and shows the "disabled" label next to the chooser of the inactive
// side.
void TformChangeSkinDialog::UpdateMode() {
  const bool bSkin = rbSkin->isChecked();
  pnSkin->setEnabled(bSkin);
  btSelectSkin->setEnabled(bSkin);
  lbSkinDisabled->setVisible(!bSkin);
  pnFont->setEnabled(!bSkin);
  btSelectFont->setEnabled(!bSkin);
  lbFontDisabled->setVisible(bSkin);
}

void TformChangeSkinDialog::UpdateBorder() {
  const bool b = cbShowBorder->isChecked();
  btBorderColor->setVisible(b);
  shBorderColor->setVisible(b);
  for (QFrame *f : {pnSkin, pnFont}) {
    // Each pass starts from a fresh copy of the dialog palette, so turning the border off returns
    // the frames to their normal background.
    QPalette pal = palette();
    if (b)
      pal.setColor(QPalette::Window, ColorToQColor(iBorderColor, palette()));
    f->setPalette(pal);
  }
}

void TformChangeSkinDialog::SetBorderColor(quint32 iColor) {
  // Stores the colour, repaints the swatch button, then recolours the frames through UpdateBorder.
  iBorderColor = iColor;
  PaintColorSwatch(shBorderColor, iColor);
  UpdateBorder();
}

void TformChangeSkinDialog::PreviewSkin() {
  QImage n, t;
  ShowSkinImage(sSelectedSkin, &n, true, &t);
  imNumbers->setPixmap(Preview(n));
  imText->setPixmap(Preview(t));
  // The tooltip names the skin, because the preview shows only its images.
  imNumbers->setToolTip(sSelectedSkin);
}

void TformChangeSkinDialog::UpdateSamples() {
  const std::pair<QLabel *, const TSkinFont *> samples[] = {{lbTextSample, &Text},
                                                            {lbNumbersSample, &Numbers}};
  for (const auto &[label, f] : samples) {
    QFont font = f->Font;
    // Only the face and colours of the chosen fonts are shown. The sizes are fixed so both samples
    // fit the panel: 8 points for the text sample and 12 for the numbers.
    font.setPointSize(label == lbTextSample ? 8 : 12);
    label->setFont(font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, ColorToQColor(f->iFontColor, palette()));
    pal.setColor(QPalette::Window, ColorToQColor(f->iBackgroundColor, palette()));
    label->setPalette(pal);
  }
}

void TformChangeSkinDialog::SelectSkinClick() {
  try {
    if (!FloatingForm)
      return;
    // The chooser starts from the skin stored in the window, not from a skin picked earlier in
    // this dialog. Its result replaces sSelectedSkin.
    sSelectedSkin = SelectSkin(FloatingForm->Layout.sSkin, this);
    PreviewSkin();
  } catch (const std::exception &e) {
    LogFailure("SelectSkinClick", e);
  }
}

void TformChangeSkinDialog::SelectFontClick() {
  try {
    if (!FloatingForm)
      return;
    // The compatible-font switch, like the fonts, reaches the window on OK only.
    TSkinFont t = Text, n = Numbers;
    // The chooser works on copies, so a cancelled choice leaves the fonts and the switch as they
    // were.
    bool bCompat = bUseCompatibleFont;
    if (SelectSkinFont(t, bCompat, n, this) != TDialogChoice::Confirmed)
      return;
    Text = t;
    Numbers = n;
    bUseCompatibleFont = bCompat;
    UpdateSamples();
  } catch (const std::exception &e) {
    LogFailure("SelectFontClick", e);
  }
}

void TformChangeSkinDialog::SelectBorderColorClick() {
  try {
    quint32 c = iBorderColor;
    // The colour is taken only when the picker returns true.
    if (PickStoredColor(c, palette()))
      SetBorderColor(c);
  } catch (const std::exception &e) {
    LogFailure("SelectBorderColorClick", e);
  }
}

void TformChangeSkinDialog::Apply() {
  try {
    if (!FloatingForm)
      return;
    TSkinnedLayout &l = FloatingForm->Layout;
    // Skin mode writes only the display type and the skin, so the window's stored fonts stay as
    // they were. Font mode leaves sSkin unchanged in the same way. The border settings are written
    // in either mode.
    if (rbSkin->isChecked()) {
      l.DisplayType = 1;
      l.sSkin = sSelectedSkin;
    } else {
      l.DisplayType = 2;
      SetSkinTextFont(l, Text);
      SetSkinNumbersFont(l, Numbers);
      l.bUseCompatibleFont = bUseCompatibleFont;
    }
    FloatingForm->Sizes.bBorder = cbShowBorder->isChecked();
    FloatingForm->iBorderColor = int(iBorderColor);
  } catch (const std::exception &e) {
    // Logged under the OK button's name, the path by which Apply runs.
    LogFailure("btOKClick", e);
  }
}

bool TformChangeSkinDialog::eventFilter(QObject *watched, QEvent *e) {
  if (e->type() == QEvent::MouseButtonRelease) {
    // A click on a preview opens the chooser only for the active mode. The event is consumed so
    // the label does nothing else with it; every other event goes to the base class.
    if ((watched == imNumbers || watched == imText) && rbSkin->isChecked()) {
      SelectSkinClick();
      return true;
    }
    if ((watched == lbTextSample || watched == lbNumbersSample) && rbFont->isChecked()) {
      SelectFontClick();
      return true;
    }
  }
  return TCommonDialog::eventFilter(watched, e);
}

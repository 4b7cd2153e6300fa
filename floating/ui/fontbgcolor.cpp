/*
 * A modal dialog that picks a font, a font colour, an optional background colour and an alignment
 * (left, right or centre), with a live sample, plus colour and font helpers for other editors.
 * SelectFontBgColor builds the dialog, fills it with Init, shows it through the global services
 * and, on OK, writes the choices back through its reference parameters. Every control change and
 * colour pick rebuilds the sample through UpdateSample, which is silenced while Init loads values.
 * Colours travel as quint32 values, converted with ColorToQColor and ColorFromQColor.
 */
#include "floating/ui/fontbgcolor.h"

#include "core/log.h"
#include "app/ui/colorvalue.h"
#include "app/ui/services.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QVBoxLayout>
#include <exception>

namespace {

// Failures go to the log at level 0 without a message box; the handlers never rethrow.
void LogFailure(const char *sHandler, const std::exception &e) {
  AddToLog(QStringLiteral("TformSelectFontBackground.") + QLatin1String(sHandler) +
               QStringLiteral(": ") + QString::fromUtf8(e.what()),
           ltLevel0, ltDontShowMessage);
}

} // namespace

TformSelectFontBackground::TformSelectFontBackground(QWidget *parent) : TCommonDialog(parent) {
  setObjectName(QStringLiteral("formSelectFontBackground"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setModal(true);

  lbFontName = new QLabel(this);
  cbFontName = new QFontComboBox(this);
  lbFontName->setBuddy(cbFontName);
  lbSize = new QLabel(this);
  seSize = new QSpinBox(this);
  seSize->setRange(1, 200);
  lbSize->setBuddy(seSize);
  cbBold = new QCheckBox(this);
  cbItalic = new QCheckBox(this);
  cbUnderline = new QCheckBox(this);
  cbStrikeOut = new QCheckBox(this);
  lbFontColor = new QLabel(this);
  shFontColor = new QPushButton(this);
  lbFontColor->setBuddy(shFontColor);
  lbBackgroundColor = new QLabel(this);
  shBackgroundColor = new QPushButton(this);
  lbBackgroundColor->setBuddy(shBackgroundColor);
  lbAlignment = new QLabel(this);
  cbAlignment = new QComboBox(this);
  lbAlignment->setBuddy(cbAlignment);
  lbSample = new QLabel(this);
  lbSample->setWordWrap(true);
  lbSample->setAutoFillBackground(true);
  lbSample->setFrameShape(QFrame::StyledPanel);
  lbSample->setMinimumSize(240, 80);
  lbSample->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

  auto *buttons = new QDialogButtonBox(this);
  btOK = buttons->addButton(QDialogButtonBox::Ok);
  btCancel = buttons->addButton(QDialogButtonBox::Cancel);
  btOK->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto *grid = new QGridLayout;
  grid->addWidget(lbFontName, 0, 0);
  grid->addWidget(cbFontName, 0, 1, 1, 3);
  grid->addWidget(lbSize, 1, 0);
  grid->addWidget(seSize, 1, 1);
  auto *styles = new QHBoxLayout;
  styles->addWidget(cbBold);
  styles->addWidget(cbItalic);
  styles->addWidget(cbUnderline);
  styles->addWidget(cbStrikeOut);
  styles->addStretch(1);
  grid->addLayout(styles, 2, 0, 1, 4);
  grid->addWidget(lbFontColor, 3, 0);
  grid->addWidget(shFontColor, 3, 1);
  grid->addWidget(lbBackgroundColor, 4, 0);
  grid->addWidget(shBackgroundColor, 4, 1);
  grid->addWidget(lbAlignment, 5, 0);
  grid->addWidget(cbAlignment, 5, 1);
  grid->setColumnStretch(3, 1);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(lbSample, 1);
  layout->addWidget(buttons);

  // One lambda serves every control, and each change rebuilds the whole sample.
  auto update = [this] { UpdateSample(); };
  connect(cbFontName, &QFontComboBox::currentFontChanged, this, update);
  connect(seSize, &QSpinBox::valueChanged, this, update);
  for (QCheckBox *c : {cbBold, cbItalic, cbUnderline, cbStrikeOut})
    connect(c, &QCheckBox::toggled, this, update);
  connect(cbAlignment, &QComboBox::currentIndexChanged, this, update);
  connect(shFontColor, &QPushButton::clicked, this, &TformSelectFontBackground::ChooseFontColor);
  connect(shBackgroundColor, &QPushButton::clicked, this,
          &TformSelectFontBackground::ChooseBackgroundColor);

  // Translate runs first so the alignment box has items to select. Init then gives the dialog
  // valid values even if a caller never calls Init.
  Translate();
  Init(font(), 0, 0xFFFFFF, true, 0);
}

void TformSelectFontBackground::Translate() {
  setWindowTitle(Tr(481, QStringLiteral("Select Font/Color")));
  lbFontName->setText(Tr(3400, QStringLiteral("&Font")));
  lbSize->setText(Tr(3401, QStringLiteral("&Size")));
  cbBold->setText(Tr(3402, QStringLiteral("&Bold")));
  cbItalic->setText(Tr(3403, QStringLiteral("&Italic")));
  cbUnderline->setText(Tr(3404, QStringLiteral("&Underline")));
  cbStrikeOut->setText(Tr(3405, QStringLiteral("S&trikeOut")));
  lbFontColor->setText(Tr(3406, QStringLiteral("Font &color")));
  lbBackgroundColor->setText(Tr(3407, QStringLiteral("Bac&kground color")));
  lbAlignment->setText(Tr(3408, QStringLiteral("&Alignment")));
  const QString sItems = Tr(3409, QStringLiteral("Left;Right;Center"), tkItems);
  // The translated list may be split by semicolons or line breaks. Missing items are padded with
  // their index so there are always three: "Left;Right" gives Left, Right, "2". Only the first
  // three are used.
  QStringList slItems = sItems.split(QRegularExpression(QStringLiteral("[;\\n]")));
  while (slItems.size() < 3)
    slItems << QString::number(slItems.size());
  // The index is kept so that calling Translate again keeps the chosen alignment.
  const int iIndex = cbAlignment->currentIndex();
  {
    // Blocks the index changes of clear and addItems, which would otherwise rebuild the sample
    // mid-rebuild.
    const QSignalBlocker block(cbAlignment);
    cbAlignment->clear();
    cbAlignment->addItems(slItems.mid(0, 3));
    cbAlignment->setCurrentIndex(iIndex < 0 ? 0 : iIndex);
  }
  lbSample->setText(Tr(3410, QStringLiteral("Aa Bb Cc Dd Ee Ff Gg Hh Ii Jj ...")));
  shFontColor->setToolTip(Tr(3411, QStringLiteral("Select color..."), tkHint));
  shBackgroundColor->setToolTip(Tr(3411, QStringLiteral("Select color..."), tkHint));
  btOK->setText(Tr(14, QStringLiteral("OK")));
  btCancel->setText(Tr(16, QStringLiteral("Cancel")));
}

void TformSelectFontBackground::Init(const QFont &Font, quint32 A_iFontColor,
                                     quint32 A_iBackgroundColor, bool bShowBackground,
                                     int iAlignment) {
  // Keeps the many control signals from each rebuilding the sample. The colour setters below run
  // after the flag is cleared, so the sample is rebuilt with all values in place.
  bDisplaying = true;
  cbFontName->setCurrentFont(Font);
  // QFont::pointSize is -1 for a pixel-sized font; 9 is used then.
  seSize->setValue(Font.pointSize() > 0 ? Font.pointSize() : 9);
  cbBold->setChecked(Font.bold());
  cbItalic->setChecked(Font.italic());
  cbUnderline->setChecked(Font.underline());
  cbStrikeOut->setChecked(Font.strikeOut());
  // Any alignment outside 0 to 2 becomes 0.
  cbAlignment->setCurrentIndex(iAlignment >= 0 && iAlignment <= 2 ? iAlignment : 0);
  // When hidden, the background colour is still stored and returned unchanged.
  lbBackgroundColor->setVisible(bShowBackground);
  shBackgroundColor->setVisible(bShowBackground);
  bDisplaying = false;
  SetFontColor(A_iFontColor);
  SetBackgroundColor(A_iBackgroundColor);
}

QFont TformSelectFontBackground::SampleFont() const {
  // The chosen family with the spin box size and the four style boxes; SelectFontBgColor returns
  // this font.
  QFont f = cbFontName->currentFont();
  f.setPointSize(seSize->value());
  f.setBold(cbBold->isChecked());
  f.setItalic(cbItalic->isChecked());
  f.setUnderline(cbUnderline->isChecked());
  f.setStrikeOut(cbStrikeOut->isChecked());
  return f;
}

int TformSelectFontBackground::Alignment() const {
  const int i = cbAlignment->currentIndex();
  // An empty box reports -1, which becomes 0.
  return i < 0 ? 0 : i;
}

void TformSelectFontBackground::SetFontColor(quint32 iColor) {
  iFontColor = iColor;
  PaintColorSwatch(shFontColor, iColor);
  UpdateSample();
}

void TformSelectFontBackground::SetBackgroundColor(quint32 iColor) {
  iBackgroundColor = iColor;
  PaintColorSwatch(shBackgroundColor, iColor);
  UpdateSample();
}

void TformSelectFontBackground::UpdateSample() {
  if (bDisplaying)
    return;
  try {
    lbSample->setFont(SampleFont());
    QPalette pal = lbSample->palette();
    pal.setColor(QPalette::WindowText, ColorToQColor(iFontColor, palette()));
    pal.setColor(QPalette::Window, ColorToQColor(iBackgroundColor, palette()));
    lbSample->setPalette(pal);
    // Ordered like the box's items: 0 left, 1 right, 2 centre; the modulo keeps the index in
    // range.
    const Qt::Alignment h[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
    lbSample->setAlignment(h[Alignment() % 3] | Qt::AlignTop);
  } catch (const std::exception &e) {
    LogFailure("UpdateSample", e);
  }
}

void TformSelectFontBackground::ChooseFontColor() {
  try {
    quint32 c = iFontColor;
    // The current colour seeds the picker; a cancelled pick leaves it unchanged.
    if (PickStoredColor(c, palette()))
      SetFontColor(c);
  } catch (const std::exception &e) {
    LogFailure("ChooseFontColor", e);
  }
}

void TformSelectFontBackground::ChooseBackgroundColor() {
  try {
    quint32 c = iBackgroundColor;
    if (PickStoredColor(c, palette()))
      SetBackgroundColor(c);
  } catch (const std::exception &e) {
    LogFailure("ChooseBackgroundColor", e);
  }
}

TDialogChoice SelectFontBgColor(QFont &Font, quint32 &iFontColor, quint32 &iColor, bool bShowBackground,
                                int &iAlignment, QWidget *parent) {
  // On cancel or failure the reference parameters are left untouched and Cancelled is returned.
  try {
    TformSelectFontBackground dlg(parent);
    dlg.Init(Font, iFontColor, iColor, bShowBackground, iAlignment);
    if (GlobalServices().DialogDisplay(&dlg) != QDialog::Accepted)
      return TDialogChoice::Cancelled;
    Font = dlg.SampleFont();
    iFontColor = dlg.FontColor();
    iColor = dlg.BackgroundColor();
    iAlignment = dlg.Alignment();
    return TDialogChoice::Confirmed;
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("TformGlobal.SelectFontBgColor: ") + QString::fromUtf8(e.what()),
             ltLevel0, ltDontShowMessage);
    return TDialogChoice::Cancelled;
  }
}

// --- shared helpers ---------------------------------------------------------------------

void PaintColorSwatch(QPushButton *button, quint32 iColor) {
  // A 32×14 swatch with a 1-pixel outline in the button's text colour. The -1 adjustment keeps the
  // outline's right and bottom edges inside the pixmap.
  QPixmap pm(32, 14);
  pm.fill(ColorToQColor(iColor, button->palette()));
  QPainter p(&pm);
  p.setPen(button->palette().color(QPalette::WindowText));
  p.drawRect(pm.rect().adjusted(0, 0, -1, -1));
  button->setIcon(QIcon(pm));
  button->setIconSize(pm.size());
}

bool PickStoredColor(quint32 &iColor, const QPalette &palette) {
  // The stored value is passed through QColor and back before seeding the picker. The result is
  // masked to its low 24 bits, so any high byte from the picker is dropped.
  const int iSeed = int(ColorFromQColor(ColorToQColor(iColor, palette)));
  int iResult = 0;
  if (GlobalServices().SelectColor(iSeed, iResult) != TDialogChoice::Confirmed)
    return false;
  iColor = quint32(iResult) & 0x00FFFFFFu;
  return true;
}


void SetFontStyle(QFont &Font, TFontStyle Style, bool bAdd) {
  // Changes only the given style and leaves the font's other flags as they are.
  switch (Style) {
  case TFontStyle::Bold:
    Font.setBold(bAdd);
    break;
  case TFontStyle::Italic:
    Font.setItalic(bAdd);
    break;
  case TFontStyle::Underline:
    Font.setUnderline(bAdd);
    break;
  case TFontStyle::StrikeOut:
    Font.setStrikeOut(bAdd);
    break;
  }
}

int FontStyleBits(const QFont &Font) {
  // The TFontStyle values are ORed, so a bold italic font gives Bold | Italic.
  return (Font.bold() ? int(TFontStyle::Bold) : 0) | (Font.italic() ? int(TFontStyle::Italic) : 0) |
         (Font.underline() ? int(TFontStyle::Underline) : 0) |
         (Font.strikeOut() ? int(TFontStyle::StrikeOut) : 0);
}

QFont SelectFont(const QFont &InitFont, QWidget *parent) {
  try {
    bool bOK = false;
    // cancel lives until the function returns, so it covers the whole time the modal font dialog
    // is open.
    TStayOnTopCancel cancel;
    const QFont f = QFontDialog::getFont(&bOK, InitFont, parent);
    // A cancelled or failed dialog returns the starting font.
    return bOK ? f : InitFont;
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("TformGlobal.SelectFont: ") + QString::fromUtf8(e.what()), ltLevel0,
             ltDontShowMessage);
    return InitFont;
  }
}

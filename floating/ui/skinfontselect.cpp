/*
 * Offers a modal chooser for a pair of fonts, one for text and one for numbers, and converts
 * between that pair and the font fields of a skinned layout. Each font has its own group of
 * controls, built once by BuildGroup. While a "copy" box is checked, edits to the text group are
 * passed on to the numbers group: name and style through signal connections, colours through
 * SetFontColor and SetBackColor. Init fills both groups with bDisplaying set, so neither the
 * sample refresh nor the copying fires until everything is in place. The copy boxes and the window
 * geometry are read from the forms ini when the dialog is built and written back whenever it
 * finishes.
 */
#include "floating/ui/skinfontselect.h"

#include "app/global.h"
#include "app/ui/colorvalue.h"
#include "app/ui/services.h"
#include "core/inifile.h"
#include "core/log.h"
#include "floating/skinlayout.h"
#include "floating/ui/fontbgcolor.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <exception>

namespace {

const QString kSection = QStringLiteral("SkinFontSelect");
// Entry i of this list is the ini key for entry i of the boxes arrays in LoadPlacement and
// SavePlacement (background, font colour, name, style), which is not the order the boxes appear on
// screen.
const char *const kCopyKeys[] = {"cbCopyBackgroundColor.Checked", "cbCopyFontColor.Checked",
                                 "cbCopyFontName.Checked", "cbCopyFontStyle.Checked"};

// Only the family and the four style flags are set; the size stays at QFont's default, because the
// layout stores no size.
QFont MakeFont(const QString &sName, bool b, bool i, bool u, bool s) {
  QFont f(sName);
  f.setBold(b);
  f.setItalic(i);
  f.setUnderline(u);
  f.setStrikeOut(s);
  return f;
}

} // namespace

// Only name, styles and the two colours are taken over; the stored ints are reinterpreted as
// quint32 colour values.
TSkinFont SkinTextFont(const TSkinnedLayout &l) {
  return {MakeFont(l.sTextFont, l.bTextFontBold, l.bTextFontItalic, l.bTextFontUnderline,
                   l.bTextFontStrikeOut),
          quint32(l.iTextFontColor), quint32(l.iTextBackGroundColor)};
}

TSkinFont SkinNumbersFont(const TSkinnedLayout &l) {
  return {MakeFont(l.sNumbersFont, l.bNumbersFontBold, l.bNumbersFontItalic, l.bNumbersFontUnderline,
                   l.bNumbersFontStrikeOut),
          quint32(l.iNumbersFontColor), quint32(l.iNumbersBackGroundColor)};
}

// The inverse of SkinTextFont: the family, the four styles and both colours go back into the
// layout; any size in f is dropped.
void SetSkinTextFont(TSkinnedLayout &l, const TSkinFont &f) {
  l.sTextFont = f.Font.family();
  l.bTextFontBold = f.Font.bold();
  l.bTextFontItalic = f.Font.italic();
  l.bTextFontUnderline = f.Font.underline();
  l.bTextFontStrikeOut = f.Font.strikeOut();
  l.iTextFontColor = int(f.iFontColor);
  l.iTextBackGroundColor = int(f.iBackgroundColor);
}

void SetSkinNumbersFont(TSkinnedLayout &l, const TSkinFont &f) {
  l.sNumbersFont = f.Font.family();
  l.bNumbersFontBold = f.Font.bold();
  l.bNumbersFontItalic = f.Font.italic();
  l.bNumbersFontUnderline = f.Font.underline();
  l.bNumbersFontStrikeOut = f.Font.strikeOut();
  l.iNumbersFontColor = int(f.iFontColor);
  l.iNumbersBackGroundColor = int(f.iBackgroundColor);
}

TformSkinFontSelect::TformSkinFontSelect(QWidget *parent) : TCommonDialog(parent) {
  setObjectName(QStringLiteral("formSkinFontSelect"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setModal(true);
  BuildGroup(0);
  BuildGroup(1);

  gbCopy = new QGroupBox(this);
  cbCopyFontName = new QCheckBox(gbCopy);
  cbCopyFontStyle = new QCheckBox(gbCopy);
  cbCopyFontColor = new QCheckBox(gbCopy);
  cbCopyBackgroundColor = new QCheckBox(gbCopy);
  auto *copy = new QHBoxLayout(gbCopy);
  // All copy boxes start checked; LoadPlacement, run at the end of the constructor, can replace
  // this from the ini.
  for (QCheckBox *c : {cbCopyFontName, cbCopyFontStyle, cbCopyFontColor, cbCopyBackgroundColor}) {
    c->setChecked(true);
    copy->addWidget(c);
  }
  copy->addStretch(1);
  cbUseCompatibleFont = new QCheckBox(this);

  auto *buttons = new QDialogButtonBox(this);
  btOK = buttons->addButton(QDialogButtonBox::Ok);
  btCancel = buttons->addButton(QDialogButtonBox::Cancel);
  btOK->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto *groups = new QHBoxLayout;
  groups->addWidget(Group[0].gb);
  groups->addWidget(Group[1].gb);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(groups, 1);
  layout->addWidget(gbCopy);
  layout->addWidget(cbUseCompatibleFont);
  layout->addWidget(buttons);

  // Changes of the text group reach the numbers group while their box is checked.
  TGroup &t = Group[0], &n = Group[1];
  // n refers to Group[1], a member of this dialog, so the reference lasts as long as the
  // connection. bDisplaying keeps Init from copying the text font over the numbers font it has
  // just set.
  connect(t.cbName, &QFontComboBox::currentFontChanged, this, [this, &n](const QFont &f) {
    if (!bDisplaying && cbCopyFontName->isChecked())
      n.cbName->setCurrentFont(f);
  });
  const std::pair<QCheckBox *, QCheckBox *> styles[] = {{t.cbBold, n.cbBold},
                                                        {t.cbItalic, n.cbItalic},
                                                        {t.cbUnderline, n.cbUnderline},
                                                        {t.cbStrikeOut, n.cbStrikeOut}};
  // Each text style box drives its numbers counterpart; to is captured by value because a lambda
  // cannot capture a structured binding before C++20.
  for (const auto &[from, to] : styles)
    connect(from, &QCheckBox::toggled, this, [this, to = to](bool b) {
      if (!bDisplaying && cbCopyFontStyle->isChecked())
        to->setChecked(b);
    });
  // Runs on OK and on Cancel alike, so the copy boxes and the geometry are saved either way.
  connect(this, &QDialog::finished, this, [this] { SavePlacement(); });

  Translate();
  // Gives both groups valid values before any caller's Init: the dialog's own font, the
  // window-text colour and the default background.
  Init({font(), qvcolor::clWindowText, quint32(kDefaultFontBackground)}, true,
       {font(), qvcolor::clWindowText, quint32(kDefaultFontBackground)});
  LoadPlacement();
}

TformSkinFontSelect::~TformSkinFontSelect() = default;

void TformSkinFontSelect::LogFailure(const char *sMethod, const std::exception &e) const {
  AddToLog(QStringLiteral("TformSkinFontSelect.") + QLatin1String(sMethod) + QStringLiteral(": ") +
               QString::fromUtf8(e.what()),
           ltLevel0, ltDontShowMessage);
}

// Group 0 is text and group 1 numbers; the index i is captured by every handler, so each group
// only refreshes and recolours itself.
void TformSkinFontSelect::BuildGroup(int i) {
  TGroup &g = Group[i];
  g.gb = new QGroupBox(this);
  g.lbName = new QLabel(g.gb);
  g.cbName = new QFontComboBox(g.gb);
  g.lbName->setBuddy(g.cbName);
  g.cbBold = new QCheckBox(g.gb);
  g.cbItalic = new QCheckBox(g.gb);
  g.cbUnderline = new QCheckBox(g.gb);
  g.cbStrikeOut = new QCheckBox(g.gb);
  g.lbFontColor = new QLabel(g.gb);
  g.shFontColor = new QPushButton(g.gb);
  g.lbFontColor->setBuddy(g.shFontColor);
  g.lbBackColor = new QLabel(g.gb);
  g.shBackColor = new QPushButton(g.gb);
  g.lbBackColor->setBuddy(g.shBackColor);
  g.lbSample = new QLabel(g.gb);
  g.lbSample->setAutoFillBackground(true);
  g.lbSample->setFrameShape(QFrame::StyledPanel);
  g.lbSample->setAlignment(Qt::AlignCenter);
  g.lbSample->setMinimumHeight(40);
  // The sample shows letters for text and digits for numbers; the font and colours are applied
  // later by UpdateSample.
  g.lbSample->setText(i == 0 ? QStringLiteral("ABCDEFGHIJKLMNOP") : QStringLiteral("0123456789"));

  auto *grid = new QGridLayout(g.gb);
  grid->addWidget(g.lbName, 0, 0, 1, 2);
  grid->addWidget(g.cbName, 1, 0, 1, 2);
  grid->addWidget(g.cbBold, 2, 0);
  grid->addWidget(g.cbItalic, 2, 1);
  grid->addWidget(g.cbUnderline, 3, 0);
  grid->addWidget(g.cbStrikeOut, 3, 1);
  grid->addWidget(g.lbFontColor, 4, 0);
  grid->addWidget(g.shFontColor, 4, 1, Qt::AlignLeft);
  grid->addWidget(g.lbBackColor, 5, 0);
  grid->addWidget(g.shBackColor, 5, 1, Qt::AlignLeft);
  grid->addWidget(g.lbSample, 6, 0, 1, 2);
  grid->setRowStretch(6, 1);

  connect(g.cbName, &QFontComboBox::currentFontChanged, this, [this, i] { UpdateSample(i); });
  for (QCheckBox *c : {g.cbBold, g.cbItalic, g.cbUnderline, g.cbStrikeOut})
    connect(c, &QCheckBox::toggled, this, [this, i] { UpdateSample(i); });
  connect(g.shFontColor, &QPushButton::clicked, this, [this, i] { ChooseFontColor(i); });
  connect(g.shBackColor, &QPushButton::clicked, this, [this, i] { ChooseBackColor(i); });
}

void TformSkinFontSelect::Translate() {
  setWindowTitle(Tr(481, QStringLiteral("Select Font/Color")));
  Group[0].gb->setTitle(Tr(463, QStringLiteral("Text")));
  Group[1].gb->setTitle(Tr(248, QStringLiteral("Numbers")));
  for (TGroup &g : Group) {
    g.lbName->setText(Tr(3400, QStringLiteral("&Font")));
    g.cbBold->setText(Tr(3402, QStringLiteral("&Bold")));
    g.cbItalic->setText(Tr(3403, QStringLiteral("&Italic")));
    g.cbUnderline->setText(Tr(3404, QStringLiteral("&Underline")));
    g.cbStrikeOut->setText(Tr(3405, QStringLiteral("S&trikeOut")));
    g.lbFontColor->setText(Tr(3406, QStringLiteral("Font &color")));
    g.lbBackColor->setText(Tr(3407, QStringLiteral("Bac&kground color")));
    g.shFontColor->setToolTip(Tr(3411, QStringLiteral("Select color..."), tkHint));
    g.shBackColor->setToolTip(Tr(3411, QStringLiteral("Select color..."), tkHint));
  }
  gbCopy->setTitle(Tr(491, QStringLiteral("Copy settings from text")));
  cbCopyFontName->setText(Tr(4502, QStringLiteral("Font &name")));
  cbCopyFontStyle->setText(Tr(4503, QStringLiteral("Font st&yle")));
  cbCopyFontColor->setText(Tr(4504, QStringLiteral("F&ont color")));
  cbCopyBackgroundColor->setText(Tr(4505, QStringLiteral("Backgrou&nd color")));
  cbUseCompatibleFont->setText(Tr(4506, QStringLiteral("Use co&mpatible font")));
  btOK->setText(Tr(14, QStringLiteral("OK")));
  btCancel->setText(Tr(16, QStringLiteral("Cancel")));
}

void TformSkinFontSelect::Init(const TSkinFont &Text, bool bUseCompatibleFont, const TSkinFont &Numbers) {
  try {
    // While this flag is set, UpdateSample returns at once and the copy handlers do nothing, so
    // loading the two groups cannot copy text settings over the numbers values being loaded.
    bDisplaying = true;
    const TSkinFont *fonts[] = {&Text, &Numbers};
    for (int i = 0; i < 2; ++i) {
      TGroup &g = Group[i];
      const QFont &f = fonts[i]->Font;
      g.cbName->setCurrentFont(f);
      g.cbBold->setChecked(f.bold());
      g.cbItalic->setChecked(f.italic());
      g.cbUnderline->setChecked(f.underline());
      g.cbStrikeOut->setChecked(f.strikeOut());
      g.iFontColor = fonts[i]->iFontColor;
      g.iBackColor = fonts[i]->iBackgroundColor;
    }
    cbUseCompatibleFont->setChecked(bUseCompatibleFont);
    // The flag is cleared before painting, because UpdateSample would otherwise return without
    // doing anything.
    bDisplaying = false;
    for (int i = 0; i < 2; ++i) {
      PaintColorSwatch(Group[i].shFontColor, Group[i].iFontColor);
      PaintColorSwatch(Group[i].shBackColor, Group[i].iBackColor);
      UpdateSample(i);
    }
  } catch (const std::exception &e) {
    // Cleared here as well, so a failure in the middle does not leave the dialog ignoring every
    // later edit.
    bDisplaying = false;
    LogFailure("Init", e);
  }
}

TSkinFont TformSkinFontSelect::Font(int i) const {
  const TGroup &g = Group[i];
  // The size comes from the combo's current font; Init sets it from the caller's font, but
  // MakeFont fonts carry only the default size.
  QFont f = g.cbName->currentFont();
  f.setBold(g.cbBold->isChecked());
  f.setItalic(g.cbItalic->isChecked());
  f.setUnderline(g.cbUnderline->isChecked());
  f.setStrikeOut(g.cbStrikeOut->isChecked());
  return {f, g.iFontColor, g.iBackColor};
}

bool TformSkinFontSelect::UseCompatibleFont() const { return cbUseCompatibleFont->isChecked(); }

void TformSkinFontSelect::UpdateSample(int i) {
  if (bDisplaying)
    return;
  try {
    TGroup &g = Group[i];
    QFont f = Font(i).Font;
    // The samples use fixed sizes, 6 points for text and 11 for numbers, whatever size the chosen
    // font has.
    f.setPointSize(i == 0 ? 6 : 11);
    g.lbSample->setFont(f);
    QPalette pal = g.lbSample->palette();
    // Stored colours are turned into QColor against the dialog palette, so a system-colour
    // reference shows in this dialog's colours.
    pal.setColor(QPalette::WindowText, ColorToQColor(g.iFontColor, palette()));
    pal.setColor(QPalette::Window, ColorToQColor(g.iBackColor, palette()));
    g.lbSample->setPalette(pal);
  } catch (const std::exception &e) {
    LogFailure("UpdateSample", e);
  }
}

void TformSkinFontSelect::SetFontColor(int i, quint32 iColor) {
  Group[i].iFontColor = iColor;
  PaintColorSwatch(Group[i].shFontColor, iColor);
  UpdateSample(i);
  // Copying recurses once: the call for group 1 fails the i == 0 test, so it stops there. Example:
  // picking red for text with the box checked sets red in both groups.
  if (i == 0 && cbCopyFontColor->isChecked())
    SetFontColor(1, iColor);
}

void TformSkinFontSelect::SetBackColor(int i, quint32 iColor) {
  Group[i].iBackColor = iColor;
  PaintColorSwatch(Group[i].shBackColor, iColor);
  UpdateSample(i);
  if (i == 0 && cbCopyBackgroundColor->isChecked())
    SetBackColor(1, iColor);
}

void TformSkinFontSelect::ChooseFontColor(int i) {
  try {
    quint32 c = Group[i].iFontColor;
    // PickStoredColor edits c in place; only a true result, meaning a colour was chosen, changes
    // the group.
    if (PickStoredColor(c, palette()))
      SetFontColor(i, c);
  } catch (const std::exception &e) {
    LogFailure("ChooseFontColor", e);
  }
}

void TformSkinFontSelect::ChooseBackColor(int i) {
  try {
    quint32 c = Group[i].iBackColor;
    if (PickStoredColor(c, palette()))
      SetBackColor(i, c);
  } catch (const std::exception &e) {
    LogFailure("ChooseBackColor", e);
  }
}

void TformSkinFontSelect::LoadPlacement() {
  try {
    // Without the global form there is no ini path, so the copy boxes and the geometry keep their
    // constructor values.
    if (!formGlobal)
      return;
    const TMemIniFile ini(formGlobal->GetFormsIni());
    QCheckBox *boxes[] = {cbCopyBackgroundColor, cbCopyFontColor, cbCopyFontName, cbCopyFontStyle};
    // A missing key reads as true, matching the constructor's default of checked.
    for (int i = 0; i < 4; ++i)
      boxes[i]->setChecked(ini.ReadBool(kSection, QLatin1String(kCopyKeys[i]), true));
    const QRect r(ini.ReadInteger(kSection, QStringLiteral("Left"), 0),
                  ini.ReadInteger(kSection, QStringLiteral("Top"), 0),
                  ini.ReadInteger(kSection, QStringLiteral("Width"), 0),
                  ini.ReadInteger(kSection, QStringLiteral("Height"), 0));
    // A width or height of 0 or less, as when no geometry was ever saved, keeps the default size
    // and place.
    if (r.width() <= 0 || r.height() <= 0)
      return;
    // A stored place that no screen shows any more is not used.
    for (const QScreen *s : QGuiApplication::screens())
      if (s->availableGeometry().intersects(r)) {
        // The size is grown to at least the minimum size hint; for example, a stored width smaller
        // than the hint width is raised to the hint.
        setGeometry(QRect(r.topLeft(), r.size().expandedTo(minimumSizeHint())));
        return;
      }
  } catch (const std::exception &e) {
    LogFailure("LoadPlacement", e);
  }
}

void TformSkinFontSelect::SavePlacement() const {
  try {
    if (!formGlobal)
      return;
    // Not const, unlike in LoadPlacement, because the values are written and then flushed by
    // UpdateFile.
    TMemIniFile ini(formGlobal->GetFormsIni());
    const QCheckBox *boxes[] = {cbCopyBackgroundColor, cbCopyFontColor, cbCopyFontName,
                                cbCopyFontStyle};
    for (int i = 0; i < 4; ++i)
      ini.WriteBool(kSection, QLatin1String(kCopyKeys[i]), boxes[i]->isChecked());
    const QRect r = geometry();
    ini.WriteInteger(kSection, QStringLiteral("Left"), r.left());
    ini.WriteInteger(kSection, QStringLiteral("Top"), r.top());
    ini.WriteInteger(kSection, QStringLiteral("Width"), r.width());
    ini.WriteInteger(kSection, QStringLiteral("Height"), r.height());
    // A failed write is only logged, at a lower level than exceptions, and the dialog closes
    // normally.
    if (!ini.UpdateFile())
      AddToLog(QStringLiteral("TformSkinFontSelect.SavePlacement: cannot write ") +
                   formGlobal->GetFormsIni(),
               ltLevel1, ltDontShowMessage);
  } catch (const std::exception &e) {
    LogFailure("SavePlacement", e);
  }
}

TDialogChoice SelectSkinFont(TSkinFont &TextFont, bool &bUseCompatibleFont, TSkinFont &NumbersFont,
                             QWidget *parent) {
  try {
    // The dialog lives on the stack for this call only; Init replaces the defaults that the
    // constructor set.
    TformSkinFontSelect dlg(parent);
    dlg.Init(TextFont, bUseCompatibleFont, NumbersFont);
    // On any result other than Accepted, none of the three out parameters is touched.
    if (GlobalServices().DialogDisplay(&dlg) != QDialog::Accepted)
      return TDialogChoice::Cancelled;
    // Takes the controls' current state, including the sizes of the fonts in the name combos.
    TextFont = dlg.TextFont();
    NumbersFont = dlg.NumbersFont();
    bUseCompatibleFont = dlg.UseCompatibleFont();
    return TDialogChoice::Confirmed;
  } catch (const std::exception &e) {
    // Any exception, including one thrown while the dialog was shown, counts as Cancelled.
    AddToLog(QStringLiteral("TformGlobal.SelectSkinFont: ") + QString::fromUtf8(e.what()), ltLevel0,
             ltDontShowMessage);
    return TDialogChoice::Cancelled;
  }
}

/*
 * A modal three-tab dialog that edits the captions, field widths, fill character and separators of
 * a floating window's TSkinnedLayout. Init copies the layout into the widgets and hides the rows
 * the window's mode does not use. UpdateEnabled keeps enabled states and the fill sample in step
 * with the check boxes and radio buttons. Apply writes the widgets back into the same layout.
 * Caption and width widgets live in arrays indexed by TDataKey value, while the grids place them
 * in kLayoutKeyOrder. Init and Apply do nothing while FloatingForm is null, so Init must run first
 * with a window.
 */
#include "floating/ui/captionsize.h"

#include "app/services_model.h"
#include "app/ui/colorvalue.h"
#include "core/log.h"
#include "floating/ui/floatingimagesubstance.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <exception>

namespace {

// One row per layout element name: the lowercase key, the short caption the editors show, and a
// stored colour value; a negative colour marks a separator, which takes the palette's button
// colour instead.
struct TLookRow {
  const char *sKey;
  const char *sCaption;
  int iColor;
};

// Searched linearly by LayoutElementLook; keys must stay lowercase because the lookup lowercases
// only its argument.
const TLookRow kLooks[] = {
    {"y", "YYYY", 10992779},       {"m", "MM", 12438951},         {"d", "DD", 13359290},
    {"h", "hh", 14007411},         {"min", "mm", 14667159},       {"s", "ss", 15458236},
    {"fm", "F.MM", 8242896},       {"fd", "F.DD", 9884122},       {"fh", "f.hh", 8233192},
    {"fmin", "f.mm", 9810412},     {"fs", "f.ss", 11387631},      {"fw", "F.WW", 12294072},
    {"dw", "D(W)", 12953026},      {"fwd", "F.WD", 16358803},     {"hwd", "h(WD)", 16496302},
    {"fwh", "f.wh", 16632001},     {"mwh", "m(WH)", 16637143},    {"mwd", "m(WD)", 16637143},
    {"swm", "s(WM)", 16706793},    {"ampm", "AM/PM", 9810412},    {"time_separator", ":", -1},
    {"date_separator", "/", -1},   {"space", " ", -1},
};

} // namespace

// The order the editor grids list the keys in, which differs from TDataKey order (FD comes before
// FW here). Each of the 19 keys appears exactly once, so the constructor fills every slot of the
// widget arrays.
const std::array<TDataKey, kDataKeyCount> kLayoutKeyOrder = {
    TDataKey::Y,  TDataKey::M,   TDataKey::D,   TDataKey::H,   TDataKey::Min, TDataKey::S,   TDataKey::FM,
    TDataKey::FD, TDataKey::FH,  TDataKey::FMin, TDataKey::FS, TDataKey::FW,  TDataKey::DW,  TDataKey::FWD,
    TDataKey::HWD, TDataKey::FWH, TDataKey::MWD, TDataKey::MWH, TDataKey::SWM};

// Case-insensitive lookup, e.g. "Min" lowers to "min" and yields caption "mm". An unknown name
// resets look to its defaults and returns false; bSeparator is true only for the three rows with
// colour -1.
bool LayoutElementLook(const QString &sKey, TLayoutElementLook &look) {
  const QString k = sKey.toLower();
  for (const TLookRow &r : kLooks)
    if (k == QLatin1String(r.sKey)) {
      look.sCaption = QLatin1String(r.sCaption);
      look.iColor = r.iColor;
      look.bSeparator = r.iColor < 0;
      return true;
    }
  look = TLayoutElementLook();
  return false;
}

// Separators share the palette's button colour; every other element's stored value is converted
// with the given palette.
QColor LayoutElementColor(const TLayoutElementLook &look, const QPalette &palette) {
  return look.iColor < 0 ? palette.color(QPalette::Button) : ColorToQColor(quint32(look.iColor), palette);
}

// Mode 2 hides the totals (FM, FD, FH, FMin, FS, FW) and DW; any mode other than 1 also hides the
// six working-time keys. Example: mode 3 shows FM but not FWD, while Y to S are shown in every
// mode.
bool TformFloatingFormEditCaptionSize::KeyShown(TDataKey k, int iMode) {
  switch (k) {
  case TDataKey::FM:
  case TDataKey::FD:
  case TDataKey::FH:
  case TDataKey::FMin:
  case TDataKey::FS:
  case TDataKey::FW:
  case TDataKey::DW:
    return iMode != 2;
  case TDataKey::FWD:
  case TDataKey::HWD:
  case TDataKey::FWH:
  case TDataKey::MWD:
  case TDataKey::MWH:
  case TDataKey::SWM:
    return iMode == 1;
  default:
    return true;
  }
}

TformFloatingFormEditCaptionSize::TformFloatingFormEditCaptionSize(QWidget *parent)
    : TCommonDialog(parent) {
  setObjectName(QStringLiteral("formFloatingFormEditCaptionSize"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setModal(true);
  pcMain = new QTabWidget(this);

  // Captions.
  auto *tabCaptions = new QWidget;
  cbShowCaptions = new QCheckBox(tabCaptions);
  lbCaptionPosition = new QLabel(tabCaptions);
  rbTop = new QRadioButton(tabCaptions);
  rbBottom = new QRadioButton(tabCaptions);
  btRestoreCaptions = new QPushButton(tabCaptions);
  auto *captionTop = new QHBoxLayout;
  captionTop->addWidget(cbShowCaptions);
  captionTop->addSpacing(16);
  captionTop->addWidget(lbCaptionPosition);
  captionTop->addWidget(rbTop);
  captionTop->addWidget(rbBottom);
  captionTop->addStretch(1);
  auto *captionGrid = new QGridLayout;
  // Tab 2 as well: two columns of value rows.
  auto *tabNumbers = new QWidget;
  auto *widthGrid = new QGridLayout;
  // With 19 keys iHalf is 10: keys 0 to 9 fill column pair 0 on rows 0 to 9, keys 10 to 18 fill
  // column pair 2 on rows 0 to 8.
  const int iHalf = (kDataKeyCount + 1) / 2;
  for (int i = 0; i < kDataKeyCount; ++i) {
    const TDataKey k = kLayoutKeyOrder[size_t(i)];
    TLayoutElementLook look;
    // The return value is ignored; a name missing from the table leaves the default look, with an
    // empty caption.
    LayoutElementLook(TSkinnedLayout::KeyName(k), look);
    const int row = i % iHalf, col = (i / iHalf) * 2;
    auto *l = new QLabel(look.sCaption, tabCaptions);
    auto *e = new QLineEdit(tabCaptions);
    e->setMaxLength(20);
    QPalette pal = e->palette();
    // The base colour comes from the element's look and the text is forced black to stay readable
    // on it; the same palette is reused for the width spin box so both tabs colour a key alike.
    pal.setColor(QPalette::Base, LayoutElementColor(look, palette()));
    pal.setColor(QPalette::Text, Qt::black);
    e->setPalette(pal);
    l->setBuddy(e);
    captionGrid->addWidget(l, row, col);
    captionGrid->addWidget(e, row, col + 1);
    // Stored by key value, not by grid position, so Init, UpdateEnabled and Apply can address key
    // i as index i.
    lbCaption[size_t(int(k))] = l;
    edCaption[size_t(int(k))] = e;
    auto *wl = new QLabel(look.sCaption, tabNumbers);
    auto *ws = new QSpinBox(tabNumbers);
    // Init clamps the layout's width into this same 1 to 50 range before showing it.
    ws->setRange(1, 50);
    ws->setPalette(pal);
    wl->setBuddy(ws);
    widthGrid->addWidget(wl, row, col);
    widthGrid->addWidget(ws, row, col + 1);
    lbWidth[size_t(int(k))] = wl;
    seWidth[size_t(int(k))] = ws;
  }
  auto *captionsLayout = new QVBoxLayout(tabCaptions);
  captionsLayout->addLayout(captionTop);
  captionsLayout->addLayout(captionGrid);
  captionsLayout->addStretch(1);
  captionsLayout->addWidget(btRestoreCaptions, 0, Qt::AlignLeft);
  pcMain->addTab(tabCaptions, QString());

  // Numbers.
  lbFill = new QLabel(tabNumbers);
  rbFillSpace = new QRadioButton(tabNumbers);
  rbFillZero = new QRadioButton(tabNumbers);
  lbFillSample = new QLabel(tabNumbers);
  lbFillSample->setFrameShape(QFrame::StyledPanel);
  // A typewriter-style font keeps "[  7]" and "[007]" the same width.
  QFont mono(QStringLiteral("Monospace"));
  mono.setStyleHint(QFont::TypeWriter);
  mono.setPointSize(14);
  lbFillSample->setFont(mono);
  lbDataSize = new QLabel(tabNumbers);
  btRestoreSizes = new QPushButton(tabNumbers);
  auto *fill = new QHBoxLayout;
  fill->addWidget(lbFill);
  fill->addWidget(rbFillSpace);
  fill->addWidget(rbFillZero);
  fill->addWidget(lbFillSample);
  fill->addStretch(1);
  auto *numbersLayout = new QVBoxLayout(tabNumbers);
  numbersLayout->addLayout(fill);
  numbersLayout->addWidget(lbDataSize);
  numbersLayout->addLayout(widthGrid);
  numbersLayout->addStretch(1);
  numbersLayout->addWidget(btRestoreSizes, 0, Qt::AlignLeft);
  pcMain->addTab(tabNumbers, QString());

  // Separators.
  auto *tabSeparators = new QWidget;
  auto *sepGrid = new QGridLayout(tabSeparators);
  // Builds one separator row. The button group makes each row's two radio buttons exclusive only
  // with each other; without it all four would share tabSeparators as parent and be exclusive
  // across both rows.
  const auto separatorRow = [&](int row, QLabel *&lb, QRadioButton *&rbSystem, QLineEdit *&edSystem,
                                QRadioButton *&rbCustom, QLineEdit *&edCustom) {
    lb = new QLabel(tabSeparators);
    rbSystem = new QRadioButton(tabSeparators);
    edSystem = new QLineEdit(tabSeparators);
    edSystem->setReadOnly(true);
    edSystem->setMaximumWidth(60);
    rbCustom = new QRadioButton(tabSeparators);
    edCustom = new QLineEdit(tabSeparators);
    edCustom->setMaxLength(3);
    edCustom->setMaximumWidth(60);
    auto *group = new QButtonGroup(tabSeparators);
    group->addButton(rbSystem);
    group->addButton(rbCustom);
    sepGrid->addWidget(lb, row, 0);
    sepGrid->addWidget(rbSystem, row, 1);
    sepGrid->addWidget(edSystem, row, 2);
    sepGrid->addWidget(rbCustom, row, 3);
    sepGrid->addWidget(edCustom, row, 4);
    // Only the custom button is connected: its toggled signal fires both when it is checked and
    // when the system button takes over.
    connect(rbCustom, &QRadioButton::toggled, this, [this] { UpdateEnabled(); });
  };
  separatorRow(0, lbTimeSeparator, rbTimeSystem, edTimeSystem, rbTimeCustom, edTimeCustom);
  separatorRow(1, lbDateSeparator, rbDateSystem, edDateSystem, rbDateCustom, edDateCustom);
  sepGrid->setColumnStretch(5, 1);
  sepGrid->setRowStretch(2, 1);
  pcMain->addTab(tabSeparators, QString());

  auto *buttons = new QDialogButtonBox(this);
  btOK = buttons->addButton(QDialogButtonBox::Ok);
  btCancel = buttons->addButton(QDialogButtonBox::Cancel);
  btOK->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(pcMain, 1);
  layout->addWidget(buttons);

  // rbFillSpace alone suffices for the same reason: it toggles whenever the fill choice changes.
  connect(cbShowCaptions, &QCheckBox::toggled, this, [this] { UpdateEnabled(); });
  connect(rbFillSpace, &QRadioButton::toggled, this, [this] { UpdateEnabled(); });
  connect(btRestoreCaptions, &QPushButton::clicked, this,
          &TformFloatingFormEditCaptionSize::RestoreCaptionsClick);
  connect(btRestoreSizes, &QPushButton::clicked, this, &TformFloatingFormEditCaptionSize::RestoreSizesClick);
  // Starting states only; Init overwrites them from the layout.
  rbTop->setChecked(true);
  rbFillZero->setChecked(true);
  rbTimeSystem->setChecked(true);
  rbDateSystem->setChecked(true);
  Translate();
}

// Logs at level 0 without showing a message, so a failing handler does not interrupt the user.
void TformFloatingFormEditCaptionSize::LogFailure(const char *sMethod, const std::exception &e) const {
  AddToLog(QStringLiteral("TformCountdownEditCaptionSize.") + QLatin1String(sMethod) + QStringLiteral(": ") +
               QString::fromUtf8(e.what()),
           ltLevel0, ltDontShowMessage);
}

// Each text is looked up by numeric id with an English fallback. Tab indexes 0 to 2 follow the
// order the tabs were added, and both restore buttons share text 2570.
void TformFloatingFormEditCaptionSize::Translate() {
  setWindowTitle(Tr(240, QStringLiteral("Layout Editor")));
  pcMain->setTabText(0, Tr(241, QStringLiteral("Captions")));
  pcMain->setTabText(1, Tr(248, QStringLiteral("Numbers")));
  pcMain->setTabText(2, Tr(252, QStringLiteral("Separators")));
  cbShowCaptions->setText(Tr(4515, QStringLiteral("Show &captions")));
  lbCaptionPosition->setText(Tr(4509, QStringLiteral("Caption position:")));
  rbTop->setText(Tr(4510, QStringLiteral("&Top")));
  rbBottom->setText(Tr(4511, QStringLiteral("&Bottom")));
  btRestoreCaptions->setText(Tr(2570, QStringLiteral("Restore...")));
  btRestoreSizes->setText(Tr(2570, QStringLiteral("Restore...")));
  lbFill->setText(Tr(4512, QStringLiteral("Complete numbers with:")));
  rbFillSpace->setText(Tr(684, QStringLiteral("Space")) + QStringLiteral(" [ ]"));
  rbFillZero->setText(Tr(685, QStringLiteral("Zero")) + QStringLiteral(" [0]"));
  lbDataSize->setText(Tr(4513, QStringLiteral("Data size:")));
  lbTimeSeparator->setText(Tr(253, QStringLiteral("Time separator")));
  lbDateSeparator->setText(Tr(254, QStringLiteral("Date separator")));
  for (QRadioButton *r : {rbTimeSystem, rbDateSystem})
    r->setText(Tr(151, QStringLiteral("System")));
  for (QRadioButton *r : {rbTimeCustom, rbDateCustom})
    r->setText(Tr(4514, QStringLiteral("Custom")));
  btOK->setText(Tr(14, QStringLiteral("OK")));
  btCancel->setText(Tr(16, QStringLiteral("Cancel")));
}

// iTab is one-based and clamped: 0 opens Captions, 5 opens Separators. With a null window only the
// mode is stored and the widgets keep their constructor states.
void TformFloatingFormEditCaptionSize::Init(TformFloatingFormImageSubstance *A_FloatingForm, int iTab,
                                            int A_iMode) {
  try {
    FloatingForm = A_FloatingForm;
    iMode = A_iMode;
    if (!FloatingForm)
      return;
    const TSkinnedLayout &l = FloatingForm->Layout;
    cbShowCaptions->setChecked(l.bCaptionVisible);
    rbTop->setChecked(l.bCaptionTop);
    rbBottom->setChecked(!l.bCaptionTop);
    for (int i = 0; i < kDataKeyCount; ++i) {
      edCaption[size_t(i)]->setText(l.sCaption[size_t(i)]);
      // A stored width of 0 shows as 1, and Apply would then write 1 back.
      seWidth[size_t(i)]->setValue(qBound(1, l.iWidth[size_t(i)], 50));
      const bool bShown = KeyShown(TDataKey(i), iMode);
      // Hidden rows keep their values, and Apply still writes them back to the layout.
      for (QWidget *w : {static_cast<QWidget *>(lbCaption[size_t(i)]),
                         static_cast<QWidget *>(edCaption[size_t(i)]),
                         static_cast<QWidget *>(lbWidth[size_t(i)]),
                         static_cast<QWidget *>(seWidth[size_t(i)])})
        w->setVisible(bShown);
    }
    // Only exactly " " selects space; any other value, empty included, selects zero, so Apply
    // turns it into "0".
    rbFillSpace->setChecked(l.sFILL_NUMBER_WITH == QLatin1String(" "));
    rbFillZero->setChecked(l.sFILL_NUMBER_WITH != QLatin1String(" "));
    edTimeSystem->setText(l.sSystemTimeSeparator);
    edDateSystem->setText(l.sSystemDateSeparator);
    rbTimeSystem->setChecked(l.bTimeSystem);
    rbTimeCustom->setChecked(!l.bTimeSystem);
    // While the system separator is chosen, the custom field starts from it, so switching to
    // custom begins with the current separator.
    edTimeCustom->setText(l.bTimeSystem ? l.sSystemTimeSeparator : l.sTimeSeparator);
    rbDateSystem->setChecked(l.bDateSystem);
    rbDateCustom->setChecked(!l.bDateSystem);
    edDateCustom->setText(l.bDateSystem ? l.sSystemDateSeparator : l.sDateSeparator);
    pcMain->setCurrentIndex(qBound(1, iTab, 3) - 1);
    UpdateEnabled();
  } catch (const std::exception &e) {
    LogFailure("Display", e);
  }
}

// Hiding captions disables their position, restore button and edits, but not the width spin boxes.
// The sample shows the value 7 in a width of 3 with the chosen fill.
void TformFloatingFormEditCaptionSize::UpdateEnabled() {
  const bool b = cbShowCaptions->isChecked();
  lbCaptionPosition->setEnabled(b);
  rbTop->setEnabled(b);
  rbBottom->setEnabled(b);
  btRestoreCaptions->setEnabled(b);
  for (int i = 0; i < kDataKeyCount; ++i) {
    lbCaption[size_t(i)]->setEnabled(b);
    edCaption[size_t(i)]->setEnabled(b);
  }
  lbFillSample->setText(rbFillSpace->isChecked() ? QStringLiteral("[  7]") : QStringLiteral("[007]"));
  edTimeCustom->setEnabled(rbTimeCustom->isChecked());
  edDateCustom->setEnabled(rbDateCustom->isChecked());
}

// Cancel is the default button, so pressing Enter does not confirm a restore.
bool TformFloatingFormEditCaptionSize::Ask(const QString &sQuestion) {
  QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), sQuestion,
                  QMessageBox::Ok | QMessageBox::Cancel, this);
  box.setDefaultButton(QMessageBox::Cancel);
  return box.exec() == QMessageBox::Ok;
}

// Only the edits change; the layout keeps its captions until Apply.
void TformFloatingFormEditCaptionSize::RestoreCaptionsClick() {
  try {
    if (!Ask(Tr(775, QStringLiteral("Do you want to restore default captions?"))))
      return;
    for (int i = 0; i < kDataKeyCount; ++i)
      edCaption[size_t(i)]->setText(TSkinnedLayout::DefaultCaption(TDataKey(i)));
  } catch (const std::exception &e) {
    LogFailure("btRestoreCaptionsClick", e);
  }
}

// Default widths depend on the window's kind, so nothing is restored without a window.
void TformFloatingFormEditCaptionSize::RestoreSizesClick() {
  try {
    if (!FloatingForm || !Ask(Tr(694, QStringLiteral("Do you want to restore default data size?"))))
      return;
    const TSkinnedKindDefaults kind = FloatingForm->KindDefaults();
    for (int i = 0; i < kDataKeyCount; ++i)
      seWidth[size_t(i)]->setValue(TSkinnedLayout::DefaultWidth(TDataKey(i), kind));
  } catch (const std::exception &e) {
    LogFailure("btRestoreSizesClick", e);
  }
}

// Copies every widget back into the window's layout. A system separator choice stores the system
// separator string itself, so the stored separator equals the system one as known at this moment.
void TformFloatingFormEditCaptionSize::Apply() {
  try {
    if (!FloatingForm)
      return;
    TSkinnedLayout &l = FloatingForm->Layout;
    l.bCaptionTop = rbTop->isChecked();
    for (int i = 0; i < kDataKeyCount; ++i) {
      l.sCaption[size_t(i)] = edCaption[size_t(i)]->text();
      l.iWidth[size_t(i)] = seWidth[size_t(i)]->value();
    }
    l.bCaptionVisible = cbShowCaptions->isChecked();
    // Collapses the fill to exactly " " or "0", matching the test Init uses.
    l.sFILL_NUMBER_WITH = rbFillSpace->isChecked() ? QStringLiteral(" ") : QStringLiteral("0");
    l.bTimeSystem = rbTimeSystem->isChecked();
    l.sTimeSeparator = l.bTimeSystem ? l.sSystemTimeSeparator : edTimeCustom->text();
    l.bDateSystem = rbDateSystem->isChecked();
    l.sDateSeparator = l.bDateSystem ? l.sSystemDateSeparator : edDateCustom->text();
  } catch (const std::exception &e) {
    LogFailure("Apply", e);
  }
}

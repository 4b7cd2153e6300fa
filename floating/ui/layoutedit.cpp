/*
 * A modal dialog that edits the line layout of a floating window on a live preview. Init snapshots
 * the temporary file, moves the window into the preview frame and loads it from that file; the
 * edit area shows a row panel for each group of Layout.slLoaded, with an element panel for each
 * data item. Every edit (palette, predefined sets, delete, restore, drag and keys) runs through
 * Change, which puts slLoaded back when the edit throws. SetChangedMode then writes the layout to
 * the temporary file, reloads the preview from it and, after a structural change, rebuilds the
 * edit area. done keeps the file on OK or restores the snapshot on Cancel, and returns the window
 * to its parent and position.
 */
#include "floating/ui/layoutedit.h"

#include "app/global.h"
#include "app/ui/colorvalue.h"
#include "app/ui/services.h"
#include "core/inifile.h"
#include "core/log.h"
#include "core/values.h"
#include "floating/ui/captionsize.h"
#include "floating/ui/floatingimagesubstance.h"

#include <QApplication>
#include <QFileInfo>
#include <QDir>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <climits>
#include <exception>

namespace {

// Row r of the edit area starts at y r * kRowHeight; DropTarget and ShowDropLine rely on this to
// turn a y into a row.
constexpr int kRowHeight = 27;
constexpr int kHandleWidth = 11;
constexpr int kValueWidth = 50;
constexpr int kSeparatorWidth = 15;
// Body colours of title rows and data rows, as colour values for ColorToQColor.
constexpr int kTitleColor = 13614056;
constexpr int kDataColor = 14146783;

// A palette button: its names in the countdown and clock palettes, its hint and what it adds.
struct TPaletteButton {
  // Object names of the button in the countdown palette and in the clock palette; null means the
  // palette has no such button.
  const char *sCountdown;
  const char *sClock;
  // Translation id of the hint, with sHint as its fallback text.
  int iHint;
  const char *sHint;
  // The element key the button adds; ButtonOf looks entries up by it.
  const char *sWhat;
};

// Two entries share the key "swm": ButtonOf returns the first one, and BuildPalette names the
// second button btAddSWM1 itself.
const TPaletteButton kButtons[] = {
    {"btAddYYYY", "btAddYYYY_clock", 4522, "Years", "y"},
    {"btAddMM", "btAddMM_clock", 4523, "Months", "M"},
    {"btAddDD", "btAddDD_clock", 4524, "Days", "D"},
    {"btAddHH", "btAddHH_clock", 4525, "Hours", "H"},
    {"btAddMin", "btAddMin_clock", 4526, "Minutes", "Min"},
    {"btAddSS", "btAddSS_clock", 4527, "Seconds", "S"},
    {"btAddFMM", nullptr, 4528, "Full months", "FM"},
    {"btAddFDD", nullptr, 4529, "Full days", "FD"},
    {"btAddFHH", nullptr, 4530, "Full hours", "FH"},
    {"btAddFMin", nullptr, 4531, "Full minutes", "FMin"},
    {"btAddFSS", nullptr, 4532, "Full seconds", "FS"},
    {"btAddFWW", nullptr, 4533, "Full weeks", "FW"},
    {"btAddDW", nullptr, 4534, "Days (how many days left after full weeks - addition to Full Weeks panel)", "DW"},
    {"btAddFWD", nullptr, 4535, "Full work days", "FWD"},
    {"btAddHWD", nullptr, 4536,
     "Hours (how many hours left after full working days - addition to Full Work Days panel)", "HWD"},
    {"btAddMWD", nullptr, 4537,
     "Minutes (how many minutes left after full working days and working hours - addition to Hours (Work "
     "Days) panel)",
     "mwd"},
    {"btAddSWM", nullptr, 4538,
     "Seconds (how many seconds left after full working hours - addition to Work Minutes panel)", "swm"},
    {"btAddSWM1", nullptr, 4538,
     "Seconds (how many seconds left after full working hours - addition to Work Minutes panel)", "swm"},
    {"btAddFWH", nullptr, 4539, "Full work hours", "fwh"},
    {"btAddMWH", nullptr, 4540,
     "Minutes (how many minutes left after full working hours - addition to Full Work Hours panel)", "mwh"},
    {nullptr, "btAddAMPM", 4541, "AM/PM", "ampm"},
    {"btAddDateSeparator", "btAddDateSeparator_clock", 254, "Date separator", "date_separator"},
    {"btAddTimeSeparator", "btAddTimeSeparator_clock", 253, "Time separator", "time_separator"},
    {"btAddSpaceSeparator", "btAddSpaceSeparator_clock", 4542, "Empty separator (space)", "space"},
    {"btAddTitle", "btaddtitle_clock", 4543, "Title", "title"},
    {"btAddGroup", "btAddGroup_clock", 4544, "Grouping panel", "group"},
};

QString Hint(const TPaletteButton &b) { return Tr(b.iHint, QString::fromUtf8(b.sHint), tkHint); }

// The first entry with the key; an unknown key falls back to the first entry (Years) instead of
// failing.
const TPaletteButton &ButtonOf(const char *sWhat) {
  for (const TPaletteButton &b : kButtons)
    if (qstrcmp(b.sWhat, sWhat) == 0)
      return b;
  return kButtons[0];
}

// "YEAR" -> "Year": unit names for the predefined sets from the caption defaults.
QString Unit(TDataKey k) {
  const QString s = TSkinnedLayout::DefaultCaption(k).toLower();
  // An empty caption stays empty.
  return s.isEmpty() ? s : s.left(1).toUpper() + s.mid(1);
}

// For example, {"H", "time_separator", "Min"} gives
// <group_type="data"><type="H"><type="time_separator"><type="Min">.
QString DataGroup(const QStringList &keys) {
  QString g = QStringLiteral("<group_type=\"data\">");
  for (const QString &k : keys)
    g += QStringLiteral("<type=\"%1\">").arg(k);
  return g;
}

// The elements of a clock set from its item text.
QStringList ClockKeys(const QString &sItem) {
  // Scans the item text left to right and matches one token at each position. "mm" means months
  // until an "hh" has been seen, then minutes. " am-pm" is tested before " ", so its leading space
  // is taken with it. For example, "mm/dd hh:mm" gives M, date_separator, D, space, H,
  // time_separator, Min; other characters are skipped.
  QStringList keys;
  bool bTime = false;
  for (int i = 0; i < sItem.size();) {
    const QStringView rest = QStringView(sItem).mid(i);
    if (rest.startsWith(u" am-pm")) {
      keys << QStringLiteral("ampm");
      i += 6;
    } else if (rest.startsWith(u"yyyy")) {
      keys << QStringLiteral("y");
      i += 4;
    } else if (rest.startsWith(u"hh")) {
      keys << QStringLiteral("H");
      bTime = true;
      i += 2;
    } else if (rest.startsWith(u"mm")) {
      keys << (bTime ? QStringLiteral("Min") : QStringLiteral("M"));
      i += 2;
    } else if (rest.startsWith(u"ss")) {
      keys << QStringLiteral("S");
      i += 2;
    } else if (rest.startsWith(u"dd")) {
      keys << QStringLiteral("D");
      i += 2;
    } else if (rest.startsWith(u"/")) {
      keys << QStringLiteral("date_separator");
      ++i;
    } else if (rest.startsWith(u":")) {
      keys << QStringLiteral("time_separator");
      ++i;
    } else if (rest.startsWith(u" ")) {
      keys << QStringLiteral("space");
      ++i;
    } else {
      ++i;
    }
  }
  return keys;
}

bool IsTitleGroup(const QString &g) {
  return TSkinnedLayout::GroupType(g).compare(QLatin1String("caption"), Qt::CaseInsensitive) == 0;
}

QString ElementKey(const QString &sElement) { return qv::GetParam(sElement, QStringLiteral("type")); }

} // namespace

// --- the panels of the edit area ------------------------------------------------------------

class TLayoutPanel : public QLabel {
public:
  // Row and column are the position when InitEditArea built the panel; every structural change
  // rebuilds all panels, so they stay in step with Layout.slLoaded.
  TLayoutPanel(QWidget *parent, int A_iRow, int A_iColumn) : QLabel(parent), iRow(A_iRow), iColumn(A_iColumn) {
    setAutoFillBackground(true);
  }
  int iRow;
  int iColumn;           // -1: a whole row
  bool bTitle = false;   // rows: a title row
  QFrame *Body = nullptr; // rows: the body beside the handle
  QFrame *Handle = nullptr;
  QList<TLayoutPanel *> Elements; // rows: the element panels, left to right
};

namespace {

// Sets the fill and text colours through the widget's own palette and turns on auto-fill, so the
// colour shows inside the scroll area.
void SetBackground(QWidget *w, const QColor &c, const QColor &text = Qt::black) {
  QPalette p = w->palette();
  p.setColor(QPalette::Window, c);
  p.setColor(QPalette::WindowText, text);
  w->setPalette(p);
  // Not the roles of the scroll area's dark viewport, which children would take.
  w->setBackgroundRole(QPalette::Window);
  w->setForegroundRole(QPalette::WindowText);
  w->setAutoFillBackground(true);
}

} // namespace

// --- the editor ----------------------------------------------------------------------------------

TformFloatingFormViewEdit::TformFloatingFormViewEdit(QWidget *parent) : TCommonDialog(parent) {
  setObjectName(QStringLiteral("formFloatingFormViewEdit"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setModal(true);

  // Preview.
  lbPreview = new QLabel(this);
  auto *previewScroll = new QScrollArea(this);
  // pnPreview keeps a fixed size, which InitFloatingForm sets to the preview window plus a 2-pixel
  // border; the scroll area scrolls it rather than resizing it.
  previewScroll->setMinimumHeight(110);
  previewScroll->setBackgroundRole(QPalette::Dark);
  pnPreview = new QFrame;
  pnPreview->resize(100, 40);
  previewScroll->setWidget(pnPreview);
  previewScroll->setWidgetResizable(false);
  lbPreview->setBuddy(previewScroll);
  lbPreviewHint = new QLabel(this);
  lbPreviewHint->setWordWrap(true);

  // Palette and legend.
  lbPalette = new QLabel(this);
  pcPalette = new QStackedWidget(this);
  BuildPalette();
  lbLegend = new QLabel(this);
  lbLegend->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  QFont small = lbLegend->font();
  small.setPointSizeF(small.pointSizeF() * 0.85);
  lbLegend->setFont(small);

  // Predefined sets.
  lbPredefined = new QLabel(this);
  cbPredefined = new QComboBox(this);
  cbPredefined->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  lbPredefined->setBuddy(cbPredefined);
  btAddPredefined = new QPushButton(this);

  // Edit area.
  lbLayout = new QLabel(this);
  sbEditArea = new QScrollArea(this);
  sbEditArea->setMinimumSize(440, 4 * kRowHeight + 4);
  sbEditArea->setBackgroundRole(QPalette::Dark);
  pnEditArea = new QWidget;
  pnEditArea->setObjectName(QStringLiteral("pnEditArea"));
  // The edit area takes focus and filters its own events, so HandleKey receives the arrow, Delete
  // and Escape keys.
  pnEditArea->setFocusPolicy(Qt::StrongFocus);
  pnEditArea->installEventFilter(this);
  sbEditArea->setWidget(pnEditArea);
  sbEditArea->setWidgetResizable(false);
  lbLayout->setBuddy(pnEditArea);
  // A one-pixel black line inside the edit area; ShowDropLine places it at the gap a drag would
  // drop into.
  DropLine = new QFrame(pnEditArea);
  SetBackground(DropLine, Qt::black);
  DropLine->hide();
  btUnselect = new QPushButton(this);
  btDelete = new QPushButton(this);
  btDeleteAll = new QPushButton(this);
  btRestore = new QPushButton(this);
  pmEditArea = new QMenu(this);

  // Captions and options.
  cbShowCaptions = new QCheckBox(this);
  btEditCaptions = new QPushButton(this);
  // Flat buttons that read like labels; a click opens the captions dialog at their tab.
  lbCaptionSummary = new QPushButton(this);
  lbNumberSummary = new QPushButton(this);
  lbSeparatorSummary = new QPushButton(this);
  for (QPushButton *b : {lbCaptionSummary, lbNumberSummary, lbSeparatorSummary})
    b->setFlat(true);

  auto *buttons = new QDialogButtonBox(this);
  btOK = buttons->addButton(QDialogButtonBox::Ok);
  btCancel = buttons->addButton(QDialogButtonBox::Cancel);
  // With auto-default off, neither button becomes the one pressed by Enter.
  btOK->setAutoDefault(false);
  btCancel->setAutoDefault(false);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // Placement.
  auto *paletteRow = new QHBoxLayout;
  auto *paletteBox = new QVBoxLayout;
  paletteBox->addWidget(lbPalette);
  paletteBox->addWidget(pcPalette);
  paletteBox->addStretch(1);
  paletteRow->addLayout(paletteBox);
  paletteRow->addWidget(lbLegend, 1);
  auto *predefined = new QHBoxLayout;
  predefined->addWidget(lbPredefined);
  predefined->addWidget(cbPredefined);
  predefined->addWidget(btAddPredefined);
  predefined->addStretch(1);
  auto *editButtons = new QVBoxLayout;
  for (QPushButton *b : {btUnselect, btDelete, btDeleteAll, btRestore}) {
    b->setAutoDefault(false);
    editButtons->addWidget(b);
  }
  editButtons->addStretch(1);
  auto *editRow = new QHBoxLayout;
  editRow->addWidget(sbEditArea, 1);
  editRow->addLayout(editButtons);
  auto *captions = new QGridLayout;
  captions->addWidget(cbShowCaptions, 0, 0);
  captions->addWidget(lbCaptionSummary, 0, 1, Qt::AlignLeft);
  captions->addWidget(btEditCaptions, 0, 2, Qt::AlignRight);
  captions->addWidget(lbNumberSummary, 1, 0, 1, 2, Qt::AlignLeft);
  captions->addWidget(lbSeparatorSummary, 2, 0, 1, 3, Qt::AlignLeft);
  captions->setColumnStretch(1, 1);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(lbPreview);
  layout->addWidget(previewScroll);
  layout->addWidget(lbPreviewHint);
  layout->addLayout(paletteRow);
  layout->addLayout(predefined);
  layout->addWidget(lbLayout);
  layout->addLayout(editRow, 1);
  layout->addLayout(captions);
  layout->addWidget(buttons);

  connect(btAddPredefined, &QPushButton::clicked, this, &TformFloatingFormViewEdit::AddPredefinedClick);
  connect(btUnselect, &QPushButton::clicked, this, &TformFloatingFormViewEdit::Unselect);
  connect(btDelete, &QPushButton::clicked, this, &TformFloatingFormViewEdit::DeleteSelected);
  connect(btDeleteAll, &QPushButton::clicked, this, &TformFloatingFormViewEdit::DeleteAllClick);
  connect(btRestore, &QPushButton::clicked, this, &TformFloatingFormViewEdit::RestoreClick);
  connect(cbShowCaptions, &QCheckBox::clicked, this, &TformFloatingFormViewEdit::ShowCaptionsClick);
  // Tabs 1, 2 and 3 of the captions dialog: captions, numbers and separators.
  connect(btEditCaptions, &QPushButton::clicked, this, [this] { EditCaptionsClick(1); });
  connect(lbCaptionSummary, &QPushButton::clicked, this, [this] { EditCaptionsClick(1); });
  connect(lbNumberSummary, &QPushButton::clicked, this, [this] { EditCaptionsClick(2); });
  connect(lbSeparatorSummary, &QPushButton::clicked, this, [this] { EditCaptionsClick(3); });

  // Translate needs every widget and palette button above to exist.
  Translate();
}

TformFloatingFormViewEdit::~TformFloatingFormViewEdit() {
  // A preview still inside the editor (the editor was never closed) goes back to its owner.
  if (FloatingForm && FloatingForm->parentWidget() == pnPreview) {
    FloatingForm->hide();
    FloatingForm->setParent(PreviewParent, PreviewFlags);
  }
}

void TformFloatingFormViewEdit::LogFailure(const char *sMethod, const std::exception &e) const {
  AddToLog(QStringLiteral("TformFloatingFormViewEdit.") + QLatin1String(sMethod) + QStringLiteral(": ") +
               QString::fromUtf8(e.what()),
           ltLevel0, ltDontShowMessage);
}

// Snapshots slLoaded and runs the edit. On an exception the snapshot is put back, the size reset
// and the failure logged under sMethod. SetChangedMode runs in both cases, so the preview and edit
// area show whatever layout is left; bStructure asks for an edit area rebuild.
template <class F> void TformFloatingFormViewEdit::Change(const char *sMethod, F &&f, bool bStructure) {
  if (!FloatingForm)
    return;
  const QStringList before = FloatingForm->Layout.slLoaded;
  try {
    f();
  } catch (const std::exception &e) {
    FloatingForm->Layout.slLoaded = before;
    FloatingForm->ResetSize();
    LogFailure(sMethod, e);
  }
  SetChangedMode(bStructure);
}

void TformFloatingFormViewEdit::BuildPalette() {
  // The caption and colour come from the element's look; a caption that is one space shows as the
  // open-box sign. Separator buttons are narrower and keep the plain style.
  const auto makeButton = [this](QWidget *page, const char *sName, const TPaletteButton &b) {
    auto *bt = new QToolButton(page);
    bt->setObjectName(QLatin1String(sName));
    bt->setFocusPolicy(Qt::StrongFocus);
    bt->setAutoRaise(false);
    TLayoutElementLook look;
    const QString sWhat = QLatin1String(b.sWhat);
    if (LayoutElementLook(sWhat, look)) {
      bt->setText(look.sCaption == QLatin1String(" ") ? QStringLiteral("\u2423") : look.sCaption);
      bt->setMinimumWidth(look.bSeparator ? 28 : 48);
      if (!look.bSeparator)
        bt->setStyleSheet(QStringLiteral("QToolButton { background: %1; color: black; border: 1px solid #707070;"
                                         " padding: 2px 4px; } QToolButton:focus { border: 2px solid palette(highlight); }")
                              .arg(LayoutElementColor(look, palette()).name()));
    }
    // Buttons is keyed by object name; Translate finds the buttons there to set their hints.
    Buttons.insert(QLatin1String(sName), bt);
    connect(bt, &QToolButton::clicked, this, [this, sWhat] { AddFromPalette(sWhat); });
    return bt;
  };
  // A null entry adds a 10-pixel gap. "swm1" has no entry of its own: its button is named
  // btAddSWM1 and takes look and key from "swm", so it adds the same element as the other seconds
  // button.
  const auto row = [&](QWidget *page, QBoxLayout *box, std::initializer_list<const char *> whats, bool bClock) {
    for (const char *w : whats) {
      if (!w) {
        box->addSpacing(10);
        continue;
      }
      const TPaletteButton &b = ButtonOf(w);
      const char *name = bClock ? b.sClock : b.sCountdown;
      if (qstrcmp(w, "swm1") == 0)
        name = "btAddSWM1";
      box->addWidget(makeButton(page, name, qstrcmp(w, "swm1") == 0 ? ButtonOf("swm") : b));
    }
    box->addStretch(1);
  };

  auto *countdown = new QWidget;
  auto *cv = new QVBoxLayout(countdown);
  cv->setContentsMargins(0, 0, 0, 0);
  cv->setSpacing(2);
  auto *r0 = new QHBoxLayout;
  row(countdown, r0, {"y", "M", "D", "H", "Min", "S", nullptr, "date_separator", "time_separator", "space", nullptr,
                      "title", "group"}, false);
  auto *r1 = new QHBoxLayout;
  row(countdown, r1, {"FM", "FD", "FH", "FMin", "FS", "FW", "DW"}, false);
  // The work-day row is its own widget, so Init can hide it whole in mode 3.
  pnWorkDays = new QWidget(countdown);
  auto *r2 = new QHBoxLayout(pnWorkDays);
  r2->setContentsMargins(0, 0, 0, 0);
  row(pnWorkDays, r2, {"FWD", "HWD", "mwd", "swm"}, false);
  auto *r3 = new QHBoxLayout;
  row(countdown, r3, {"fwh", "mwh", "swm1"}, false);
  cv->addLayout(r0);
  cv->addLayout(r1);
  cv->addWidget(pnWorkDays);
  cv->addLayout(r3);
  // Page 0 is the countdown palette and page 1 the clock palette; Init picks the page by mode.
  pcPalette->addWidget(countdown);

  auto *clock = new QWidget;
  auto *kv = new QVBoxLayout(clock);
  kv->setContentsMargins(0, 0, 0, 0);
  auto *k0 = new QHBoxLayout;
  row(clock, k0, {"y", "M", "D", "H", "Min", "S", "ampm", nullptr, "date_separator", "time_separator", "space",
                  nullptr, "title", "group"}, true);
  kv->addLayout(k0);
  kv->addStretch(1);
  pcPalette->addWidget(clock);
}

void TformFloatingFormViewEdit::Translate() {
  setWindowTitle(Tr(240, QStringLiteral("Layout Editor")));
  lbPreview->setText(Tr(3519, QStringLiteral("&Preview")));
  lbPreviewHint->setText(Tr(801, QStringLiteral("Hint: Preview is used to display positions ONLY, but not the actual data")));
  lbPalette->setText(Tr(4521, QStringLiteral("Add to layout:")));
  for (const TPaletteButton &b : kButtons)
    for (const char *name : {b.sCountdown, b.sClock})
      if (name && Buttons.contains(QLatin1String(name))) {
        QToolButton *bt = Buttons.value(QLatin1String(name));
        bt->setToolTip(Hint(b));
        bt->setAccessibleName(Hint(b));
        // Title and group buttons show their translated hint as caption; the others keep the
        // element caption set in BuildPalette.
        if (qstrcmp(b.sWhat, "title") == 0 || qstrcmp(b.sWhat, "group") == 0)
          bt->setText(Hint(b));
      }
  lbPredefined->setText(Tr(4519, QStringLiteral("Add p&redefined set:")));
  btAddPredefined->setText(Tr(2583, QStringLiteral("Add")));
  lbLayout->setText(Tr(4520, QStringLiteral("&Layout:")));
  btUnselect->setText(Tr(4516, QStringLiteral("U&nselect")));
  btDelete->setText(Tr(2584, QStringLiteral("Delete")));
  btDeleteAll->setText(Tr(4517, QStringLiteral("Delete &all...")));
  btRestore->setText(Tr(2570, QStringLiteral("Restore...")));
  // The context menu is rebuilt from the button texts, so it follows the current language; Delete
  // also has the Delete key as shortcut.
  pmEditArea->clear();
  pmEditArea->addAction(btUnselect->text(), this, &TformFloatingFormViewEdit::Unselect);
  pmEditArea->addAction(btDelete->text(), QKeySequence(Qt::Key_Delete), this,
                        &TformFloatingFormViewEdit::DeleteSelected);
  pmEditArea->addAction(btDeleteAll->text(), this, &TformFloatingFormViewEdit::DeleteAllClick);
  pmEditArea->addAction(btRestore->text(), this, &TformFloatingFormViewEdit::RestoreClick);
  cbShowCaptions->setText(Tr(4515, QStringLiteral("Show &captions")));
  btEditCaptions->setText(Tr(4518, QStringLiteral("&Edit captions...")));
  btOK->setText(Tr(14, QStringLiteral("OK")));
  btCancel->setText(Tr(16, QStringLiteral("Cancel")));
  UpdateLegend();
  // Predefined sets and summaries depend on the window and its mode, so they are only filled once
  // Init has set one.
  if (FloatingForm) {
    FillPredefined();
    ShowSummaries();
  }
}

void TformFloatingFormViewEdit::UpdateLegend() {
  struct TEntry {
    const char *sAbbrev;
    const char *sWhat;
    int iModes; // bit 1 mode 1, bit 2 mode 2, bit 4 mode 3
  };
  // The work-day entries go with the work-day row of the palette (not in mode 3).
  const TEntry entries[] = {
      {"YYYY", "y", 7},   {"MM", "M", 7},    {"DD", "D", 7},      {"hh", "H", 7},      {"mm", "Min", 7},
      {"ss", "S", 7},     {"F.MM", "FM", 5}, {"F.DD", "FD", 5},   {"f.hh", "FH", 5},   {"f.mm", "FMin", 5},
      {"f.ss", "FS", 5},  {"F.WW", "FW", 5}, {"DD(W)", "DW", 5},  {"F.WD", "FWD", 1},  {"h(WD)", "HWD", 1},
      {"f.wh", "fwh", 5}, {"m(WD)", "mwd", 1}, {"s(wm)", "swm", 5}, {"m(wh)", "mwh", 5},
  };
  // Mode 2 tests bit 2, mode 3 bit 4 and any other mode bit 1. In mode 2 only the six entries with
  // 7 are listed.
  const int bit = iMode == 2 ? 2 : iMode == 3 ? 4 : 1;
  QStringList lines;
  for (const TEntry &e : entries)
    if (e.iModes & bit) {
      QString h = Hint(ButtonOf(e.sWhat));
      // Long hints are cut at their explanation in brackets.
      const qsizetype p = h.indexOf(QLatin1String(" ("));
      // p > 0 keeps a hint that starts with a bracket; "Days (how many ...)" becomes "Days".
      if (p > 0)
        h = h.left(p);
      lines << QLatin1String(e.sAbbrev) + QStringLiteral(" - ") + h;
    }
  lbLegend->setText(lines.join(u'\n'));
}

QList<std::pair<QString, QString>> TformFloatingFormViewEdit::PredefinedSets(int A_iMode) {
  // Each set is a pair of combo text and group string; the first is always the title group.
  QList<std::pair<QString, QString>> sets;
  const QString sTitle = Tr(4543, QStringLiteral("Title"), tkHint);
  sets.append({sTitle, QStringLiteral("<group_type=\"caption\">")});
  if (A_iMode == 2) {
    static const char *const kClock[] = {
        "hh:mm", "hh:mm:ss", "mm/dd/yyyy", "mm/dd hh:mm", "dd/mm hh:mm", "mm/dd hh:mm:ss", "dd/mm hh:mm:ss",
        "mm/dd/yyyy hh:mm", "dd/mm/yyyy hh:mm", "mm/dd/yyyy hh:mm:ss", "dd/mm/yyyy hh:mm:ss", "hh:mm am-pm",
        "hh:mm:ss am-pm", "mm/dd hh:mm am-pm", "dd/mm hh:mm am-pm", "mm/dd hh:mm:ss am-pm",
        "dd/mm hh:mm:ss am-pm", "mm/dd/yyyy hh:mm am-pm", "dd/mm/yyyy hh:mm am-pm",
        "mm/dd/yyyy hh:mm:ss am-pm", "dd/mm/yyyy hh:mm:ss am-pm"};
    // In the clock mode the item text is also the pattern: ClockKeys turns it into the element
    // keys of the group.
    for (const char *s : kClock)
      sets.append({QLatin1String(s), DataGroup(ClockKeys(QLatin1String(s)))});
    return sets;
  }
  const QString y = Unit(TDataKey::Y), m = Unit(TDataKey::M), d = Unit(TDataKey::D), h = Unit(TDataKey::H),
                mi = Unit(TDataKey::Min), s = Unit(TDataKey::S);
  const auto hint = [](const char *w) { return Hint(ButtonOf(w)); };
  const QString hms = h + u':' + mi + u':' + s;
  const QStringList tail = {QStringLiteral("H"), QStringLiteral("time_separator"), QStringLiteral("Min"),
                            QStringLiteral("time_separator"), QStringLiteral("S")};
  // Appends the hour, minute and second tail to the given head keys; every set but the last uses
  // it.
  const auto with = [&](QStringList head) { return DataGroup(head + tail); };
  sets.append({y + u'/' + m + u'/' + d + u' ' + hms,
               with({"y", "date_separator", "M", "date_separator", "D", "space"})});
  sets.append({hms, with({})});
  sets.append({hint("FM") + u'/' + d + u' ' + hms, with({"FM", "space"})});
  sets.append({hint("FW") + u' ' + d + QStringLiteral("(W) ") + hms,
               with({"FW", "date_separator", "DW", "space"})});
  sets.append({hint("FD") + u' ' + hms, with({"FD", "space"})});
  sets.append({hint("FH") + u':' + mi + u':' + s,
               DataGroup({"FH", "time_separator", "Min", "time_separator", "S"})});
  return sets;
}

void TformFloatingFormViewEdit::FillPredefined() {
  // Signals stay blocked while the list is refilled. Each item's data is the group string that
  // AddPredefinedClick appends.
  const QSignalBlocker block(cbPredefined);
  cbPredefined->clear();
  for (const auto &[text, group] : PredefinedSets(iMode))
    cbPredefined->addItem(text, group);
  // "/" and ":" as the system writes them.
  TGlobalServices::SetSystemSeparator(cbPredefined);
  // The second item (the first data set) is preselected when there is one, the title set
  // otherwise.
  cbPredefined->setCurrentIndex(cbPredefined->count() > 1 ? 1 : 0);
}

void TformFloatingFormViewEdit::Init(TformFloatingFormImageSubstance *A_FloatingForm, int A_iMode) {
  try {
    // bInit keeps SetChangedMode from acting while the dialog is being set up.
    bInit = true;
    FloatingForm = A_FloatingForm;
    iMode = A_iMode;
    if (!FloatingForm) {
      bInit = false;
      return;
    }
    // Step 1: the palette of the mode.
    pcPalette->setCurrentIndex(iMode == 2 ? 1 : 0);
    pnWorkDays->setVisible(iMode != 3);
    UpdateLegend();
    // The temporary file as it is now, to be put back on Cancel.
    const QString sTmp = TformFloatingFormImageSubstance::TmpFile();
    QFile f(sTmp);
    // Whether the file existed and what it held decide in done whether Cancel rewrites or removes
    // it.
    bTmpExisted = !sTmp.isEmpty() && f.exists();
    if (bTmpExisted && f.open(QIODevice::ReadOnly))
      baTmpBefore = f.readAll();
    // Step 2: position and sample values.
    iLeft = FloatingForm->iLeft;
    iTop = FloatingForm->iTop;
    PreviewParent = FloatingForm->parentWidget();
    PreviewFlags = FloatingForm->windowFlags();
    // Each field gets a different sample number, 1 to 19, so the preview shows which field stands
    // where.
    IntervalRecord = TIntervalRecord();
    IntervalRecord.iYear = 1;
    IntervalRecord.iMonth = 2;
    IntervalRecord.iDay = 3;
    IntervalRecord.iHour = 4;
    IntervalRecord.iMin = 5;
    IntervalRecord.iSec = 6;
    IntervalRecord.iMonthFull = 7;
    IntervalRecord.iDayFull = 8;
    IntervalRecord.iHourFull = 9;
    IntervalRecord.iMinFull = 10;
    IntervalRecord.iSecFull = 11;
    IntervalRecord.iWeekFull = 12;
    IntervalRecord.iWeekFull_Day = 13;
    IntervalRecord.iWorkDayFull = 14;
    IntervalRecord.iWorkDayFull_Hour = 15;
    IntervalRecord.iWorkDayFull_Min = 16;
    IntervalRecord.iWorkHourFull = 17;
    IntervalRecord.iWorkHourFull_Min = 18;
    IntervalRecord.iWorkMin_Sec = 19;
    IntervalRecord.sAMPM = QStringLiteral("am");
    // The preview lives inside the editor while it is open.
    FloatingForm->hide();
    // As a plain child widget the window is shown inside the preview frame, not as a top-level
    // window.
    FloatingForm->setParent(pnPreview, Qt::Widget);
    // Steps 3 to 5.
    bInit = false;
    // bChanged is held true during the first load so SetChangedMode does nothing meanwhile.
    bChanged = true;
    InitFloatingForm();
    bChanged = false;
    InitEditArea();
    cbShowCaptions->setChecked(FloatingForm->Layout.bCaptionVisible);
    ShowSummaries();
    AddedCurr = {-1, -1};
    FillPredefined();
  } catch (const std::exception &e) {
    bInit = false;
    LogFailure("Init", e);
  }
}

void TformFloatingFormViewEdit::InitFloatingForm() {
  try {
    // Each call reloads the layout from the temporary file, so the preview shows what was last
    // saved there, with sample data and a sample title.
    FloatingForm->LoadFromTmp();
    FloatingForm->LoadPaint();
    FloatingForm->hide();
    FloatingForm->SetPreviewMode();
    FloatingForm->iLeft = 1;
    FloatingForm->iTop = 1;
    FloatingForm->move(1, 1);
    FloatingForm->Display(IntervalRecord, Tr(695, QStringLiteral("title text")) + QStringLiteral("..."));
    FloatingForm->DisplayMorph();
    FloatingForm->show();
    pnPreview->resize(FloatingForm->width() + 2, FloatingForm->height() + 2);
  } catch (const std::exception &e) {
    LogFailure("InitFloatingForm", e);
  }
}

void TformFloatingFormViewEdit::SetChangedMode(bool bStructure) {
  // bChanged also blocks a nested call while this one saves and reloads.
  if (bInit || bChanged || !FloatingForm)
    return;
  bChanged = true;
  try {
    // The temporary file keeps the window's own position, not the preview's.
    FloatingForm->iLeft = iLeft;
    FloatingForm->iTop = iTop;
    FloatingForm->SaveToTmp();
    InitFloatingForm();
  } catch (const std::exception &e) {
    LogFailure("SetChangedMode", e);
  }
  bChanged = false;
  // Caption and option changes keep the same rows and elements, so only structural changes rebuild
  // the edit area.
  if (bStructure)
    InitEditArea();
  ShowSummaries();
}

void TformFloatingFormViewEdit::ShowSummaries() {
  if (!FloatingForm)
    return;
  const TSkinnedLayout &l = FloatingForm->Layout;
  lbCaptionSummary->setText(l.TopBottomToString());
  // The caption summary is shown only while captions are visible.
  lbCaptionSummary->setVisible(l.bCaptionVisible);
  lbNumberSummary->setText(l.NumberToString());
  lbSeparatorSummary->setText(l.SeparatorToString());
}

void TformFloatingFormViewEdit::InitEditArea() {
  try {
    // The panel pointers are cleared before all panels are deleted, so none of them is left
    // pointing at a deleted panel.
    panelPressed = nullptr;
    panelHover = nullptr;
    panelSelected = nullptr;
    bDragging = false;
    for (TLayoutPanel *p : slPanelGroup)
      delete p;
    slPanelGroup.clear();
    if (!FloatingForm)
      return;
    const QStringList &groups = FloatingForm->Layout.slLoaded;
    int iWidth = sbEditArea->viewport()->width();
    for (int r = 0; r < groups.size(); ++r) {
      auto *row = new TLayoutPanel(pnEditArea, r, -1);
      row->bTitle = IsTitleGroup(groups.at(r));
      SetBackground(row, palette().color(QPalette::Dark));
      row->Handle = new QFrame(row);
      row->Handle->setGeometry(0, 0, kHandleWidth, kRowHeight - 1);
      row->Handle->setFrameStyle(QFrame::Panel | QFrame::Raised);
      SetBackground(row->Handle, palette().color(QPalette::Button));
      row->Body = new QFrame(row);
      SetBackground(row->Body, ColorToQColor(quint32(row->bTitle ? kTitleColor : kDataColor), palette()));
      int x = 2;
      // A title row shows a sample text that lets mouse events through to the row; its elements
      // start at x 304.
      if (row->bTitle) {
        auto *text = new QLabel(QStringLiteral(" ") + Tr(695, QStringLiteral("title text")) +
                                    QStringLiteral("..."),
                                row->Body);
        text->setGeometry(2, 2, 300, kRowHeight - 5);
        QPalette p = text->palette();
        p.setColor(QPalette::WindowText, Qt::black);
        text->setPalette(p);
        text->setForegroundRole(QPalette::WindowText);
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
        x = 304;
      } else {
        const QStringList elements = TSkinnedLayout::GroupElements(groups.at(r));
        for (int c = 0; c < elements.size(); ++c) {
          TLayoutElementLook look;
          LayoutElementLook(ElementKey(elements.at(c)), look);
          auto *e = new TLayoutPanel(row->Body, r, c);
          e->setText(look.sCaption);
          e->setAlignment(Qt::AlignCenter);
          SetBackground(e, LayoutElementColor(look, palette()));
          // Separators are 15 wide and values 50, placed left to right inside the body.
          const int w = look.bSeparator ? kSeparatorWidth : kValueWidth;
          e->setGeometry(x, 2, w, kRowHeight - 5);
          e->installEventFilter(this);
          row->Elements << e;
          x += w;
        }
      }
      // A body is at least 200 wide; the area is as wide as its widest row needs, and at least as
      // wide as the viewport.
      const int bodyWidth = std::max(x + 2, 200);
      iWidth = std::max(iWidth, kHandleWidth + bodyWidth + 4);
      row->Body->setGeometry(kHandleWidth, 0, bodyWidth, kRowHeight - 1);
      row->installEventFilter(this);
      row->Body->installEventFilter(this);
      row->Handle->installEventFilter(this);
      slPanelGroup << row;
    }
    for (TLayoutPanel *row : slPanelGroup) {
      row->setGeometry(0, row->iRow * kRowHeight, iWidth, kRowHeight);
      row->show();
    }
    // The area is at least as tall as the viewport, so clicks below the last row still reach
    // pnEditArea.
    pnEditArea->resize(iWidth, std::max(int(groups.size()) * kRowHeight + 1, sbEditArea->viewport()->height()));
    DropLine->raise();
    // AddedCurr holds column in x and row in y, as set by the last edit. After adding at (2, 1),
    // element 2 of row 1 is selected.
    if (AddedCurr.y() >= 0)
      SetSelected(PanelAt(AddedCurr.y(), AddedCurr.x()));
    RefreshFrames();
  } catch (const std::exception &e) {
    LogFailure("InitEditArea", e);
  }
}

// Column -1 gives the row panel; an index out of range gives nullptr.
TLayoutPanel *TformFloatingFormViewEdit::PanelAt(int iRow, int iColumn) const {
  if (iRow < 0 || iRow >= slPanelGroup.size())
    return nullptr;
  TLayoutPanel *row = slPanelGroup.at(iRow);
  if (iColumn < 0)
    return row;
  return iColumn < row->Elements.size() ? row->Elements.at(iColumn) : nullptr;
}

QWidget *TformFloatingFormViewEdit::PanelWidget(int iRow, int iColumn) const {
  return PanelAt(iRow, iColumn);
}

QPoint TformFloatingFormViewEdit::Selection() const {
  // x is the column and y the row; (-1, -1) means nothing is selected, and column -1 a whole row.
  return panelSelected ? QPoint(panelSelected->iColumn, panelSelected->iRow) : QPoint(-1, -1);
}

QStringList TformFloatingFormViewEdit::RowCaptions(int iRow) const {
  QStringList s;
  // Element captions left to right; empty for a row that does not exist.
  if (const TLayoutPanel *row = PanelAt(iRow, -1))
    for (const TLayoutPanel *e : row->Elements)
      s << e->text();
  return s;
}

bool TformFloatingFormViewEdit::SelectPanel(int iRow, int iColumn) {
  TLayoutPanel *p = PanelAt(iRow, iColumn);
  if (!p)
    return false;
  SetSelected(p);
  return true;
}

void TformFloatingFormViewEdit::SetSelected(TLayoutPanel *panel) {
  panelSelected = panel;
  // The selected panel is scrolled into view with a 2-pixel margin.
  if (panel)
    sbEditArea->ensureWidgetVisible(panel, 2, 2);
  RefreshFrames();
}

void TformFloatingFormViewEdit::SetHover(TLayoutPanel *panel) {
  panelHover = panel;
  RefreshFrames();
}

void TformFloatingFormViewEdit::Unselect() {
  panelSelected = nullptr;
  // Clearing AddedCurr keeps the next rebuild from selecting anything again.
  AddedCurr = {-1, -1};
  RefreshFrames();
}

// Frames: pressed a one-pixel line, selected a two-pixel line, hovered a raised edge.
void TformFloatingFormViewEdit::RefreshFrames() {
  // Pressed (unless dragging) beats selected, which beats hovered. A row's frame is drawn on its
  // body; a title body has no frame by default, a data body a sunken two-pixel panel.
  const auto frame = [this](QFrame *f, TLayoutPanel *p, int iNormal, int iNormalWidth) {
    if (!f)
      return;
    if (p == panelPressed && !bDragging) {
      f->setFrameStyle(QFrame::Box | QFrame::Plain);
      f->setLineWidth(1);
    } else if (p == panelSelected) {
      f->setFrameStyle(QFrame::Box | QFrame::Plain);
      f->setLineWidth(2);
    } else if (p == panelHover) {
      f->setFrameStyle(QFrame::Panel | QFrame::Raised);
      f->setLineWidth(1);
    } else {
      f->setFrameStyle(iNormal);
      f->setLineWidth(iNormalWidth);
    }
  };
  for (TLayoutPanel *row : slPanelGroup) {
    frame(row->Body, row, row->bTitle ? int(QFrame::NoFrame) : int(QFrame::Panel | QFrame::Sunken), 2);
    for (TLayoutPanel *e : row->Elements)
      frame(e, e, QFrame::NoFrame, 0);
  }
  // Delete and Unselect need a selection.
  const bool bSel = panelSelected != nullptr;
  btDelete->setEnabled(bSel);
  btUnselect->setEnabled(bSel);
}

// --- palette and sets -------------------------------------------------------------------------------------

void TformFloatingFormViewEdit::AddFromPalette(const QString &sWhat) {
  const QPoint sel = Selection();
  // The method name is used only in the log.
  const char *sMethod = sWhat == QLatin1String("title") ? "btAddTitleClick"
                        : sWhat == QLatin1String("group") ? "btAddGroupClick"
                                                          : "btAddDataClick";
  Change(sMethod, [&] {
    if (sWhat == QLatin1String("title") || sWhat == QLatin1String("group")) {
      // A new title or group row goes below the selected row or element's row, or first when
      // nothing is selected.
      const int iRow = sel.y() >= 0 ? sel.y() + 1 : 0;
      AddedCurr = FloatingForm->InsertLine(iRow, sWhat == QLatin1String("title") ? TLineType::Letter
                                                                                 : TLineType::Number);
    } else if (sel.y() < 0) {
      // With nothing selected the data goes to column 0 of a row index one past the last row.
      AddedCurr = FloatingForm->InsertData(0, int(FloatingForm->Layout.slLoaded.size()), sWhat);
    } else if (sel.x() < 0) {
      // A selected row takes the data at its end; a selected element has it inserted right after
      // itself.
      AddedCurr = FloatingForm->InsertData(INT_MAX, sel.y(), sWhat);
    } else {
      AddedCurr = FloatingForm->InsertData(sel.x() + 1, sel.y(), sWhat);
    }
  }, true);
}

void TformFloatingFormViewEdit::AddPredefinedClick() {
  const QString sGroup = cbPredefined->currentData().toString();
  if (sGroup.isEmpty())
    return;
  Change("btAddPredefinedClick", [&] {
    // The set becomes the last row, and that row is selected after the rebuild.
    FloatingForm->Layout.slLoaded.append(sGroup);
    FloatingForm->ResetSize();
    AddedCurr = {-1, int(FloatingForm->Layout.slLoaded.size()) - 1};
  }, true);
}

// --- deleting ------------------------------------------------------------------------------------------------

bool TformFloatingFormViewEdit::Ask(const QString &sQuestion) {
  QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), sQuestion,
                  QMessageBox::Ok | QMessageBox::Cancel, this);
  // Cancel is the default, so Enter does not confirm.
  box.setDefaultButton(QMessageBox::Cancel);
  return box.exec() == QMessageBox::Ok;
}

void TformFloatingFormViewEdit::DeleteSelected() {
  const QPoint sel = Selection();
  if (sel.y() < 0)
    return;
  Change("btDeleteClick", [&] {
    if (sel.x() >= 0) {
      FloatingForm->DeleteData(sel.x(), sel.y());
      // The elements left in the row after the delete.
      const int n = int(TSkinnedLayout::GroupElements(FloatingForm->Layout.slLoaded.value(sel.y())).size());
      // The element now in its place stays selected (for the keyboard).
      AddedCurr = n > 0 ? QPoint(std::min(sel.x(), n - 1), sel.y()) : QPoint(-1, sel.y());
    } else {
      FloatingForm->DeleteLine(sel.y());
      const int n = int(FloatingForm->Layout.slLoaded.size());
      // The row now at that index stays selected, or the last row: deleting row 3 of 4 leaves 3
      // rows and selects row 2.
      AddedCurr = n > 0 ? QPoint(-1, std::min(sel.y(), n - 1)) : QPoint(-1, -1);
    }
  }, true);
}

void TformFloatingFormViewEdit::DeleteAllClick() {
  if (!FloatingForm || !Ask(Tr(696, QStringLiteral("Do you want to delete all panels?"))))
    return;
  Change("btDeleteAllClick", [&] {
    FloatingForm->DeleteAll();
    FloatingForm->ResetSize();
    AddedCurr = {-1, -1};
  }, true);
}

void TformFloatingFormViewEdit::RestoreClick() {
  if (!FloatingForm || !Ask(Tr(774, QStringLiteral("Do you want to restore default FloatingForm view?"))))
    return;
  Change("btRestoreClick", [&] {
    FloatingForm->RestoreDefault();
    AddedCurr = {-1, -1};
  }, true);
}

// --- captions --------------------------------------------------------------------------------------------------

void TformFloatingFormViewEdit::ShowCaptionsClick() {
  if (!FloatingForm)
    return;
  FloatingForm->Layout.bCaptionVisible = cbShowCaptions->isChecked();
  FloatingForm->ResetSize();
  // Showing or hiding captions leaves rows and elements as they are, so the edit area is not
  // rebuilt.
  SetChangedMode(false);
}

void TformFloatingFormViewEdit::EditCaptionsClick(int iTab) {
  try {
    if (!FloatingForm)
      return;
    TformFloatingFormEditCaptionSize dlg(this);
    dlg.Init(FloatingForm, iTab, iMode);
    if (dlg.exec() != QDialog::Accepted)
      return;
    dlg.Apply();
    // The dialog may change caption visibility, so the check box follows the layout.
    cbShowCaptions->setChecked(FloatingForm->Layout.bCaptionVisible);
    FloatingForm->ResetSize();
    SetChangedMode(false);
  } catch (const std::exception &e) {
    LogFailure("btEditCaptionsClick", e);
  }
}

// --- moving ------------------------------------------------------------------------------------------------------

bool TformFloatingFormViewEdit::DropSelectedAt(int iRow, int iColumn) {
  if (!panelSelected || !FloatingForm)
    return false;
  // iRow and iColumn are gaps: gap r lies before row r and gap n after the last row. A row dropped
  // into gap from or from + 1 would stay where it is and is refused.
  const int from = panelSelected->iRow, n = RowCount();
  if (panelSelected->iColumn < 0) {
    if (iColumn >= 0 || iRow < 0 || iRow > n || iRow == from || iRow == from + 1)
      return false;
    // Below its old place the target drops by one, because the row leaves its old place first: row
    // 0 into gap 3 moves to index 2.
    const int to = iRow > from ? iRow - 1 : iRow;
    Change("PanelDrop", [&] {
      FloatingForm->MoveLine(from, to);
      AddedCurr = {-1, to};
    }, true);
    return true;
  }
  const int col = panelSelected->iColumn;
  const TLayoutPanel *target = PanelAt(iRow, -1);
  // An element only goes into a data row, at a gap from 0 to its element count.
  if (!target || target->bTitle || iColumn < 0 || iColumn > target->Elements.size())
    return false;
  if (iRow == from && (iColumn == col || iColumn == col + 1))
    return false;
  // In its own row a later gap drops by one in the same way: column 1 into gap 3 moves to column
  // 2.
  const int toCol = (iRow == from && iColumn > col) ? iColumn - 1 : iColumn;
  Change("PanelDrop", [&] {
    FloatingForm->MoveData(col, from, toCol, iRow);
    FloatingForm->ResetSize();
    AddedCurr = {toCol, iRow};
  }, true);
  return true;
}

bool TformFloatingFormViewEdit::DropTarget(const QPoint &pos, int &iRow, int &iColumn) const {
  // Uses the pressed panel, since the target is computed while a drag is in progress.
  const TLayoutPanel *dragged = panelPressed;
  if (!dragged)
    return false;
  const int n = RowCount();
  if (dragged->iColumn < 0) {
    iColumn = -1;
    // The nearest row gap: y 40 gives (40 + 13) / 27 = 1, clamped to 0 to n.
    iRow = qBound(0, (pos.y() + kRowHeight / 2) / kRowHeight, n);
    return iRow != dragged->iRow && iRow != dragged->iRow + 1;
  }
  iRow = pos.y() < 0 ? -1 : pos.y() / kRowHeight;
  const TLayoutPanel *row = PanelAt(iRow, -1);
  if (!row || row->bTitle)
    return false;
  iColumn = 0;
  // The column gap is the number of elements whose centre lies left of the pointer: between the
  // centres of elements 1 and 2 it is 2.
  for (const TLayoutPanel *e : row->Elements) {
    const QPoint c = e->mapTo(pnEditArea, e->rect().center());
    if (c.x() < pos.x())
      ++iColumn;
  }
  // Gaps that would leave the element in place count as no target.
  return !(iRow == dragged->iRow && (iColumn == dragged->iColumn || iColumn == dragged->iColumn + 1));
}

void TformFloatingFormViewEdit::ShowDropLine(bool bValid, int iRow, int iColumn) {
  if (!bValid) {
    DropLine->hide();
    return;
  }
  if (iColumn < 0) {
    // A row gap is a horizontal line one pixel above the row's top.
    DropLine->setGeometry(0, std::max(0, iRow * kRowHeight - 1), pnEditArea->width(), 1);
  } else {
    const TLayoutPanel *row = PanelAt(iRow, -1);
    int x = kHandleWidth + 2;
    if (row && !row->Elements.isEmpty()) {
      const TLayoutPanel *e = iColumn < row->Elements.size() ? row->Elements.at(iColumn) : row->Elements.last();
      const QPoint tl = e->mapTo(pnEditArea, QPoint(0, 0));
      // An element gap is a vertical line at the left edge of the element in the gap, or the right
      // edge of the last element for the end gap; in an empty row it sits at the body's start.
      x = iColumn < row->Elements.size() ? tl.x() : tl.x() + e->width();
    }
    DropLine->setGeometry(std::max(0, x - 1), iRow * kRowHeight + 1, 1, kRowHeight - 2);
  }
  DropLine->show();
  DropLine->raise();
}

// --- mouse and keys ------------------------------------------------------------------------------------------------

bool TformFloatingFormViewEdit::eventFilter(QObject *watched, QEvent *e) {
  // On the edit area itself: keys, the context menu, and focus on a click into empty space.
  if (watched == pnEditArea) {
    if (e->type() == QEvent::KeyPress)
      return HandleKey(static_cast<QKeyEvent *>(e));
    if (e->type() == QEvent::ContextMenu) {
      pmEditArea->exec(static_cast<QContextMenuEvent *>(e)->globalPos());
      return true;
    }
    if (e->type() == QEvent::MouseButtonPress) {
      pnEditArea->setFocus();
      return false;
    }
    return TCommonDialog::eventFilter(watched, e);
  }
  // Which panel the event is about: an element, or the row of a handle or body.
  TLayoutPanel *panel = nullptr;
  // Events are matched to the nearest panel among the widget and its parents: an element panel
  // itself, or the row of its handle or body.
  for (QObject *o = watched; o && o != pnEditArea; o = o->parent())
    if (auto *p = dynamic_cast<TLayoutPanel *>(o)) {
      panel = p;
      break;
    }
  if (!panel)
    return TCommonDialog::eventFilter(watched, e);
  // Element panels get their own events; the row takes those of its parts only.
  if (panel->iColumn < 0 && watched != panel && watched != panel->Body && watched != panel->Handle)
    return TCommonDialog::eventFilter(watched, e);
  try {
    switch (e->type()) {
    case QEvent::MouseButtonPress: {
      auto *m = static_cast<QMouseEvent *>(e);
      // Only the left button starts a press. The selection changes on release, so a drag is told
      // apart from a click first.
      if (m->button() != Qt::LeftButton)
        return false;
      pnEditArea->setFocus();
      panelPressed = panel;
      pDragStart = m->globalPosition().toPoint();
      bDragging = false;
      RefreshFrames();
      return true;
    }
    case QEvent::MouseMove: {
      auto *m = static_cast<QMouseEvent *>(e);
      if (!panelPressed || !(m->buttons() & Qt::LeftButton))
        return false;
      const QPoint g = m->globalPosition().toPoint();
      // A drag starts once the pointer has moved the platform's drag distance. The cursor is
      // overridden once here and restored on release.
      if (!bDragging && (g - pDragStart).manhattanLength() >= QApplication::startDragDistance()) {
        bDragging = true;
        QApplication::setOverrideCursor(Qt::ForbiddenCursor);
        RefreshFrames();
      }
      if (bDragging) {
        int r = -1, c = -1;
        const bool bValid = DropTarget(pnEditArea->mapFromGlobal(g), r, c);
        QApplication::changeOverrideCursor(bValid ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
        ShowDropLine(bValid, r, c);
      }
      return true;
    }
    case QEvent::MouseButtonRelease: {
      auto *m = static_cast<QMouseEvent *>(e);
      if (m->button() != Qt::LeftButton || !panelPressed)
        return false;
      TLayoutPanel *pressed = panelPressed;
      // The press is cleared first; panelPressed is set back just around DropTarget, which reads
      // it.
      panelPressed = nullptr;
      if (bDragging) {
        bDragging = false;
        QApplication::restoreOverrideCursor();
        DropLine->hide();
        int r = -1, c = -1;
        panelPressed = pressed;
        const bool bValid = DropTarget(pnEditArea->mapFromGlobal(m->globalPosition().toPoint()), r, c);
        panelPressed = nullptr;
        // The dragged panel is selected first, because DropSelectedAt moves the selected panel.
        SetSelected(pressed);
        if (bValid)
          DropSelectedAt(r, c); // rebuilds the edit area
        return true;
      }
      SetSelected(pressed);
      return true;
    }
    case QEvent::Enter:
      SetHover(panel);
      // Hover handling lets the event go on to the widget.
      return false;
    case QEvent::Leave:
      if (panelHover == panel)
        SetHover(nullptr);
      return false;
    case QEvent::ContextMenu:
      // The panel is selected first, so the menu's actions work on it.
      SetSelected(panel);
      pmEditArea->exec(static_cast<QContextMenuEvent *>(e)->globalPos());
      return true;
    default:
      break;
    }
  } catch (const std::exception &ex) {
    LogFailure("PanelMouse", ex);
  }
  return TCommonDialog::eventFilter(watched, e);
}

// Arrows move the selection, Ctrl with arrows moves the selected row or
// element, Delete deletes it, Escape unselects (and closes when nothing is
// selected).
bool TformFloatingFormViewEdit::HandleKey(QKeyEvent *e) {
  const QPoint sel = Selection();
  const bool bCtrl = e->modifiers() & Qt::ControlModifier;
  const int row = sel.y(), col = sel.x();
  switch (e->key()) {
  case Qt::Key_Delete:
    DeleteSelected();
    return true;
  case Qt::Key_Escape:
    // Escape with nothing selected is left to the dialog.
    if (row < 0)
      return false;
    Unselect();
    return true;
  case Qt::Key_Up:
  case Qt::Key_Down: {
    const int d = e->key() == Qt::Key_Up ? -1 : 1;
    if (bCtrl && row >= 0) {
      if (col < 0) {
        // Ctrl+Up drops the row into the gap above the row before it, Ctrl+Down below the row
        // after it: row 2 down goes to gap 4, index 3. Gaps out of range are refused by
        // DropSelectedAt.
        DropSelectedAt(d < 0 ? row - 1 : row + 2, -1);
      } else {
        // An element goes to the end of the next data row in that direction.
        for (int r = row + d; r >= 0 && r < RowCount(); r += d)
          if (!PanelAt(r, -1)->bTitle) {
            DropSelectedAt(r, int(PanelAt(r, -1)->Elements.size()));
            break;
          }
      }
      return true;
    }
    // Plain Up and Down select a whole row, also from an element; with nothing selected, row 0.
    SelectPanel(row < 0 ? 0 : qBound(0, row + d, RowCount() - 1), -1);
    return true;
  }
  case Qt::Key_Left:
  case Qt::Key_Right: {
    if (row < 0)
      return true;
    const int d = e->key() == Qt::Key_Left ? -1 : 1;
    if (bCtrl && col >= 0) {
      // Ctrl+Left drops into gap col - 1 and Ctrl+Right into gap col + 2, one step either way.
      DropSelectedAt(row, d < 0 ? col - 1 : col + 2);
      return true;
    }
    // Right from a row goes to its first element and Left from the first element back to the row;
    // past either end nothing changes.
    const int n = int(PanelAt(row, -1)->Elements.size());
    if (col < 0) {
      if (d > 0 && n > 0)
        SelectPanel(row, 0);
    } else if (col + d < 0) {
      SelectPanel(row, -1);
    } else if (col + d < n) {
      SelectPanel(row, col + d);
    }
    return true;
  }
  case Qt::Key_Home:
    SelectPanel(0, -1);
    return true;
  case Qt::Key_End:
    SelectPanel(RowCount() - 1, -1);
    return true;
  default:
    return false;
  }
}

// --- closing ------------------------------------------------------------------------------------------------------

void TformFloatingFormViewEdit::done(int r) {
  if (FloatingForm) {
    try {
      // An empty layout is never kept.
      if (FloatingForm->Layout.slLoaded.isEmpty())
        FloatingForm->RestoreDefault();
      // The window's own position is put back before saving or reloading.
      FloatingForm->iLeft = iLeft;
      FloatingForm->iTop = iTop;
      if (r == QDialog::Accepted) {
        FloatingForm->ResetSize();
        FloatingForm->SaveToTmp();
      } else {
        // The temporary file as it was before the editor opened, and the preview with it.
        const QString sTmp = TformFloatingFormImageSubstance::TmpFile();
        // Cancel puts the file back as it was before the editor opened, or removes it if there was
        // none, then reloads the preview from it.
        if (!sTmp.isEmpty()) {
          if (bTmpExisted) {
            if (!WriteFileAtomically(sTmp, baTmpBefore))
              AddToLog(QStringLiteral("TformFloatingFormViewEdit.FormClose: cannot write ") + sTmp, ltLevel0,
                       ltDontShowMessage);
          } else {
            QFile::remove(sTmp);
          }
        }
        FloatingForm->LoadFromTmp();
        FloatingForm->Layout.BuildFormat();
      }
      FloatingForm->hide();
      // The window goes back to the parent and flags it had, at its own position.
      FloatingForm->setParent(PreviewParent, PreviewFlags);
      FloatingForm->move(iLeft, iTop);
    } catch (const std::exception &e) {
      LogFailure("FormClose", e);
    }
  }
  TCommonDialog::done(r);
}

// True only when the dialog was closed with OK.
bool EditFloatingFormLayout(TformFloatingFormImageSubstance *Preview, int iMode, QWidget *parent) {
  try {
    TformFloatingFormViewEdit dlg(parent);
    dlg.Init(Preview, iMode);
    return GlobalServices().DialogDisplay(&dlg) == QDialog::Accepted;
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("TformFloatingFormViewEdit.Execute: ") + QString::fromUtf8(e.what()), ltLevel0,
             ltDontShowMessage);
    return false;
  }
}

bool EditWindowLayout(TformFloatingFormImageSubstance &Window,
                      std::unique_ptr<TformFloatingFormImageSubstance> Preview, int iMode,
                      QWidget *parent) {
  // The folder of the temporary file is created first, then the window's layout is saved there for
  // the preview to start from.
  if (const QString sTmp = TformFloatingForm::TmpFile(); !sTmp.isEmpty())
    QDir().mkpath(QFileInfo(sTmp).absolutePath());
  Window.SaveToTmp();
  // The preview is set up from the window's parent id and settings file.
  Preview->InitFloatingFormImageSubstance(Window.iParentID, Window.sIniFile, true);
  const bool bConfirmed = EditFloatingFormLayout(Preview.get(), iMode, parent);
  // The preview is destroyed before the window reads the file. On OK the window takes the edited
  // layout; either way the temporary file is then deleted.
  Preview.reset();
  if (bConfirmed)
    Window.LoadFromTmp();
  Window.DeleteFromTmp();
  return bConfirmed;
}

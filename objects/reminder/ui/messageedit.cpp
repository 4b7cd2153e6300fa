/*
 * Builds the modal message editor: a scroll area holding a mock-up of the message window, a stack
 * of editor pages chosen by the "Select item" combo, a size box, a scheme row and OK/Cancel. The
 * constructor creates the mock-up and editor widgets first, lays them out and wires the scheme
 * buttons. It then translates the labels, loads the editor defaults into the look and selects the
 * title bar. Editor handlers write into the shared Look and redraw through ApplyLook or
 * UpdateTitle, while the bDisplaying flag keeps programmatic updates of the controls from feeding
 * back into Look. The two free functions at the end wrap one load, modal show and save cycle of an
 * appearance section.
 */
#include "objects/reminder/ui/messageedit.h"

#include "objects/reminder/ui/messageedit_support.h"

#include "core/datetime.h"
#include "app/global.h"
#include "core/inifile.h"
#include "core/log.h"
#include "app/ui/services.h"
#include "floating/ui/fontbgcolor.h"
#include "objects/reminder/ui/message.h"
#include "objects/reminder/ui/messagepicture.h"
#include "objects/reminder/ui/schemename.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

using namespace qvmessageedit;

// --- TColorSwatch -------------------------------------------------------------------

TColorSwatch::TColorSwatch(QWidget *parent) : QPushButton(parent) {
  // The 48x22 minimum leaves a 38x12 colour area after the 5-pixel inset in paintEvent.
  // Auto-default is off so Enter does not press a swatch. The custom context-menu policy makes
  // right-clicks emit customContextMenuRequested, which CreateEditors turns into the copy/paste
  // colour menu.
  setMinimumSize(48, 22);
  setAutoDefault(false);
  setContextMenuPolicy(Qt::CustomContextMenu);
}

// Stores the colour and schedules a repaint without emitting any signal, so callers such as
// ChooseSwatchColor and PasteColor push the change into the look themselves.
void TColorSwatch::SetColor(quint32 A_iColor) {
  iColor = A_iColor;
  update();
}

// Draws the ordinary push-button frame first, then paints the colour over its inner area, inset by
// 5 pixels on each side, and outlines it in the palette's button-text colour. The outline
// rectangle is shrunk by one pixel on the right and bottom so the pen stays on the filled area.
void TColorSwatch::paintEvent(QPaintEvent *) {
  QStylePainter p(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  p.drawControl(QStyle::CE_PushButton, option);
  const QRect r = rect().adjusted(5, 5, -5, -5);
  p.fillRect(r, ColorToQColor(iColor, palette()));
  p.setPen(palette().color(QPalette::ButtonText));
  p.drawRect(r.adjusted(0, 0, -1, -1));
}

// --- TformReminderMessageEdit -----------------------------------------------------------

TformReminderMessageEdit::TformReminderMessageEdit(QWidget *parent) : TCommonDialog(parent) {
  // Without a data folder sIniFile and sTmpFile stay empty; the destructor then skips the
  // preview-section cleanup because sTmpFile is empty.
  setObjectName(QStringLiteral("formReminderMessageEdit"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setModal(true);
  if (HasDataFolder()) {
    sIniFile = formGlobal->GetMessageSchemeIni();
    sTmpFile = formGlobal->GetTmpFilePath();
  }

  // Both builders must run before the layouts below, which place sbMock, lbSelectItem,
  // cbSelectItem, pcEditors and gbSize that they create.
  CreateMockup();
  CreateEditors();

  QDialogButtonBox *buttons = AddOkCancel(this, btOK, btCancel);

  // Schemes row.
  lbScheme = new QLabel(this);
  cbScheme = new QComboBox(this);
  // The combo grows to fit its longest scheme name but reserves room for at least 12 characters.
  cbScheme->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  cbScheme->setMinimumContentsLength(12);
  lbScheme->setBuddy(cbScheme);
  btSaveAs = new QPushButton(this);
  btDelete = new QPushButton(this);
  btPreview = new QPushButton(this);
  // Auto-default is off on the scheme buttons so pressing Enter does not trigger one of them.
  for (QPushButton *b : {btSaveAs, btDelete, btPreview})
    b->setAutoDefault(false);
  auto *schemeRow = new QHBoxLayout;
  schemeRow->addWidget(lbScheme);
  schemeRow->addWidget(cbScheme, 1);
  schemeRow->addWidget(btSaveAs);
  schemeRow->addWidget(btDelete);
  schemeRow->addWidget(btPreview);

  auto *right = new QVBoxLayout;
  right->addWidget(lbSelectItem);
  right->addWidget(cbSelectItem);
  right->addWidget(pcEditors);
  right->addWidget(gbSize);
  right->addStretch(1);

  auto *top = new QHBoxLayout;
  // The mock-up takes all spare width (stretch 1); the editor column keeps its preferred width,
  // and its trailing stretch pushes the controls to the top.
  top->addWidget(sbMock, 1);
  top->addLayout(right);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addLayout(schemeRow);
  layout->addWidget(buttons);

  // Picking a scheme loads it and reselects the title bar. The handler ignores changes while
  // bSavingScheme is set, and index -1, which the combo reports when it is emptied.
  connect(cbScheme, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (bSavingScheme || i < 0)
      return;
    LoadScheme(cbScheme->itemText(i));
    SelectElement(meTitleBar);
  });
  connect(btSaveAs, &QPushButton::clicked, this, [this] { SaveSchemeAs(); });
  connect(btDelete, &QPushButton::clicked, this, [this] { DeleteSelectedScheme(); });
  connect(btPreview, &QPushButton::clicked, this, [this] { ShowPreview(); });

  // Translate fills cbSelectItem and the texts before SetAppearance draws the look; SelectElement
  // then puts the title-bar page and the selection frame in place.
  Translate();
  SetAppearance(EditorDefaults());
  SelectElement(meTitleBar);
}

TformReminderMessageEdit::~TformReminderMessageEdit() {
  // Teardown closes a visible preview window before deleting it, then removes the preview section
  // from the temporary file. The file is rewritten only when EraseSection reports that it removed
  // something. Exceptions are logged, not rethrown, so they do not escape the destructor.
  try {
    if (frmPreview) {
      if (frmPreview->isVisible())
        frmPreview->CloseMessage();
      delete frmPreview;
      frmPreview = nullptr;
    }
    if (!sTmpFile.isEmpty() && QFileInfo::exists(sTmpFile)) {
      TMemIniFile ini(sTmpFile);
      if (ini.EraseSection(QLatin1String(sPreviewSection)))
        ini.UpdateFile();
    }
  } catch (const std::exception &e) {
    LogFailure("FormDestroy", QString::fromUtf8(e.what()));
  }
}

void TformReminderMessageEdit::CreateMockup() {
  sbMock = new QScrollArea(this);
  // The scroll area does not resize pnMock. Its size is fixed to the look's width and height in
  // ApplyLook: a mock-up larger than the viewport scrolls, and a smaller one is centred.
  sbMock->setWidgetResizable(false);
  sbMock->setMinimumSize(360, 200);
  sbMock->setAlignment(Qt::AlignCenter);
  // pnMock has no parent until setWidget below hands it to the scroll area.
  pnMock = new QFrame;
  pnMock->setObjectName(QStringLiteral("pnMock"));
  auto *root = new QVBoxLayout(pnMock);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);

  pnTitle = new QFrame(pnMock);
  pnTitle->setFixedHeight(iTitleBarHeight);
  pnTitle->setAutoFillBackground(true);
  lbTitle = new QLabel(pnTitle);
  // As in the message window: the title is cut at the window's width.
  lbTitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  btMenu = new QLabel(QStringLiteral(">>"), pnTitle);
  btClose = new QLabel(QStringLiteral("X"), pnTitle);
  for (QLabel *b : {btMenu, btClose}) {
    // Square, or as wide as its text needs.
    b->setFixedSize(std::max(iTitleButtonSize, b->fontMetrics().horizontalAdvance(b->text()) + 8),
                    iTitleButtonSize);
    b->setAlignment(Qt::AlignCenter);
    b->setFrameStyle(QFrame::Panel | QFrame::Raised);
    b->setAutoFillBackground(true);
  }
  auto *title = new QHBoxLayout(pnTitle);
  title->setContentsMargins(4, 2, 2, 2);
  title->setSpacing(2);
  title->addWidget(lbTitle, 1);
  title->addWidget(btMenu);
  title->addWidget(btClose);

  pnMain = new QFrame(pnMock);
  pnMain->setAutoFillBackground(true);
  pnText = new QFrame(pnMain);
  pnText->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  pnText->setAutoFillBackground(true);
  imgMessage = new QLabel(pnText);
  imgMessage->setFixedSize(iPictureSize, iPictureSize);
  imgMessage->setAlignment(Qt::AlignCenter);
  lbMessage = new QLabel(pnText);
  lbMessage->setWordWrap(true);
  // Ignored size policies keep long message text from enlarging pnText; the text is word-wrapped
  // inside whatever space the fixed-size mock-up leaves.
  lbMessage->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  auto *text = new QHBoxLayout(pnText);
  text->setContentsMargins(4, 4, 4, 4);
  // The picture sits at the top-left while the text takes the remaining width.
  text->addWidget(imgMessage, 0, Qt::AlignTop);
  text->addWidget(lbMessage, 1);
  btSnooze = new QLabel(pnMain);
  btMore = new QLabel(QStringLiteral("..."), pnMain);
  for (QLabel *b : {btSnooze, btMore}) {
    b->setAlignment(Qt::AlignCenter);
    b->setFrameStyle(QFrame::Panel | QFrame::Raised);
    b->setAutoFillBackground(true);
    b->setMargin(2);
  }
  btMore->setMinimumWidth(24);
  auto *bottom = new QHBoxLayout;
  // The stretch pushes the snooze and more labels to the right edge.
  bottom->addStretch(1);
  bottom->addWidget(btSnooze);
  bottom->addWidget(btMore);
  auto *main = new QVBoxLayout(pnMain);
  main->setContentsMargins(4, 4, 4, 4);
  main->setSpacing(4);
  main->addWidget(pnText, 1);
  main->addLayout(bottom);

  root->addWidget(pnTitle);
  root->addWidget(pnMain, 1);
  sbMock->setWidget(pnMock);

  // The overlay is created after all mock-up widgets, so as pnMock's last child it is stacked
  // above them; ShowEditor also raises it and sizes it to pnMock.
  Overlay = new TMessageMockOverlay(pnMock);
  WatchMockWidgets();
}

void TformReminderMessageEdit::CreateEditors() {
  lbSelectItem = new QLabel(this);
  cbSelectItem = new QComboBox(this);
  lbSelectItem->setBuddy(cbSelectItem);
  // Changes made by the user select the element. Changes made while bDisplaying is set, as in
  // SelectElement and Translate, are ignored so the two do not call each other in a loop.
  connect(cbSelectItem, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (!bDisplaying && i >= 0)
      SelectElement(i);
  });

  pcEditors = new QStackedWidget(this);
  // Title bar.
  auto *pgTitle = new QWidget;
  lbTitleText = new QLabel(pgTitle);
  edTitleText = new QLineEdit(pgTitle);
  lbTitleText->setBuddy(edTitleText);
  cbShowTime = new QCheckBox(pgTitle);
  btTitleFont = new QPushButton(pgTitle);
  btTitleFont->setAutoDefault(false);
  auto *lyTitle = new QVBoxLayout(pgTitle);
  lyTitle->setContentsMargins(0, 0, 0, 0);
  lyTitle->addWidget(lbTitleText);
  lyTitle->addWidget(edTitleText);
  lyTitle->addWidget(cbShowTime);
  lyTitle->addWidget(btTitleFont, 0, Qt::AlignLeft);
  lyTitle->addStretch(1);
  // Pages are inserted at the iPage indexes so that ShowEditor can switch to them by those
  // constants.
  pcEditors->insertWidget(iPageTitle, pgTitle);
  // Edits write straight into Look and refresh only the title label; ApplyLook sets edTitleText
  // under bDisplaying, which this check skips.
  connect(edTitleText, &QLineEdit::textChanged, this, [this](const QString &s) {
    if (bDisplaying)
      return;
    Look.sTitleText = s;
    UpdateTitle();
  });
  // Same guard as the title text: only user toggles reach Look.
  connect(cbShowTime, &QCheckBox::toggled, this, [this](bool bOn) {
    if (bDisplaying)
      return;
    Look.bShowTime = bOn;
    UpdateTitle();
  });
  connect(btTitleFont, &QPushButton::clicked, this, [this] { ChooseTitleFont(); });

  // Buttons and border.
  auto *pgColors = new QWidget;
  lbColor = new QLabel(pgColors);
  shColor = new TColorSwatch(pgColors);
  lbColor->setBuddy(shColor);
  lbFontColor = new QLabel(pgColors);
  shFontColor = new TColorSwatch(pgColors);
  lbFontColor->setBuddy(shFontColor);
  auto *lyColors = new QGridLayout(pgColors);
  lyColors->setContentsMargins(0, 0, 0, 0);
  lyColors->addWidget(lbColor, 0, 0);
  lyColors->addWidget(shColor, 0, 1);
  lyColors->addWidget(lbFontColor, 1, 0);
  lyColors->addWidget(shFontColor, 1, 1);
  lyColors->setRowStretch(2, 1);
  pcEditors->insertWidget(iPageColors, pgColors);

  // One shared menu serves both swatches; MenuSwatch records which swatch opened it so copy and
  // paste act on that one.
  pmColor = new QMenu(this);
  mnCopyColor = pmColor->addAction(QString());
  mnPasteColor = pmColor->addAction(QString());
  connect(mnCopyColor, &QAction::triggered, this, [this] { CopyColor(MenuSwatch); });
  connect(mnPasteColor, &QAction::triggered, this, [this] { PasteColor(MenuSwatch); });
  for (TColorSwatch *s : {shColor, shFontColor}) {
    connect(s, &QPushButton::clicked, this, [this, s] { ChooseSwatchColor(s); });
    connect(s, &QWidget::customContextMenuRequested, this, [this, s](const QPoint &pos) {
      MenuSwatch = s;
      // Paste is enabled only while sColorBuffer holds a copied colour.
      mnPasteColor->setEnabled(!sColorBuffer.isEmpty());
      // The click position arrives in swatch coordinates and is mapped to the screen for the
      // popup.
      pmColor->popup(s->mapToGlobal(pos));
    });
  }

  // Picture.
  auto *pgImage = new QWidget;
  imgPicture = new QLabel(pgImage);
  imgPicture->setFixedSize(48, 48);
  imgPicture->setAlignment(Qt::AlignCenter);
  imgPicture->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  btImage = new QToolButton(pgImage);
  btImage->setText(QStringLiteral("..."));
  auto *lyImage = new QHBoxLayout(pgImage);
  lyImage->setContentsMargins(0, 0, 0, 0);
  lyImage->addWidget(imgPicture, 0, Qt::AlignTop);
  lyImage->addWidget(btImage, 0, Qt::AlignTop);
  lyImage->addStretch(1);
  pcEditors->insertWidget(iPageImage, pgImage);
  connect(btImage, &QToolButton::clicked, this, [this] {
    try {
      // The dialog starts at the current picture path or, when none is set, at the global
      // message-image path; the check skips the latter when formGlobal is null.
      QString sDir = Look.sImagePath;
      if (sDir.isEmpty() && formGlobal)
        sDir = formGlobal->GetMessageImagePath();
      TStayOnTopCancel cancel;
      const QString s = QFileDialog::getOpenFileName(
          this, Tr(3510, QStringLiteral("Select Message Image")), sDir,
          Tr(3526, QStringLiteral("Pictures")) +
              QStringLiteral(" (*.png *.bmp *.gif *.jpg *.jpeg *.ico *.svg)"));
      // An empty result means the dialog was cancelled, and the look is left alone. SetImage
      // itself rejects files that do not load.
      if (!s.isEmpty())
        SetImage(s);
    } catch (const std::exception &e) {
      LogFailure("btImageClick", QString::fromUtf8(e.what()));
    }
  });

  // Text.
  auto *pgText = new QWidget;
  btTextFont = new QPushButton(pgText);
  btTextFont->setAutoDefault(false);
  auto *lyText = new QVBoxLayout(pgText);
  lyText->setContentsMargins(0, 0, 0, 0);
  lyText->addWidget(btTextFont, 0, Qt::AlignLeft);
  lyText->addStretch(1);
  pcEditors->insertWidget(iPageText, pgText);
  connect(btTextFont, &QPushButton::clicked, this, [this] { ChooseTextFont(); });

  // Size.
  gbSize = new QGroupBox(this);
  lbWidth = new QLabel(gbSize);
  seWidth = new QSpinBox(gbSize);
  lbWidth->setBuddy(seWidth);
  lbHeight = new QLabel(gbSize);
  seHeight = new QSpinBox(gbSize);
  lbHeight->setBuddy(seHeight);
  // Both sizes range from TMessageAppearance::iMinSize to 2000 pixels; the spin boxes clamp typed
  // values to that range.
  for (QSpinBox *s : {seWidth, seHeight})
    s->setRange(TMessageAppearance::iMinSize, 2000);
  auto *lySize = new QGridLayout(gbSize);
  lySize->addWidget(lbWidth, 0, 0);
  lySize->addWidget(seWidth, 0, 1);
  lySize->addWidget(lbHeight, 1, 0);
  lySize->addWidget(seHeight, 1, 1);
  // One handler for both spin boxes writes both values into Look and redraws. ApplyLook sets the
  // spin boxes back under bDisplaying, so this guard prevents re-entry.
  auto sizeChanged = [this] {
    if (bDisplaying)
      return;
    Look.iWidth = seWidth->value();
    Look.iHeight = seHeight->value();
    ApplyLook();
  };
  connect(seWidth, &QSpinBox::valueChanged, this, sizeChanged);
  connect(seHeight, &QSpinBox::valueChanged, this, sizeChanged);
}

void TformReminderMessageEdit::Translate() {
  setWindowTitle(Tr(3500, QStringLiteral("Message View Editor")));
  lbSelectItem->setText(Tr(3501, QStringLiteral("Select &item")));
  // The item names come as one string split on semicolons or newlines.
  QStringList slItems =
      Tr(3502,
         QStringLiteral("Title Bar;Menu Button;Close Button;Message Border;Message Image;"
                        "Message Text;Snooze Button;More Button"),
         tkItems)
          .split(QRegularExpression(QStringLiteral("[;\\n]")));
  // A list with too few items is padded with numbers, and the mid below cuts one with too many to
  // eight, one per element. With six names, items seven and eight read "7" and "8".
  while (slItems.size() < 8)
    slItems << QString::number(slItems.size() + 1);
  {
    // The combo is refilled under bDisplaying, restoring the previous value so a nested call keeps
    // the outer guard; clearing it and setting its index would otherwise run SelectElement.
    const bool bWas = bDisplaying;
    bDisplaying = true;
    cbSelectItem->clear();
    cbSelectItem->addItems(slItems.mid(0, 8));
    cbSelectItem->setCurrentIndex(iSelected);
    bDisplaying = bWas;
  }
  lbTitleText->setText(Tr(3503, QStringLiteral("&Text")));
  cbShowTime->setText(Tr(3504, QStringLiteral("Show ti&me")));
  btTitleFont->setText(Tr(3505, QStringLiteral("&Font/Color")));
  btTextFont->setText(Tr(3505, QStringLiteral("&Font/Color")));
  lbColor->setText(Tr(3506, QStringLiteral("&Color")));
  lbFontColor->setText(Tr(3507, QStringLiteral("F&ont color")));
  mnCopyColor->setText(Tr(3508, QStringLiteral("Copy Color to Clipboard")));
  mnPasteColor->setText(Tr(3509, QStringLiteral("Paste Color from Clipboard")));
  btImage->setToolTip(Tr(3510, QStringLiteral("Select Message Image"), tkHint));
  gbSize->setTitle(Tr(3511, QStringLiteral("Message window size")));
  lbWidth->setText(Tr(3512, QStringLiteral("&Width")));
  lbHeight->setText(Tr(3513, QStringLiteral("&Height")));
  lbScheme->setText(Tr(3514, QStringLiteral("Sc&heme")));
  btSaveAs->setText(Tr(3515, QStringLiteral("&Save as...")));
  btSaveAs->setToolTip(Tr(3516, QStringLiteral("Save settings as Scheme"), tkHint));
  btDelete->setText(Tr(3517, QStringLiteral("&Delete...")));
  btDelete->setToolTip(Tr(3518, QStringLiteral("Delete selected scheme"), tkHint));
  btPreview->setText(Tr(3519, QStringLiteral("&Preview")));
  btPreview->setToolTip(Tr(3520, QStringLiteral("Message Window preview"), tkHint));
  btSnooze->setText(Tr(2902, QStringLiteral("Snooze 5 min")));
  btOK->setText(Tr(14, QStringLiteral("OK")));
  btCancel->setText(Tr(16, QStringLiteral("Cancel")));
  // The mock-up text is refreshed because MockText's placeholder depends on the translation.
  if (lbMessage)
    lbMessage->setText(MockText());
}

// --- entry points ---

bool EditMessageAppearance(QWidget *parent, const QString &sIniFile, const QString &sSection,
                           const QString &sMsgText) {
  try {
    // The dialog lives on the stack for one edit; sMsgText is set before Load, so any mock-up
    // drawing from then on shows the caller's text.
    TformReminderMessageEdit dlg(parent);
    dlg.sMsgText = sMsgText;
    dlg.Load(sIniFile, sSection);
    // Anything other than Accepted returns false without writing; on OK the result is whatever
    // Save reports.
    if (GlobalServices().DialogDisplay(&dlg) != QDialog::Accepted)
      return false;
    return dlg.Save(sIniFile, sSection);
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("TformReminderMessageEdit.Execute: ") + QString::fromUtf8(e.what()),
             ltLevel0, ltDontShowMessage);
    return false;
  }
}

bool EditReminderMessage(QWidget *parent, int iReminderID, const QString &sIniFile,
                         const QString &sMsgText) {
  // For reminder 42 the section is "msg_42".
  return EditMessageAppearance(parent, sIniFile, QStringLiteral("msg_") + QString::number(iReminderID),
                               sMsgText);
}

#include "objects/reminder/ui/messageedit.h"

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

namespace {

// Fixed parts of the mock-up, as on the message window.
constexpr int iTitleBarHeight = 20;
constexpr int iTitleButtonSize = 16;
constexpr int iPictureSize = 32;
// Editor pages.
constexpr int iPageTitle = 0;
constexpr int iPageColors = 1;
constexpr int iPageImage = 2;
constexpr int iPageText = 3;
// The section of the preview in the temporary file.
const char *const sPreviewSection = "Msg preview";
// Position of the editor in "forms.ini".
const char *const sPlacementSection = "ReminderMessageEdit";

void SetColors(QWidget *w, quint32 iBack, quint32 iText, const QPalette &base) {
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, ColorToQColor(iBack, base));
  pal.setColor(QPalette::WindowText, ColorToQColor(iText, base));
  w->setPalette(pal);
}

// The program's data folder is known (not before the services object started).
bool HasDataFolder() { return formGlobal && !formGlobal->sDataFolder.isEmpty(); }

TMessageFont FontFromQFont(const QFont &f, quint32 iColor, int iAlignment) {
  TMessageFont m;
  m.sName = f.family();
  m.iSize = f.pointSize() > 0 ? f.pointSize() : 9;
  m.iColor = iColor;
  m.iAlignment = iAlignment >= 0 && iAlignment <= 2 ? iAlignment : 0;
  m.bBold = f.bold();
  m.bItalic = f.italic();
  m.bUnderline = f.underline();
  m.bStrikeOut = f.strikeOut();
  return m;
}

} // namespace

// Draws the hover frame and the selection frame over the mock-up; lets every
// mouse event through to the mock-up below.
class TMessageMockOverlay : public QWidget {
public:
  explicit TMessageMockOverlay(QWidget *parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
  }
  QRect rHover;
  QRect rSelected;

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    if (!rSelected.isNull()) {
      QPen pen(palette().color(QPalette::Highlight), 2);
      p.setPen(pen);
      p.drawRect(rSelected.adjusted(1, 1, -1, -1));
    }
    if (!rHover.isNull() && rHover != rSelected) {
      QPen pen(palette().color(QPalette::Highlight), 1, Qt::DotLine);
      p.setPen(pen);
      p.drawRect(rHover.adjusted(0, 0, -1, -1));
    }
  }
};

// --- TColorSwatch -------------------------------------------------------------------

TColorSwatch::TColorSwatch(QWidget *parent) : QPushButton(parent) {
  setMinimumSize(48, 22);
  setAutoDefault(false);
  setContextMenuPolicy(Qt::CustomContextMenu);
}

void TColorSwatch::SetColor(quint32 A_iColor) {
  iColor = A_iColor;
  update();
}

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
  setObjectName(QStringLiteral("formReminderMessageEdit"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setModal(true);
  if (HasDataFolder()) {
    sIniFile = formGlobal->GetMessageSchemeIni();
    sTmpFile = formGlobal->GetTmpFilePath();
  }

  CreateMockup();
  CreateEditors();

  auto *buttons = new QDialogButtonBox(this);
  btOK = buttons->addButton(QDialogButtonBox::Ok);
  btCancel = buttons->addButton(QDialogButtonBox::Cancel);
  btOK->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // Schemes row.
  lbScheme = new QLabel(this);
  cbScheme = new QComboBox(this);
  cbScheme->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  cbScheme->setMinimumContentsLength(12);
  lbScheme->setBuddy(cbScheme);
  btSaveAs = new QPushButton(this);
  btDelete = new QPushButton(this);
  btPreview = new QPushButton(this);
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
  top->addWidget(sbMock, 1);
  top->addLayout(right);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addLayout(schemeRow);
  layout->addWidget(buttons);

  connect(cbScheme, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (bSavingScheme || i < 0)
      return;
    LoadScheme(cbScheme->itemText(i));
    SelectElement(meTitleBar);
  });
  connect(btSaveAs, &QPushButton::clicked, this, [this] { SaveSchemeAs(); });
  connect(btDelete, &QPushButton::clicked, this, [this] { DeleteSelectedScheme(); });
  connect(btPreview, &QPushButton::clicked, this, [this] { ShowPreview(); });

  Translate();
  SetAppearance(EditorDefaults());
  SelectElement(meTitleBar);
}

TformReminderMessageEdit::~TformReminderMessageEdit() {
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
  sbMock->setWidgetResizable(false);
  sbMock->setMinimumSize(360, 200);
  sbMock->setAlignment(Qt::AlignCenter);
  pnMock = new QFrame;
  pnMock->setObjectName(QStringLiteral("pnMock"));
  auto *root = new QVBoxLayout(pnMock);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);

  pnTitle = new QFrame(pnMock);
  pnTitle->setFixedHeight(iTitleBarHeight);
  pnTitle->setAutoFillBackground(true);
  lbTitle = new QLabel(pnTitle);
  btMenu = new QLabel(QStringLiteral(">>"), pnTitle);
  btClose = new QLabel(QStringLiteral("X"), pnTitle);
  for (QLabel *b : {btMenu, btClose}) {
    b->setFixedSize(iTitleButtonSize, iTitleButtonSize);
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
  lbMessage->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  auto *text = new QHBoxLayout(pnText);
  text->setContentsMargins(4, 4, 4, 4);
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

  Overlay = new TMessageMockOverlay(pnMock);
  WatchMockWidgets();
}

void TformReminderMessageEdit::CreateEditors() {
  lbSelectItem = new QLabel(this);
  cbSelectItem = new QComboBox(this);
  lbSelectItem->setBuddy(cbSelectItem);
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
  pcEditors->insertWidget(iPageTitle, pgTitle);
  connect(edTitleText, &QLineEdit::textChanged, this, [this](const QString &s) {
    if (bDisplaying)
      return;
    Look.sTitleText = s;
    UpdateTitle();
  });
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

  pmColor = new QMenu(this);
  mnCopyColor = pmColor->addAction(QString());
  mnPasteColor = pmColor->addAction(QString());
  connect(mnCopyColor, &QAction::triggered, this, [this] { CopyColor(MenuSwatch); });
  connect(mnPasteColor, &QAction::triggered, this, [this] { PasteColor(MenuSwatch); });
  for (TColorSwatch *s : {shColor, shFontColor}) {
    connect(s, &QPushButton::clicked, this, [this, s] { ChooseSwatchColor(s); });
    connect(s, &QWidget::customContextMenuRequested, this, [this, s](const QPoint &pos) {
      MenuSwatch = s;
      mnPasteColor->setEnabled(!sColorBuffer.isEmpty());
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
      QString sDir = Look.sImagePath;
      if (sDir.isEmpty() && formGlobal)
        sDir = formGlobal->GetMessageImagePath();
      TStayOnTopCancel cancel;
      const QString s = QFileDialog::getOpenFileName(
          this, Tr(3510, QStringLiteral("Select Message Image")), sDir,
          Tr(3526, QStringLiteral("Pictures")) +
              QStringLiteral(" (*.png *.bmp *.gif *.jpg *.jpeg *.ico *.svg)"));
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
  for (QSpinBox *s : {seWidth, seHeight})
    s->setRange(TMessageAppearance::iMinSize, 2000);
  auto *lySize = new QGridLayout(gbSize);
  lySize->addWidget(lbWidth, 0, 0);
  lySize->addWidget(seWidth, 0, 1);
  lySize->addWidget(lbHeight, 1, 0);
  lySize->addWidget(seHeight, 1, 1);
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
  QStringList slItems =
      Tr(3502,
         QStringLiteral("Title Bar;Menu Button;Close Button;Message Border;Message Image;"
                        "Message Text;Snooze Button;More Button"),
         tkItems)
          .split(QRegularExpression(QStringLiteral("[;\\n]")));
  while (slItems.size() < 8)
    slItems << QString::number(slItems.size() + 1);
  {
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
  if (lbMessage)
    lbMessage->setText(MockText());
}

TMessageAppearance TformReminderMessageEdit::EditorDefaults() {
  TMessageAppearance a = TMessageAppearance::Default();
  a.sTitleText = Tr(3522, QStringLiteral("Reminder"));
  a.TitleFont.bBold = true;
  return a;
}

QString TformReminderMessageEdit::MockText() const {
  if (sMsgText.trimmed().isEmpty())
    return Tr(3521, QStringLiteral("Message text..."));
  return sMsgText;
}

void TformReminderMessageEdit::SetAppearance(const TMessageAppearance &A_Look) {
  Look = A_Look;
  ApplyLook();
}

void TformReminderMessageEdit::ApplyLook() {
  try {
    const bool bWas = bDisplaying;
    bDisplaying = true;
    const QPalette base = QApplication::palette();
    pnMock->setFixedSize(Look.iWidth, Look.iHeight);
    SetColors(pnTitle, Look.iTitleBarColor, Look.TitleFont.iColor, base);
    lbTitle->setFont(Look.TitleFont.ToQFont());
    lbTitle->setAlignment(Look.TitleFont.HorizontalAlignment() | Qt::AlignVCenter);
    SetColors(btMenu, Look.iMenuButtonColor, Look.iMenuButtonFontColor, base);
    SetColors(btClose, Look.iCloseButtonColor, Look.iCloseButtonFontColor, base);
    SetColors(pnMain, Look.iBorderColor, qvcolor::clWindowText, base);
    SetColors(pnText, Look.iBackgroundColor, Look.TextFont.iColor, base);
    lbMessage->setFont(Look.TextFont.ToQFont());
    lbMessage->setAlignment(Look.TextFont.HorizontalAlignment() | Qt::AlignTop);
    lbMessage->setText(MockText());
    // The snooze button takes the title font's name and size.
    QFont snooze = QApplication::font();
    snooze.setFamily(Look.TitleFont.sName);
    snooze.setPointSize(Look.TitleFont.iSize);
    btSnooze->setFont(snooze);
    SetColors(btSnooze, Look.iSnoozeButtonColor, Look.iSnoozeButtonFontColor, base);
    SetColors(btMore, Look.iMoreButtonColor, Look.iMoreButtonFontColor, base);

    QPixmap pm;
    if (!Look.sImagePath.isEmpty())
      pm.load(Look.sImagePath);
    const qreal dpr = devicePixelRatioF();
    if (pm.isNull())
      pm = BuiltInMessagePicture(48, dpr);
    auto fit = [&pm, dpr](int iSize) {
      QPixmap p = pm.scaled(QSize(iSize, iSize) * dpr, Qt::KeepAspectRatio, Qt::SmoothTransformation);
      p.setDevicePixelRatio(dpr);
      return p;
    };
    imgMessage->setPixmap(fit(iPictureSize));
    imgPicture->setPixmap(fit(44));

    edTitleText->setText(Look.sTitleText);
    cbShowTime->setChecked(Look.bShowTime);
    seWidth->setValue(Look.iWidth);
    seHeight->setValue(Look.iHeight);
    bDisplaying = bWas;
    UpdateTitle();
    ShowEditor();
  } catch (const std::exception &e) {
    LogFailure("ApplyLook", QString::fromUtf8(e.what()));
  }
}

void TformReminderMessageEdit::UpdateTitle() {
  if (Look.bShowTime)
    lbTitle->setText(Look.sTitleText + QLatin1Char(' ') + qv::DateTimeToStr(qv::Now()));
  else
    lbTitle->setText(Look.sTitleText);
}

QWidget *TformReminderMessageEdit::ElementWidget(int iElement) const {
  switch (iElement) {
  case meTitleBar: return pnTitle;
  case meMenuButton: return btMenu;
  case meCloseButton: return btClose;
  case meMessageBorder: return pnMain;
  case meMessageImage: return imgMessage;
  case meMessageText: return pnText;
  case meSnoozeButton: return btSnooze;
  case meMoreButton: return btMore;
  default: return nullptr;
  }
}

int TformReminderMessageEdit::ElementAt(const QPoint &pos) const {
  // The innermost elements first.
  static const int order[] = {meMenuButton,  meCloseButton, meSnoozeButton, meMoreButton,
                              meMessageImage, meMessageText, meTitleBar,     meMessageBorder};
  for (int e : order) {
    QWidget *w = ElementWidget(e);
    if (w && w->isVisible() && QRect(w->mapTo(pnMock, QPoint(0, 0)), w->size()).contains(pos))
      return e;
  }
  return meNone;
}

void TformReminderMessageEdit::SelectElement(int iElement) {
  if (iElement < meTitleBar || iElement > meMoreButton)
    return;
  iSelected = iElement;
  {
    const bool bWas = bDisplaying;
    bDisplaying = true;
    cbSelectItem->setCurrentIndex(iElement);
    bDisplaying = bWas;
  }
  ShowEditor();
}

void TformReminderMessageEdit::SetHover(int iElement) {
  if (iHover == iElement)
    return;
  iHover = iElement;
  if (pnMock->layout())
    pnMock->layout()->activate();
  QWidget *w = ElementWidget(iHover);
  Overlay->rHover = w ? QRect(w->mapTo(pnMock, QPoint(0, 0)), w->size()) : QRect();
  Overlay->update();
}

void TformReminderMessageEdit::ShowEditor() {
  const bool bWas = bDisplaying;
  bDisplaying = true;
  quint32 *face = nullptr;
  quint32 *font = nullptr;
  switch (iSelected) {
  case meMenuButton: face = &Look.iMenuButtonColor; font = &Look.iMenuButtonFontColor; break;
  case meCloseButton: face = &Look.iCloseButtonColor; font = &Look.iCloseButtonFontColor; break;
  case meSnoozeButton: face = &Look.iSnoozeButtonColor; font = &Look.iSnoozeButtonFontColor; break;
  case meMoreButton: face = &Look.iMoreButtonColor; font = &Look.iMoreButtonFontColor; break;
  case meMessageBorder: face = &Look.iBorderColor; break;
  default: break;
  }
  switch (iSelected) {
  case meTitleBar: pcEditors->setCurrentIndex(iPageTitle); break;
  case meMessageImage: pcEditors->setCurrentIndex(iPageImage); break;
  case meMessageText: pcEditors->setCurrentIndex(iPageText); break;
  default: pcEditors->setCurrentIndex(iPageColors); break;
  }
  if (face)
    shColor->SetColor(*face);
  lbFontColor->setVisible(font != nullptr);
  shFontColor->setVisible(font != nullptr);
  if (font)
    shFontColor->SetColor(*font);
  bDisplaying = bWas;

  if (pnMock->layout())
    pnMock->layout()->activate();
  Overlay->setGeometry(pnMock->rect());
  Overlay->raise();
  QWidget *w = ElementWidget(iSelected);
  Overlay->rSelected = w ? QRect(w->mapTo(pnMock, QPoint(0, 0)), w->size()) : QRect();
  QWidget *h = ElementWidget(iHover);
  Overlay->rHover = h ? QRect(h->mapTo(pnMock, QPoint(0, 0)), h->size()) : QRect();
  Overlay->update();
}

void TformReminderMessageEdit::SwatchColorChanged(TColorSwatch *Swatch) {
  const quint32 c = Swatch->Color();
  const bool bFace = Swatch == shColor;
  switch (iSelected) {
  case meMenuButton: (bFace ? Look.iMenuButtonColor : Look.iMenuButtonFontColor) = c; break;
  case meCloseButton: (bFace ? Look.iCloseButtonColor : Look.iCloseButtonFontColor) = c; break;
  case meSnoozeButton: (bFace ? Look.iSnoozeButtonColor : Look.iSnoozeButtonFontColor) = c; break;
  case meMoreButton: (bFace ? Look.iMoreButtonColor : Look.iMoreButtonFontColor) = c; break;
  case meMessageBorder:
    if (bFace)
      Look.iBorderColor = c;
    break;
  default: return;
  }
  ApplyLook();
}

void TformReminderMessageEdit::ChooseSwatchColor(TColorSwatch *Swatch) {
  if (!Swatch)
    return;
  try {
    const int iSeed = int(ColorFromQColor(ColorToQColor(Swatch->Color(), palette())));
    int iResult = 0;
    if (GlobalServices().SelectColor(iSeed, iResult) != TDialogChoice::Confirmed)
      return;
    Swatch->SetColor(quint32(iResult) & 0x00FFFFFFu);
    SwatchColorChanged(Swatch);
  } catch (const std::exception &e) {
    LogFailure("shColorMouseDown", QString::fromUtf8(e.what()));
  }
}

void TformReminderMessageEdit::CopyColor(TColorSwatch *Swatch) {
  if (Swatch)
    sColorBuffer = QString::number(Swatch->Color());
}

void TformReminderMessageEdit::PasteColor(TColorSwatch *Swatch) {
  if (!Swatch || sColorBuffer.isEmpty())
    return;
  try {
    bool ok = false;
    const quint32 c = sColorBuffer.toUInt(&ok);
    if (!ok)
      return;
    Swatch->SetColor(c);
    SwatchColorChanged(Swatch);
    ChooseSwatchColor(Swatch);
  } catch (const std::exception &e) {
    LogFailure("mnPasteColorClick", QString::fromUtf8(e.what()));
  }
}

void TformReminderMessageEdit::ChooseTitleFont() {
  try {
    QFont f = Look.TitleFont.ToQFont();
    quint32 iFontColor = Look.TitleFont.iColor;
    quint32 iBack = Look.iTitleBarColor;
    int iAlignment = Look.TitleFont.iAlignment;
    if (SelectFontBgColor(f, iFontColor, iBack, true, iAlignment, this) != TDialogChoice::Confirmed)
      return;
    Look.TitleFont = FontFromQFont(f, iFontColor, iAlignment);
    Look.iTitleBarColor = iBack;
    ApplyLook();
  } catch (const std::exception &e) {
    LogFailure("btTitleFontClick", QString::fromUtf8(e.what()));
  }
}

void TformReminderMessageEdit::ChooseTextFont() {
  try {
    QFont f = Look.TextFont.ToQFont();
    quint32 iFontColor = Look.TextFont.iColor;
    quint32 iBack = Look.iBackgroundColor;
    int iAlignment = Look.TextFont.iAlignment;
    if (SelectFontBgColor(f, iFontColor, iBack, true, iAlignment, this) != TDialogChoice::Confirmed)
      return;
    Look.TextFont = FontFromQFont(f, iFontColor, iAlignment);
    Look.iBackgroundColor = iBack;
    ApplyLook();
  } catch (const std::exception &e) {
    LogFailure("btTextFontClick", QString::fromUtf8(e.what()));
  }
}

bool TformReminderMessageEdit::SetImage(const QString &sFile) {
  try {
    QPixmap pm;
    if (sFile.isEmpty() || !pm.load(sFile)) {
      LogFailure("SetImage", QStringLiteral("cannot load the picture ") + sFile);
      return false;
    }
    Look.sImagePath = sFile;
    ApplyLook();
    return true;
  } catch (const std::exception &e) {
    LogFailure("SetImage", QString::fromUtf8(e.what()));
    return false;
  }
}

// --- sections and schemes ---

bool TformReminderMessageEdit::Load(const QString &A_sIniFile, const QString &sSection) {
  try {
    const TMemIniFile ini(A_sIniFile);
    TMessageAppearance a;
    a.Load(ini, sSection, EditorDefaults());
    SetAppearance(a);
    return true;
  } catch (const std::exception &e) {
    LogFailure("LoadFromInifile", QString::fromUtf8(e.what()));
    return false;
  }
}

bool TformReminderMessageEdit::Save(const QString &A_sIniFile, const QString &sSection) const {
  try {
    TMemIniFile ini(A_sIniFile);
    Look.Save(ini, sSection, false);
    if (!ini.UpdateFile()) {
      LogFailure("SaveToInifile", QStringLiteral("cannot write ") + A_sIniFile);
      return false;
    }
    return true;
  } catch (const std::exception &e) {
    LogFailure("SaveToInifile", QString::fromUtf8(e.what()));
    return false;
  }
}

void TformReminderMessageEdit::LoadSchemeList() {
  try {
    QStringList sl;
    if (!sIniFile.isEmpty()) {
      const TMemIniFile ini(sIniFile);
      sl = ini.ReadSections();
    }
    std::sort(sl.begin(), sl.end(), [](const QString &a, const QString &b) {
      const int c = a.compare(b, Qt::CaseInsensitive);
      return c != 0 ? c < 0 : a < b;
    });
    const QString sCurrent = cbScheme->currentText();
    const bool bWas = bSavingScheme;
    bSavingScheme = true;
    cbScheme->clear();
    cbScheme->addItems(sl);
    cbScheme->setCurrentIndex(cbScheme->findText(sCurrent, Qt::MatchFixedString));
    bSavingScheme = bWas;
  } catch (const std::exception &e) {
    LogFailure("LoadSchemeList", QString::fromUtf8(e.what()));
  }
}

bool TformReminderMessageEdit::LoadScheme(const QString &sName) {
  try {
    if (sIniFile.isEmpty() || sName.isEmpty())
      return false;
    const TMemIniFile ini(sIniFile);
    if (!ini.SectionExists(sName))
      return false;
    TMessageAppearance a;
    a.Load(ini, sName, EditorDefaults());
    // A scheme has no position: the message keeps its own.
    a.iLeft = Look.iLeft;
    a.iTop = Look.iTop;
    SetAppearance(a);
    return true;
  } catch (const std::exception &e) {
    LogFailure("LoadScheme", QString::fromUtf8(e.what()));
    return false;
  }
}

bool TformReminderMessageEdit::SaveScheme(const QString &sName) {
  try {
    const QString s = sName.trimmed();
    if (sIniFile.isEmpty() || s.isEmpty() || s.contains(QLatin1Char(']')))
      throw std::runtime_error("no scheme file or an invalid scheme name");
    TMemIniFile ini(sIniFile);
    ini.EraseSection(s);
    Look.Save(ini, s, false);
    if (!ini.UpdateFile())
      throw std::runtime_error("cannot write the scheme file");
    return true;
  } catch (const std::exception &e) {
    LogFailure("SaveScheme", QString::fromUtf8(e.what()));
    return false;
  }
}

bool TformReminderMessageEdit::DeleteScheme(const QString &sName) {
  try {
    if (sIniFile.isEmpty())
      return false;
    TMemIniFile ini(sIniFile);
    if (!ini.EraseSection(sName))
      return false;
    return ini.UpdateFile();
  } catch (const std::exception &e) {
    LogFailure("DeleteScheme", QString::fromUtf8(e.what()));
    return false;
  }
}

bool TformReminderMessageEdit::SaveSchemeAs() {
  try {
    TformSchemeName dlg(this);
    QStringList slSchemes;
    for (int i = 0; i < cbScheme->count(); ++i)
      slSchemes << cbScheme->itemText(i);
    dlg.Init(cbScheme->currentText() + QLatin1Char('1'), slSchemes);
    if (GlobalServices().DialogDisplay(&dlg) != QDialog::Accepted)
      return false;
    const QString sName = dlg.SchemeName();
    if (!SaveScheme(sName))
      return false;
    bSavingScheme = true;
    LoadSchemeList();
    cbScheme->setCurrentIndex(cbScheme->findText(sName, Qt::MatchFixedString));
    bSavingScheme = false;
    return true;
  } catch (const std::exception &e) {
    bSavingScheme = false;
    LogFailure("btSaveAsClick", QString::fromUtf8(e.what()));
    return false;
  }
}

bool TformReminderMessageEdit::DeleteSelectedScheme() {
  try {
    const int i = cbScheme->currentIndex();
    if (i < 0)
      return false;
    const QString sName = cbScheme->itemText(i);
    const QString sQuestion = Tr(3523, QStringLiteral("Do you want to delete scheme")) +
                              QStringLiteral(" \"") + sName + QStringLiteral("\"?");
    if (QMessageBox::question(this, QApplication::applicationDisplayName(), sQuestion,
                              QMessageBox::Ok | QMessageBox::Cancel,
                              QMessageBox::Ok) == QMessageBox::Cancel)
      return false;
    DeleteScheme(sName);
    bSavingScheme = true;
    cbScheme->removeItem(i);
    cbScheme->setCurrentIndex(-1);
    bSavingScheme = false;
    return true;
  } catch (const std::exception &e) {
    bSavingScheme = false;
    LogFailure("btDeleteClick", QString::fromUtf8(e.what()));
    return false;
  }
}

void TformReminderMessageEdit::ShowPreview() {
  try {
    if (sTmpFile.isEmpty())
      throw std::runtime_error("no temporary file");
    if (!Save(sTmpFile, QLatin1String(sPreviewSection)))
      return;
    if (!frmPreview)
      frmPreview = new TformMessage(nullptr);
    frmPreview->Preview(sTmpFile, QLatin1String(sPreviewSection), MockText());
  } catch (const std::exception &e) {
    LogFailure("btPreviewClick", QString::fromUtf8(e.what()));
  }
}

// --- the mock-up's mouse handling ---

void TformReminderMessageEdit::WatchMockWidgets() {
  pnMock->setMouseTracking(true);
  pnMock->installEventFilter(this);
  for (QWidget *w : pnMock->findChildren<QWidget *>()) {
    if (w == Overlay)
      continue;
    w->setMouseTracking(true);
    w->installEventFilter(this);
  }
}

bool TformReminderMessageEdit::eventFilter(QObject *watched, QEvent *event) {
  auto *w = qobject_cast<QWidget *>(watched);
  if (!w || (w != pnMock && !pnMock->isAncestorOf(w)))
    return TCommonDialog::eventFilter(watched, event);
  switch (event->type()) {
  case QEvent::MouseMove: {
    const auto *me = static_cast<QMouseEvent *>(event);
    const QPoint pos = w == pnMock ? me->position().toPoint()
                                   : w->mapTo(pnMock, me->position().toPoint());
    SetHover(ElementAt(pos));
    return false;
  }
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonDblClick: {
    const auto *me = static_cast<QMouseEvent *>(event);
    const QPoint pos = w == pnMock ? me->position().toPoint()
                                   : w->mapTo(pnMock, me->position().toPoint());
    const int e = ElementAt(pos);
    if (e != meNone)
      SelectElement(e);
    return true;
  }
  case QEvent::Leave:
    if (w == pnMock && !pnMock->rect().contains(pnMock->mapFromGlobal(QCursor::pos())))
      SetHover(meNone);
    return false;
  default:
    return false;
  }
}

void TformReminderMessageEdit::showEvent(QShowEvent *event) {
  TCommonDialog::showEvent(event);
  try {
    LoadSchemeList();
    SelectElement(meTitleBar);
    if (!frmPreview)
      frmPreview = new TformMessage(nullptr);
    ReadPlacement();
  } catch (const std::exception &e) {
    LogFailure("FormShow", QString::fromUtf8(e.what()));
  }
}

void TformReminderMessageEdit::hideEvent(QHideEvent *event) {
  try {
    if (frmPreview && frmPreview->isVisible())
      frmPreview->CloseMessage();
    WritePlacement();
  } catch (const std::exception &e) {
    LogFailure("FormHide", QString::fromUtf8(e.what()));
  }
  TCommonDialog::hideEvent(event);
}

void TformReminderMessageEdit::ReadPlacement() {
  if (!HasDataFolder())
    return;
  const TMemIniFile ini(formGlobal->GetFormsIni());
  const QString s = QLatin1String(sPlacementSection);
  if (!ini.ValueExists(s, QStringLiteral("Left")) || !ini.ValueExists(s, QStringLiteral("Top")))
    return;
  const QPoint pos(ini.ReadInteger(s, QStringLiteral("Left"), x()),
                   ini.ReadInteger(s, QStringLiteral("Top"), y()));
  // Only a position that is still on one of the screens.
  for (const QScreen *screen : QGuiApplication::screens())
    if (screen->availableGeometry().contains(pos)) {
      move(pos);
      return;
    }
}

void TformReminderMessageEdit::WritePlacement() {
  if (!HasDataFolder())
    return;
  TMemIniFile ini(formGlobal->GetFormsIni());
  const QString s = QLatin1String(sPlacementSection);
  ini.WriteInteger(s, QStringLiteral("Left"), x());
  ini.WriteInteger(s, QStringLiteral("Top"), y());
  ini.UpdateFile();
}

void TformReminderMessageEdit::LogFailure(const char *sStep, const QString &sText) const {
  AddToLog(QStringLiteral("TformReminderMessageEdit.") + QLatin1String(sStep) +
               QStringLiteral(": ") + sText,
           ltLevel0, ltDontShowMessage);
}

// --- entry points ---

bool EditMessageAppearance(QWidget *parent, const QString &sIniFile, const QString &sSection,
                           const QString &sMsgText) {
  try {
    TformReminderMessageEdit dlg(parent);
    dlg.sMsgText = sMsgText;
    dlg.Load(sIniFile, sSection);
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
  return EditMessageAppearance(parent, sIniFile, QStringLiteral("msg_") + QString::number(iReminderID),
                               sMsgText);
}

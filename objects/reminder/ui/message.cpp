/*
 * A frameless, always-on-top tool window shows one reminder message with a title bar, a picture,
 * scrollable text, a snooze button and two menus. Free functions place such a window on a work
 * area. Init stores the parent ID, the ini file and the callback, then loads the look from the
 * "msg_<id>" section. Display or DisplayModal then sets the text and shows, raises or flashes the
 * window. User actions become TMessageCommand requests through the callback. CloseMessage saves
 * the position, emits Closed and reports the close to the callback, or calls Release, which hands
 * the window to the main window to be freed. Each window adds itself to a shared message list on
 * construction and removes itself on destruction; the cascade placement reads that list.
 */
#include "objects/reminder/ui/message.h"

#include "core/datetime.h"
#include "app/global.h"
#include "core/inifile.h"
#include "core/log.h"
#include "app/ui/commandmessages.h"
#include "app/ui/services.h"
#include "objects/reminder/ui/messagelist.h"
#include "objects/reminder/ui/messagepicture.h"
#include "objects/reminder/ui/remindin.h"
#include "settings/optionsdata.h"

#include <algorithm>
#include <QFontMetrics>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdlib>
#include <exception>

namespace {

// Translation numbers of the window's texts.
enum : int {
  // Each id is paired in Translate with the English fallback noted beside it.
  iTextCloseHint = 2900,        // "Close"
  iTextMenuHint = 2901,         // "Menu"
  iTextSnooze = 2902,           // "Snooze 5 min"
  iTextSnoozeHint = 2903,       // "Remind again in 5 minutes"
  iTextMoreHint = 2904,         // "More options..."
  iTextEdit = 2905,             // "Edit"
  iTextDisableReminder = 2906,  // "Disable Reminder"
  iTextDisableMessage = 2907,   // "Disable Message"
  iTextDeleteReminder = 2908,   // "Delete Reminder"
  iTextClose = 2909,            // "Close"
  iTextRemindInDialog = 2910,   // "Remind in..."
  iTextEditMessage = 2911,      // "Edit Message"
  iTextHistory = 2912,          // "History"
  iTextRemindIn5 = 2913,        // "Remind in 5 minutes"
  iTextRemindIn15 = 2914,       // "Remind in 15 minutes"
  iTextRemindIn30 = 2915,       // "Remind in 30 minutes"
  iTextRemindIn60 = 2916,       // "Remind in 1 hour"
  iTextRemindIn1440 = 2917,     // "Remind in 1 day"
  iTextCustomize = 2918,        // "Customize..."
  iTextMessageMenu = 2919,      // "Message Menu"
};

// Sizes and gaps are in pixels. iFlashInterval is milliseconds per flash step, so a flash lasts 8
// × 250 = 2000 ms. iCaptionLength caps the window title in characters.
constexpr int iTitleBarHeight = 20;
constexpr int iTitleButtonSize = 16;
constexpr int iPictureSize = 32;
constexpr int iCornerGap = 15;
constexpr int iSnapX = 10;
constexpr int iSnapY = 5;
constexpr int iFlashSteps = 8;
constexpr int iFlashInterval = 250;
constexpr int iCaptionLength = 30;

// The work area of the monitor nearest to a rectangle: from the monitor
// table when the program has one, else from the screens.
QRect WorkAreaFor(const QRect &r) {
  // When formGlobal is null or its table has no nearest monitor, the screen under the rectangle's
  // centre is used, then the primary screen, and finally a fixed 800×600 area.
  if (formGlobal)
    if (const TNSMonitor *m = formGlobal->Monitors.MonitorNearest(r))
      return m->WorkareaRect;
  QScreen *screen = QGuiApplication::screenAt(r.center());
  if (!screen)
    screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
}

// Whether any part of a rectangle lies on a work area.
bool OnAnyWorkArea(const QRect &r) {
  // A non-empty monitor table is the only source here; only an empty table or a missing formGlobal
  // falls back to the screens.
  if (formGlobal && !formGlobal->Monitors.Monitor.isEmpty()) {
    for (const TNSMonitor &m : formGlobal->Monitors.Monitor)
      if (m.WorkareaRect.intersects(r))
        return true;
    return false;
  }
  for (QScreen *screen : QGuiApplication::screens())
    if (screen->availableGeometry().intersects(r))
      return true;
  return false;
}

QString ButtonStyle(const QColor &face, const QColor &text, bool bSmall) {
  // The placeholders are: %1 the face, %2 the text and focus border, %3 the face darkened for the
  // border, %4 the pressed face, and %5 the padding. Small title buttons get no padding so their
  // fixed size holds the glyph.
  return QStringLiteral("QPushButton{background-color:%1;color:%2;border:1px solid %3;"
                        "border-radius:2px;padding:%5;}"
                        "QPushButton:pressed{background-color:%4;}"
                        "QPushButton:focus{border:1px dotted %2;}")
      .arg(face.name(), text.name(), face.darker(160).name(), face.darker(120).name(),
           bSmall ? QStringLiteral("0px") : QStringLiteral("2px 8px"));
}

void SetBackground(QWidget *w, const QColor &color) {
  // Window and Base are both set, and auto-fill is needed for a plain frame to paint the colour at
  // all.
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, color);
  pal.setColor(QPalette::Base, color);
  w->setPalette(pal);
  w->setAutoFillBackground(true);
}

void SetTextColor(QWidget *w, const QColor &color) {
  QPalette pal = w->palette();
  pal.setColor(QPalette::WindowText, color);
  pal.setColor(QPalette::Text, color);
  w->setPalette(pal);
}

} // namespace

QPoint MessagePositionOnWorkArea(const QRect &rectWorkArea, const QSize &size, int iPositionType) {
  // Types 1 to 4 are the four corners, each 15 px in from both edges; any other value centres the
  // window. Example: a 1000×700 area at (0,0) with a 300×150 window and type 4 gives (1000-15-300,
  // 700-15-150) = (685, 535).
  const int iLeft = rectWorkArea.x();
  const int iTop = rectWorkArea.y();
  const int iRight = rectWorkArea.x() + rectWorkArea.width();
  const int iBottom = rectWorkArea.y() + rectWorkArea.height();
  switch (iPositionType) {
  case 1: return {iLeft + iCornerGap, iTop + iCornerGap};
  case 2: return {iLeft + iCornerGap, iBottom - iCornerGap - size.height()};
  case 3: return {iRight - iCornerGap - size.width(), iTop + iCornerGap};
  case 4: return {iRight - iCornerGap - size.width(), iBottom - iCornerGap - size.height()};
  default:
    return {iLeft + (rectWorkArea.width() - size.width()) / 2,
            iTop + (rectWorkArea.height() - size.height()) / 2};
  }
}

QPoint SnapToWorkArea(const QRect &rectWindow, const QRect &rectWorkArea) {
  int x = rectWindow.x();
  int y = rectWindow.y();
  const int iRight = rectWorkArea.x() + rectWorkArea.width();
  const int iBottom = rectWorkArea.y() + rectWorkArea.height();
  // Each edge within snap distance pulls the window flush. Right is checked after left and bottom
  // after top, so they win when both are close. Example: x = 7 in an area starting at 0 becomes 0,
  // since 7 ≤ 10; y = 8 stays, since 8 > 5.
  if (std::abs(x - rectWorkArea.x()) <= iSnapX)
    x = rectWorkArea.x();
  if (std::abs(rectWindow.x() + rectWindow.width() - iRight) <= iSnapX)
    x = iRight - rectWindow.width();
  if (std::abs(y - rectWorkArea.y()) <= iSnapY)
    y = rectWorkArea.y();
  if (std::abs(rectWindow.y() + rectWindow.height() - iBottom) <= iSnapY)
    y = iBottom - rectWindow.height();
  return {x, y};
}

// --- the window ------------------------------------------------------------------------------

TformMessage::TformMessage(QWidget *parent)
    : TCommonForm(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  // CreateControls must run before CreateMenus, SetAppearance and Translate, which all use the
  // widgets it makes.
  setObjectName(QStringLiteral("formMessage"));
  CreateControls();
  CreateMenus();

  FlashTimer = new QTimer(this);
  FlashTimer->setInterval(iFlashInterval);
  connect(FlashTimer, &QTimer::timeout, this, &TformMessage::FlashStep);

  // The default look is applied first, so a window never given Init still has fonts, colours and a
  // size.
  SetAppearance(TMessageAppearance::Default());
  // This is the list that StepAwayFromOpenMessages scans; the destructor removes the entry.
  AddToMsgList(this);
  GlobalServices().InstallHelp(this, 80);
  Translate();
}

TformMessage::~TformMessage() { DeleteFromMsgList(this); }

void TformMessage::CreateControls() {
  auto *root = new QVBoxLayout(this);
  // No root margins: the title and main frames fill the window edge to edge, and pnMain's 4 px
  // margin in the border colour forms the visible frame.
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);

  pnTitle = new QFrame(this);
  pnTitle->setFixedHeight(iTitleBarHeight);
  auto *title = new QHBoxLayout(pnTitle);
  title->setContentsMargins(4, 2, 2, 2);
  title->setSpacing(2);
  lbTitle = new QLabel(pnTitle);
  lbTitle->setTextFormat(Qt::PlainText);
  // The ignored horizontal policy lets a long title be cut off instead of widening the window.
  lbTitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  btMenu = new QPushButton(QStringLiteral(">>"), pnTitle);
  btClose = new QPushButton(QStringLiteral("X"), pnTitle);
  for (QPushButton *b : {btMenu, btClose}) {
    QFont f = b->font();
    f.setPixelSize(9);
    f.setBold(true);
    b->setFont(f);
    // Square, or as wide as its text needs.
    b->setFixedSize(std::max(iTitleButtonSize, QFontMetrics(f).horizontalAdvance(b->text()) + 8),
                    iTitleButtonSize);
  }
  title->addWidget(lbTitle, 1);
  title->addWidget(btMenu);
  title->addWidget(btClose);
  root->addWidget(pnTitle);

  pnMain = new QFrame(this);
  auto *main = new QVBoxLayout(pnMain);
  main->setContentsMargins(4, 4, 4, 4);
  main->setSpacing(4);
  pnText = new QFrame(pnMain);
  pnText->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  auto *text = new QHBoxLayout(pnText);
  text->setContentsMargins(4, 4, 4, 4);
  text->setSpacing(6);
  imgMessage = new QLabel(pnText);
  imgMessage->setFixedSize(iPictureSize, iPictureSize);
  imgMessage->setAlignment(Qt::AlignCenter);
  sbText = new QScrollArea(pnText);
  sbText->setFrameShape(QFrame::NoFrame);
  sbText->setWidgetResizable(true);
  sbText->setFocusPolicy(Qt::NoFocus);
  sbText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The viewport and the label do not paint, so pnText's background colour shows behind the text.
  sbText->viewport()->setAutoFillBackground(false);
  // Created without a parent; setWidget below reparents it into the scroll area.
  lbMessage = new QLabel;
  lbMessage->setTextFormat(Qt::PlainText);
  lbMessage->setWordWrap(true);
  lbMessage->setTextInteractionFlags(Qt::TextSelectableByMouse);
  lbMessage->setAutoFillBackground(false);
  sbText->setWidget(lbMessage);
  text->addWidget(imgMessage, 0, Qt::AlignTop);
  text->addWidget(sbText, 1);
  main->addWidget(pnText, 1);

  auto *buttons = new QHBoxLayout;
  buttons->setSpacing(4);
  buttons->addStretch(1);
  btSnooze = new QPushButton(pnMain);
  btMore = new QPushButton(QStringLiteral("..."), pnMain);
  buttons->addWidget(btSnooze);
  buttons->addWidget(btMore);
  main->addLayout(buttons);
  root->addWidget(pnMain, 1);

  // Presses and drags on the title bar, its label and the main frame's border reach eventFilter,
  // which moves the window; buttons and text are not watched.
  for (QWidget *w : {static_cast<QWidget *>(pnTitle), static_cast<QWidget *>(lbTitle),
                     static_cast<QWidget *>(pnMain)})
    w->installEventFilter(this);

  setTabOrder(btSnooze, btMore);
  setTabOrder(btMore, btMenu);
  setTabOrder(btMenu, btClose);
  // The snooze button gets focus first, so a plain Enter snoozes by default.
  btSnooze->setFocus();

  connect(btClose, &QPushButton::clicked, this, &TformMessage::CloseMessage);
  connect(btMenu, &QPushButton::clicked, this,
          [this] { GlobalServices().ShowPopupMenuForButton(btMenu, pmMain); });
  connect(btMore, &QPushButton::clicked, this,
          [this] { GlobalServices().ShowPopupMenuForButton(btMore, pmMore); });
  // The button uses arQuickSnoozeMinutes[0], the same delay as the first entry of the More menu.
  connect(btSnooze, &QPushButton::clicked, this,
          [this] { QuickSnooze(arQuickSnoozeMinutes[0]); });
}

void TformMessage::CreateMenus() {
  pmMain = new QMenu(this);
  // Texts stay empty here; Translate fills them.
  mnEdit = pmMain->addAction(QString(), this, [this] { Request(TMessageCommand::Edit); });
  pmMain->addSeparator();
  // RequestAndClose closes the window after the request unless handling the request destroyed it.
  mnDisableReminder =
      pmMain->addAction(QString(), this, [this] { RequestAndClose(TMessageCommand::Disable); });
  mnDisableReminder->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
  mnDisableMessage =
      pmMain->addAction(QString(), this, [this] { RequestAndClose(TMessageCommand::DisableMessage); });
  mnDisableMessage->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
  mnDeleteReminder =
      pmMain->addAction(QString(), this, [this] { RequestAndClose(TMessageCommand::Delete); });
  mnDeleteReminder->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_D));
  // Entries kept for later use, not shown.
  mnRemindInHidden = pmMain->addAction(QString(), this, [this] { CustomSnooze(); });
  mnEditMessage = pmMain->addAction(QString(), this, [this] { Request(TMessageCommand::Edit); });
  mnHistory = pmMain->addAction(QString(), this, [this] { Request(TMessageCommand::History); });
  for (QAction *a : {mnRemindInHidden, mnEditMessage, mnHistory})
    a->setVisible(false);
  pmMain->addSeparator();
  mnClose = pmMain->addAction(QString(), this, [this] { CloseMessage(); });
  // The shortcuts work while the window is active, not only in the open menu.
  for (QAction *a : {mnDisableReminder, mnDisableMessage, mnDeleteReminder}) {
    a->setShortcutContext(Qt::WindowShortcut);
    addAction(a);
  }

  pmMore = new QMenu(this);
  // Pointers to the five members let the loop fill them in order; the loop reads five entries of
  // arQuickSnoozeMinutes, one for each label.
  QAction **quick[] = {&mnRemindIn5, &mnRemindIn15, &mnRemindIn30, &mnRemindIn60,
                       &mnRemindIn1440};
  for (int i = 0; i < 5; ++i) {
    const int iMinutes = arQuickSnoozeMinutes[i];
    *quick[i] = pmMore->addAction(QString(), this, [this, iMinutes] { QuickSnooze(iMinutes); });
  }
  pmMore->setDefaultAction(mnRemindIn5);
  pmMore->addSeparator();
  mnCustomize = pmMore->addAction(QString(), this, [this] { CustomSnooze(); });
  pmMore->addSeparator();
  // The main menu is nested as a submenu, so every main entry can also be reached from "...".
  mnMessageMenu = pmMore->addMenu(pmMain);
}

void TformMessage::Translate() {
  // The accessible names copy the tooltips because these buttons show only symbols.
  btClose->setToolTip(Tr(iTextCloseHint, QStringLiteral("Close"), tkHint));
  btClose->setAccessibleName(btClose->toolTip());
  btMenu->setToolTip(Tr(iTextMenuHint, QStringLiteral("Menu"), tkHint));
  btMenu->setAccessibleName(btMenu->toolTip());
  btSnooze->setText(Tr(iTextSnooze, QStringLiteral("Snooze 5 min")));
  btSnooze->setToolTip(Tr(iTextSnoozeHint, QStringLiteral("Remind again in 5 minutes"), tkHint));
  btMore->setToolTip(Tr(iTextMoreHint, QStringLiteral("More options..."), tkHint));
  btMore->setAccessibleName(btMore->toolTip());
  mnEdit->setText(Tr(iTextEdit, QStringLiteral("Edit")));
  mnDisableReminder->setText(Tr(iTextDisableReminder, QStringLiteral("Disable Reminder")));
  mnDisableMessage->setText(Tr(iTextDisableMessage, QStringLiteral("Disable Message")));
  mnDeleteReminder->setText(Tr(iTextDeleteReminder, QStringLiteral("Delete Reminder")));
  mnClose->setText(Tr(iTextClose, QStringLiteral("Close")));
  mnRemindInHidden->setText(Tr(iTextRemindInDialog, QStringLiteral("Remind in...")));
  mnEditMessage->setText(Tr(iTextEditMessage, QStringLiteral("Edit Message")));
  mnHistory->setText(Tr(iTextHistory, QStringLiteral("History")));
  mnRemindIn5->setText(Tr(iTextRemindIn5, QStringLiteral("Remind in 5 minutes")));
  mnRemindIn15->setText(Tr(iTextRemindIn15, QStringLiteral("Remind in 15 minutes")));
  mnRemindIn30->setText(Tr(iTextRemindIn30, QStringLiteral("Remind in 30 minutes")));
  mnRemindIn60->setText(Tr(iTextRemindIn60, QStringLiteral("Remind in 1 hour")));
  mnRemindIn1440->setText(Tr(iTextRemindIn1440, QStringLiteral("Remind in 1 day")));
  mnCustomize->setText(Tr(iTextCustomize, QStringLiteral("Customize...")));
  pmMain->setTitle(Tr(iTextMessageMenu, QStringLiteral("Message Menu")));
}

void TformMessage::LogFailure(const char *sHandler, const QString &sText) const {
  AddToLog(QStringLiteral("TformMessage.") + QLatin1String(sHandler) + QStringLiteral(": ") + sText,
           ltLevel0, ltDontShowMessage);
}

// --- showing -----------------------------------------------------------------------------------

void TformMessage::Init(int A_iParentID, const QString &A_sIniFile,
                        TMessageCallBack A_MessageCallBack) {
  // Preview and caption are reset before Load, which may set the caption again through
  // SetAppearance from the stored title text.
  iParentID = A_iParentID;
  sIniFile = A_sIniFile;
  MessageCallBack = std::move(A_MessageCallBack);
  bPreview = false;
  bShowTime = true;
  sCaption.clear();
  Load();
}

void TformMessage::Init(int A_iParentID, const QString &A_sIniFile,
                        TMessageCallBack A_MessageCallBack, TReminder *A_Reminder) {
  // This overload only adds the Reminder pointer and then runs the shared Init.
  Reminder = A_Reminder;
  Init(A_iParentID, A_sIniFile, std::move(A_MessageCallBack));
}

void TformMessage::Display(const QString &A_sMessage) {
  QV_LOG(ltLevel3, ltDontShowMessage, QStringLiteral("Message.Display: ") + A_sMessage);
  // Clearing bClosing lets a window that was closed earlier be shown and closed again.
  bClosing = false;
  SetCaption(sCaption);
  SetMessage(A_sMessage);
  // An open window is raised and flashed in place; only a hidden one looks for a free spot before
  // it is shown.
  if (isVisible()) {
    raise();
    StartFlash();
  } else {
    StepAwayFromOpenMessages();
    GlobalServices().ShowFormKeepFocus(this);
  }
}

// Message windows that open together (at start, after missed reminders)
// would lie exactly on top of each other: a window opening where another one
// stands steps down and right, like a cascade, within the work area, so that
// every one of them can be seen.
void TformMessage::StepAwayFromOpenMessages() {
  if (bPreview)
    return;
  const QRect area = WorkArea();
  const int iStep = iTitleBarHeight + 8;
  // A point counts as taken when another visible, non-preview message's top-left corner lies
  // closer than one step on both axes.
  const auto taken = [this, iStep](const QPoint &p) {
    for (TformMessage *other : MsgList())
      if (other != this && other->isVisible() && !other->bPreview &&
          std::abs(other->x() - p.x()) < iStep && std::abs(other->y() - p.y()) < iStep)
        return true;
    return false;
  };
  QPoint p = pos();
  int iRound = 0;
  // At most 200 steps, so a screen crowded with messages ends the search instead of looping on.
  for (int i = 0; i < 200 && taken(p); ++i) {
    p += QPoint(iStep, iStep);
    if (p.x() + width() > area.x() + area.width() || p.y() + height() > area.y() + area.height()) {
      // Off the work area: the next column of the cascade from its top.
      ++iRound;
      // The step is 20 + 8 = 28, so round 1 starts at x = area.x + 15 + 84, round 2 at area.x + 15
      // + 168, each at the top gap.
      p = QPoint(area.x() + iCornerGap + iRound * iStep * 3, area.y() + iCornerGap);
      // When even the new column would run past the right edge, the search stops and the last
      // point is used.
      if (p.x() + width() > area.x() + area.width())
        break;
    }
  }
  move(p);
}

void TformMessage::DisplayModal(const QString &A_sMessage) {
  QV_LOG(ltLevel3, ltDontShowMessage, QStringLiteral("Message.Display: ") + A_sMessage);
  bClosing = false;
  SetCaption(sCaption);
  SetMessage(A_sMessage);
  // A second call while the modal loop runs only refreshes the text and flashes; it does not nest
  // another loop.
  if (bModalRunning) {
    StartFlash();
    return;
  }
  // The guard detects the window being destroyed while the loop runs; in that case no member is
  // touched after exec returns.
  QPointer<TformMessage> self(this);
  QEventLoop loop;
  // Either Closed or destruction ends the loop.
  connect(this, &TformMessage::Closed, &loop, &QEventLoop::quit);
  connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
  setWindowModality(Qt::ApplicationModal);
  show();
  raise();
  activateWindow();
  btSnooze->setFocus();
  bModalRunning = true;
  // Blocks here until CloseMessage emits Closed or the window is destroyed.
  loop.exec(QEventLoop::DialogExec);
  if (!self)
    return;
  bModalRunning = false;
  hide();
  setWindowModality(Qt::NonModal);
}

void TformMessage::Preview(const QString &A_sIniFile, const QString &sSection,
                           const QString &A_sMessage) {
  // Preview mode blocks requests and centres the window. If loading the section fails, the message
  // is still shown with the current look.
  bPreview = true;
  try {
    const TMemIniFile ini(A_sIniFile);
    LoadFrom(ini, sSection);
  } catch (const std::exception &e) {
    LogFailure("Preview", QString::fromUtf8(e.what()));
  }
  DisplayModal(A_sMessage);
}

void TformMessage::SetMessage(const QString &text) {
  sMessage = text;
  lbMessage->setText(text);
  // Static, so the pattern is built once. "\r\n" comes first so a CR-LF break becomes one space,
  // not two.
  static const QRegularExpression reBreak(QStringLiteral("\r\n|\r|\n"));
  QString sOneLine = text;
  sOneLine.replace(reBreak, QStringLiteral(" "));
  // Example: "Buy milk\nand bread" becomes the title "Buy milk and bread", which is then cut to 30
  // characters.
  setWindowTitle(sOneLine.left(iCaptionLength));
}

void TformMessage::SetCaption(const QString &text) {
  sCaption = text;
  // The time is taken whenever the caption is set, so each Display shows the current time.
  if (bShowTime)
    lbTitle->setText(text + QLatin1Char(' ') + qv::DateTimeToStr(qv::Now()));
  else
    lbTitle->setText(text);
}

bool TformMessage::IsFlashing() const { return FlashTimer->isActive(); }

void TformMessage::StartFlash() {
  // The member shadows the constant; the :: reads the file's default of 8 steps.
  iFlashSteps = ::iFlashSteps;
  bFlashOn = true;
  ApplyColors();
  FlashTimer->start();
  // The platform alert is asked for over the same 8 × 250 = 2000 ms.
  QApplication::alert(this, iFlashSteps * iFlashInterval);
}

void TformMessage::FlashStep() {
  // Each 250 ms tick toggles the colours. Starting from "on" with 8 steps, the eighth tick stops
  // the timer and leaves the normal colours.
  if (--iFlashSteps <= 0) {
    FlashTimer->stop();
    bFlashOn = false;
  } else {
    bFlashOn = !bFlashOn;
  }
  ApplyColors();
}

// --- appearance --------------------------------------------------------------------------------

QString TformMessage::SectionName() const {
  // Example: parent 12 gives the section "msg_12".
  return QStringLiteral("msg_") + QString::number(iParentID);
}

void TformMessage::SetAppearance(const TMessageAppearance &A_Look) {
  // The title text, the time flag and the picture path are taken from the look; the display then
  // follows these members.
  Look = A_Look;
  bShowTime = Look.bShowTime;
  sCaption = Look.sTitleText;
  sImagePath = Look.sImagePath;

  lbTitle->setFont(Look.TitleFont.ToQFont());
  lbTitle->setAlignment(Look.TitleFont.HorizontalAlignment() | Qt::AlignVCenter);
  lbMessage->setFont(Look.TextFont.ToQFont());
  lbMessage->setAlignment(Look.TextFont.HorizontalAlignment() | Qt::AlignTop);
  // The snooze button takes the title font's name and size.
  QFont snooze = btSnooze->font();
  snooze.setFamily(Look.TitleFont.sName);
  snooze.setPointSize(Look.TitleFont.iSize);
  btSnooze->setFont(snooze);

  ApplyColors();
  LoadPicture();
  SetCaption(sCaption);

  // Activating the layout first makes minimumSizeHint current, so a stored size smaller than the
  // controls need is enlarged to fit.
  layout()->activate();
  resize(QSize(Look.iWidth, Look.iHeight).expandedTo(minimumSizeHint()));
}

void TformMessage::ApplyColors() {
  // Returns early when called before CreateControls has made the widgets.
  if (!pnTitle)
    return;
  const QPalette pal = QApplication::palette();
  // Colour values are resolved against the application palette, which changeEvent re-applies when
  // the palette changes.
  auto color = [&pal](TColorValue c) { return ColorToQColor(c, pal); };
  QColor bar = color(Look.iTitleBarColor);
  QColor barText = color(Look.TitleFont.iColor);
  // While flashing, bar and text colours swap on every other step.
  if (bFlashOn)
    std::swap(bar, barText);
  SetBackground(pnTitle, bar);
  SetTextColor(lbTitle, barText);
  SetBackground(pnMain, color(Look.iBorderColor));
  SetBackground(pnText, color(Look.iBackgroundColor));
  SetTextColor(lbMessage, color(Look.TextFont.iColor));
  btMenu->setStyleSheet(
      ButtonStyle(color(Look.iMenuButtonColor), color(Look.iMenuButtonFontColor), true));
  btClose->setStyleSheet(
      ButtonStyle(color(Look.iCloseButtonColor), color(Look.iCloseButtonFontColor), true));
  btSnooze->setStyleSheet(
      ButtonStyle(color(Look.iSnoozeButtonColor), color(Look.iSnoozeButtonFontColor), false));
  btMore->setStyleSheet(
      ButtonStyle(color(Look.iMoreButtonColor), color(Look.iMoreButtonFontColor), false));
}

void TformMessage::LoadPicture() {
  const qreal dpr = devicePixelRatioF();
  // An empty path uses the built-in picture. A set path is reloaded only when it differs from the
  // one last loaded or no picture exists, so repeated SetAppearance calls do not reread the file.
  if (sImagePath.isEmpty()) {
    pmPicture = BuiltInMessagePicture(iPictureSize, dpr);
    sLoadedImage.clear();
  } else if (sImagePath != sLoadedImage || pmPicture.isNull()) {
    QPixmap pm;
    if (pm.load(sImagePath)) {
      const int iPixels = qRound(iPictureSize * dpr);
      // Only larger pictures are scaled down, to 32 px times the device ratio. Example: at ratio 2
      // a 100×50 image becomes 64×32, while a 40×40 one keeps its size.
      if (pm.width() > iPixels || pm.height() > iPixels)
        pm = pm.scaled(iPixels, iPixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
      pm.setDevicePixelRatio(dpr);
      pmPicture = pm;
      sLoadedImage = sImagePath;
    } else {
      // The picture shown before stays.
      LogFailure("LoadPicture", QStringLiteral("cannot load the picture ") + sImagePath);
      if (pmPicture.isNull())
        pmPicture = BuiltInMessagePicture(iPictureSize, dpr);
    }
  }
  imgMessage->setPixmap(pmPicture);
}

void TformMessage::LoadFrom(const TCustomIniFile &Ini, const QString &sSection) {
  TMessageAppearance a;
  // Keys missing from the section take their values from the default look.
  a.Load(Ini, sSection, TMessageAppearance::Default());
  SetAppearance(a);
  // Either coordinate equal to iNoPosition means the section holds no position.
  const bool bNoPosition =
      a.iLeft == TMessageAppearance::iNoPosition || a.iTop == TMessageAppearance::iNoPosition;
  if (bNoPosition && isVisible() && !bPreview) {
    // A section without a position (a scheme) does not move an open window.
    Look.iLeft = x();
    Look.iTop = y();
  } else if (bPreview || bNoPosition || !OnAnyWorkArea(QRect(QPoint(a.iLeft, a.iTop), size()))) {
    SetPositionDefault();
  } else {
    move(a.iLeft, a.iTop);
  }
}

void TformMessage::Load() {
  // A failure to read the file is logged, and the window keeps its current look.
  try {
    const TMemIniFile ini(sIniFile);
    LoadFrom(ini, SectionName());
  } catch (const std::exception &e) {
    LogFailure("Load", QString::fromUtf8(e.what()));
  }
}

void TformMessage::Save(const QString &A_sIniFile, int A_iParentID) {
  try {
    // The given file and parent ID are kept, so later SavePosition and Erase use them as well.
    sIniFile = A_sIniFile;
    iParentID = A_iParentID;
    Look.bShowTime = bShowTime;
    Look.sTitleText = sCaption;
    Look.sImagePath = sImagePath;
    // A hidden window writes the last place recorded in Look rather than its current coordinates.
    if (isVisible()) {
      Look.iLeft = x();
      Look.iTop = y();
    }
    TMemIniFile ini(sIniFile);
    Look.Save(ini, SectionName(), true);
    ini.UpdateFile();
  } catch (const std::exception &e) {
    LogFailure("Save", QString::fromUtf8(e.what()));
  }
}

void TformMessage::Save(int A_iParentID) { Save(sIniFile, A_iParentID); }

// Writes the same look as Save, but to the program's temporary file and without reading the
// window's current coordinates.
void TformMessage::SaveToTmp() {
  if (!formGlobal)
    return;
  try {
    Look.bShowTime = bShowTime;
    Look.sTitleText = sCaption;
    Look.sImagePath = sImagePath;
    TMemIniFile ini(formGlobal->GetTmpFilePath());
    Look.Save(ini, SectionName(), true);
    ini.UpdateFile();
  } catch (const std::exception &e) {
    LogFailure("SaveToTmp", QString::fromUtf8(e.what()));
  }
}

void TformMessage::LoadFromTmp() {
  if (!formGlobal)
    return;
  try {
    const TMemIniFile ini(formGlobal->GetTmpFilePath());
    LoadFrom(ini, SectionName());
  } catch (const std::exception &e) {
    LogFailure("LoadFromTmp", QString::fromUtf8(e.what()));
  }
}

void TformMessage::DeleteFromTmp() {
  if (!formGlobal)
    return;
  try {
    TMemIniFile ini(formGlobal->GetTmpFilePath());
    // The file is rewritten only when a section was actually removed.
    if (ini.EraseSection(SectionName()))
      ini.UpdateFile();
  } catch (const std::exception &e) {
    LogFailure("DeleteFromTmp", QString::fromUtf8(e.what()));
  }
}

void TformMessage::SavePosition() {
  // A window that has no ini file writes nothing.
  if (sIniFile.isEmpty())
    return;
  try {
    Look.iLeft = x();
    Look.iTop = y();
    TMemIniFile ini(sIniFile);
    // Only Left and Top are written; the rest of the section stays as it was.
    ini.WriteInteger(SectionName(), QStringLiteral("Left"), Look.iLeft);
    ini.WriteInteger(SectionName(), QStringLiteral("Top"), Look.iTop);
    ini.UpdateFile();
  } catch (const std::exception &e) {
    LogFailure("SavePosition", QString::fromUtf8(e.what()));
  }
}

void TformMessage::Erase() {
  if (sIniFile.isEmpty())
    return;
  try {
    TMemIniFile ini(sIniFile);
    if (ini.EraseSection(SectionName()))
      ini.UpdateFile();
  } catch (const std::exception &e) {
    LogFailure("Erase", QString::fromUtf8(e.what()));
  }
}

QRect TformMessage::WorkArea() const { return WorkAreaFor(frameGeometry()); }

void TformMessage::SetPositionDefault() {
  // Type 1 is used when no options exist, and a preview always centres with type 0.
  int iType = 1;
  if (formGlobal && formGlobal->OptionsData)
    iType = formGlobal->OptionsData->iMsgPositionType;
  if (bPreview)
    iType = 0;
  move(MessagePositionOnWorkArea(WorkArea(), size(), iType));
}

// --- requests --------------------------------------------------------------------------------

void TformMessage::Request(TMessageCommand Command, double rData) {
  // Requests are dropped in preview mode and when no callback is set.
  if (bPreview || !MessageCallBack)
    return;
  try {
    // A copy: the reminder may let the window go (and clear the callback)
    // while it handles the request.
    const TMessageCallBack callback = MessageCallBack;
    callback(Command, rData);
  } catch (const std::exception &e) {
    LogFailure("Request", QString::fromUtf8(e.what()));
  }
}

void TformMessage::RequestAndClose(TMessageCommand Command, double rData) {
  if (bPreview)
    return;
  // The callback may destroy the window; after that no member is used.
  QPointer<TformMessage> self(this);
  Request(Command, rData);
  if (!self)
    return;
  // A reminder deleted on this request has taken its window's section with
  // it: the window's place is not written back.
  if (Command == TMessageCommand::Delete && !sIniFile.isEmpty() &&
      !TMemIniFile(sIniFile).SectionExists(QString::number(iParentID)))
    bErased = true;
  // Runs after every request that leaves the window alive: it saves the place unless the window
  // was erased, hides it and reports the close.
  CloseMessage();
}

void TformMessage::QuickSnooze(int iMinutes) {
  // From the current time with its milliseconds: the tick within half a
  // second of the instant fires.
  RequestAndClose(TMessageCommand::RemindIn, qv::Now() + iMinutes / 1440.0);
}

void TformMessage::CustomSnooze() {
  if (bPreview)
    return;
  try {
    QPointer<TformMessage> self(this);
    // When ExecRemindIn is set, it runs the dialog instead of DialogDisplay.
    TformRemindIn dlg(this);
    const int iResult =
        ExecRemindIn ? ExecRemindIn(dlg) : GlobalServices().DialogDisplay(&dlg);
    // A cancelled dialog or a destroyed window ends here without any request.
    if (!self || iResult != QDialog::Accepted)
      return;
    RequestAndClose(TMessageCommand::RemindIn, dlg.RemindInToDateTime());
  } catch (const std::exception &e) {
    LogFailure("CustomSnooze", QString::fromUtf8(e.what()));
  }
}

void TformMessage::CloseMessage() {
  // A preview only hides and ends the modal loop: nothing is saved and no requests are sent.
  if (bPreview) {
    hide();
    Q_EMIT Closed();
    return;
  }
  // bClosing makes repeated closes (X, Escape, the window manager) run only once until Display
  // clears it again.
  if (bClosing)
    return;
  bClosing = true;
  // A window whose reminder was deleted does not write its place back.
  if (!bErased)
    SavePosition();
  hide();
  FlashTimer->stop();
  bFlashOn = false;
  QPointer<TformMessage> self(this);
  // Handlers of Closed may free the window; the guard and bReleased stop any further work.
  Q_EMIT Closed();
  if (!self || bReleased)
    return;
  if (!MessageCallBack) {
    // No reminder frees this window: the main window does.
    Release();
    return;
  }
  // The callback hears StopSound and then Closed; Closed is skipped when StopSound released or
  // destroyed the window.
  Request(TMessageCommand::StopSound);
  if (self && !bReleased)
    Request(TMessageCommand::Closed);
}

void TformMessage::Release() {
  // Only the first call clears the callback, stops the timer and hides the window; later calls
  // return here.
  if (bReleased)
    return;
  bReleased = true;
  // Clearing the callback first means a later Request cannot reach the reminder.
  MessageCallBack = nullptr;
  FlashTimer->stop();
  hide();
  QWidget *form = this;
  // The main window frees the form on cmFormFree. If the message cannot be posted, Qt deletes the
  // form on a later pass of the event loop.
  if (!PostMainMessage(cmFormFree, reinterpret_cast<qintptr>(form), 0))
    deleteLater();
}

// --- events ------------------------------------------------------------------------------------

bool TformMessage::eventFilter(QObject *watched, QEvent *event) {
  // Events for any other object pass to the base class unchanged.
  if (watched != pnTitle && watched != lbTitle && watched != pnMain)
    return TCommonForm::eventFilter(watched, event);
  switch (event->type()) {
  case QEvent::MouseButtonPress: {
    auto *e = static_cast<QMouseEvent *>(event);
    if (e->button() == Qt::LeftButton) {
      // The cursor's offset inside the window is kept. Example: a press at global (510, 305) on a
      // window at (500, 300) stores (10, 5).
      const QPoint anchor = e->globalPosition().toPoint() - pos();
      iPrevX = anchor.x();
      iPrevY = anchor.y();
    }
    break;
  }
  case QEvent::MouseMove: {
    auto *e = static_cast<QMouseEvent *>(event);
    // -1 means no drag. Each move places the window so the cursor keeps its offset, then snaps it
    // to the edges of the work area under the new place.
    if (iPrevX != -1 && (e->buttons() & Qt::LeftButton)) {
      const QRect rect(e->globalPosition().toPoint() - QPoint(iPrevX, iPrevY), size());
      move(SnapToWorkArea(rect, WorkAreaFor(rect)));
    }
    break;
  }
  case QEvent::MouseButtonRelease:
    // Releasing the button ends the drag until the next left press sets an offset.
    iPrevX = -1;
    iPrevY = -1;
    break;
  default:
    break;
  }
  return TCommonForm::eventFilter(watched, event);
}

void TformMessage::keyPressEvent(QKeyEvent *event) {
  switch (event->key()) {
  case Qt::Key_Escape:
    CloseMessage();
    return;
  case Qt::Key_Return:
  case Qt::Key_Enter:
    // Only a plain or keypad Enter is handled here; with Ctrl, Shift or Alt the key goes to the
    // base class.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
      // Enter presses the focused button; elsewhere it snoozes.
      if (auto *button = qobject_cast<QPushButton *>(focusWidget()))
        button->click();
      else
        btSnooze->click();
      return;
    }
    break;
  default:
    break;
  }
  TCommonForm::keyPressEvent(event);
}

void TformMessage::closeEvent(QCloseEvent *event) {
  // Closed from outside (the window manager): the same as "X".
  if (isVisible())
    CloseMessage();
  // The event is accepted even for a hidden window; freeing happens only through CloseMessage and
  // Release.
  event->accept();
}

void TformMessage::changeEvent(QEvent *event) {
  // System colours follow the desktop's palette.
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
    ApplyColors();
  TCommonForm::changeEvent(event);
}

void TformMessage::moveEvent(QMoveEvent *event) {
  // While the window is shown outside preview, its place is tracked in Look, so Save and SaveToTmp
  // write the latest one.
  if (isVisible() && !bPreview) {
    Look.iLeft = x();
    Look.iTop = y();
  }
  TCommonForm::moveEvent(event);
}

// --- for the reminder host -----------------------------------------------------------------------

TformMessage *CreateMessageForm(TReminder *Reminder) {
  // Created without a parent and without Init; the caller still has to give the ini file and the
  // callback.
  auto *form = new TformMessage;
  form->Reminder = Reminder;
  return form;
}

void FreeMessageForm(TReminderMessageWindow *Window) {
  if (!Window)
    return;
  // Message forms are released through the main window; any other window type is deleted at once.
  if (auto *form = dynamic_cast<TformMessage *>(Window))
    form->Release();
  else
    delete Window;
}

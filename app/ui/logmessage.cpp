/*
 * Keeps a single message window, created on first use, plus a modal history dialog. ShowLogMessage
 * hands each message to ShowMessage. ShowMessage stamps the time, puts the message in front of the
 * history and matches the window's modality to any open modal window. It also asks the services to
 * keep stay-on-top windows below it. hideEvent and the destructor give that request back, so each
 * cancel is matched by one apply.
 */
#include "app/ui/logmessage.h"

#include <QApplication>

#include "app/translator.h"
#include "app/ui/services.h"
#include "core/datetime.h"
#include "core/log.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

namespace {

// Messages may break lines Windows-style, old Mac-style or Unix-style.
QString NormaliseLineBreaks(QString s) {
  // "\r\n" must be replaced before the lone "\r", or one Windows break would become two line
  // breaks.
  s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  s.replace(u'\r', u'\n');
  return s;
}

// Created by ShowLogMessage and deleted only by FreeLogMessageWindow.
TformLogMessage *gLogMessage = nullptr;

} // namespace

TformLogMessage::TformLogMessage() : QWidget(nullptr, Qt::Window) {
  setObjectName(QStringLiteral("formLogMessage"));
  setWindowTitle(QGuiApplication::applicationDisplayName());

  lbTime = new QLabel(this);
  lbTime->setObjectName(QStringLiteral("lbTime"));
  mmMessage = new QPlainTextEdit(this);
  mmMessage->setObjectName(QStringLiteral("mmMessage"));
  mmMessage->setReadOnly(true);
  mmMessage->setFocusPolicy(Qt::ClickFocus);
  lbShowHistory = new QLabel(QStringLiteral("<a href=\"history\">Show history</a>"), this);
  lbShowHistory->setObjectName(QStringLiteral("lbShowHistory"));
  lbShowHistory->setTextFormat(Qt::RichText);
  lbShowHistory->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  connect(lbShowHistory, &QLabel::linkActivated, this, [this] { ShowHistory(); });
  btHelp = new QPushButton(QStringLiteral("Help"), this);
  btHelp->setObjectName(QStringLiteral("btHelp"));
  btHelp->setEnabled(false);
  btHelp->setToolTip(QStringLiteral("Help is not available yet"));
  btOK = new QPushButton(QStringLiteral("OK"), this);
  btOK->setObjectName(QStringLiteral("btOK"));
  connect(btOK, &QPushButton::clicked, this, &QWidget::close);

  auto *buttons = new QHBoxLayout;
  buttons->addWidget(lbShowHistory);
  buttons->addStretch(1);
  buttons->addWidget(btHelp);
  buttons->addWidget(btOK);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(lbTime);
  layout->addWidget(mmMessage, 1);
  layout->addLayout(buttons);

  setTabOrder(btOK, btHelp);
  btOK->setFocus();

  setFixedSize(440, 240);
  move(20, 10);
  // The constructor does not translate. Texts come from Translate, which ShowMessage calls and the
  // translator calls once the language is loaded.
  GlobalTranslator().RegisterForm(this);
}

TformLogMessage::~TformLogMessage() {
  GlobalTranslator().UnregisterForm(this);
  // A window deleted while its request is still in force gives it back here, so each cancel is
  // matched by one apply.
  if (bStayOnTopCancelled)
    GlobalServices().AppApplyStayOnTop();
}

void TformLogMessage::Translate() {
  if (!GlobalTranslator().bInited)
    return; // English until the language is loaded
  lbShowHistory->setText(QStringLiteral("<a href=\"history\">") +
                         Tr(4860, QStringLiteral("Show history")).toHtmlEscaped() +
                         QStringLiteral("</a>"));
  btHelp->setText(Tr(309, QStringLiteral("Help")));
  btHelp->setToolTip(Tr(4862, QStringLiteral("Help is not available yet")));
  btOK->setText(Tr(14, QStringLiteral("OK")));
}

// The flag is set first, so hideEvent and the destructor know there is a request to give back.
void TformLogMessage::HoldDesktopWindowsBelow() {
  bStayOnTopCancelled = true;
  GlobalServices().AppCancelStayOnTop();
}

void TformLogMessage::hideEvent(QHideEvent *e) {
  QWidget::hideEvent(e);
  // Hidden only to change its modality, it is shown again at once.
  if (bStayOnTopCancelled && !bChangingModality) {
    // The flag is cleared before applying, so a second hide does not apply a second time.
    bStayOnTopCancelled = false;
    GlobalServices().AppApplyStayOnTop();
  }
}

void TformLogMessage::keyPressEvent(QKeyEvent *e) {
  // Enter is OK, Esc closes (keys the focused control leaves alone end here).
  if (e->modifiers() == Qt::NoModifier || e->modifiers() == Qt::KeypadModifier) {
    // Return, keypad Enter (which carries KeypadModifier) and Esc all close the window. With Ctrl,
    // Alt or Shift held, the key goes on to QWidget.
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      close();
      return;
    default:
      break;
    }
  }
  QWidget::keyPressEvent(e);
}

void TformLogMessage::ShowMessage(const QString &sMessage) {
  // A window created after the language was loaded gets its translated texts only through this
  // call.
  Translate();
  const QString sTime = qv::DateTimeToStr(qv::Now());
  const QString sText = NormaliseLineBreaks(sMessage);
  lbTime->setText(sTime);
  mmMessage->setPlainText(sText);
  // Newest first: after messages A and then B, the history reads "t2:\nB\n\nt1:\nA\n\n", each
  // entry closed by a blank line.
  sHistory = sTime + QStringLiteral(":\n") + sText + QStringLiteral("\n\n") + sHistory;
  // A modal window (an editor, a dialog) blocks every other window: the
  // message then comes above it as a modal window itself, so that it can be
  // read and closed.
  QWidget *modal = QApplication::activeModalWidget();
  const bool bAboveModal = modal && modal != this;
  // Guards the hide() calls below, so hideEvent does not give back the stay-on-top request during
  // them.
  bChangingModality = true;
  // Qt applies a new modality to a visible window only after hide and show, hence each hide()
  // here; show() below brings the window back. It is modal only while another modal window is
  // open.
  if (bAboveModal && windowModality() != Qt::ApplicationModal) {
    hide();
    setWindowModality(Qt::ApplicationModal);
  } else if (!modal && windowModality() != Qt::NonModal) {
    hide();
    setWindowModality(Qt::NonModal);
  }
  bChangingModality = false;
  // The stay-on-top desktop windows must not cover the message.
  if (!bStayOnTopCancelled)
    HoldDesktopWindowsBelow();
  show();
  raise();
  btOK->setFocus();
}

void TformLogMessage::ShowHistory() {
  // The dialog is built on the stack from the current history, and exec blocks until it is closed.
  TformLogMessageHistory history(sHistory, this);
  history.exec();
}

TformLogMessageHistory::TformLogMessageHistory(const QString &sHistory, QWidget *parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("formLogMessageHistory"));
  setWindowTitle(GlobalTranslator().bInited ? Tr(4861, QStringLiteral("Messages history"))
                                             : QStringLiteral("Messages history"));
  setModal(true);

  lbHistory = new QListWidget(this);
  lbHistory->setObjectName(QStringLiteral("lbHistory"));
  // Each line becomes one row, blank separators included: "t2:\nB\n\nt1:\nA\n\n" gives the rows
  // "t2:", "B", "", "t1:", "A".
  QStringList lines = sHistory.split(u'\n');
  // The history ends with the blank lines that separate its entries.
  while (!lines.isEmpty() && lines.last().isEmpty())
    lines.removeLast();
  lbHistory->addItems(lines);
  btClose = new QPushButton(
      GlobalTranslator().bInited ? Tr(131, QStringLiteral("Close")) : QStringLiteral("Close"), this);
  btClose->setObjectName(QStringLiteral("btClose"));
  btClose->setDefault(true);
  connect(btClose, &QPushButton::clicked, this, &QDialog::accept);

  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btClose);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(lbHistory, 1);
  layout->addLayout(buttons);
  resize(460, 320);
}

void ShowLogMessage(const QString &sMessage) {
  try {
    if (!gLogMessage)
      gLogMessage = new TformLogMessage;
    gLogMessage->ShowMessage(sMessage);
  } catch (const std::exception &e) {
    // ltDontShowMessage sends the failure, together with the message being shown, to the log only.
    AddToLog(QStringLiteral("TformGlobal.LogMessageCallBack: ") + QString::fromUtf8(e.what()) +
                 QStringLiteral("\nMessage: ") + sMessage,
             ltLevel0, ltDontShowMessage);
  }
}

TformLogMessage *LogMessageWindow() { return gLogMessage; }

// Deleting runs the destructor, which gives back a pending stay-on-top request. A later
// ShowLogMessage builds a new window.
void FreeLogMessageWindow() {
  delete gLogMessage;
  gLogMessage = nullptr;
}

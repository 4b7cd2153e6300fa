#include "app/ui/mainwindow.h"

#include "app/ui/appicon.h"
#include "app/ui/commandmessages.h"
#include "app/ui/logmessage.h"
#include "platform/instancelock.h"

#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <exception>

namespace {
TformMain *gMain = nullptr;

void LogHandlerError(const char *handler, const std::exception &e) {
  AddToLog(QStringLiteral("TFormMain.") + QLatin1String(handler) + QStringLiteral(": ") +
               QString::fromUtf8(e.what()),
           ltLevel0, ltDontShowMessage);
}
} // namespace

TformMain::TformMain() {
  gMain = this;
  setWindowTitle(MainTitle());
  setAttribute(Qt::WA_DontShowOnScreen, true);
  TimerTrayIconDelay = new QTimer(this);
  TimerTrayIconDelay->setSingleShot(true);
  TimerTrayIconDelay->setInterval(500);
  connect(TimerTrayIconDelay, &QTimer::timeout, this, [this] { ShowHideTrayIcon(); });

  SetCommandHandler(cmAppRestore, [this](qintptr w, qintptr l) { return GetMessageAppRestore(w, l); });
  SetCommandHandler(cmFormFree, [this](qintptr w, qintptr l) { return GetMessageFormFree(w, l); });
}

TformMain::~TformMain() {
  DeInit();
  if (gMain == this)
    gMain = nullptr;
}

TformMain *TformMain::Instance() { return gMain; }

void TformMain::SetCommandHandler(int iMessage, TCommandHandler handler) {
  handlers[iMessage] = std::move(handler);
}

void TformMain::Init(const QStringList &Arguments, const TFolderSources &Folders) {
  bFirstLoad = true;
  bAppVisible = true;
  PopupMenu = new QMenu(this);
  mnClose = PopupMenu->addAction(QStringLiteral("Close"));
  mnClose->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
  connect(mnClose, &QAction::triggered, this, &TformMain::CloseApp);

  formGlobal->fShowMessage = ShowLogMessage;
  formGlobal->Init(Arguments, Folders);
  marks = std::make_unique<TInstanceMarks>();
  marks->CreateMutexes(QStringLiteral("Quorvant"));

  RxTrayIcon = new QSystemTrayIcon(AppIcon(), this);
  RxTrayIcon->setToolTip(QStringLiteral("Quorvant"));
  RxTrayIcon->setContextMenu(PopupMenu);
  ShowHideTrayIcon();
}

void TformMain::DeInit() {
  if (bDeInitDone || !formGlobal)
    return;
  bDeInitDone = true;
  formGlobal->bClosing = true;
  if (RxTrayIcon)
    RxTrayIcon->hide();
  FreeLogMessageWindow();
  formGlobal->DeInit();
  marks.reset();
}

void TformMain::CloseApp() {
  close();
  QApplication::quit();
}

bool TformMain::event(QEvent *e) {
  if (e->type() == TCommandEvent::EventType()) {
    const auto *c = static_cast<TCommandEvent *>(e);
    HandleMessage(c->iMessage, c->wParam, c->lParam);
    return true;
  }
  return QWidget::event(e);
}

qintptr TformMain::HandleMessage(int iMessage, qintptr wParam, qintptr lParam) {
  const auto it = handlers.find(iMessage);
  if (it == handlers.end())
    return 0;
  try {
    return it->second(wParam, lParam);
  } catch (const std::exception &e) {
    LogHandlerError("HandleMessage", e);
    return 0;
  }
}

qintptr TformMain::GetMessageAppRestore(qintptr, qintptr) {
  try {
    AddToLog(QStringLiteral("GetMessageAppRestore: restore requested"), ltLevel2, ltDontShowMessage);
    if (RxTrayIcon)
      RxTrayIcon->hide();
    TimerTrayIconDelay->start();
    bAppVisible = true;
    // Bring every visible window of the program to the front in turn.
    for (QWidget *w : QApplication::topLevelWidgets()) {
      if (w != this && w->isVisible()) {
        w->raise();
        w->activateWindow();
      }
    }
    return 1;
  } catch (const std::exception &e) {
    LogHandlerError("GetMessageAppRestore", e);
    return 0;
  }
}

qintptr TformMain::GetMessageFormFree(qintptr wParam, qintptr) {
  if (wParam == 0)
    return 0;
  try {
    // Only a window that still exists among the program's top-level windows is
    // destroyed; a stale reference does nothing.
    auto *form = reinterpret_cast<QWidget *>(wParam);
    const QWidgetList all = QApplication::topLevelWidgets();
    if (all.contains(form))
      delete form;
    return 1;
  } catch (const std::exception &e) {
    LogHandlerError("GetMessageFormFree", e);
    return 0;
  }
}

void TformMain::ShowHideTrayIcon() {
  if (!RxTrayIcon || (formGlobal && formGlobal->bClosing))
    return;
  // The conditions that hide the icon (tray clock, visible floating windows)
  // come with the options; until then it is always shown.
  const bool show = true;
  if (show != RxTrayIcon->isVisible()) {
    AddToLog(QStringLiteral("ShowHideTrayIcon: ") + (show ? QStringLiteral("True") : QStringLiteral("False")),
             ltLevel3, ltDontShowMessage);
    RxTrayIcon->setVisible(show);
  }
}

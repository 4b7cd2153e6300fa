#pragma once
// The hidden main window: carries the tray icon and its menu, and is the
// mailbox of the whole program for command messages.

#include "app/global.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>

class QMenu;
class QSystemTrayIcon;
class QTimer;
class QAction;
class TInstanceMarks;

class TformMain : public QWidget {
  Q_OBJECT
public:
  using TCommandHandler = std::function<qintptr(qintptr wParam, qintptr lParam)>;

  TformMain();
  ~TformMain() override;

  static TformMain *Instance();
  // The title other windows find this window by.
  static QString MainTitle() { return QStringLiteral("Quorvant3Main"); }

  // Start: the services object's start, then tray icon and menu.
  void Init(const QStringList &Arguments, const TFolderSources &Folders);
  // End: hotkeys off, lists de-initialised, services object ended.
  void DeInit();

  // Carries out one command message now; the answer of its handler (0 when no
  // handler is registered for the number).
  qintptr HandleMessage(int iMessage, qintptr wParam, qintptr lParam);
  // Lets a list window or service take a message number.
  void SetCommandHandler(int iMessage, TCommandHandler handler);

  // Menu entry "Close".
  void CloseApp();

  bool bFirstLoad = false;
  bool bAppVisible = true;
  QSystemTrayIcon *RxTrayIcon = nullptr;
  QMenu *PopupMenu = nullptr;
  QAction *mnClose = nullptr;

protected:
  bool event(QEvent *e) override;

private:
  qintptr GetMessageAppRestore(qintptr wParam, qintptr lParam);
  qintptr GetMessageFormFree(qintptr wParam, qintptr lParam);
  void ShowHideTrayIcon();

  std::map<int, TCommandHandler> handlers;
  QTimer *TimerTrayIconDelay = nullptr;
  std::unique_ptr<TInstanceMarks> marks;
  bool bDeInitDone = false;
};

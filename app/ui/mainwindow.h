#pragma once
// The hidden main window: carries the tray icon and its menu, owns the global
// hotkeys, reacts to the session, log-on and display notifications, and is the
// mailbox of the whole program for command messages.

#include "app/global.h"
#include "app/ui/commonform.h"

#include <QPointer>
#include <QSystemTrayIcon>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class QAction;
class QActionGroup;
class QMenu;
class QTimer;
class TInstanceMarks;
class THotKeys;
class TSessionEvents;
enum class TSessionCode : int;

// What the main window calls in windows and services that live elsewhere. An
// empty entry means that piece is not part of the program (yet): the menu
// entries that need it are disabled, and messages and hotkeys that need it do
// nothing.
struct TMainWindowHooks {
  // The options window, modal on a page; true when it was confirmed.
  std::function<bool(QWidget *parent, int iPage)> ShowOptionsDialog;
  // Applies the options to the rest of the program (floating and message
  // windows, auction basket, automatic synchronisation).
  std::function<void()> ApplyOptionsToApp;
  std::function<void()> InitMainControlCenter;
  std::function<void()> DeInitMainControlCenter;
  std::function<void()> ShowQuickTask;
  std::function<void()> SynchronizeTime;
  std::function<void()> CheckForNewVersion;
  std::function<void()> PrepareBugReport;
  std::function<void()> SendBugReport;
  std::function<void()> BackupSettings;
  std::function<void()> RestoreSettings;
  std::function<void()> ShowAbout;
  std::function<void(int iContextID)> ShowHelp;
  std::function<void()> ShowQuickstart;
  std::function<void(const QString &sLink)> OpenLink;
  // Re-reads the monitor table.
  std::function<void()> InitMonitor;
  // Recomputes the taskbar clock's sizes after a display change.
  std::function<void()> TrayClockDisplayChanged;
  // Whether the taskbar clock replacement is active.
  std::function<bool()> TrayClockActive;
  // Runs the script of script hotkey i.
  std::function<void(int iIndex)> RunScriptHotKey;
  // Reads a pending browser hand-off file.
  std::function<void()> ReadHandOffFile;
  // The desktop asks whether the session may end (closing must not be held up).
  std::function<void()> QueryEndSession;
  // The user logged on or unlocked: the objects counted from the log-on look
  // at their schedule again.
  std::function<void()> LoggedOn;
};

class TformMain : public TCommonForm {
  Q_OBJECT
public:
  using TCommandHandler = std::function<qintptr(qintptr wParam, qintptr lParam)>;

  TformMain();
  ~TformMain() override;

  static TformMain *Instance();
  // The title other windows find this window by.
  static QString MainTitle() { return QStringLiteral("Quorvant3Main"); }

  // Start: the services object's start, options, tray icon, language menu,
  // hotkeys, the Main Window, and the system notifications.
  void Init(const QStringList &Arguments, const TFolderSources &Folders);
  // End: hotkeys off, Main Window de-initialised, services object ended.
  void DeInit();

  // Carries out one command message now; the answer of its handler (0 when no
  // handler is registered for the number).
  qintptr HandleMessage(int iMessage, qintptr wParam, qintptr lParam);
  // Lets a list window or service take a message number.
  void SetCommandHandler(int iMessage, TCommandHandler handler);
  bool HasCommandHandler(int iMessage) const;

  // Menu entry "Close".
  void CloseApp();
  // "Close" was chosen (or the session ends); the main loop must not start or go on.
  bool bCloseRequested = false;
  void Translate() override;

  // --- options and visibility ---
  // Applies the options to this window: menu variant, tray icon, Main Window.
  void ApplyOptions();
  // Shows or hides every floating window, then re-evaluates the tray icon.
  void RestoreApp(bool bRestore);
  void ShowHideFloatingForms(bool bShow);
  // Shows the tray icon unless the taskbar clock or visible floating windows
  // stand in for it (as the options ask).
  void ShowHideTrayIcon();
  // Tray icon click (single or double): 0 nothing, 1 Main Window, 2 Hide/Restore.
  void TrayIconAction(int iAction);
  void TrayIconActivated(QSystemTrayIcon::ActivationReason Reason);
  // The Main Window on a display mode (-1 keeps the current page).
  void ShowMainControlCenter(int iMode);
  // Options window on a page (the low 7 bits count).
  void ShowOptions(int iPage);

  // --- language ---
  void LoadLangMenu();
  void SwitchLanguage(const QString &sFileName);

  // --- hotkeys: IDs 0..9 the fixed functions, 100 + i the script hotkeys ---
  void SetGlobalHotKey(int iID, int iHotKey);
  void SetHotKeys();
  void ClearHotKeys();
  void WMHotkey(int iID);
  // The shortcut values of the script hotkeys, in list order.
  QList<int> ScriptHotKeys() const;

  // --- system notifications ---
  // The session ends (bEnding) or the announced end was cancelled.
  void WMEndSession(bool bEnding);
  // Session codes: 1 console connect, 2 disconnect, 7 lock, 8 unlock.
  void WMSessionChange(TSessionCode Code, const QString &sSession);
  void WMDisplayChange();
  void WMSettingChange();

  TMainWindowHooks Hooks;
  // The hotkey backend, handed over by the composition root (none: no hotkeys).
  std::unique_ptr<THotKeys> HotKeys;
  // The session's notifications, handed over by the composition root (none:
  // the session is not watched). Stopped last of all at DeInit.
  std::unique_ptr<TSessionEvents> SessionEvents;
  // Whether Init subscribes to the session, log-on and screen notifications
  // (tests switch it off and call the handlers themselves).
  bool bWatchSystem = true;

  bool bFirstLoad = false;
  bool bAppVisible = true;
  QSystemTrayIcon *RxTrayIcon = nullptr;
  QMenu *PopupMenu = nullptr;
  QTimer *TimerTrayIconDelay = nullptr;

  // The tray menu.
  QAction *mnHideRestore = nullptr;
  QAction *mnMainWindow = nullptr;
  QAction *mnMyReminders = nullptr;
  QAction *mnMyCountdowns = nullptr;
  QAction *mnMyClocks = nullptr;
  QAction *mnMyStopwatches = nullptr;
  QAction *mnMyTimers = nullptr;
  QAction *mnMyStickers = nullptr;
  QMenu *mnQuickAdd = nullptr;
  QAction *mnAddReminder = nullptr;
  QAction *mnAddCountdown = nullptr;
  QAction *mnAddClock = nullptr;
  QAction *mnAddStopwatch = nullptr;
  QAction *mnAddTimer = nullptr;
  QAction *mnAddSticker = nullptr;
  QAction *mnQuickTask = nullptr;
  QMenu *mnTools = nullptr;
  QAction *mnAuctionTimeWatch = nullptr;
  QAction *mnCountdownWebExport = nullptr;
  QAction *mnSynchronizeTime = nullptr;
  QAction *mnOptions = nullptr;
  QMenu *mnHelp = nullptr;
  QAction *mnShowHelpTopics = nullptr;
  QAction *mnFAQ = nullptr;
  QAction *mnQuickStart = nullptr;
  QAction *mnCheckForNewVersion = nullptr;
  QMenu *mnLanguage = nullptr;
  QAction *mnLanguageSeparator = nullptr;
  QAction *mnLanguageMore = nullptr;
  QMenu *mnMaintenance = nullptr;
  QAction *mnPrepareBugReport = nullptr;
  QAction *mnOpenDataFolder = nullptr;
  QAction *mnBackupSettings = nullptr;
  QAction *mnRestoreSettings = nullptr;
  QAction *mnSendBugReport = nullptr;
  QAction *mnAbout = nullptr;
  QAction *mnClose = nullptr;

protected:
  bool event(QEvent *e) override;

private:
  void CreateMenu();
  // Enables the entries whose window or service is there.
  void UpdateMenuAvailability();
  // Posts an object command (2341 ...) with ID -1: the list's "Add..." dialog.
  QAction *AddQuickAdd(int iMessage);
  // The entries that reach one kind, with that kind's command message: they
  // are offered only while a kind of that message is there.
  std::vector<std::pair<QAction *, int>> KindEntries, QuickAddEntries;
  qintptr GetMessageReloadLanguage(qintptr wParam, qintptr lParam);
  qintptr GetMessageAppRestore(qintptr wParam, qintptr lParam);
  qintptr GetMessageFormFree(qintptr wParam, qintptr lParam);
  qintptr GetMessageShowOptions(qintptr wParam, qintptr lParam);
  void ReloadTranslation();
  void StartSystemWatch();
  void WatchScreen(class QScreen *screen);
  void ScheduleDisplayCheck(bool bDisplay);
  // Monitor table, taskbar clock and floating windows after a display or
  // setting change.
  void ReadDisplaySettings();

  std::map<int, TCommandHandler> handlers;
  std::unique_ptr<TInstanceMarks> marks;
  QActionGroup *LanguageGroup = nullptr;
  QList<QAction *> LanguageEntries;
  // The script hotkeys registered last (ClearHotKeys releases this many).
  int iScriptHotKeyCount = 0;
  bool bPendingDisplayChange = false;
  bool bPendingSettingChange = false;
  bool bDisplayCheckScheduled = false;
  bool bDeInitDone = false;
};

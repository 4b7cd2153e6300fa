/*
 * The hidden main window is the hub of the running program. It owns the tray icon and its menu,
 * and dispatches numbered command messages through a table of handlers. It holds the global
 * hotkeys and watches sessions and screens. Optional features reach it as Hooks, and each time the
 * menu opens, an entry whose hook or message handler is absent is disabled. Init follows
 * construction and runs the start in a fixed order; DeInit runs the end once, also from the
 * destructor. Handler errors are caught and logged without a message window.
 */
#include "app/ui/mainwindow.h"

#include "core/inifile.h"
#include "app/translator.h"
#include "app/ui/appicon.h"
#include "app/ui/commandmessages.h"
#include "app/ui/logmessage.h"
#include "app/webaddresses.h"
#include "floating/ui/floatingregistry.h"
#include "platform/hotkeys.h"
#include "platform/instancelock.h"
#include "platform/sessionevents.h"
#include "settings/optionsdata.h"
#include "settings/scripthotkey.h"

#include <QActionGroup>
#include <QApplication>
#include <QDesktopServices>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <exception>
#include <memory>

namespace {
// Set by the constructor and read through Instance(). PostMainMessage returns false while it is
// null.
TformMain *gMain = nullptr;

// Logs at level 0 with ltDontShowMessage under "TFormMain." plus the handler name, so a failing
// handler never opens the message window.
void LogHandlerError(const char *handler, const std::exception &e) {
  AddToLog(QStringLiteral("TFormMain.") + QLatin1String(handler) + QStringLiteral(": ") +
               QString::fromUtf8(e.what()),
           ltLevel0, ltDontShowMessage);
}

QString BoolText(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

// A caption that a language renames keeps its English word behind it, so
// that the entry stays recognisable to someone who cannot read the language.
QString WithEnglishSuffix(const QString &sCaption, const QString &sEnglish) {
  // For example "Hilfe" becomes "Hilfe (Help)", while an untranslated "Help" stays as it is.
  return sCaption == sEnglish ? sCaption : sCaption + QStringLiteral(" (") + sEnglish + u')';
}

// Display modes of the Main Window (message 2350).
enum : int {
  // These values travel as wParam of cmShowMainControlCenter; dmKeep (-1) is sent where no mode is
  // chosen.
  dmKeep = -1,
  dmReminders = 0,
  dmClocks = 1,
  dmStopwatches = 2,
  dmTimers = 3,
  dmStickers = 4,
  dmAuctionWatch = 5,
  dmWebExport = 6,
  dmCountdowns = 7,
};

// Script hotkey i is registered under ID 100 + i and fixed hotkeys under 0 to 9, so WMHotkey tells
// them apart by ID alone.
constexpr int kScriptHotKeyBase = 100;
constexpr int kFixedHotKeys = 10;
} // namespace

TformMain::TformMain() {
  // PostMainMessage finds the window from here on.
  gMain = this;
  setWindowTitle(MainTitle());
  setAttribute(Qt::WA_DontShowOnScreen, true);
  TimerTrayIconDelay = new QTimer(this);
  TimerTrayIconDelay->setSingleShot(true);
  // A restore hides the tray icon; 500 ms later this single-shot timer lets ShowHideTrayIcon
  // decide afresh.
  TimerTrayIconDelay->setInterval(500);
  connect(TimerTrayIconDelay, &QTimer::timeout, this, [this] { ShowHideTrayIcon(); });

  // The main window itself handles only these four messages; any other message is handled once
  // SetCommandHandler registers a handler for it. PopupMenu is still null here, so these calls
  // skip the menu refresh.
  SetCommandHandler(cmReloadLanguage,
                    [this](qintptr w, qintptr l) { return GetMessageReloadLanguage(w, l); });
  SetCommandHandler(cmAppRestore, [this](qintptr w, qintptr l) { return GetMessageAppRestore(w, l); });
  SetCommandHandler(cmFormFree, [this](qintptr w, qintptr l) { return GetMessageFormFree(w, l); });
  SetCommandHandler(cmShowOptions,
                    [this](qintptr w, qintptr l) { return GetMessageShowOptions(w, l); });
  // The menu must exist before Translate, which sets the text of every entry.
  CreateMenu();
  Translate();
}

TformMain::~TformMain() {
  // DeInit returns at once when it already ran or when the services have no log.
  DeInit();
  TFloatingRegistry::Instance().SetOnChanged({});
  // The slot is cleared only if it still points to this window.
  if (gMain == this)
    gMain = nullptr;
}

TformMain *TformMain::Instance() { return gMain; }

void TformMain::SetCommandHandler(int iMessage, TCommandHandler handler) {
  // An empty handler removes the entry. HasCommandHandler then reports false, and the entries tied
  // to that message are disabled.
  if (handler)
    handlers[iMessage] = std::move(handler);
  else
    handlers.erase(iMessage);
  if (PopupMenu)
    UpdateMenuAvailability();
}

bool TformMain::HasCommandHandler(int iMessage) const { return handlers.count(iMessage) != 0; }

// --- the tray menu --------------------------------------------------------------------

QAction *TformMain::AddQuickAdd(int iMessage) {
  // Each Quick Add entry is paired with its message in QuickAddEntries, which enables it only
  // while that message has a handler.
  QAction *a = mnQuickAdd->addAction(QString());
  // The message is posted rather than handled here, so the handler runs later from the event loop,
  // not inside the trigger.
  connect(a, &QAction::triggered, this, [iMessage] { PostMainMessage(iMessage, -1, 2); });
  QuickAddEntries.emplace_back(a, iMessage);
  return a;
}

void TformMain::CreateMenu() {
  PopupMenu = new QMenu(this);
  // Availability is checked on every opening, so hooks and handlers set after the start take
  // effect.
  connect(PopupMenu, &QMenu::aboutToShow, this, &TformMain::UpdateMenuAvailability);

  mnHideRestore = PopupMenu->addAction(QString());
  connect(mnHideRestore, &QAction::triggered, this, [this] {
    // bAppVisible toggles on every trigger, whether it comes from this entry, tray action 2 or
    // hotkey 0.
    bAppVisible = !bAppVisible;
    RestoreApp(bAppVisible);
  });
  mnMainWindow = PopupMenu->addAction(QString());
  mnMainWindow->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
  mnMainWindow->setShortcutVisibleInContextMenu(true);
  connect(mnMainWindow, &QAction::triggered, this, [this] { ShowMainControlCenter(dmKeep); });
  // Each "My ..." entry opens the Main Window in one mode. It is enabled only while both the Main
  // Window's message and its own kind's message have handlers.
  const struct {
    QAction **entry;
    int iMode, iMessage;
  } myEntries[] = {
      {&mnMyReminders, dmReminders, cmReminder},       {&mnMyCountdowns, dmCountdowns, cmCountdown},
      {&mnMyClocks, dmClocks, cmClock},                {&mnMyStopwatches, dmStopwatches, cmStopwatch},
      {&mnMyTimers, dmTimers, cmTimer},                {&mnMyStickers, dmStickers, cmSticker},
  };
  for (const auto &e : myEntries) {
    *e.entry = PopupMenu->addAction(QString());
    connect(*e.entry, &QAction::triggered, this, [this, m = e.iMode] { ShowMainControlCenter(m); });
    KindEntries.emplace_back(*e.entry, e.iMessage);
  }
  PopupMenu->addSeparator();

  mnQuickAdd = PopupMenu->addMenu(QString());
  mnAddReminder = AddQuickAdd(cmReminder);
  mnAddCountdown = AddQuickAdd(cmCountdown);
  mnAddClock = AddQuickAdd(cmClock);
  mnAddStopwatch = AddQuickAdd(cmStopwatch);
  mnAddTimer = AddQuickAdd(cmTimer);
  mnAddSticker = AddQuickAdd(cmSticker);
  mnQuickAdd->addSeparator();
  mnQuickTask = mnQuickAdd->addAction(QString());
  connect(mnQuickTask, &QAction::triggered, this, [this] {
    if (Hooks.ShowQuickTask)
      Hooks.ShowQuickTask();
  });

  mnTools = PopupMenu->addMenu(QString());
  mnAuctionTimeWatch = mnTools->addAction(QString());
  connect(mnAuctionTimeWatch, &QAction::triggered, this,
          [this] { ShowMainControlCenter(dmAuctionWatch); });
  KindEntries.emplace_back(mnAuctionTimeWatch, cmAuction);
  mnCountdownWebExport = mnTools->addAction(QString());
  // The web export is tied to the countdown kind, so it is enabled only while cmCountdown has a
  // handler.
  KindEntries.emplace_back(mnCountdownWebExport, cmCountdown);
  connect(mnCountdownWebExport, &QAction::triggered, this,
          [this] { ShowMainControlCenter(dmWebExport); });
  mnSynchronizeTime = mnTools->addAction(QString());
  connect(mnSynchronizeTime, &QAction::triggered, this, [this] {
    if (Hooks.SynchronizeTime)
      Hooks.SynchronizeTime();
  });

  mnOptions = PopupMenu->addAction(QString());
  connect(mnOptions, &QAction::triggered, this, [this] { ShowOptions(1); });
  PopupMenu->addSeparator();

  mnHelp = PopupMenu->addMenu(QString());
  mnShowHelpTopics = mnHelp->addAction(QString());
  mnShowHelpTopics->setShortcut(QKeySequence(Qt::Key_F1));
  mnShowHelpTopics->setShortcutVisibleInContextMenu(true);
  connect(mnShowHelpTopics, &QAction::triggered, this, [this] {
    if (Hooks.ShowHelp)
      Hooks.ShowHelp(10);
  });
  mnFAQ = mnHelp->addAction(QString());
  connect(mnFAQ, &QAction::triggered, this, [this] {
    if (Hooks.ShowHelp)
      Hooks.ShowHelp(270);
  });
  mnQuickStart = mnHelp->addAction(QString());
  connect(mnQuickStart, &QAction::triggered, this, [this] {
    if (Hooks.ShowQuickstart)
      Hooks.ShowQuickstart();
  });
  mnCheckForNewVersion = mnHelp->addAction(QString());
  connect(mnCheckForNewVersion, &QAction::triggered, this, [this] {
    if (Hooks.CheckForNewVersion)
      Hooks.CheckForNewVersion();
  });
  mnHelp->addSeparator();
  mnLanguage = mnHelp->addMenu(QString());
  LanguageGroup = new QActionGroup(this);
  LanguageGroup->setExclusive(true);
  // LoadLangMenu inserts the language entries before this separator, so "More..." stays last.
  mnLanguageSeparator = mnLanguage->addSeparator();
  mnLanguageMore = mnLanguage->addAction(QString());
  connect(mnLanguageMore, &QAction::triggered, this, [this] {
    // Without an OpenLink hook, the page is logged and handed to the desktop's URL handler.
    const QString sLink = ReplaceURLLanguage(QString::fromLatin1(qv::web::kLanguagesPage));
    if (Hooks.OpenLink) {
      Hooks.OpenLink(sLink);
    } else {
      AddToLog(QStringLiteral("OpenLink: ") + sLink, ltLevel3, ltDontShowMessage);
      QDesktopServices::openUrl(QUrl(sLink));
    }
  });
  mnMaintenance = mnHelp->addMenu(QString());
  mnPrepareBugReport = mnMaintenance->addAction(QString());
  connect(mnPrepareBugReport, &QAction::triggered, this, [this] {
    if (Hooks.PrepareBugReport)
      Hooks.PrepareBugReport();
  });
  mnOpenDataFolder = mnMaintenance->addAction(QString());
  connect(mnOpenDataFolder, &QAction::triggered, this, [this] {
    // Does nothing while the services object or its data path is missing.
    if (!formGlobal || formGlobal->GetDataPath().isEmpty())
      return;
    if (Hooks.OpenLink)
      Hooks.OpenLink(formGlobal->GetDataPath());
    else
      QDesktopServices::openUrl(QUrl::fromLocalFile(formGlobal->GetDataPath()));
  });
  mnMaintenance->addSeparator();
  mnBackupSettings = mnMaintenance->addAction(QString());
  connect(mnBackupSettings, &QAction::triggered, this, [this] {
    if (Hooks.BackupSettings)
      Hooks.BackupSettings();
  });
  mnRestoreSettings = mnMaintenance->addAction(QString());
  connect(mnRestoreSettings, &QAction::triggered, this, [this] {
    if (Hooks.RestoreSettings)
      Hooks.RestoreSettings();
  });
  mnSendBugReport = mnMaintenance->addAction(QString());
  // Nothing here makes this entry visible; only its enabled state follows its hook.
  mnSendBugReport->setVisible(false);
  connect(mnSendBugReport, &QAction::triggered, this, [this] {
    if (Hooks.SendBugReport)
      Hooks.SendBugReport();
  });
  mnHelp->addSeparator();
  mnAbout = mnHelp->addAction(QString());
  connect(mnAbout, &QAction::triggered, this, [this] {
    if (Hooks.ShowAbout)
      Hooks.ShowAbout();
  });
  PopupMenu->addSeparator();

  mnClose = PopupMenu->addAction(QString());
  mnClose->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
  mnClose->setShortcutVisibleInContextMenu(true);
  connect(mnClose, &QAction::triggered, this, &TformMain::CloseApp);

  // Until the options are loaded the menu shows its default variant.
  const TOptionValues defaults;
  // A default TOptionValues chooses between the single "Main Window" entry and the six "My ..."
  // entries until ApplyOptions reads the real options.
  mnMainWindow->setVisible(defaults.iMainWindowAccessType == 0);
  for (QAction *a : {mnMyReminders, mnMyCountdowns, mnMyClocks, mnMyStopwatches, mnMyTimers,
                     mnMyStickers})
    a->setVisible(defaults.iMainWindowAccessType != 0);
  UpdateMenuAvailability();
}

// The data-folder and language entries are never disabled here. The data-folder entry simply does
// nothing without a path.
void TformMain::UpdateMenuAvailability() {
  const bool bMainWindow = HasCommandHandler(cmShowMainControlCenter);
  mnMainWindow->setEnabled(bMainWindow);
  // A kind that is not there (no list took its message) offers nothing.
  for (const auto &[entry, iMessage] : KindEntries)
    entry->setEnabled(bMainWindow && HasCommandHandler(iMessage));
  for (const auto &[entry, iMessage] : QuickAddEntries)
    entry->setEnabled(HasCommandHandler(iMessage));
  // Each hook entry is enabled exactly while its std::function is set.
  mnQuickTask->setEnabled(bool(Hooks.ShowQuickTask));
  mnSynchronizeTime->setEnabled(bool(Hooks.SynchronizeTime));
  mnOptions->setEnabled(bool(Hooks.ShowOptionsDialog));
  mnShowHelpTopics->setEnabled(bool(Hooks.ShowHelp));
  mnFAQ->setEnabled(bool(Hooks.ShowHelp));
  mnQuickStart->setEnabled(bool(Hooks.ShowQuickstart));
  mnCheckForNewVersion->setEnabled(bool(Hooks.CheckForNewVersion));
  mnPrepareBugReport->setEnabled(bool(Hooks.PrepareBugReport));
  mnBackupSettings->setEnabled(bool(Hooks.BackupSettings));
  mnRestoreSettings->setEnabled(bool(Hooks.RestoreSettings));
  mnSendBugReport->setEnabled(bool(Hooks.SendBugReport));
  mnAbout->setEnabled(bool(Hooks.ShowAbout));
}

// Each Tr call passes a text number with the English text used as its default.
void TformMain::Translate() {
  mnHideRestore->setText(Tr(296, QStringLiteral("Hide/Restore")));
  mnMainWindow->setText(Tr(297, QStringLiteral("Main Window")));
  mnMyReminders->setText(Tr(298, QStringLiteral("My Reminders")));
  mnMyCountdowns->setText(Tr(299, QStringLiteral("My Countdowns")));
  mnMyClocks->setText(Tr(300, QStringLiteral("My Clocks")));
  mnMyStopwatches->setText(Tr(301, QStringLiteral("My Stopwatches")));
  mnMyTimers->setText(Tr(302, QStringLiteral("My Timers")));
  mnMyStickers->setText(Tr(303, QStringLiteral("My Stickers")));
  mnQuickAdd->setTitle(Tr(304, QStringLiteral("Quick Add")));
  mnAddReminder->setText(Tr(223, QStringLiteral("Add Reminder")));
  mnAddCountdown->setText(Tr(224, QStringLiteral("Add Countdown")));
  mnAddClock->setText(Tr(225, QStringLiteral("Add Clock")));
  mnAddStopwatch->setText(Tr(226, QStringLiteral("Add Stopwatch")));
  mnAddTimer->setText(Tr(227, QStringLiteral("Add Timer")));
  mnAddSticker->setText(Tr(229, QStringLiteral("Add Sticker")));
  mnQuickTask->setText(Tr(305, QStringLiteral("Quick Task")));
  mnTools->setTitle(Tr(306, QStringLiteral("Tools")));
  mnAuctionTimeWatch->setText(Tr(105, QStringLiteral("Auction Time Watch")));
  mnCountdownWebExport->setText(Tr(307, QStringLiteral("Countdown Web Export")));
  mnSynchronizeTime->setText(Tr(228, QStringLiteral("Synchronize Time")));
  mnOptions->setText(Tr(308, QStringLiteral("Options")));
  mnHelp->setTitle(WithEnglishSuffix(Tr(309, QStringLiteral("Help")), QStringLiteral("Help")));
  mnShowHelpTopics->setText(Tr(310, QStringLiteral("Show Help Topics")));
  mnFAQ->setText(Tr(311, QStringLiteral("FAQ")));
  mnQuickStart->setText(Tr(312, QStringLiteral("Quick Start")));
  mnCheckForNewVersion->setText(Tr(313, QStringLiteral("Check For New Version")));
  mnLanguage->setTitle(
      WithEnglishSuffix(Tr(7, QStringLiteral("Language")), QStringLiteral("Language")));
  mnLanguageMore->setText(Tr(118, QStringLiteral("More...")));
  mnMaintenance->setTitle(Tr(824, QStringLiteral("Maintenance")));
  mnPrepareBugReport->setText(Tr(825, QStringLiteral("Prepare Bug Report")));
  mnOpenDataFolder->setText(Tr(826, QStringLiteral("Open Data Folder")));
  mnBackupSettings->setText(Tr(827, QStringLiteral("Backup Settings")));
  mnRestoreSettings->setText(Tr(828, QStringLiteral("Restore Settings")));
  mnSendBugReport->setText(Tr(316, QStringLiteral("Send Bug Report")));
  mnAbout->setText(Tr(317, QStringLiteral("About")));
  mnClose->setText(Tr(131, QStringLiteral("Close")));
}

// --- start and end ----------------------------------------------------------------------

void TformMain::Init(const QStringList &Arguments, const TFolderSources &Folders) {
  // Reset at each start: the hide/restore toggle assumes a visible program, and DeInit is allowed
  // to run again.
  bFirstLoad = true;
  bAppVisible = true;
  bDeInitDone = false;

  // Set before the services' Init, so a message logged during that call already reaches the
  // message window.
  formGlobal->fShowMessage = ShowLogMessage;
  formGlobal->Init(Arguments, Folders);
  marks = std::make_unique<TInstanceMarks>();
  marks->CreateMutexes(QStringLiteral("Quorvant"));
  // The language of "qv.ini", unless the services object's start loaded it.
  if (!GlobalTranslator().bInited || GlobalTranslator().sLangFile != formGlobal->sLangFile) {
    // The language is reloaded only if none is loaded yet or "qv.ini" names another file. Forms
    // that already exist are retranslated at once.
    GlobalTranslator().Init(formGlobal->sLangFile, formGlobal->GetLangPath());
    GlobalTranslator().TranslateResourceStrings();
    GlobalTranslator().TranslateExistingForms();
  }

  // The tray icon shares PopupMenu as its context menu. Each change in the floating-window
  // registry re-checks whether the icon is shown.
  RxTrayIcon = new QSystemTrayIcon(AppIcon(), this);
  RxTrayIcon->setToolTip(QStringLiteral("Quorvant"));
  RxTrayIcon->setContextMenu(PopupMenu);
  connect(RxTrayIcon, &QSystemTrayIcon::activated, this, &TformMain::TrayIconActivated);
  TFloatingRegistry::Instance().SetOnChanged([this] { ShowHideTrayIcon(); });

  // The options must be read before the stay-on-top state is copied from them and before
  // ApplyOptions shows entries and the icon.
  formGlobal->OptionsData->Init();
  formGlobal->StayOnTop.bStayOnTop = formGlobal->OptionsData->bStayOnTop;
  ApplyOptions();
  if (Hooks.ApplyOptionsToApp)
    Hooks.ApplyOptionsToApp();
  // Built after the options, from the language folder and file the services hold.
  LoadLangMenu();
  // The services come before the lists: a reminder caught up on the lists'
  // first tick finds the monitors read and its sound output in place.
  if (Hooks.StartServices)
    Hooks.StartServices();
  // A message of the log shown before this point (starting the services
  // resets the nesting) holds the desktop windows below it again.
  if (TformLogMessage *w = LogMessageWindow();
      w && w->isVisible() && formGlobal->StayOnTop.iStayOnTopCancel == 0)
    w->HoldDesktopWindowsBelow();

  if (HotKeys) {
    // The callback is set even when shortcuts are off, so turning them on in the options later
    // needs only SetHotKeys.
    HotKeys->SetOnPressed([this](int iID) { WMHotkey(iID); });
    if (formGlobal->OptionsData->bShortcutsEnabled)
      SetHotKeys();
  }
  if (bWatchSystem)
    StartSystemWatch();

  if (Hooks.InitMainControlCenter)
    Hooks.InitMainControlCenter();
  if (formGlobal->OptionsData->bShowQuickTask && Hooks.ShowQuickTask)
    Hooks.ShowQuickTask();
  if (Hooks.ReadHandOffFile)
    Hooks.ReadHandOffFile();
  // Reflects in the menu the hooks and handlers set during the start.
  UpdateMenuAvailability();
  // Runs after the Main Window's hook, because it may open that window.
  CheckTrayAvailable();
  // A message that came while the program started (a folder that cannot be
  // written, a damaged file) goes in front of the desktop windows shown since.
  QTimer::singleShot(0, this, [] {
    // The zero-delay timer fires once control returns to the event loop, after the windows shown
    // during Init.
    if (TformLogMessage *w = LogMessageWindow(); w && w->isVisible())
      w->raise();
  });
}

bool TformMain::TrayAvailable() const {
  // TrayAvailableCheck, when set, replaces the toolkit's own test.
  return TrayAvailableCheck ? TrayAvailableCheck() : QSystemTrayIcon::isSystemTrayAvailable();
}

// A desktop without a notification area (nor a StatusNotifierItem host) shows
// no tray icon: the program says so once and opens the Main Window, the one
// way left to reach it (a second start shows it again).
void TformMain::CheckTrayAvailable() {
  if (TrayAvailable())
    return;
  AddToLog(QStringLiteral("No notification area: the Main Window is opened instead of the tray icon"),
           ltLevel1, ltDontShowMessage);
  // The message is shown once per run, but every call writes the log line and opens the Main
  // Window.
  if (!bNoTrayTold) {
    bNoTrayTold = true;
    ShowLogMessage(Tr(4055, QStringLiteral(
                                "This desktop has no notification area, so Quorvant cannot show "
                                "its icon there. Quorvant keeps running; its Main Window is opened "
                                "instead, and starting Quorvant again shows it.")));
  }
  ShowMainControlCenter(dmKeep);
}

void TformMain::DeInit() {
  // Runs at most once per start: bDeInitDone stays set until the next Init.
  if (bDeInitDone || !formGlobal || !formGlobal->Log)
    return;
  bDeInitDone = true;
  // Set first, so ShowHideTrayIcon returns at once from here on.
  formGlobal->bClosing = true;
  if (RxTrayIcon)
    RxTrayIcon->hide();
  if (HotKeys) {
    ClearHotKeys();
    HotKeys->SetOnPressed({});
  }
  TFloatingRegistry::Instance().SetOnChanged({});
  if (Hooks.DeInitMainControlCenter)
    Hooks.DeInitMainControlCenter();
  // The message window is freed before the services' DeInit runs.
  FreeLogMessageWindow();
  formGlobal->DeInit();
  marks.reset();
  // Last of all: a shutdown waits for this (the delay lock goes with it).
  if (SessionEvents)
    SessionEvents->Stop();
}

void TformMain::CloseApp() {
  // A close that arrives while the program is still starting (inside a nested
  // event loop, before the main loop runs) would otherwise be lost.
  bCloseRequested = true;
  // close() hides this window, and quit() ends the main loop once that loop runs.
  close();
  QApplication::quit();
}

// --- command messages ------------------------------------------------------------------

bool TformMain::event(QEvent *e) {
  // Command events are handled synchronously and consumed here; every other event goes to the base
  // class.
  if (e->type() == TCommandEvent::EventType()) {
    const auto *c = static_cast<TCommandEvent *>(e);
    HandleMessage(c->iMessage, c->wParam, c->lParam);
    return true;
  }
  return TCommonForm::event(e);
}

// Returns the handler's result, or 0 when no handler is set or the handler throws.
qintptr TformMain::HandleMessage(int iMessage, qintptr wParam, qintptr lParam) {
  const auto it = handlers.find(iMessage);
  if (it == handlers.end()) {
    QV_LOG(ltLevel4, ltDontShowMessage,
           QStringLiteral("HandleMessage: nobody takes message ") + QString::number(iMessage));
    return 0;
  }
  // The handler may replace itself: call a copy.
  const TCommandHandler handler = it->second;
  // Runs the copy: a handler that replaces its own entry would otherwise destroy the function
  // object it is running in.
  try {
    return handler(wParam, lParam);
  } catch (const std::exception &e) {
    LogHandlerError("HandleMessage", e);
    return 0;
  }
}

void TformMain::ReloadTranslation() {
  // Without the services object, the translator is initialised with empty names.
  GlobalTranslator().Init(formGlobal ? formGlobal->sLangFile : QString(),
                          formGlobal ? formGlobal->GetLangPath() : QString());
  GlobalTranslator().TranslateResourceStrings();
  GlobalTranslator().TranslateExistingForms();
}

// Returns 1 on success and 0 after a logged failure, like the other message handlers.
qintptr TformMain::GetMessageReloadLanguage(qintptr, qintptr) {
  try {
    ReloadTranslation();
    return 1;
  } catch (const std::exception &e) {
    LogHandlerError("GetMessageReloadLanguage", e);
    return 0;
  }
}

qintptr TformMain::GetMessageAppRestore(qintptr, qintptr) {
  try {
    AddToLog(QStringLiteral("GetMessageAppRestore: restore requested"), ltLevel2, ltDontShowMessage);
    // The icon is hidden now and reconsidered when the delay timer fires 500 ms later.
    if (RxTrayIcon)
      RxTrayIcon->hide();
    TimerTrayIconDelay->start();
    bAppVisible = true;
    RestoreApp(true);
    // Bring every visible window of the program to the front in turn.
    for (QWidget *w : QApplication::topLevelWidgets()) {
      if (w != this && w->isVisible()) {
        w->raise();
        w->activateWindow();
      }
    }
    if (Hooks.ReadHandOffFile)
      Hooks.ReadHandOffFile();
    // Without a tray icon the Main Window is the way to the program.
    if (!TrayAvailable())
      ShowMainControlCenter(dmKeep);
    return 1;
  } catch (const std::exception &e) {
    LogHandlerError("GetMessageAppRestore", e);
    return 0;
  }
}

qintptr TformMain::GetMessageFormFree(qintptr wParam, qintptr) {
  // wParam carries a widget pointer, and 0 means none.
  if (wParam == 0)
    return 0;
  try {
    // Only a window that still exists among the program's top-level windows is
    // destroyed; a stale reference does nothing.
    auto *form = reinterpret_cast<QWidget *>(wParam);
    // The pointer is deleted only if it is among the live top-level widgets, so a child widget's
    // pointer is ignored too. The result is 1 even when nothing was deleted.
    const QWidgetList all = QApplication::topLevelWidgets();
    if (all.contains(form))
      delete form;
    return 1;
  } catch (const std::exception &e) {
    LogHandlerError("GetMessageFormFree", e);
    return 0;
  }
}

qintptr TformMain::GetMessageShowOptions(qintptr wParam, qintptr) {
  // Only the low seven bits select the page: wParam 0x81 opens page 1.
  ShowOptions(int(wParam & 0x7F));
  return 1;
}

void TformMain::ShowOptions(int iPage) {
  try {
    if (!Hooks.ShowOptionsDialog) {
      AddToLog(QStringLiteral("ShowOptions: the options window is not available"), ltLevel3,
               ltDontShowMessage);
      return;
    }
    // Counted before the dialog, which may shorten the script list.
    const int iOldScriptCount = int(ScriptHotKeys().size());
    // A cancelled dialog leaves options, menus and hotkeys untouched.
    if (!Hooks.ShowOptionsDialog(this, iPage & 0x7F))
      return;
    TOptionsData &options = *formGlobal->OptionsData;
    options.Save();
    ApplyOptions();
    if (Hooks.ApplyOptionsToApp)
      Hooks.ApplyOptionsToApp();
    if (options.bShortcutsEnabled)
      SetHotKeys();
    else
      ClearHotKeys();
    // The script hotkeys that the dialog removed are released as well, whether
    // hotkeys are on or off: a stale grab would keep the key from every program.
    const int iNewScriptCount = int(ScriptHotKeys().size());
    // For example, with 3 scripts before and 1 after, IDs 101 and 102 are released.
    for (int i = iNewScriptCount; i < iOldScriptCount; ++i)
      if (HotKeys)
        HotKeys->Unregister(kScriptHotKeyBase + i);
  } catch (const std::exception &e) {
    LogHandlerError("ShowOptions", e);
  }
}

// --- options and visibility -----------------------------------------------------------------

void TformMain::ApplyOptions() {
  try {
    const TOptionsData &options = *formGlobal->OptionsData;
    // Access type 0 shows the single "Main Window" entry; any other value shows the six "My ..."
    // entries instead.
    const bool bMainWindowEntry = options.iMainWindowAccessType == 0;
    mnMainWindow->setVisible(bMainWindowEntry);
    for (QAction *a : {mnMyReminders, mnMyCountdowns, mnMyClocks, mnMyStopwatches, mnMyTimers,
                       mnMyStickers})
      a->setVisible(!bMainWindowEntry);
    ShowHideTrayIcon();
    // With its own taskbar button the Main Window is shown at once (it hides
    // its close button itself from the same option).
    if (options.bTaskbarButton)
      ShowMainControlCenter(dmKeep);
  } catch (const std::exception &e) {
    LogHandlerError("ApplyOptions", e);
  }
}

void TformMain::ShowHideFloatingForms(bool bShow) {
  TFloatingRegistry::Instance().ShowHideFloatingForms(bShow);
}

void TformMain::RestoreApp(bool bRestore) {
  try {
    ShowHideFloatingForms(bRestore);
    ShowHideTrayIcon();
  } catch (const std::exception &e) {
    LogHandlerError("RestoreApp", e);
  }
}

void TformMain::ShowHideTrayIcon() {
  try {
    // Returns before the icon exists, while the services object is missing and during the end.
    if (!RxTrayIcon || !formGlobal || formGlobal->bClosing)
      return;
    const TOptionsData &options = *formGlobal->OptionsData;
    // The icon stays shown unless an option hides it. One option hides it while the tray clock
    // hook reports an active clock, the other while any floating window is visible.
    bool bShow = true;
    if (options.bHideQVIconTrayClock && Hooks.TrayClockActive && Hooks.TrayClockActive())
      bShow = false;
    if (options.bHideQVIconFloatingWindow && TFloatingRegistry::Instance().AnyFormVisible())
      bShow = false;
    // Changed and logged only when the state differs, so repeated calls from the registry write
    // nothing.
    if (bShow != RxTrayIcon->isVisible()) {
      AddToLog(QStringLiteral("ShowHideTrayIcon: ") + BoolText(bShow), ltLevel3, ltDontShowMessage);
      RxTrayIcon->setVisible(bShow);
    }
  } catch (const std::exception &e) {
    LogHandlerError("ShowHideTrayIcon", e);
  }
}

void TformMain::TrayIconAction(int iAction) {
  switch (iAction) {
  case 1:
    ShowMainControlCenter(dmKeep); // the "Main Window" entry, also when the menu hides it
    break;
  case 2:
    // Runs through the menu entry, so bAppVisible toggles exactly as it does from the menu.
    mnHideRestore->trigger();
    break;
  default:
    break;
  }
}

void TformMain::TrayIconActivated(QSystemTrayIcon::ActivationReason Reason) {
  if (!formGlobal)
    return;
  const TOptionsData &options = *formGlobal->OptionsData;
  // A single or middle click runs the click action and a double click runs the double-click
  // action. Other reasons are left to the tray, which opens the context menu.
  switch (Reason) {
  case QSystemTrayIcon::Trigger:
  case QSystemTrayIcon::MiddleClick:
    TrayIconAction(options.iTrayIcoActionClickType);
    break;
  case QSystemTrayIcon::DoubleClick:
    TrayIconAction(options.iTrayIcoActionType);
    break;
  default:
    break; // the context menu opens by itself
  }
}

void TformMain::ShowMainControlCenter(int iMode) {
  try {
    if (!HasCommandHandler(cmShowMainControlCenter)) {
      AddToLog(QStringLiteral("ShowMainControlCenter: the Main Window is not available"), ltLevel3,
               ltDontShowMessage);
      return;
    }
    // Handled directly, not posted, so the Main Window's handler has run before this returns;
    // lParam is -1.
    HandleMessage(cmShowMainControlCenter, iMode, -1);
  } catch (const std::exception &e) {
    LogHandlerError("ShowMainControlCenter", e);
  }
}

// --- language -------------------------------------------------------------------------------

void TformMain::LoadLangMenu() {
  try {
    // Old entries leave both the group and the menu before they are deleted, so a rebuild shows no
    // duplicates.
    for (QAction *a : std::as_const(LanguageEntries)) {
      LanguageGroup->removeAction(a);
      mnLanguage->removeAction(a);
      delete a;
    }
    LanguageEntries.clear();
    if (!formGlobal)
      return;
    const TLanguageMenu menu = ListLanguages(formGlobal->GetLangPath(), formGlobal->sLangFile);
    // The whole submenu is hidden, with no entries, when the list says so.
    mnLanguage->menuAction()->setVisible(menu.bVisible);
    if (!menu.bVisible)
      return;
    for (int i = 0; i < menu.Entries.size(); ++i) {
      const TLanguageMenuEntry &entry = menu.Entries[i];
      auto *a = new QAction(entry.sCaption, mnLanguage);
      a->setCheckable(true);
      // Only the entry at iChecked starts checked; the exclusive group moves the check when
      // another entry is picked.
      a->setChecked(i == menu.iChecked);
      a->setData(entry.sFileName);
      LanguageGroup->addAction(a);
      mnLanguage->insertAction(mnLanguageSeparator, a);
      connect(a, &QAction::triggered, this,
              [this, sFile = entry.sFileName] { SwitchLanguage(sFile); });
      LanguageEntries.append(a);
    }
  } catch (const std::exception &e) {
    LogHandlerError("LoadLangMenu", e);
  }
}

void TformMain::SwitchLanguage(const QString &sFileName) {
  try {
    if (!formGlobal)
      return;
    // The menu is rebuilt after the name changes, so the check moves to the chosen entry.
    formGlobal->sLangFile = sFileName;
    LoadLangMenu();
    ReloadTranslation();
    // English is the built-in language: it is stored as no language at all.
    const bool bEnglish = sFileName.compare(QStringLiteral("english.txt"), Qt::CaseInsensitive) == 0;
    TIniFile ini(formGlobal->GetGlobalIni());
    ini.WriteString(QStringLiteral("options"), QStringLiteral("Language"),
                    bEnglish ? QString() : sFileName);
  } catch (const std::exception &e) {
    LogHandlerError("SwitchLanguage", e);
  }
}

// --- hotkeys --------------------------------------------------------------------------------

QList<int> TformMain::ScriptHotKeys() const {
  // Gives one entry per script, in list order. A script without a hotkey gives 0, which
  // SetGlobalHotKey treats as no key.
  if (!formGlobal || !formGlobal->OptionsData)
    return {};
  QList<int> list;
  for (const TScriptHotKey &h : formGlobal->OptionsData->listScriptHotKey)
    list.append(h.iHotKey);
  return list;
}

void TformMain::SetGlobalHotKey(int iID, int iHotKey) {
  try {
    if (!HotKeys)
      return;
    // The old grab under this ID is released first, so a changed key replaces it and 0 leaves no
    // grab at all.
    HotKeys->Unregister(iID);
    if (iHotKey == 0)
      return;
    const THotKeyParts parts = SplitShortCut(iHotKey);
    // A failed registration is only logged; the remaining hotkeys are still registered.
    if (!HotKeys->Register(iID, parts.iKey, parts.uModifiers))
      AddToLog(QString::asprintf("Unable to assign hotkey (%d): %d", iID, iHotKey), ltLevel2,
               ltDontShowMessage);
  } catch (const std::exception &e) {
    LogHandlerError("SetGlobalHotKey", e);
  }
}

void TformMain::SetHotKeys() {
  if (!formGlobal)
    return;
  const TOptionsData &options = *formGlobal->OptionsData;
  // IDs 0 to 9 take arHotKey[0] to arHotKey[9].
  for (int i = 0; i < kFixedHotKeys; ++i)
    SetGlobalHotKey(i, options.arHotKey[size_t(i)]);
  const QList<int> scripts = ScriptHotKeys();
  for (int i = 0; i < scripts.size(); ++i)
    SetGlobalHotKey(kScriptHotKeyBase + i, scripts[i]);
  // Script hotkeys beyond the list are gone.
  for (int i = int(scripts.size()); i < iScriptHotKeyCount; ++i)
    SetGlobalHotKey(kScriptHotKeyBase + i, 0);
  // Records how many script IDs may hold grabs, for the next SetHotKeys and for ClearHotKeys.
  iScriptHotKeyCount = int(scripts.size());
  // The grabs are in place once this is written.
  AddToLog(QStringLiteral("SetHotKeys: done"), ltLevel3, ltDontShowMessage);
}

void TformMain::ClearHotKeys() {
  if (!HotKeys)
    return;
  for (int i = 0; i < kFixedHotKeys; ++i)
    HotKeys->Unregister(i);
  // Takes the larger of the current list size and the last registered count, so grabs are released
  // whether the list grew or shrank since.
  const int iCount = std::max(int(ScriptHotKeys().size()), iScriptHotKeyCount);
  for (int i = 0; i < iCount; ++i)
    HotKeys->Unregister(kScriptHotKeyBase + i);
  iScriptHotKeyCount = 0;
}

void TformMain::WMHotkey(int iID) {
  try {
    AddToLog(QStringLiteral("WMHotkey: ") + QString::number(iID), ltLevel3, ltDontShowMessage);
    // IDs 0 to 9 trigger the same actions as the menu entries. ID 1 opens the Main Window even
    // when its entry is hidden.
    switch (iID) {
    case 0: mnHideRestore->trigger(); break;
    case 1: ShowMainControlCenter(dmKeep); break;
    case 2: mnAuctionTimeWatch->trigger(); break;
    case 3: mnSynchronizeTime->trigger(); break;
    case 4: mnAddReminder->trigger(); break;
    case 5: mnAddCountdown->trigger(); break;
    case 6: mnAddClock->trigger(); break;
    case 7: mnAddStopwatch->trigger(); break;
    case 8: mnAddTimer->trigger(); break;
    case 9: mnAddSticker->trigger(); break;
    default: {
      // For example, ID 102 runs script 2, provided the list still has a third entry and the hook
      // is set.
      const int i = iID - kScriptHotKeyBase;
      if (i >= 0 && i < ScriptHotKeys().size() && Hooks.RunScriptHotKey)
        Hooks.RunScriptHotKey(i);
      break;
    }
    }
  } catch (const std::exception &e) {
    LogHandlerError("WMHotkey", e);
  }
}

// --- system notifications ---------------------------------------------------------------

void TformMain::WMEndSession(bool bEnding) {
  try {
    // Closes through the menu's Close entry, that is, CloseApp.
    if (bEnding)
      mnClose->trigger();
    AddToLog(QStringLiteral("System shutdown: ") + BoolText(bEnding), ltLevel1, ltDontShowMessage);
  } catch (const std::exception &e) {
    LogHandlerError("WMEndSession", e);
  }
}

void TformMain::WMSessionChange(TSessionCode Code, const QString &sSession) {
  const int iCode = int(Code);
  try {
    // Only a console connect or an unlock counts as a login: the time is recorded and the LoggedOn
    // hook runs.
    if (Code == TSessionCode::ConsoleConnect || Code == TSessionCode::SessionUnlock) {
      if (formGlobal)
        formGlobal->dtUserLogin = qv::Now();
      AddToLog(QStringLiteral("WindowsSessionChange (") + QString::number(iCode) +
                   QStringLiteral(") - User login. Session:") + sSession,
               ltLevel3, ltDontShowMessage);
      if (Hooks.LoggedOn)
        Hooks.LoggedOn();
    } else {
      AddToLog(QStringLiteral("WindowsSessionChange (") + QString::number(iCode) +
                   QStringLiteral("). Session:") + sSession,
               ltLevel4, ltDontShowMessage);
    }
  } catch (const std::exception &e) {
    LogHandlerError("WMSessionChange", e);
  }
}

void TformMain::WMDisplayChange() {
  AddToLog(QStringLiteral("WMDisplayChange"), ltLevel3, ltDontShowMessage);
  ReadDisplaySettings();
}

void TformMain::WMSettingChange() {
  AddToLog(QStringLiteral("WMSettingChange"), ltLevel3, ltDontShowMessage);
  ReadDisplaySettings();
}

void TformMain::ReadDisplaySettings() {
  // Display and setting changes do the same work: the monitor and tray-clock hooks run, then the
  // floating windows are moved into the desktop. The failure log names "WMSettingChange" for both.
  try {
    if (Hooks.InitMonitor)
      Hooks.InitMonitor();
    if (Hooks.TrayClockDisplayChanged)
      Hooks.TrayClockDisplayChanged();
    TFloatingRegistry::Instance().MoveFormsInDesktop();
  } catch (const std::exception &e) {
    LogHandlerError("WMSettingChange", e);
  }
}

void TformMain::StartSystemWatch() {
  // All three callbacks are set before Start is called.
  if (SessionEvents) {
    SessionEvents->SetOnSessionEnd([this](bool bEnding) { WMEndSession(bEnding); });
    SessionEvents->SetOnSessionChange(
        [this](TSessionCode Code, const QString &sSession) { WMSessionChange(Code, sSession); });
    SessionEvents->SetOnQueryEnd([this] {
      if (Hooks.QueryEndSession)
        Hooks.QueryEndSession();
    });
    SessionEvents->Start();
  }

  // Screens that come, go or change their size or work area.
  connect(qApp, &QGuiApplication::screenAdded, this, [this](QScreen *screen) {
    // A new screen is watched like those present at the start.
    WatchScreen(screen);
    ScheduleDisplayCheck(true);
  });
  connect(qApp, &QGuiApplication::screenRemoved, this, [this] { ScheduleDisplayCheck(true); });
  for (QScreen *screen : QGuiApplication::screens())
    WatchScreen(screen);
}

void TformMain::WatchScreen(QScreen *screen) {
  // A size change counts as a display change and a work-area change as a setting change.
  connect(screen, &QScreen::geometryChanged, this, [this] { ScheduleDisplayCheck(true); });
  connect(screen, &QScreen::availableGeometryChanged, this, [this] { ScheduleDisplayCheck(false); });
}

// One screen change brings several signals at once (size, then work area):
// they are handled together, once, from the message loop.
void TformMain::ScheduleDisplayCheck(bool bDisplay) {
  (bDisplay ? bPendingDisplayChange : bPendingSettingChange) = true;
  // Only one timer is pending at a time; later signals just set their flag.
  if (bDisplayCheckScheduled)
    return;
  bDisplayCheckScheduled = true;
  QTimer::singleShot(0, this, [this] {
    bDisplayCheckScheduled = false;
    const bool bDisplayChange = bPendingDisplayChange;
    bPendingDisplayChange = false;
    bPendingSettingChange = false;
    // A display change wins when both flags are set: a size change followed by a work-area change
    // gives a single WMDisplayChange.
    if (bDisplayChange)
      WMDisplayChange();
    else
      WMSettingChange();
  });
}

// Process entry and the program's composition root: hand-off, single
// instance, then the concrete parts of this desktop (hotkeys, session watch,
// clock watch, sound output, system actions, secret store, session
// information, desktop windows) are created here and handed down through their platform/
// interfaces; the hidden main window, the services object and the message
// loop follow. No other place creates them.

#include "app/global.h"
#include "app/soundcommand.h"
#include "app/ui/mainwindow.h"
#include "app/ui/services.h"
#include "app/ui/singleinstance.h"
#include "objects/reminder/ui/reminderhost_ui.h"
#include "objects/objectregistry.h"
#include "objects/reminder/ui/reminderkind.h"
#include "platform/folders.h"
#include "platform/handoff.h"
#include "platform/linux/logindactions.h"
#include "platform/linux/secretstore_libsecret.h"
#include "platform/linux/sessionwatch.h"
#include "platform/linux/timerfdclockwatch.h"
#include "platform/linux/soundpulse.h"
#include "platform/linux/unixsignals.h"
#include "platform/linux/x11desktopwindows.h"
#include "platform/linux/x11hotkeys.h"
#include "platform/linux/x11sessioninfo.h"
#include "schedule/nextruns.h"
#include "scripting/ui/maincontrolcenter.h"
#include "settings/ui/options.h"

#include <QApplication>
#include <QTextStream>

namespace {

// The parts of this desktop that live for the whole run, installed while
// this object lives.
struct TDesktopParts {
  TX11SessionInfo SessionInfo;
  TX11DesktopWindows Windows;
  TPulseSoundPlayer Sound;
  TLogindActions SystemActions;
  TReminderHostUI ReminderHost;

  TDesktopParts() {
    SetSessionInfo(&SessionInfo);
    SetDesktopWindows(&Windows);
    SetSoundPlayer(&Sound);
    SetSystemActions(&SystemActions);
    // The desktop's keyring holds the proxy password.
    SetSecretStore(&SystemSecretStore());
    ReminderHost.ScriptRunner = [](const QString &sScript, int iObjectID, bool bCalledManual) {
      if (TformMainControlCenter *center = TformMainControlCenter::Instance())
        center->RunScript(sScript, iObjectID, bCalledManual);
    };
    SetReminderHost(&ReminderHost);
  }
  ~TDesktopParts() {
    SetReminderHost(nullptr);
    SetSecretStore(nullptr);
    SetSystemActions(nullptr);
    SetSoundPlayer(nullptr);
    SetDesktopWindows(nullptr);
    SetSessionInfo(nullptr);
  }
  TDesktopParts(const TDesktopParts &) = delete;
  TDesktopParts &operator=(const TDesktopParts &) = delete;
};

} // namespace

int main(int argc, char *argv[]) {
  // The next-runs listing is a command for users and scripts: no window, no instance test.
  if (argc > 1 && qstrcmp(argv[1], "--next-runs") == 0) {
    QCoreApplication core(argc, argv);
    QTextStream out(stdout), err(stderr);
    return RunNextRunsCommand(core.arguments().mid(1), out, err);
  }
  // Plays sound files and exits: for trying sounds and for the sound output's test.
  if (argc > 1 && qstrcmp(argv[1], "--play-sound") == 0) {
    QCoreApplication core(argc, argv);
    QTextStream out(stdout), err(stderr);
    TPulseSoundPlayer player;
    return RunPlaySoundCommand(core.arguments().mid(2), player, out, err);
  }
  QApplication::setOrganizationName(QStringLiteral("Marrowvane"));
  QApplication::setApplicationName(QStringLiteral("Quorvant"));
  QApplication app(argc, argv);
  QApplication::setApplicationDisplayName(QStringLiteral("Quorvant 3"));
  QApplication::setQuitOnLastWindowClosed(false);

  const QStringList arguments = app.arguments().mid(1);
  const TFolderSources folders = DefaultFolderSources(QApplication::applicationDirPath());

  // A browser hand-off is written first, for a first and a second instance alike.
  WriteHandOffFile(arguments, folders.sLocalAppData, folders.sProgramFolder);

  TSingleInstance instance;
  const auto start = instance.Start([](int iMessage, qintptr wParam, qintptr lParam) -> qintptr {
    TformMain *main = TformMain::Instance();
    return main ? main->HandleMessage(iMessage, wParam, lParam) : 0;
  });
  if (start == TSingleInstance::TStart::Second)
    return 0;

  TDesktopParts desktop;
  TformMain formMain;
  TformGlobal global;
  TGlobalServices services;
  formMain.HotKeys = std::make_unique<TX11HotKeys>();
  // The objects sleep until their next due instant: a setting of the clock,
  // a wake from sleep and a log-on make them look again at once.
  auto session = std::make_unique<TSessionWatch>();
  session->SetOnResumed(WakeAllRegistries);
  formMain.SessionEvents = std::move(session);
  TTimerFdClockWatch clockWatch;
  clockWatch.SetOnClockSet(WakeAllRegistries);
  clockWatch.Start();
  InstallQuitSignals([&formMain] { formMain.CloseApp(); });

  // What the tray menu, the command messages and the notifications open.
  TMainWindowHooks &hooks = formMain.Hooks;
  hooks.ShowOptionsDialog = ShowOptionsDialog;
  hooks.ApplyOptionsToApp = ApplyOptionsToApp;
  hooks.ShowAbout = [&services] { services.ShowAbout(); };
  hooks.ShowHelp = [&services](int iContextID) { services.ShowHelp(iContextID); };
  hooks.ShowQuickstart = [&services] { services.ShowQuickstart(); };
  hooks.OpenLink = [&services](const QString &sLink) { services.OpenLink(sLink, false); };
  hooks.InitMonitor = [&services] { services.InitMonitor(); };
  hooks.InitMainControlCenter = InitMainControlCenter;
  hooks.DeInitMainControlCenter = DeInitMainControlCenter;
  hooks.ShowQuickTask = ShowQuickTask;
  hooks.QueryEndSession = MainControlCenterQueryEndSession;
  hooks.LoggedOn = WakeAllRegistries;
  // The kinds of objects, in the order they load.
  RegisterReminderKind();

  formMain.Init(arguments, folders);
  services.Init();
  const int result = formMain.bCloseRequested ? 0 : QApplication::exec();
  services.DeInit();
  formMain.DeInit();
  return result;
}

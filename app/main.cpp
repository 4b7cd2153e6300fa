// Process entry and the program's composition root: hand-off, single
// instance, then the concrete parts of this desktop (hotkeys, session watch,
// clock watch, sound output, system actions, secret store, session
// information, desktop windows, floating-window shapes, clock setting, mail)
// are created here and handed down through their platform/
// interfaces; the hidden main window, the services object and the message
// loop follow. No other place creates them.

#include "app/global.h"
#include "app/soundcommand.h"
#include "app/unhandled.h"
#include "app/ui/mainwindow.h"
#include "app/ui/services.h"
#include "app/ui/singleinstance.h"
#include "floating/ui/floatingregistry.h"
#include "floating/ui/sticklist.h"
#include "maintenance/maintenancecommand.h"
#include "maintenance/ui/maintenanceactions.h"
#include "objects/reminder/ui/reminderfloating.h"
#include "objects/reminder/ui/reminderhost_ui.h"
#include "objects/objectregistry.h"
#include "objects/reminder/ui/reminderkind.h"
#include "objects/countdown/ui/countdownkind.h"
#include "objects/countdown/ui/countdownwebexport.h"
#include "platform/displaysession.h"
#include "platform/folders.h"
#include "platform/handoff.h"
#include "platform/linux/logindactions.h"
#include "platform/linux/secretstore_libsecret.h"
#include "platform/linux/sessionwatch.h"
#include "platform/linux/timedatedclock.h"
#include "platform/linux/timerfdclockwatch.h"
#include "platform/linux/soundpulse.h"
#include "platform/linux/unixsignals.h"
#include "platform/linux/x11desktopwindows.h"
#include "platform/linux/x11floatingwindow.h"
#include "platform/linux/x11hotkeys.h"
#include "platform/linux/x11sessioninfo.h"
#include "platform/linux/xdgemail.h"
#include "schedule/nextruns.h"
#include "scripting/ui/maincontrolcenter.h"
#include "settings/ui/options.h"
#include "timesync/ui/synchtime.h"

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
  TX11FloatingWindow FloatingWindow;
  TTimedatedClockSetter ClockSetter;
  TXdgEmailClient MailClient;
  TReminderHostUI ReminderHost;

  TDesktopParts() {
    SetSessionInfo(&SessionInfo);
    SetDesktopWindows(&Windows);
    SetSoundPlayer(&Sound);
    SetSystemActions(&SystemActions);
    // Floating windows: out of the taskbar, window shapes, the compositor test.
    SetFloatingWindowPlatform(&FloatingWindow);
    // systemd-timedated sets the clock.
    SetClockSetter(&ClockSetter);
    // The desktop's mail program takes the bug report.
    SetMailClient(&MailClient);
    // The desktop's keyring holds the proxy password.
    SetSecretStore(&SystemSecretStore());
    ReminderHost.ScriptRunner = [](const QString &sScript, int iObjectID, bool bCalledManual) {
      if (TformMainControlCenter *center = TformMainControlCenter::Instance())
        center->RunScript(sScript, iObjectID, bCalledManual);
    };
    ReminderHost.CountdownWindowFactory = [](TReminder &) { return new TformReminderFloatingForm(); };
    SetReminderHost(&ReminderHost);
  }
  ~TDesktopParts() {
    SetReminderHost(nullptr);
    SetSecretStore(nullptr);
    SetMailClient(nullptr);
    SetClockSetter(nullptr);
    SetFloatingWindowPlatform(nullptr);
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
  // Backup and restore of the settings for scripts: no window, no instance test.
  QStringList rawArguments;
  for (int i = 1; i < argc; ++i)
    rawArguments << QString::fromLocal8Bit(argv[i]);
  // A countdown's web export for scripts: the files only, no window, no instance test.
  if (IsExportCountdownCommand(rawArguments)) {
    // The painter needs fonts and images, never a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication gui(argc, argv);
    QTextStream out(stdout), err(stderr);
    return RunExportCountdownCommand(gui.arguments().mid(1),
                                     DefaultFolderSources(QCoreApplication::applicationDirPath()), out, err);
  }
  if (IsMaintenanceCommand(rawArguments)) {
    QCoreApplication core(argc, argv);
    QTextStream out(stdout), err(stderr);
    return RunMaintenanceCommand(core.arguments().mid(1),
                                 DefaultFolderSources(QCoreApplication::applicationDirPath()), out, err);
  }
  const QString sDisplayNote = ChooseDisplayPlatform();
  // The desktop windows repaint a few small cells every second. Through shared
  // memory every such repaint of every window waits for the X server's
  // completion event, which wakes the program twice per window and second;
  // through the connection it does not. (An explicit setting stays.)
  if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
    qputenv("QT_XCB_NO_MITSHM", "1");
  QApplication::setOrganizationName(QStringLiteral("Marrowvane"));
  QApplication::setApplicationName(QStringLiteral("Quorvant"));
  TGuardedApplication<QApplication> app(argc, argv);
  QApplication::setApplicationDisplayName(QStringLiteral("Quorvant 3"));
  QApplication::setQuitOnLastWindowClosed(false);

  const QStringList arguments = app.arguments().mid(1);
  const TFolderSources folders = DefaultFolderSources(QApplication::applicationDirPath());

  // A browser hand-off is written first, for a first and a second instance alike.
  WriteHandOffFile(arguments, folders.sLocalAppData, folders.sExeFolder);

  TSingleInstance instance;
  const auto start = instance.Start([](int iMessage, qintptr wParam, qintptr lParam) -> qintptr {
    TformMain *main = TformMain::Instance();
    return main ? main->HandleMessage(iMessage, wParam, lParam) : 0;
  });
  if (start == TSingleInstance::TStart::Second)
    return 0;
  if (start == TSingleInstance::TStart::NoAnswer) {
    QTextStream(stderr) << "Quorvant runs already but does not answer; not starting a second copy.\n";
    return 1;
  }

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
  // The floating windows follow the stay-on-top and transparency options.
  QObject::connect(&services, &TGlobalServices::ApplyStayOnTopOptions, &services,
                   [] { TformStickList::Instance().ApplyOptionsToFormList(); });

  // What the tray menu, the command messages and the notifications open.
  TMainWindowHooks &hooks = formMain.Hooks;
  hooks.ShowOptionsDialog = ShowOptionsDialog;
  hooks.ApplyOptionsToApp = ApplyOptionsToApp;
  hooks.ShowAbout = [&services] { services.ShowAbout(); };
  hooks.ShowHelp = [&services](int iContextID) { services.ShowHelp(iContextID); };
  hooks.ShowQuickstart = [&services] { services.ShowQuickstart(); };
  hooks.OpenLink = [&services](const QString &sLink) { services.OpenLink(sLink, false); };
  hooks.InitMonitor = [&services] { services.InitMonitor(); };
  hooks.StartServices = [&services] { services.Init(); };
  hooks.InitMainControlCenter = InitMainControlCenter;
  hooks.DeInitMainControlCenter = DeInitMainControlCenter;
  hooks.ShowQuickTask = ShowQuickTask;
  hooks.QueryEndSession = MainControlCenterQueryEndSession;
  hooks.LoggedOn = WakeAllRegistries;
  // Floating windows shown again after the program hid them show the time of now.
  TFloatingRegistry::Instance().SetOnRestored(WakeAllRegistries);
  hooks.SynchronizeTime = [] { ShowSynchronizeTime(); };
  TMaintenance maintenance;
  maintenance.InstallHooks(hooks);
  // The kinds of objects, in the order they load.
  RegisterReminderKind();
  RegisterCountdownKind();

  // The data folder is marked as in use before its files are read.
  maintenance.Start(TformGlobal::ResolveDataFolder(arguments, folders));
  formMain.Init(arguments, folders); // starts the services, then the lists
  if (!sDisplayNote.isEmpty())
    AddToLog(sDisplayNote, ltLevel1);
  const int result = formMain.bCloseRequested ? 0 : QApplication::exec();
  services.DeInit();
  formMain.DeInit();
  return result;
}

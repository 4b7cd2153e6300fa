// Process entry: hand-off, single instance, then the hidden main window, the
// services object and the message loop.

#include "app/global.h"
#include "app/ui/mainwindow.h"
#include "app/ui/singleinstance.h"
#include "platform/folders.h"
#include "platform/handoff.h"
#include "platform/linux/unixsignals.h"
#include "platform/linux/x11sessioninfo.h"
#include "schedule/nextruns.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char *argv[]) {
  // The next-runs listing is a command for users and scripts: no window, no instance test.
  if (argc > 1 && qstrcmp(argv[1], "--next-runs") == 0) {
    QCoreApplication core(argc, argv);
    QTextStream out(stdout), err(stderr);
    return RunNextRunsCommand(core.arguments().mid(1), out, err);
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

  TformMain formMain;
  TformGlobal global;
  TX11SessionInfo sessionInfo;
  SetSessionInfo(&sessionInfo);
  InstallQuitSignals([&formMain] { formMain.CloseApp(); });

  formMain.Init(arguments, folders);
  const int result = QApplication::exec();
  formMain.DeInit();
  SetSessionInfo(nullptr);
  return result;
}

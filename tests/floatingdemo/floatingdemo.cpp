// A test-only program for the end-to-end tests of the floating windows: shows
// skinned windows from an INI file on the real desktop with the program's own
// window base, sticking manager and X11 platform parts.
//
//   qv_floating_demo <ini file> <id>... [--transparency N] [--seconds S]
//                    [--program-folder DIR]   (DIR/Skins holds the skins)
//
// Each id is a section "w_<id>" of the INI file. The windows show the span
// of S seconds (default 3723) and print "ready" when shown; on SIGTERM the
// program ends. Drags save the positions into the INI file.

#include "app/global.h"
#include "app/translator.h"
#include "app/ui/services.h"
#include "floating/ui/floatingimagesubstance.h"
#include "floating/ui/sticklist.h"
#include "platform/linux/unixsignals.h"
#include "platform/linux/x11floatingwindow.h"
#include "settings/optionsdata.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <memory>

namespace {

class TDemoWindow : public TformFloatingFormImageSubstance {
public:
  QString GetSection(int A_iParentID) const override { return QStringLiteral("w_%1").arg(A_iParentID); }
  QString GetFloatingWindowName() const override { return QStringLiteral("Demo #%1").arg(iParentID); }
  QString GetFloatingFormTitle() const override { return QStringLiteral("Demo"); }
  void RestoreDefault() override {
    Layout.slLoaded = {QStringLiteral("<group_type=\"caption\">"),
                       QStringLiteral("<group_type=\"data\"><type=\"H\"><type=\"time_separator\">"
                                      "<type=\"Min\"><type=\"time_separator\"><type=\"S\">")};
    ResetSize();
  }
};

} // namespace

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  if (args.isEmpty()) {
    std::fprintf(stderr, "usage: qv_floating_demo <ini file> <id>... [--transparency N] [--seconds S]\n");
    return 2;
  }
  TformGlobal global;
  formGlobal->sProgramFolder = QCoreApplication::applicationDirPath() + QStringLiteral("/");
  GlobalTranslator().Init(QString(), QString());
  TX11FloatingWindow platform;
  SetFloatingWindowPlatform(&platform);
  GlobalServices().InitMonitor();
  int iSeconds = 3723;
  const QString sIni = args.takeFirst();
  QList<int> ids;
  for (int i = 0; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--transparency") && i + 1 < args.size()) {
      global.OptionsData->bTransparency = true;
      global.OptionsData->iTransparencyCoeff = args[++i].toInt();
    } else if (args[i] == QLatin1String("--program-folder") && i + 1 < args.size()) {
      formGlobal->sProgramFolder = args[++i] + QStringLiteral("/");
    } else if (args[i] == QLatin1String("--seconds") && i + 1 < args.size()) {
      iSeconds = args[++i].toInt();
    } else {
      ids << args[i].toInt();
    }
  }
  global.OptionsData->bStayOnTop = true;
  std::vector<std::unique_ptr<TDemoWindow>> windows;
  TIntervalRecord ir;
  ir.iHour = iSeconds / 3600;
  ir.iMin = iSeconds / 60 % 60;
  ir.iSec = iSeconds % 60;
  for (int id : ids) {
    auto w = std::make_unique<TDemoWindow>();
    w->setObjectName(QStringLiteral("demo%1").arg(id));
    ApplyOptionsToForm(w.get());
    w->InitFloatingFormImageSubstance(id, sIni, false);
    w->setWindowTitle(w->GetFloatingWindowName());
    w->Display(ir, QStringLiteral("Demo %1").arg(id));
    windows.push_back(std::move(w));
  }
  InstallQuitSignals([] { QApplication::quit(); });
  QTimer::singleShot(300, [] {
    std::printf("ready\n");
    std::fflush(stdout);
  });
  const int r = QApplication::exec();
  windows.clear();
  SetFloatingWindowPlatform(nullptr);
  return r;
}

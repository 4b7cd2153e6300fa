// The new-version check against a local nginx that answers the version path:
// newer, equal, without ":", not a version, an error status, a server that
// never answers, "NewVer" in the future; and the version window.

#include "app/translator.h"
#include "core/datetime.h"
#include "core/inifile.h"
#include "maintenance/newversion.h"
#include "maintenance/ui/formnewversion.h"
#include "maintenance/ui/versioncheck.h"
#include "support/guisupport.h"
#include "support/testsupport.h"
#include "unit/maintenance/maintenance_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <pwd.h>
#include <unistd.h>

using qvtest::ReadAll;
using qvtest::WriteAll;

namespace {


// nginx on a free loopback port with a configuration of its own in a temporary
// folder, run as an unprivileged user (nobody, when the test runs as root).
// Each answer lives under its own prefix: <site>/<kind>/welcome/newver2.php.
// "silent" passes the request on to a socket that accepts and never answers.
class TNginx {
public:
  // Opens the silent listener, takes a free loopback port for nginx, writes nginx.conf into the
  // temporary folder and starts nginx. It then waits up to 10 s for nginx to accept connections or
  // to exit. A failure is reported through ADD_FAILURE and bRunning, so each test checks bRunning
  // before it sends any request.
  TNginx() {
    // A listening socket whose connections are never served.
    silent.listen(QHostAddress::LocalHost, 0);
    // Binding port 0 lets the system pick a free port; the probe is closed again so that nginx can
    // listen on the same number.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    iPort = probe.serverPort();
    probe.close();
    const QString p = dir.Path();
    // daemon off and master_process off keep nginx a single foreground process, so QProcess
    // watches and stops nginx itself. Every log, pid and temp path points into the folder.
    // proxy_read_timeout 300s keeps nginx from giving up on the silent upstream before the check's
    // own timeout does.
    const QString conf = QStringLiteral(
        "worker_processes 1;\n"
        "daemon off;\n"
        "master_process off;\n"
        "pid %1nginx.pid;\n"
        "error_log %1error.log info;\n"
        "events { worker_connections 32; }\n"
        "http {\n"
        "  access_log %1access.log;\n"
        "  client_body_temp_path %1body;\n"
        "  proxy_temp_path %1proxy;\n"
        "  fastcgi_temp_path %1fastcgi;\n"
        "  uwsgi_temp_path %1uwsgi;\n"
        "  scgi_temp_path %1scgi;\n"
        "  default_type text/plain;\n"
        "  server {\n"
        "    listen 127.0.0.1:%2;\n"
        "    location = /newer/welcome/newver2.php { return 200 \"3.70:a new version\\n\"; }\n"
        "    location = /equal/welcome/newver2.php { return 200 \"3.65:\"; }\n"
        "    location = /nocolon/welcome/newver2.php { return 200 \"3.70\"; }\n"
        "    location = /html/welcome/newver2.php { return 200 \"<html><a href='http://x'>\"; }\n"
        "    location = /error/welcome/newver2.php { return 503; }\n"
        "    location = /silent/welcome/newver2.php {\n"
        "      proxy_pass http://127.0.0.1:%3;\n"
        "      proxy_read_timeout 300s;\n"
        "    }\n"
        "  }\n"
        "}\n").arg(p).arg(iPort).arg(silent.serverPort());
    // The folder path ends in a separator, since the file names in the configuration follow %1
    // directly.
    WriteAll(p + "nginx.conf", conf.toUtf8());
    // `./dev test` unpacks nginx into the source tree's .peers folder; an
    // installed copy serves as well.
    const QString unpacked = QStringLiteral(QV_SOURCE_DIR "/.peers/usr/sbin/nginx");
    const QString nginx = QFileInfo::exists(unpacked) ? unpacked : QStringLiteral("/usr/sbin/nginx");
    // -p sets the prefix, -c the configuration and -e the error log, so even errors raised before
    // the configuration is read land in the folder.
    QStringList argv{nginx, "-p", p, "-c", p + "nginx.conf", "-e", p + "error.log"};
    if (::geteuid() == 0) {
      // Never as root: the folder goes to nobody, and nginx runs as nobody.
      if (const passwd *pw = ::getpwnam("nobody")) {
        // nobody must be able to write the logs, the pid file and the temp folders inside p.
        if (::chown(QFile::encodeName(p).constData(), pw->pw_uid, pw->pw_gid) != 0)
          ADD_FAILURE() << "cannot hand the nginx folder to nobody";
        // setpriv runs nginx as nobody and nogroup with no supplementary groups; "--" ends
        // setpriv's options so nginx's own arguments pass unchanged.
        argv = QStringList{"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--"} + argv;
      }
    }
    // Merged channels put nginx's stderr into the same buffer, which is read when the start fails.
    process.setProcessChannelMode(QProcess::MergedChannels);
    // takeFirst removes the program, nginx or setpriv, from the list and leaves only its
    // arguments.
    process.start(argv.takeFirst(), argv);
    // The wait ends early when nginx exits, so a broken configuration fails at once instead of
    // after 10 s.
    EXPECT_TRUE(qvtest::WaitUntil([this] { return Accepts() || process.state() == QProcess::NotRunning; }, 10000));
    // Both conditions are needed: nginx can accept briefly and then exit, or it can still run
    // without listening.
    bRunning = process.state() == QProcess::Running && Accepts();
    if (!bRunning)
      ADD_FAILURE() << "nginx did not start: " << process.readAll().toStdString()
                    << ReadAll(p + "error.log").toStdString();
  }
  // terminate asks nginx to stop; after 5 s without an end it is killed, and the last wait reaps
  // the process before the folder goes.
  ~TNginx() {
    process.terminate();
    if (!process.waitForFinished(5000))
      process.kill();
    process.waitForFinished(2000);
  }
  QString Site(const char *kind) const {
    return QStringLiteral("http://127.0.0.1:%1/%2").arg(iPort).arg(QLatin1String(kind));
  }
  // Read anew on each call; the tests count its lines before a check so that they can pick out the
  // requests of that check alone.
  QString AccessLog() const { return QString::fromUtf8(ReadAll(dir.Path() + "access.log")); }
  bool bRunning = false;

private:
  // True when a connection to nginx's port succeeds within 200 ms; the socket is dropped right
  // away.
  bool Accepts() const {
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, quint16(iPort));
    return s.waitForConnected(200);
  }
  // Declared first, so it is destroyed last, after the destructor has stopped nginx.
  qvtest::TempDir dir;
  QTcpServer silent;
  QProcess process;
  int iPort = 0;
};

class VersionCheck : public ::testing::Test {
protected:
  // The translator is set up with no language file. The fake clock stands at 45500.5, and NewVer
  // holds day numbers on the same scale: 45530 and 45560 are 30 and 60 days after day 45500.
  void SetUp() override {
    GlobalTranslator().Init(QString(), QString());
    clock.SetLocal(45500.5);
    ini = dir.File("qv.ini");
    WriteAll(ini, "[options]\r\nLanguage=\r\n");
    // The check reads and writes NewVer in this file. ShowError and the Checked signal are
    // captured, so the tests assert on them without any real dialog.
    check.sGlobalIni = ini;
    check.ShowError = [this](const QString &s) { shownErrors << s; };
    // Checked ends every check, due or not, and carries whether a request was due and what the
    // outcome was.
    QObject::connect(&check, &TVersionCheck::Checked, [this](bool bDue, const TNewVersionOutcome &o) {
      ++iChecked;
      bLastDue = bDue;
      last = o;
    });
  }
  // A window that the test did not delete itself is freed here.
  void TearDown() override {
    if (check.Window())
      delete check.Window();
  }
  // Runs a check and waits for its end.
  void Run(bool bForce) {
    // Counting from the current iChecked lets Run be called several times in one test; the ASSERT
    // stops the test when no Checked arrives within 15 s.
    const int before = iChecked;
    check.CheckNewVersion(bForce);
    EXPECT_TRUE(qvtest::WaitUntil([&] { return iChecked > before; }, 15000));
    ASSERT_GT(iChecked, before) << "the check did not end";
  }

  qv::TFakeClock clock;
  // Takes clock's address, so it is declared after clock and destroyed before it.
  qv::TScopedClock scoped{&clock};
  qvtest::TempDir dir;
  QString ini;
  TVersionCheck check;
  QStringList shownErrors;
  int iChecked = 0;
  bool bLastDue = false;
  TNewVersionOutcome last;
};

} // namespace

// Each row resets NewVer to 45500, the clock's own day, so every check is due. The row then points
// the check at one nginx answer and runs it either silently or forced. When a window opens, NewVer
// stays at 45500; a silent equal answer and every failure move it to 45530.
TEST_F(VersionCheck, AnswersOfTheMakersSite) {
  TNginx nginx;
  ASSERT_TRUE(nginx.bRunning);
  struct TCase {
    const char *kind;
    bool bForce;
    bool bWindow;
    const char *newest;
    const char *verdict;     // text of the window, when one opens
    int iNewVer;             // "NewVer" afterwards (0: missing)
    const char *error;       // the shown error of a forced check
  };
  // An answer without a colon still opens the window, with an empty newest version. Only the
  // forced html and error rows show an error, and that same text is also logged.
  const QList<TCase> cases{
      {"newer", false, true, "3.70", "New Quorvant version is available", 0, nullptr},
      {"equal", true, true, "3.65", "You are using the most recent version", 0, nullptr},
      {"equal", false, false, nullptr, nullptr, 45530, nullptr},
      {"nocolon", true, true, "", "New Quorvant version is available", 0, nullptr},
      {"html", true, false, nullptr, nullptr, 45530,
       "The check for a new version failed: the answer is not a version number"},
      {"error", true, false, nullptr, nullptr, 45530,
       "The check for a new version failed: HTTP 503 Service Temporarily Unavailable"},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(std::string(c.kind) + (c.bForce ? " forced" : " silent"));
    maint::TLogCapture log({"Error in CheckNewVersion: "});
    WriteAll(ini, "[options]\r\nNewVer=45500\r\n");
    shownErrors.clear();
    check.sSite = nginx.Site(c.kind);
    const int logged = nginx.AccessLog().count(u'\n');
    Run(c.bForce);
    // Exactly one request, on the version path of this version.
    const QStringList requests = nginx.AccessLog().split(u'\n', Qt::SkipEmptyParts).mid(logged);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_TRUE(requests[0].contains(QStringLiteral("\"GET /%1/welcome/newver2.php?wv=1&ver=qv-3.65 HTTP/1.1\"")
                                         .arg(QLatin1String(c.kind))))
        << requests[0];
    EXPECT_TRUE(requests[0].contains("Quorvant/3.65")) << requests[0];
    EXPECT_TRUE(bLastDue);
    TformNewVersion *w = check.Window();
    EXPECT_EQ(w != nullptr, c.bWindow);
    if (w && c.bWindow) {
      EXPECT_EQ(w->windowTitle(), "Quorvant New version");
      EXPECT_EQ(w->lbInstalled->text(), "3.65");
      EXPECT_EQ(w->lbNewest->text(), QString::fromLatin1(c.newest));
      EXPECT_EQ(w->lbVerdict->text(), QString::fromLatin1(c.verdict));
      EXPECT_TRUE(w->isVisible());
      delete w;
    }
    const int newVer = TIniFile(ini).ReadInteger("options", "NewVer", 0);
    // An iNewVer of 0 means NewVer is expected to stay at the 45500 written above.
    EXPECT_EQ(newVer, c.iNewVer ? c.iNewVer : 45500);
    EXPECT_EQ(shownErrors, c.error ? QStringList{QString::fromLatin1(c.error)} : QStringList{});
    // An error is logged exactly when one is shown.
    EXPECT_EQ(log.Errors().isEmpty(), c.error == nullptr) << log.Errors().join(u'|');
  }
}

// Uses a 1.5 s timeout against an upstream that never answers. CheckNewVersion must return at once
// and report through Checked later, while a 50 ms timer keeps firing. More than 15 ticks over at
// least 1.4 s show that the event loop kept running.
TEST_F(VersionCheck, AServerThatNeverAnswersHoldsNothingUp) {
  TNginx nginx;
  ASSERT_TRUE(nginx.bRunning);
  maint::TLogCapture log({"Error in CheckNewVersion: "});
  WriteAll(ini, "[options]\r\nNewVer=45400\r\n");
  check.sSite = nginx.Site("silent");
  check.iTimeoutMs = 1500;
  int ticks = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
  ticker.start(50);
  QElapsedTimer t;
  t.start();
  check.CheckNewVersion(false);
  // Back at once, with the request still out.
  EXPECT_EQ(iChecked, 0) << "the check must not wait for the answer";
  EXPECT_TRUE(check.IsRunning());
  EXPECT_TRUE(qvtest::WaitUntil([&] { return iChecked > 0; }, 15000));
  ASSERT_EQ(iChecked, 1);
  // The user interface went on meanwhile, and the check gave up in time.
  EXPECT_GE(t.elapsed(), 1400);
  EXPECT_LT(t.elapsed(), 8000);
  EXPECT_GT(ticks, 15);
  EXPECT_TRUE(last.bError);
  // The timeout appears in the log in seconds.
  EXPECT_EQ(log.Errors().value(0), "Error in CheckNewVersion: no answer within 1.5 s");
  EXPECT_EQ(check.Window(), nullptr);
  EXPECT_TRUE(shownErrors.isEmpty()) << "a silent check shows no error";
  // NewVer=45400 was long due; a failed silent check still moves the next check to 45530.
  EXPECT_EQ(TIniFile(ini).ReadInteger("options", "NewVer", 0), 45530);
}

// Two cases stop a silent check before any request and leave the file unchanged byte for byte: a
// NewVer one day past the clock's day, and no NewVer at all. Without an entry the log names day
// 45560, which is 60 days past day 45500.
TEST_F(VersionCheck, NoRequestBeforeTheNewVerDay) {
  TNginx nginx;
  ASSERT_TRUE(nginx.bRunning);
  maint::TLogCapture log;
  check.sSite = nginx.Site("newer");
  for (const QByteArray &options : {QByteArray("[options]\r\nNewVer=45501\r\n"),
                                    QByteArray("[options]\r\nLanguage=\r\n")}) {
    WriteAll(ini, options);
    Run(false);
    EXPECT_FALSE(bLastDue);
    EXPECT_FALSE(check.IsRunning());
    EXPECT_EQ(ReadAll(ini), options) << "nothing is written";
  }
  EXPECT_EQ(nginx.AccessLog(), QString());
  EXPECT_TRUE(log.Has("CheckNewVersion: not due before day 45501"));
  EXPECT_TRUE(log.Has("CheckNewVersion: not due before day 45560"));
  // A forced check asks all the same.
  Run(true);
  EXPECT_TRUE(bLastDue);
  // One access-log line: the forced check sent exactly one request.
  EXPECT_EQ(nginx.AccessLog().count(u'\n'), 1);
}

// The window takes a version, a flag and the ini file. The flag is true for 3.70 and false for the
// installed 3.65 below, and it decides whether the do-not-notify box is enabled and which verdict
// shows.
TEST_F(VersionCheck, WindowLinksAndDoNotNotify) {
  maint::TLogCapture log;
  QStringList opened;
  {
    TformNewVersion w("3.70", true, ini);
    // OpenLink is replaced so that activated links are collected instead of opened.
    w.OpenLink = [&](const QString &s) { opened << s; };
    EXPECT_TRUE(w.cbDoNotNotify->isEnabled());
    EXPECT_EQ(w.cbDoNotNotify->text(), "&Do not notify me about this update");
    Q_EMIT w.lbWebsite->linkActivated(TformNewVersion::ProductPageLink());
    Q_EMIT w.lbDownload->linkActivated(TformNewVersion::DownloadPageLink());
    EXPECT_TRUE(w.lbWebsite->text().contains("Visit Quorvant website"));
    EXPECT_TRUE(w.lbDownload->text().contains("Download new version"));
    // Closing without the tick changes nothing.
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.show();
    w.close();
  }
  EXPECT_EQ(opened, QStringList({"https://quorvant.example/?a=nv",
                                 "https://quorvant.example/download/?a=nv"}));
  EXPECT_EQ(TIniFile(ini).ReadInteger("options", "NewVer", 0), 0);

  // A heap window this time. btClose closes it with the delete-on-close attribute left as the
  // window sets it, and the QPointer turns null once the window is freed.
  QPointer<TformNewVersion> w = new TformNewVersion("3.70", true, ini);
  w->show();
  w->cbDoNotNotify->setChecked(true);
  w->btClose->click();
  EXPECT_TRUE(qvtest::WaitUntil([&] { return w.isNull(); }, 2000));
  EXPECT_TRUE(w.isNull()) << "the window is freed when closed";
  // The ticked box moved NewVer to 45560, 60 days after the clock's day.
  EXPECT_EQ(TIniFile(ini).ReadInteger("options", "NewVer", 0), 45560);

  // The installed version: nothing to silence.
  TformNewVersion same("3.65", false, ini);
  EXPECT_FALSE(same.cbDoNotNotify->isEnabled());
  EXPECT_EQ(same.lbVerdict->text(), "You are using the most recent version");
}

// The system actions through the desktop's session manager and logind, against
// mocks (python3-dbusmock's "logind" template and plain mocked session
// managers) on one private bus standing in for the system and session buses.
// Nothing here talks to the real machine's logind or session.

#include "core/log.h"
#include "platform/linux/logindactions.h"
#include "support/dbusmocksupport.h"
#include "support/guisupport.h"
#include "support/testsupport.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <memory>
#include <unistd.h>

namespace {

// Names of the mocked logind service, its manager object and interface, and dbusmock's control
// interface used for AddSession, AddMethod and ClearCalls.
const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kManagerPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString kMock = QStringLiteral("org.freedesktop.DBus.Mock");
// The object of the single session "c7" added in SetUpTestSuite; every session lookup in the mock
// answers this path.
const QString kSessionPath = QStringLiteral("/org/freedesktop/login1/session/c7");
// Name of the client connection; Bus() asks for this name each time, and Qt hands back an existing
// connection of the same name when there is one.
const QString kBusName = QStringLiteral("qv-logind-test");


// Sets an environment variable for one test and restores it afterwards.
class TScopedEnv {
public:
  // A null QByteArray unsets the variable, while any other value, an empty one included, sets it;
  // `had` tells an unset variable apart from an empty one when restoring.
  TScopedEnv(const char *AName, const QByteArray &value) : name(AName) {
    had = qEnvironmentVariableIsSet(name);
    old = qgetenv(name);
    if (value.isNull())
      qunsetenv(name);
    else
      qputenv(name, value);
  }
  ~TScopedEnv() {
    if (had)
      qputenv(name, old);
    else
      qunsetenv(name);
  }

private:
  // Kept as a pointer, so the caller's string must outlive the object; the tests pass literals.
  const char *name;
  bool had = false;
  QByteArray old;
};

class LogindActions : public ::testing::Test {
protected:
  // Every failure stores a reason in sSkip and stops; each test's SetUp then skips with that
  // reason instead of failing.
  static void SetUpTestSuite() {
    bus = new qvtest::TPrivateBus(kBusName);
    if (!bus->Start()) {
      sSkip = bus->sSkip;
      return;
    }
    sAddress = bus->sAddress;
    // The logind template's mock is owned through a raw pointer until TearDownTestSuite wraps it
    // again. Its address is given as DBUS_SYSTEM_BUS_ADDRESS, so the private bus plays the system
    // bus.
    mock = bus->StartMock({QStringLiteral("--template"), QStringLiteral("logind")}, kService,
                          QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"))
               .release();
    if (!mock) {
      sSkip = bus->sSkip;
      return;
    }
    // One session of this user, also found by this process's id.
    QDBusMessage add = QDBusMessage::createMethodCall(kService, kManagerPath, kMock,
                                                      QStringLiteral("AddSession"));
    // Arguments: session id c7, seat0, this process's user id, user name "tester", and true for
    // active.
    add << QStringLiteral("c7") << QStringLiteral("seat0") << uint(::getuid())
        << QStringLiteral("tester") << true;
    QDBusMessage byPid = QDBusMessage::createMethodCall(kService, kManagerPath, kMock,
                                                        QStringLiteral("AddMethod"));
    // Replaces GetSessionByPID with one that takes a uint, returns an object path, and answers the
    // c7 path for any process id.
    byPid << kManager << QStringLiteral("GetSessionByPID") << QStringLiteral("u")
          << QStringLiteral("o") << QStringLiteral("ret = '") + kSessionPath + u'\'';
    for (const QDBusMessage &m : {add, byPid}) {
      const QDBusMessage reply = bus->Bus().call(m);
      // Either call failing skips the whole suite, because no test can find a session without
      // them.
      if (reply.type() != QDBusMessage::ReplyMessage) {
        sSkip = QStringLiteral("setting up the mock failed: ") + reply.errorMessage();
        return;
      }
    }
  }

  static void TearDownTestSuite() {
    // Wrapped again so StopProcess can end the mock process and free it.
    std::unique_ptr<QProcess> m(mock);
    qvtest::TPrivateBus::StopProcess(m);
    mock = nullptr;
    delete bus;
    bus = nullptr;
  }

  void SetUp() override {
    // The remaining steps clear the recorded calls on the manager and the session, so each test
    // sees only the calls it made itself.
    if (!sSkip.isEmpty())
      GTEST_SKIP() << sSkip.toStdString();
    Call(kManagerPath, QStringLiteral("ClearCalls"), {});
    Call(kSessionPath, QStringLiteral("ClearCalls"), {});
  }

  QDBusConnection Bus() const { return QDBusConnection::connectToBus(sAddress, kBusName); }

  QDBusMessage Call(const QString &path, const QString &method, const QVariantList &args) const {
    QDBusMessage m = QDBusMessage::createMethodCall(kService, path, kMock, method);
    m.setArguments(args);
    return Bus().call(m);
  }

  // The arguments of every call of that method on that object, oldest first.
  QList<QVariantList> Calls(const QString &path, const QString &method) const {
    // Each entry is one call's argument list, oldest first.
    return qvtest::MockCalls(Bus(), kService, path, method);
  }

  // Waits until the object has seen the method once, and answers its arguments.
  QVariantList WaitForCall(const QString &path, const QString &method) const {
    // Polls until a call shows up, then expects exactly one. If none arrives in time, the size
    // check fails and an empty list is returned.
    QList<QVariantList> calls;
    qvtest::WaitUntil([&] {
      calls = Calls(path, method);
      return !calls.isEmpty();
    });
    EXPECT_EQ(calls.size(), 1) << method.toStdString();
    return calls.value(0);
  }

  // Calls of a method on any mocked object, oldest first (their arguments).
  QList<QVariantList> CallsOn(const QString &service, const QString &path,
                              const QString &method) const {
    return qvtest::MockCalls(Bus(), service, path, method);
  }

  // A session manager mocked on the private bus (as the session bus) with
  // its methods; each method's code runs when it is called.
  struct TMethod {
    // Method name, input signature, and Python code for the mock to run; the output signature is
    // always left empty.
    QString sName, sInSig, sCode;
  };
  std::unique_ptr<QProcess> StartSessionManager(const QString &service, const QString &path,
                                                const QString &iface,
                                                const QList<TMethod> &methods) const {
    // This mock is announced through DBUS_SESSION_BUS_ADDRESS, so the same private bus also plays
    // the session bus.
    auto p = bus->StartMock({service, path, iface}, service,
                            QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    EXPECT_TRUE(p) << service.toStdString();
    if (!p)
      return p;
    QDBusConnection bus = Bus();
    for (const TMethod &m : methods) {
      QDBusMessage add =
          QDBusMessage::createMethodCall(service, path, kMock, QStringLiteral("AddMethod"));
      add << iface << m.sName << m.sInSig << QString() << m.sCode;
      const QDBusMessage reply = bus.call(add);
      EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }
    return p;
  }
  static void Stop(std::unique_ptr<QProcess> &p) { qvtest::TPrivateBus::StopProcess(p); }

  static inline qvtest::TPrivateBus *bus = nullptr;
  static inline QProcess *mock = nullptr;
  static inline QString sAddress;
  static inline QString sSkip;
};

// No session manager is on the bus, so even unforced PowerOff reaches logind; both calls pass true
// as their single argument, whatever the force flag.
TEST_F(LogindActions, PowerOffAndRebootAskTheManagerInteractively) {
  TLogindActions actions(Bus(), Bus());
  QString error;
  ASSERT_TRUE(actions.PowerOff(false, error)) << error.toStdString();
  EXPECT_EQ(WaitForCall(kManagerPath, QStringLiteral("PowerOff")), QVariantList({true}));
  ASSERT_TRUE(actions.Reboot(true, error)) << error.toStdString();
  EXPECT_EQ(WaitForCall(kManagerPath, QStringLiteral("Reboot")), QVariantList({true}));
}

TEST_F(LogindActions, LogOffEndsTheSessionNamedByTheEnvironment) {
  TScopedEnv env("XDG_SESSION_ID", "c7");
  TLogindActions actions(Bus(), Bus());
  QString error;
  EXPECT_EQ(actions.SessionPath(error), kSessionPath);
  ASSERT_TRUE(actions.LogOff(true, error)) << error.toStdString();
  WaitForCall(kSessionPath, QStringLiteral("Terminate"));
  // With XDG_SESSION_ID set, the session is looked up by that id, and the lookup by process id is
  // never used.
  EXPECT_EQ(Calls(kManagerPath, QStringLiteral("GetSession")).value(0), QVariantList({"c7"}));
  EXPECT_TRUE(Calls(kManagerPath, QStringLiteral("GetSessionByPID")).isEmpty());
}

TEST_F(LogindActions, LockFindsTheSessionOfThisProcess) {
  TScopedEnv env("XDG_SESSION_ID", QByteArray());
  TLogindActions actions(Bus(), Bus());
  QString error;
  ASSERT_TRUE(actions.LockSession(error)) << error.toStdString();
  WaitForCall(kSessionPath, QStringLiteral("Lock"));
  // With XDG_SESSION_ID unset, the lookup falls back to this process's id.
  EXPECT_EQ(Calls(kManagerPath, QStringLiteral("GetSessionByPID")).value(0),
            QVariantList({uint(::getpid())}));
  EXPECT_TRUE(Calls(kSessionPath, QStringLiteral("Terminate")).isEmpty());
}

TEST_F(LogindActions, AnErrorAnswerIsLoggedWhenItArrives) {
  qvtest::TLogCapture log(qvtest::TLogCapture::Plain);
  {
    // The mock hands out a path for any id; this one names no object.
    TScopedEnv env("XDG_SESSION_ID", "ghost");
    TLogindActions actions(Bus(), Bus());
    QString error;
    // LockSession reports success at once; the failing answer arrives later and only shows up in
    // the log with this prefix.
    EXPECT_TRUE(actions.LockSession(error));
    EXPECT_TRUE(qvtest::WaitUntil([&] { return log.HasPrefix(QStringLiteral("TLogindActions.Lock: ")); }))
        << log.lines.join('\n').toStdString();
  }
}

// Each desktop's session manager gets log off, power off and reboot, so that the
// session's programs can save their work; logind only when forced.
TEST_F(LogindActions, SessionEndGoesThroughTheSessionManagerUnlessForced) {
  struct Manager {
    const char *service, *path, *iface;
    QList<TMethod> methods;
    // method and arguments expected for log off, power off, reboot
    QString logOff, powerOff, reboot;
    QVariantList logOffArgs, powerOffArgs, rebootArgs;
  };
  // Four desktops. ksmserver has a single method, logout, and tells the three actions apart by its
  // three integers: 0, 2, -1 for power off and 0, 1, -1 for reboot.
  const Manager managers[] = {
      {"org.gnome.SessionManager", "/org/gnome/SessionManager", "org.gnome.SessionManager",
       {{"Logout", "u", ""}, {"Shutdown", "", ""}, {"Reboot", "", ""}},
       "Logout", "Shutdown", "Reboot", {uint(1)}, {}, {}},
      {"org.kde.Shutdown", "/Shutdown", "org.kde.Shutdown",
       {{"logout", "", ""}, {"logoutAndShutdown", "", ""}, {"logoutAndReboot", "", ""}},
       "logout", "logoutAndShutdown", "logoutAndReboot", {}, {}, {}},
      {"org.kde.ksmserver", "/KSMServer", "org.kde.KSMServerInterface",
       {{"logout", "iii", ""}},
       "logout", "logout", "logout", {0, 0, -1}, {0, 2, -1}, {0, 1, -1}},
      {"org.xfce.SessionManager", "/org/xfce/SessionManager", "org.xfce.Session.Manager",
       {{"Logout", "bb", ""}, {"Shutdown", "b", ""}, {"Restart", "b", ""}},
       "Logout", "Shutdown", "Restart", {false, true}, {true}, {true}},
  };
  TScopedEnv env("XDG_SESSION_ID", "c7");
  for (const Manager &m : managers) {
    SCOPED_TRACE(m.service);
    const QString service = QLatin1String(m.service), path = QLatin1String(m.path);
    auto mock = StartSessionManager(service, path, QLatin1String(m.iface), m.methods);
    Call(kManagerPath, QStringLiteral("ClearCalls"), {});
    Call(kSessionPath, QStringLiteral("ClearCalls"), {});
    qvtest::TLogCapture log(qvtest::TLogCapture::Plain);
    const QStringList &lines = log.lines;
    TLogindActions actions(Bus(), Bus());
    QString error;
    EXPECT_TRUE(actions.LogOff(false, error)) << error.toStdString();
    EXPECT_TRUE(actions.PowerOff(false, error)) << error.toStdString();
    EXPECT_TRUE(actions.Reboot(false, error)) << error.toStdString();
    // When all three actions share one method, its list holds the three argument lists in call
    // order: log off, power off, reboot.
    QList<QVariantList> expected = {m.logOffArgs};
    if (m.powerOff == m.logOff)
      expected << m.powerOffArgs << m.rebootArgs;
    EXPECT_EQ(CallsOn(service, path, m.logOff), expected);
    if (m.powerOff != m.logOff) {
      EXPECT_EQ(CallsOn(service, path, m.powerOff), QList<QVariantList>{m.powerOffArgs});
      EXPECT_EQ(CallsOn(service, path, m.reboot), QList<QVariantList>{m.rebootArgs});
    }
    // Each of the three unforced actions logs one line naming the session manager.
    EXPECT_EQ(lines.filter(QStringLiteral("through the session manager ") + service).size(), 3)
        << lines.join(u'\n').toStdString();

    // Forced: logind at once, the session manager is not asked.
    EXPECT_TRUE(actions.PowerOff(true, error)) << error.toStdString();
    EXPECT_TRUE(actions.LogOff(true, error)) << error.toStdString();
    WaitForCall(kManagerPath, QStringLiteral("PowerOff"));
    WaitForCall(kSessionPath, QStringLiteral("Terminate"));
    // Forced calls add nothing on the session manager. Its power-off method keeps 3 calls where
    // the method is shared and 1 otherwise.
    EXPECT_EQ(CallsOn(service, path, m.powerOff).size(), m.powerOff == m.logOff ? 3 : 1);
    EXPECT_EQ(lines.filter(QStringLiteral("PowerOff: through logind (forced)")).size(), 1);
    // Stopped before the next desktop starts, so only one session manager is on the bus at a time.
    Stop(mock);
  }
}

TEST_F(LogindActions, WithoutASessionManagerOrWhenItRefusesLogindEndsTheSession) {
  TScopedEnv env("XDG_SESSION_ID", "c7");
  qvtest::TLogCapture log(qvtest::TLogCapture::Plain);
  const QStringList &lines = log.lines;
  {
    TLogindActions actions(Bus(), Bus());
    QString error;
    ASSERT_TRUE(actions.LogOff(false, error)) << error.toStdString();
    WaitForCall(kSessionPath, QStringLiteral("Terminate"));
    EXPECT_EQ(lines.filter(QStringLiteral("LogOff: through logind (no session manager")).size(), 1)
        << lines.join(u'\n').toStdString();
  }
  Call(kSessionPath, QStringLiteral("ClearCalls"), {});
  // This GNOME mock raises a D-Bus error from Logout; LogOff must still succeed by ending the
  // session through logind, and log the refusal with the error name.
  auto mock = StartSessionManager(
      QStringLiteral("org.gnome.SessionManager"), QStringLiteral("/org/gnome/SessionManager"),
      QStringLiteral("org.gnome.SessionManager"),
      {{QStringLiteral("Logout"), QStringLiteral("u"),
        QStringLiteral("raise dbus.exceptions.DBusException('not now', "
                       "name='org.gnome.SessionManager.NotInRunning')")}});
  {
    TLogindActions actions(Bus(), Bus());
    QString error;
    ASSERT_TRUE(actions.LogOff(false, error)) << error.toStdString();
    WaitForCall(kSessionPath, QStringLiteral("Terminate"));
    EXPECT_EQ(CallsOn(QStringLiteral("org.gnome.SessionManager"),
                      QStringLiteral("/org/gnome/SessionManager"), QStringLiteral("Logout"))
                  .size(),
              1);
    EXPECT_EQ(lines.filter(QStringLiteral("org.gnome.SessionManager refused: "
                                          "org.gnome.SessionManager.NotInRunning"))
                  .size(),
              1)
        << lines.join(u'\n').toStdString();
  }
  Stop(mock);
}

TEST_F(LogindActions, WithoutABusEveryActionIsRefusedWithAReason) {
  // A named connection that was never opened is not connected, so each action fails at once and
  // fills `error`.
  TLogindActions actions(QDBusConnection(QStringLiteral("qv-no-such-connection")),
                         QDBusConnection(QStringLiteral("qv-no-such-connection")));
  QString error;
  EXPECT_FALSE(actions.PowerOff(false, error));
  EXPECT_FALSE(error.isEmpty());
  error.clear();
  EXPECT_FALSE(actions.LogOff(false, error));
  EXPECT_FALSE(error.isEmpty());
}

TEST(LogindMonitorOff, NeedsAnX11Display) {
  // The tests run on the offscreen platform: there is no X display to ask.
  TLogindActions actions(QDBusConnection(QStringLiteral("qv-no-such-connection")),
                         QDBusConnection(QStringLiteral("qv-no-such-connection")));
  QString error;
  // MonitorOff fails without an X display, and its reason names X11.
  EXPECT_FALSE(actions.MonitorOff(error));
  EXPECT_TRUE(error.contains(QStringLiteral("X11")));
}

} // namespace

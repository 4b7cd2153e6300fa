#pragma once
// A private D-Bus daemon with services of python3-dbusmock on it, for the
// tests of the parts that speak to logind, timedated or a session manager.

#include "support/guisupport.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>
#include <QStandardPaths>
#include <memory>

namespace qvtest {

inline const QString kDBusMock = QStringLiteral("org.freedesktop.DBus.Mock");

// The arguments of every call of a method on a mocked object, oldest first.
inline QList<QVariantList> MockCalls(QDBusConnection bus, const QString &service,
                                     const QString &path, const QString &method) {
  QDBusMessage m = QDBusMessage::createMethodCall(service, path, kDBusMock,
                                                  QStringLiteral("GetMethodCalls"));
  m << method;
  const QDBusMessage reply = bus.call(m);
  QList<QVariantList> out;
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
    return out;
  const QDBusArgument arg = reply.arguments().constFirst().value<QDBusArgument>();
  arg.beginArray();
  while (!arg.atEnd()) {
    quint64 when = 0;
    QVariantList args;
    arg.beginStructure();
    arg >> when >> args;
    arg.endStructure();
    out << args;
  }
  arg.endArray();
  return out;
}

// One private bus daemon, reached under a connection name of the test's own.
// sSkip says why it could not be had (nothing then runs on it).
class TPrivateBus {
public:
  explicit TPrivateBus(const QString &AsConnectionName) : sName(AsConnectionName) {}
  ~TPrivateBus() { Stop(); }

  bool Start() {
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()) {
      sSkip = QStringLiteral("dbus-daemon is missing");
      return false;
    }
    daemon = std::make_unique<QProcess>();
    daemon->start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"),
                                                  QStringLiteral("--nofork"),
                                                  QStringLiteral("--print-address=1")});
    if (!daemon->waitForStarted(5000) || !daemon->waitForReadyRead(5000)) {
      sSkip = QStringLiteral("the private bus did not start");
      return false;
    }
    sAddress = QString::fromUtf8(daemon->readLine()).trimmed();
    return true;
  }

  QDBusConnection Bus() const { return QDBusConnection::connectToBus(sAddress, sName); }

  // Starts "python3 -m dbusmock <args>" with this bus as the given bus
  // ("DBUS_SYSTEM_BUS_ADDRESS" or "DBUS_SESSION_BUS_ADDRESS") and waits until
  // the service is on the bus; null (and sSkip set) when it does not come up.
  std::unique_ptr<QProcess> StartMock(const QStringList &args, const QString &service,
                                      const QString &sBusVariable) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(sBusVariable, sAddress);
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-m"), QStringLiteral("dbusmock")} + args);
    QDBusConnection bus = Bus();
    const bool up = WaitUntil([&] {
      return p->state() == QProcess::Running && bus.isConnected() &&
             bus.interface()->isServiceRegistered(service).value();
    }, 15000);
    if (!up) {
      sSkip = QStringLiteral("python3-dbusmock did not bring up ") + service;
      StopProcess(p);
      return nullptr;
    }
    return p;
  }

  static void StopProcess(std::unique_ptr<QProcess> &p) {
    if (!p)
      return;
    p->kill();
    p->waitForFinished(5000);
    p.reset();
  }

  void Stop() {
    if (!daemon)
      return;
    QDBusConnection::disconnectFromBus(sName);
    StopProcess(daemon);
  }

  QString sAddress, sSkip;

private:
  QString sName;
  std::unique_ptr<QProcess> daemon;
};

} // namespace qvtest

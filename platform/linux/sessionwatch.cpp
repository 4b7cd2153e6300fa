/*
 * Turns logind's signals on the system bus and the Qt session manager's requests into the session
 * events of TSessionEvents. StartLogind finds this process's session object, reads its Id,
 * subscribes to its Lock, Unlock and PropertiesChanged signals and to the manager's shutdown and
 * sleep announcements, then takes a shutdown delay lock whose descriptor is kept in iDelayLockFd.
 * Stop undoes those subscriptions and closes the descriptor, and StartLogind calls it first, so
 * repeated starts never subscribe twice. StartSessionManager attaches once to the application
 * object.
 */
#include "platform/linux/sessionwatch.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QSessionManager>
#include <fcntl.h>
#include <unistd.h>

namespace {
const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kManagerPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString kSession = QStringLiteral("org.freedesktop.login1.Session");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
constexpr int kCallTimeoutMs = 3000;
} // namespace

TSessionWatch::TSessionWatch(QObject *parent) : QObject(parent) {}

TSessionWatch::~TSessionWatch() { Stop(); }

// The result reports only logind; the session manager is hooked up whether or not logind answered.
bool TSessionWatch::Start() {
  const bool bWatched = StartLogind();
  StartSessionManager();
  return bWatched;
}

bool TSessionWatch::StartLogind(const QDBusConnection &Bus, const QString &sPath) {
  // Drops earlier subscriptions and any lock before a new bus or session path replaces them.
  Stop();
  bus = Bus;
  if (!bus.isConnected() || !bus.interface() ||
      !bus.interface()->isServiceRegistered(kService).value())
    return false;

  // This process's session: by the session ID of the environment, else by PID.
  sSessionPath = sPath;
  if (sSessionPath.isEmpty()) {
    const QByteArray id = qgetenv("XDG_SESSION_ID");
    QDBusMessage call =
        id.isEmpty()
            ? QDBusMessage::createMethodCall(kService, kManagerPath, kManager,
                                             QStringLiteral("GetSessionByPID"))
            : QDBusMessage::createMethodCall(kService, kManagerPath, kManager,
                                             QStringLiteral("GetSession"));
    // GetSession takes the session ID as a string, GetSessionByPID the process ID as an unsigned
    // 32-bit integer.
    call << (id.isEmpty() ? QVariant::fromValue(uint(::getpid())) : QVariant(QString::fromUtf8(id)));
    const QDBusMessage reply = bus.call(call, QDBus::Block, kCallTimeoutMs);
    // A failed or empty reply leaves the path empty, and then only the manager's signals are
    // watched.
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
      sSessionPath = qvariant_cast<QDBusObjectPath>(reply.arguments().constFirst()).path();
  }
  if (!sSessionPath.isEmpty()) {
    QDBusMessage get =
        QDBusMessage::createMethodCall(kService, sSessionPath, kProperties, QStringLiteral("Get"));
    get << kSession << QStringLiteral("Id");
    const QDBusMessage reply = bus.call(get, QDBus::Block, kCallTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
      sSessionID = qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant().toString();
    // Example: with no readable Id property and the path "/org/freedesktop/login1/session/c2", the
    // ID becomes "c2", the last path segment.
    if (sSessionID.isEmpty())
      sSessionID = sSessionPath.section(u'/', -1);
    bus.connect(kService, sSessionPath, kSession, QStringLiteral("Lock"), this, SLOT(OnLock()));
    bus.connect(kService, sSessionPath, kSession, QStringLiteral("Unlock"), this, SLOT(OnUnlock()));
    bus.connect(kService, sSessionPath, kProperties, QStringLiteral("PropertiesChanged"), this,
                SLOT(OnPropertiesChanged(QString, QVariantMap, QStringList)));
  }
  bus.connect(kService, kManagerPath, kManager, QStringLiteral("PrepareForShutdown"), this,
              SLOT(OnPrepareForShutdown(bool)));
  bus.connect(kService, kManagerPath, kManager, QStringLiteral("PrepareForSleep"), this,
              SLOT(OnPrepareForSleep(bool)));
  // Set before the lock is taken, because TakeDelayLock does nothing while bLogind is false.
  bLogind = true;
  TakeDelayLock();
  return true;
}

void TSessionWatch::StartSessionManager() {
  // Runs once per object and needs a QGuiApplication; without one nothing is connected.
  if (bSessionManager || !qGuiApp)
    return;
  bSessionManager = true;
#ifndef QT_NO_SESSIONMANAGER
  // The session manager first asks whether the session may end; when it really
  // ends it makes the application quit.
  connect(qGuiApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &) {
    bQueryEnd = true;
    QueryEnd();
  });
#endif
  // The application quits for many reasons; only a quit that follows a session manager's query is
  // reported as the end of the session.
  connect(qGuiApp, &QCoreApplication::aboutToQuit, this, [this] {
    if (bQueryEnd)
      SessionEnd(true);
  });
}

void TSessionWatch::Stop() {
  ReleaseDelayLock();
  // The disconnects mirror the connects of StartLogind with the same paths, members and slot
  // signatures, which is what lets Qt match them.
  if (bLogind) {
    bus.disconnect(kService, kManagerPath, kManager, QStringLiteral("PrepareForShutdown"), this,
                   SLOT(OnPrepareForShutdown(bool)));
    bus.disconnect(kService, kManagerPath, kManager, QStringLiteral("PrepareForSleep"), this,
                   SLOT(OnPrepareForSleep(bool)));
    if (!sSessionPath.isEmpty()) {
      bus.disconnect(kService, sSessionPath, kSession, QStringLiteral("Lock"), this, SLOT(OnLock()));
      bus.disconnect(kService, sSessionPath, kSession, QStringLiteral("Unlock"), this,
                     SLOT(OnUnlock()));
      bus.disconnect(kService, sSessionPath, kProperties, QStringLiteral("PropertiesChanged"), this,
                     SLOT(OnPropertiesChanged(QString, QVariantMap, QStringList)));
    }
    bLogind = false;
  }
}

void TSessionWatch::TakeDelayLock() {
  // One lock at a time, and only while logind is watched.
  if (iDelayLockFd >= 0 || !bLogind)
    return;
  QDBusMessage call =
      QDBusMessage::createMethodCall(kService, kManagerPath, kManager, QStringLiteral("Inhibit"));
  // Asks for a delay inhibitor on shutdown: logind holds the shutdown back while the returned
  // descriptor stays open.
  call << QStringLiteral("shutdown") << QStringLiteral("Quorvant")
       << QStringLiteral("Closing Quorvant and saving its state") << QStringLiteral("delay");
  const QDBusMessage reply = bus.call(call, QDBus::Block, kCallTimeoutMs);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
    return;
  const auto fd = qvariant_cast<QDBusUnixFileDescriptor>(reply.arguments().constFirst());
  if (fd.isValid())
    iDelayLockFd = ::fcntl(fd.fileDescriptor(), F_DUPFD_CLOEXEC, 0);
}

void TSessionWatch::ReleaseDelayLock() {
  // Closing the descriptor is what releases the lock to logind; -1 marks that none is held.
  if (iDelayLockFd >= 0) {
    ::close(iDelayLockFd);
    iDelayLockFd = -1;
  }
}

void TSessionWatch::OnPrepareForShutdown(bool bStart) {
  SessionEnd(bStart);
  // On a shutdown the lock goes with this object when the program has ended;
  // after a cancelled one a new lock waits for the next announcement.
  if (!bStart)
    TakeDelayLock();
}

// false: the system has woken up (true announces the sleep, which needs nothing).
void TSessionWatch::OnPrepareForSleep(bool bStart) {
  if (!bStart)
    Resumed();
}

void TSessionWatch::OnLock() { SessionChange(TSessionCode::SessionLock, sSessionID); }

void TSessionWatch::OnUnlock() { SessionChange(TSessionCode::SessionUnlock, sSessionID); }

void TSessionWatch::OnPropertiesChanged(const QString &sInterface, const QVariantMap &Changed,
                                        const QStringList &) {
  if (sInterface != kSession)
    return;
  // Only the "Active" property matters; a change to any other property, or one only listed as
  // invalidated, is ignored.
  const auto it = Changed.constFind(QStringLiteral("Active"));
  if (it == Changed.constEnd())
    return;
  // Active true becomes ConsoleConnect and false ConsoleDisconnect, both reported with this
  // session's ID.
  SessionChange(it->toBool() ? TSessionCode::ConsoleConnect : TSessionCode::ConsoleDisconnect,
                sSessionID);
}

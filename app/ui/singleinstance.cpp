#include "app/ui/singleinstance.h"

#include "core/log.h"
#include "app/ui/commandmessages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

QString DesktopName() {
  QString d = qEnvironmentVariable("WAYLAND_DISPLAY");
  if (d.isEmpty())
    d = qEnvironmentVariable("DISPLAY");
  if (d.isEmpty())
    d = QStringLiteral("none");
  QString safe;
  for (const QChar c : d)
    safe += c.isLetterOrNumber() ? c : QChar(u'_');
  return safe;
}

// Same user only: the peer's credentials must carry our user id.
bool PeerIsSameUser(qintptr fd) {
#ifdef SO_PEERCRED
  struct ucred cred {};
  socklen_t len = sizeof(cred);
  if (::getsockopt(int(fd), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
    return false;
  return cred.uid == ::getuid();
#else
  return true;
#endif
}

QByteArray Encode(int iMessage, qintptr wParam, qintptr lParam) {
  return QByteArray::number(iMessage) + ' ' + QByteArray::number(qlonglong(wParam)) + ' ' +
         QByteArray::number(qlonglong(lParam)) + '\n';
}

} // namespace

TSingleInstance::TSingleInstance(QObject *parent) : QObject(parent) {}

TSingleInstance::~TSingleInstance() {
  if (server)
    server->close();
  if (iLockFd >= 0)
    ::close(iLockFd);
}

QString TSingleInstance::ChannelPath() {
  QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (dir.isEmpty())
    dir = QDir::tempPath() + QStringLiteral("/quorvant-") + QString::number(::getuid());
  return dir + QStringLiteral("/quorvant-") + DesktopName() + QStringLiteral(".sock");
}

bool TSingleInstance::SendToRunning(int iMessage, qintptr wParam, qintptr lParam, int iTimeoutMs) {
  QLocalSocket socket;
  socket.connectToServer(ChannelPath());
  if (!socket.waitForConnected(iTimeoutMs))
    return false;
  socket.write(Encode(iMessage, wParam, lParam));
  if (!socket.waitForBytesWritten(iTimeoutMs))
    return false;
  // The first instance answers once it has queued the message.
  while (!socket.canReadLine()) {
    if (!socket.waitForReadyRead(iTimeoutMs))
      return false;
  }
  return socket.readLine().trimmed() == "1";
}

TSingleInstance::TStart TSingleInstance::Listen(const QString &sPath) {
  server = new QLocalServer(this);
  server->setSocketOptions(QLocalServer::UserAccessOption);
  // Whoever listened here before holds the lock no more: its socket is stale.
  QLocalServer::removeServer(sPath);
  if (!server->listen(sPath)) {
    AddToLog(QStringLiteral("TSingleInstance.Start: ") + server->errorString(), ltLevel0,
             ltDontShowMessage);
    return TStart::Failed;
  }
  connect(server, &QLocalServer::newConnection, this, &TSingleInstance::OnNewConnection);
  return TStart::First;
}

TSingleInstance::TStart TSingleInstance::Start(TMessageHandler handler, int iWaitMs) {
  const QString path = ChannelPath();
  QDir().mkpath(QFileInfo(path).absolutePath());
  fHandler = std::move(handler);
  // The lock says "an instance runs" for as long as it runs; the kernel drops it
  // when the process ends, however it ends.
  const QByteArray lockPath = QFile::encodeName(path + QStringLiteral(".lock"));
  const int lockFd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (lockFd < 0) {
    AddToLog(QStringLiteral("TSingleInstance.Start: cannot open ") + QFile::decodeName(lockPath) +
                 QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)),
             ltLevel0, ltDontShowMessage);
    // Without a lock the socket alone decides.
    if (SendToRunning(cmAppRestore, 0, 0))
      return TStart::Second;
    return Listen(path);
  }

  QElapsedTimer waited;
  waited.start();
  QLocalSocket socket;
  QByteArray answer;
  for (;;) {
    if (::flock(lockFd, LOCK_EX | LOCK_NB) == 0) {
      iLockFd = lockFd;
      return Listen(path);
    }
    // Another instance holds the lock: hand over to it. It may still be
    // starting (its socket not yet there, or its event loop not yet running);
    // one message is sent and its answer awaited.
    if (socket.state() != QLocalSocket::ConnectedState) {
      socket.abort();
      socket.connectToServer(path);
      if (socket.waitForConnected(200)) {
        socket.write(Encode(cmAppRestore, 0, 0));
        socket.waitForBytesWritten(1000);
      }
    }
    if (socket.state() == QLocalSocket::ConnectedState) {
      if (socket.canReadLine() || socket.waitForReadyRead(200)) {
        if (socket.canReadLine()) {
          answer = socket.readLine().trimmed();
          break;
        }
      }
    } else {
      QThread::msleep(100);
    }
    if (waited.elapsed() > iWaitMs) {
      ::close(lockFd);
      AddToLog(QStringLiteral("TSingleInstance.Start: the running instance did not answer"),
               ltLevel0, ltDontShowMessage);
      return TStart::NoAnswer;
    }
  }
  ::close(lockFd);
  if (answer != "1")
    AddToLog(QStringLiteral("TSingleInstance.Start: the running instance answered ") +
                 QString::fromLatin1(answer),
             ltLevel2, ltDontShowMessage);
  return TStart::Second;
}

void TSingleInstance::OnNewConnection() {
  while (QLocalSocket *socket = server->nextPendingConnection()) {
    if (!PeerIsSameUser(socket->socketDescriptor())) {
      AddToLog(QStringLiteral("TSingleInstance: refused a connection of another user"), ltLevel1,
               ltDontShowMessage);
      socket->abort();
      socket->deleteLater();
      continue;
    }
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (socket->canReadLine())
      OnReadyRead(socket);
  }
}

void TSingleInstance::OnReadyRead(QLocalSocket *socket) {
  while (socket->canReadLine()) {
    const QList<QByteArray> parts = socket->readLine().trimmed().split(' ');
    bool ok1 = false, ok2 = false, ok3 = false;
    const int message = parts.value(0).toInt(&ok1);
    const qlonglong w = parts.value(1).toLongLong(&ok2);
    const qlonglong l = parts.value(2).toLongLong(&ok3);
    // Only command messages travel this way, and never a window reference.
    const bool valid = parts.size() == 3 && ok1 && ok2 && ok3 && message >= cmReloadLanguage &&
                       message <= cmCountdown && message != cmFormFree;
    qintptr result = 0;
    if (valid && fHandler)
      result = fHandler(message, qintptr(w), qintptr(l));
    socket->write(valid ? QByteArray::number(qlonglong(result)) + '\n' : QByteArray("0\n"));
    socket->flush();
  }
  // A peer that sends a long line without end is dropped.
  if (socket->bytesAvailable() > 256)
    socket->abort();
}

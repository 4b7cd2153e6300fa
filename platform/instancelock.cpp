/*
 * Marks a running instance with shared flock locks on two files: one in the user's runtime folder
 * and one in the temporary folder, which all users can open. The descriptors live in the object,
 * and closing them in the destructor drops the locks. IsMarkHeld tests a path by trying an
 * exclusive lock.
 */
#include "platform/instancelock.h"

#include "core/log.h"

#include <QDir>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString RuntimeFolder() {
  QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (dir.isEmpty())
    dir = QDir::tempPath() + QStringLiteral("/quorvant-") + QString::number(getuid());
  return dir;
}

// Opens (creating when needed) and share-locks one mark file. The file is never
// followed through a link, so a link planted in a shared folder cannot redirect it.
int OpenMark(const QString &path, mode_t mode, QString &error) {
  const QByteArray p = QFile::encodeName(path);
  const int fd = ::open(p.constData(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) {
    error = path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
    return -1;
  }
  // Let every user open the shared mark (umask may have narrowed it).
  if (mode & S_IROTH)
    ::fchmod(fd, mode);
  // A shared lock lets several instances hold the mark together while every exclusive test fails.
  // It is non-blocking, so an exclusive holder makes this fail at once.
  if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
    error = path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
    ::close(fd);
    return -1;
  }
  return fd;
}

} // namespace

QString TInstanceMarks::UserMarkPath(const QString &sName) {
  return RuntimeFolder() + u'/' + sName + QStringLiteral(".lock");
}

QString TInstanceMarks::GlobalMarkPath(const QString &sName) {
  return QDir::tempPath() + QStringLiteral("/Global-") + sName + QStringLiteral(".lock");
}

bool TInstanceMarks::IsMarkHeld(const QString &sPath) {
  const QByteArray p = QFile::encodeName(sPath);
  // No O_CREAT here: a missing file means there is no mark, and none is created.
  const int fd = ::open(p.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0)
    return false;
  // Only EWOULDBLOCK counts as held. When the exclusive lock is granted, closing the descriptor
  // releases it again.
  const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return held;
}

bool TInstanceMarks::CreateMutexes(const QString &sName) {
  QString error;
  QDir().mkpath(RuntimeFolder());
  // A mark is opened only while its descriptor is unset, so a repeated call keeps what is held.
  // The global mark is tried only after the user mark succeeded.
  if (iUserFd < 0)
    iUserFd = OpenMark(UserMarkPath(sName), S_IRUSR | S_IWUSR, error);
  if (iGlobalFd < 0 && error.isEmpty())
    iGlobalFd = OpenMark(GlobalMarkPath(sName),
                         S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH, error);
  if (!error.isEmpty()) {
    AddToLog(QStringLiteral("TformGlobal.CreateMutexes: ") + error, ltLevel0, ltDontShowMessage);
    return false;
  }
  return true;
}

TInstanceMarks::~TInstanceMarks() {
  if (iUserFd >= 0)
    ::close(iUserFd);
  if (iGlobalFd >= 0)
    ::close(iGlobalFd);
}

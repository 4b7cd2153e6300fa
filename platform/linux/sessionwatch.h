#pragma once
// Watches the user's session on a Linux desktop: the end of the session or a
// shutdown, log-on (the session becoming the active one) and unlock, and the
// wake from sleep, from logind on the system bus; and the desktop session
// manager's end of the session through the application. Display and setting
// changes are the screens' business (the main window listens to them itself).

#include "platform/sessionevents.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

class TSessionWatch : public QObject, public TSessionEvents {
  Q_OBJECT
public:
  explicit TSessionWatch(QObject *parent = nullptr);
  ~TSessionWatch() override;

  // logind on the system bus and the desktop session manager.
  bool Start() override;
  // Subscribes to logind on the bus (the system bus by default): the manager's
  // PrepareForShutdown and PrepareForSleep, this session's Lock and Unlock and
  // its "Active" property. sSessionPath empty: this process's session, found
  // through logind. Takes a delay lock, so that the program can close before
  // the system goes down. False (and nothing is watched) when logind is not
  // reachable.
  bool StartLogind(const QDBusConnection &Bus = QDBusConnection::systemBus(),
                   const QString &sSessionPath = QString());
  // Listens to the desktop session manager through the application object.
  void StartSessionManager();
  // Stops watching and releases the delay lock.
  void Stop() override;

  QString SessionID() const { return sSessionID; }
  QString SessionPath() const { return sSessionPath; }
  bool HoldsDelayLock() const { return iDelayLockFd >= 0; }

private Q_SLOTS:
  void OnPrepareForShutdown(bool bStart);
  void OnPrepareForSleep(bool bStart);
  void OnLock();
  void OnUnlock();
  void OnPropertiesChanged(const QString &sInterface, const QVariantMap &Changed,
                           const QStringList &Invalidated);

private:
  void TakeDelayLock();
  void ReleaseDelayLock();

  QDBusConnection bus{QString()};
  bool bLogind = false;
  QString sSessionPath;
  QString sSessionID;
  int iDelayLockFd = -1;
  bool bQueryEnd = false;
  bool bSessionManager = false;
};

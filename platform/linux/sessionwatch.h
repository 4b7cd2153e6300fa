#pragma once
// Watches the user's session: the end of the session or a shutdown, log-on
// (the session becoming the active one) and unlock, from logind on the system
// bus; and the desktop session manager's end of the session through the
// application. Display and setting changes are the screens' business (the main
// window listens to them itself).

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>

class TSessionWatch : public QObject {
  Q_OBJECT
public:
  // Session change codes, as the main window logs them.
  enum TSessionCode : int {
    scConsoleConnect = 1,    // the session became the active one
    scConsoleDisconnect = 2, // another session became active
    scSessionLock = 7,
    scSessionUnlock = 8,
  };
  // bEnding false: the shutdown that was announced was cancelled.
  using TSessionEnd = std::function<void(bool bEnding)>;
  using TSessionChange = std::function<void(int iCode, const QString &sSession)>;
  // The desktop session manager asks whether the session may end.
  using TQueryEnd = std::function<void()>;

  explicit TSessionWatch(QObject *parent = nullptr);
  ~TSessionWatch() override;

  void SetOnSessionEnd(TSessionEnd f) { fOnSessionEnd = std::move(f); }
  void SetOnSessionChange(TSessionChange f) { fOnSessionChange = std::move(f); }
  void SetOnQueryEnd(TQueryEnd f) { fOnQueryEnd = std::move(f); }

  // Subscribes to logind on the bus (the system bus by default): the manager's
  // PrepareForShutdown, this session's Lock and Unlock and its "Active"
  // property. sSessionPath empty: this process's session, found through logind.
  // Takes a delay lock, so that the program can close before the system goes
  // down. False (and nothing is watched) when logind is not reachable.
  bool StartLogind(const QDBusConnection &Bus = QDBusConnection::systemBus(),
                   const QString &sSessionPath = QString());
  // Listens to the desktop session manager through the application object.
  void StartSessionManager();
  // Stops watching and releases the delay lock.
  void Stop();

  QString SessionID() const { return sSessionID; }
  QString SessionPath() const { return sSessionPath; }
  bool HoldsDelayLock() const { return iDelayLockFd >= 0; }

private Q_SLOTS:
  void OnPrepareForShutdown(bool bStart);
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
  TSessionEnd fOnSessionEnd;
  TSessionChange fOnSessionChange;
  TQueryEnd fOnQueryEnd;
};

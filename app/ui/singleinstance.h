#pragma once
// One instance per user and desktop. The first instance holds a lock file and
// listens on a local socket in the user's runtime folder; a later start
// connects, sends its message (restore, 2336), waits for the answer and ends.
// Only peers of the same user are served.

#include <QObject>
#include <QString>
#include <functional>

class QLocalServer;
class QLocalSocket;

class TSingleInstance : public QObject {
  Q_OBJECT
public:
  using TMessageHandler = std::function<qintptr(int iMessage, qintptr wParam, qintptr lParam)>;

  explicit TSingleInstance(QObject *parent = nullptr);
  ~TSingleInstance() override;

  // The socket path for this user and desktop.
  static QString ChannelPath();
  // Sends a message to a running instance and waits for its answer. False when
  // no instance answers.
  static bool SendToRunning(int iMessage, qintptr wParam, qintptr lParam, int iTimeoutMs = 3000);
  enum class TStart { First, Second, Failed, NoAnswer };
  // The first instance takes a per-user lock that it holds for its whole life,
  // then listens, and answers First. A later start finds the lock held: it sends
  // the restore message and waits for the answer, however long the first
  // instance is busy starting, and answers Second once it came. It never runs
  // beside the first: when the first ends meanwhile, it takes the lock and is
  // the first itself; when no answer comes within iWaitMs it answers NoAnswer
  // (logged) and the program ends. Failed: the channel cannot be opened
  // (logged); the program then runs alone, still holding the lock.
  TStart Start(TMessageHandler handler, int iWaitMs = 120000);

private:
  void OnNewConnection();
  void OnReadyRead(QLocalSocket *socket);
  TStart Listen(const QString &sPath);

  QLocalServer *server = nullptr;
  TMessageHandler fHandler;
  int iLockFd = -1; // the instance lock, held while this object lives
};

#pragma once
// One instance per user and desktop. The first instance listens on a local
// socket in the user's runtime folder; a later start connects, sends its message
// (restore, 2336) and ends. Only peers of the same user are served.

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
  enum class TStart { First, Second, Failed };
  // Under a per-user lock: when an instance runs, sends it the restore message
  // and answers Second; otherwise starts listening and answers First. Failed when
  // the channel cannot be opened (logged); the program then runs alone.
  TStart Start(TMessageHandler handler);

private:
  void OnNewConnection();
  void OnReadyRead(QLocalSocket *socket);

  QLocalServer *server = nullptr;
  TMessageHandler fHandler;
  int iLockFd = -1;
};

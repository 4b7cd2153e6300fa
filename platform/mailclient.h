#pragma once
// The desktop's mail program: a new mail with recipients, subject, body and
// attached files is handed to it, and the user sends or discards it there. The
// platform layer installs the system's way at start (platform/linux/xdgemail.h);
// without one installed there is none, and callers tell the user what to send
// by hand.

#include <QString>
#include <QStringList>
#include <functional>

struct TMailMessage {
  QStringList slTo;
  QString sSubject;
  QString sBody;
  QStringList slAttachments; // absolute file names
};

class TMailClient {
public:
  // How a hand-over ended. iCode is the mail program's (or its launcher's)
  // error code when it failed; sError says what happened.
  struct TResult {
    bool bOk = false;
    int iCode = 0;
    QString sError;
  };
  using TDone = std::function<void(const TResult &)>;

  virtual ~TMailClient() = default;
  // Hands the mail over without blocking the caller; Done runs once on the
  // caller's thread when the mail program has taken the mail (or is still
  // showing it after a while), or when the hand-over failed.
  virtual void SendMail(const TMailMessage &Mail, TDone Done) = 0;
};

namespace qv_mailclient_detail {
inline TMailClient *&Slot() {
  static TMailClient *client = nullptr;
  return client;
}
} // namespace qv_mailclient_detail

// The mail program the program uses (null: none). Used on the user-interface thread only.
inline TMailClient *GetMailClient() { return qv_mailclient_detail::Slot(); }
// Installs a client (null removes it) and returns the previous one. The client
// must outlive its installation.
inline TMailClient *SetMailClient(TMailClient *Client) {
  TMailClient *previous = qv_mailclient_detail::Slot();
  qv_mailclient_detail::Slot() = Client;
  return previous;
}

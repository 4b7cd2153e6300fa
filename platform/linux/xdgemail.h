#pragma once
// The desktop's mail program through "xdg-email" (xdg-utils): it finds the
// user's mail program (the handler of "mailto:" addresses, Thunderbird, the
// desktop's own) and opens a new mail there with the recipients, subject, body
// and attachments.

#include "platform/mailclient.h"

#include <QObject>

class TXdgEmailClient : public QObject, public TMailClient {
  Q_OBJECT
public:
  explicit TXdgEmailClient(QObject *parent = nullptr);
  // A mail program that keeps "xdg-email" waiting this long is taken to show
  // the mail (some stay until their window closes).
  int iSettleMs = 15000;
  // The launcher, found on the PATH.
  QString sProgram = QStringLiteral("xdg-email");

  void SendMail(const TMailMessage &Mail, TDone Done) override;
  // The launcher's arguments for a mail.
  static QStringList Arguments(const TMailMessage &Mail);
};

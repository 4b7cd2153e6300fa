#pragma once
// The dialog "Proxy server" of the auction options: whether a proxy is used,
// its address, port, user name and password.

#include "app/ui/commonform.h"

class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;

struct TProxySettings {
  bool bUse = false;
  QString sServer;
  int iPort = 0;
  QString sUser;
  QString sPassword;
  bool operator==(const TProxySettings &) const = default;
};

class TformProxy : public TCommonDialog {
public:
  // bKeptInKeyring chooses the note under the password: whether the password
  // will live in the desktop's keyring or only in memory for this session.
  TformProxy(const TProxySettings &Settings, bool bKeptInKeyring, QWidget *parent = nullptr);
  void Translate() override;
  // The values of the controls; a port that is not a number becomes 0.
  TProxySettings Settings() const;

  // The summary shown under "Use proxy server": address + ":" + port, then
  // " (" + user + ")" when a user is set; "<undefined>" without an address.
  static QString Summary(const TProxySettings &Settings);

  QCheckBox *cbUseProxy;
  QLineEdit *edAddress, *edPort, *edUser, *edPassword;
  QDialogButtonBox *bbButtons;

private:
  QLabel *lbAddress, *lbPort, *lbUser, *lbPassword, *lbNote;
  bool bKeyring;
};

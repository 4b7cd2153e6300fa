#pragma once
// The desktop's secret store on Linux: the Secret Service (GNOME Keyring,
// KWallet and others) over the session bus, through libsecret.

#include "platform/secretstore.h"

class TLibSecretStore : public TSecretStore {
public:
  // A Secret Service is running, or can be started by the session bus. False
  // without a session bus (no bus is launched for the question).
  bool IsAvailable() override;
  TStatus ReadSecret(const QString &sKey, QString &sValue) override;
  TStatus WriteSecret(const QString &sKey, const QString &sLabel, const QString &sValue) override;
  TStatus DeleteSecret(const QString &sKey) override;
};

// The process's system store (to be installed with SetSecretStore at start).
TSecretStore &SystemSecretStore();

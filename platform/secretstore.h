#pragma once
// The desktop's secret store: where passwords live instead of the settings
// files. The program talks to one store through this interface; the
// composition root installs the system's store at start
// (platform/linux/secretstore_libsecret.h), tests install a fake. Without an installed store there is none: secrets are
// then kept in memory for the running session only.

#include <QString>

class TSecretStore {
public:
  enum TStatus {
    ssOk,       // done (a read found the secret)
    ssNotFound, // a read found nothing
    ssNoStore,  // no store runs in this session
    ssFailed,   // the store runs but refused or failed (locked, prompt dismissed ...)
  };

  virtual ~TSecretStore() = default;
  // Whether a store runs (or can be started) in this session.
  virtual bool IsAvailable() = 0;
  // Secrets are found by a key; the label is what the desktop's keyring
  // manager shows for the entry.
  virtual TStatus ReadSecret(const QString &sKey, QString &sValue) = 0;
  virtual TStatus WriteSecret(const QString &sKey, const QString &sLabel, const QString &sValue) = 0;
  // Removing a secret that does not exist is ssOk.
  virtual TStatus DeleteSecret(const QString &sKey) = 0;
};

namespace qv_secretstore_detail {
inline TSecretStore *&Slot() {
  static TSecretStore *store = nullptr;
  return store;
}
} // namespace qv_secretstore_detail

// The store the program uses (null: none). Used on the user-interface thread only.
inline TSecretStore *GetSecretStore() { return qv_secretstore_detail::Slot(); }
// Installs a store (null removes it) and returns the previous one. The store
// must outlive its installation.
inline TSecretStore *SetSecretStore(TSecretStore *Store) {
  TSecretStore *previous = qv_secretstore_detail::Slot();
  qv_secretstore_detail::Slot() = Store;
  return previous;
}

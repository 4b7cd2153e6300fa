#pragma once
// Helpers of the options tests: a secret store in memory and a services
// object on a folder of its own.

#include "app/global.h"
#include "core/log.h"
#include "platform/secretstore.h"
#include "settings/optionsdata.h"
#include "support/testsupport.h"

#include <QMap>
#include <QStringList>

namespace optionstest {

class TFakeSecretStore : public TSecretStore {
public:
  bool IsAvailable() override { return bRunning; }
  TStatus ReadSecret(const QString &sKey, QString &sValue) override {
    ++iReads;
    if (!bRunning)
      return ssNoStore;
    if (!secrets.contains(sKey))
      return ssNotFound;
    sValue = secrets.value(sKey);
    return ssOk;
  }
  TStatus WriteSecret(const QString &sKey, const QString &, const QString &sValue) override {
    ++iWrites;
    if (!bRunning)
      return ssNoStore;
    if (bRefuse)
      return ssFailed;
    secrets.insert(sKey, sValue);
    return ssOk;
  }
  TStatus DeleteSecret(const QString &sKey) override {
    ++iDeletes;
    if (!bRunning)
      return ssNoStore;
    secrets.remove(sKey);
    return ssOk;
  }

  bool bRunning = true;
  bool bRefuse = false;
  int iReads = 0, iWrites = 0, iDeletes = 0;
  QMap<QString, QString> secrets;
};

// Installs a store for the scope (null: none).
class TScopedSecretStore {
public:
  explicit TScopedSecretStore(TSecretStore *store) : previous(SetSecretStore(store)) {}
  ~TScopedSecretStore() { SetSecretStore(previous); }
  TScopedSecretStore(const TScopedSecretStore &) = delete;
  TScopedSecretStore &operator=(const TScopedSecretStore &) = delete;

private:
  TSecretStore *previous;
};

// A services object whose data folder is a fresh temporary folder.
class TTestGlobal {
public:
  TTestGlobal() {
    previous = formGlobal;
    formGlobal = nullptr;
    global = std::make_unique<TformGlobal>();
    formGlobal = global.get();
    global->sDataFolder = dir.Path();
    global->sProgramFolder = dir.Path();
  }
  ~TTestGlobal() {
    global.reset();
    formGlobal = previous;
  }
  TTestGlobal(const TTestGlobal &) = delete;
  TTestGlobal &operator=(const TTestGlobal &) = delete;

  QString QvIni() const { return dir.File(QStringLiteral("qv.ini")); }
  TOptionsData &Options() { return *global->OptionsData; }

  qvtest::TempDir dir;
  std::unique_ptr<TformGlobal> global;

private:
  TformGlobal *previous = nullptr;
};

// Collects the log lines written while it lives (the shared capture).
struct TLogLines : qvtest::TLogCapture {
  TLogLines() : qvtest::TLogCapture(Plain) {}
};

} // namespace optionstest

#pragma once
// Helpers shared by the settings tests.

#include "core/datetime.h"
#include "core/inifile.h"
#include "core/log.h"
#include "support/testsupport.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace settingstest {

// Collects the log lines written while it lives (the shared capture).
struct LogCapture : qvtest::TLogCapture {
  LogCapture() : qvtest::TLogCapture(Plain) {}
};

// An in-memory INI made from text.
inline std::unique_ptr<TMemIniFile> IniFromText(const char *text) {
  auto ini = std::make_unique<TMemIniFile>(QStringLiteral("/nonexistent/qv-settings-test.ini"));
  ini->SetText(QByteArray(text));
  return ini;
}

inline TDateTime D(int y, int m, int d, int h = 0, int n = 0, int s = 0) {
  return qv::EncodeDateTime(y, m, d, h, n, s);
}

} // namespace settingstest

#pragma once
// Helpers shared by the settings tests.

#include "core/datetime.h"
#include "core/inifile.h"
#include "core/log.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace settingstest {

// Collects the log lines written while it lives.
class LogCapture {
public:
  LogCapture() {
    previous = SetLogSink([this](const QString &m, TLogType, TLogMessageTypes) { lines << m; }, 4);
  }
  ~LogCapture() { SetLogSink(previous, previous ? 4 : -1); }
  LogCapture(const LogCapture &) = delete;
  LogCapture &operator=(const LogCapture &) = delete;
  bool Contains(const QString &s) const {
    for (const QString &l : lines)
      if (l.contains(s))
        return true;
    return false;
  }
  QStringList lines;

private:
  TLogSink previous;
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

#pragma once
// Shared pieces of the services tests: log capture.

#include "core/log.h"

#include <QString>
#include <QStringList>
#include <memory>

// Collects every log line (all levels) while it lives.
class TLogLines {
public:
  TLogLines() : lines(std::make_shared<QStringList>()) {
    previous = SetLogSink([l = lines](const QString &s, TLogType, TLogMessageTypes) { l->append(s); },
                          ltLevel4);
  }
  ~TLogLines() { SetLogSink(previous, previous ? int(ltLevel4) : -1); }
  TLogLines(const TLogLines &) = delete;
  TLogLines &operator=(const TLogLines &) = delete;

  const QStringList &Lines() const { return *lines; }
  bool Has(const QString &s) const { return lines->contains(s); }
  bool HasPrefix(const QString &prefix) const {
    for (const QString &l : *lines)
      if (l.startsWith(prefix))
        return true;
    return false;
  }

private:
  std::shared_ptr<QStringList> lines;
  TLogSink previous;
};

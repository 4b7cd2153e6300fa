#pragma once
// Shared pieces of the services tests: log capture.

#include "core/log.h"
#include "support/testsupport.h"

#include <QString>
#include <QStringList>
#include <memory>

// Collects every log line (all levels) while it lives (the shared capture).
struct TLogLines : qvtest::TLogCapture {
  TLogLines() : qvtest::TLogCapture(Plain) {}
  const QStringList &Lines() const { return lines; }
  bool Has(const QString &s) const { return HasExactly(s); }
};

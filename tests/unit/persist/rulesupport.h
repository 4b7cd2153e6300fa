#pragma once
// Helpers shared by the rule tests (persistence, texts, next runs).

#include "core/datetime.h"
#include "core/log.h"
#include "support/testsupport.h"

#include <QString>
#include <QStringList>
#include <cmath>
#include <memory>

namespace ruletest {

// Collects every log line as "<level> <text>" (the shared capture).
using LogCapture = qvtest::TLogCapture;

// A fixed local time (UTC zone) installed for the test's lifetime.
struct FixedClock {
  qv::TFakeClock clock{QTimeZone::utc()};
  std::unique_ptr<qv::TScopedClock> scope;
  explicit FixedClock(TDateTime now) {
    clock.SetLocal(now);
    scope = std::make_unique<qv::TScopedClock>(&clock);
  }
};

inline TDateTime DT(int y, int m, int d, int h = 0, int n = 0, int s = 0) {
  return qv::EncodeDateTime(y, m, d, h, n, s);
}

// Two instants are the same to the millisecond.
inline bool SameInstant(TDateTime a, TDateTime b) { return std::fabs(a - b) < qv::OneMSec; }

} // namespace ruletest

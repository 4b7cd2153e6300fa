#include "core/secondticker.h"

#include "core/datetime.h"

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <limits>

namespace {
// The steady clock of the timers.
qint64 SteadyMSecs() {
  static QElapsedTimer started = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return started.elapsed();
}
} // namespace

TSecondTicker::TSecondTicker(QObject *parent) : QObject(parent), timer(new QTimer(this)) {
  timer->setSingleShot(true);
  timer->setTimerType(Qt::PreciseTimer);
  connect(timer, &QTimer::timeout, this, &TSecondTicker::OnTimer);
}

int TSecondTicker::DelayToNextTick(qint64 utcMSecs) {
  const int intoSecond = int(((utcMSecs % 1000) + 1000) % 1000);
  int delay = 1000 - intoSecond + iLatencyMs;
  if (delay > 1000)
    delay -= 1000; // still inside this second's latency window: tick right away
  return delay;
}

qint64 TSecondTicker::DelayToTickAt(qint64 utcMSecs, qint64 iTargetUtcMSecs, double rClockRate) {
  // The target's second, and its tick.
  qint64 second = iTargetUtcMSecs / 1000;
  if (second * 1000 > iTargetUtcMSecs)
    --second; // before 1970
  const qint64 tick = std::max(iTargetUtcMSecs, second * 1000 + iLatencyMs);
  const qint64 delay = tick - utcMSecs;
  if (delay <= 0)
    return DelayToNextTick(utcMSecs);
  if (rClockRate > 1.0)
    return std::max<qint64>(1, qint64(double(delay) / rClockRate));
  return delay;
}

void TSecondTicker::SampleClockRate() {
  const TReading now{SteadyMSecs(), qv::Clock().UtcMSecs()};
  if (RateBase.iSteady < 0) {
    RateBase = RateLast = now;
    return;
  }
  // The rate is measured over the last ten to twenty seconds.
  if (now.iSteady - RateLast.iSteady >= 10000) {
    RateBase = RateLast;
    RateLast = now;
  }
}

double TSecondTicker::ClockRate() const {
  if (RateBase.iSteady < 0)
    return 1.0;
  const qint64 steady = SteadyMSecs() - RateBase.iSteady;
  if (steady < 1000)
    return 1.0;
  const double rate = double(qv::Clock().UtcMSecs() - RateBase.iUtc) / double(steady);
  // A clock set back or forward meanwhile says nothing about its rate.
  return rate > 1.05 && rate < 10000.0 ? rate : 1.0;
}

void TSecondTicker::Start() {
  bRunning = true;
  bEverySecond = true;
  iLastSecond = qv::Clock().UtcMSecs() / 1000;
  ScheduleNext();
}

void TSecondTicker::ScheduleAt(qint64 iUtcMSecs) {
  if (!bRunning)
    iLastSecond = -1;
  bRunning = true;
  bEverySecond = false;
  SampleClockRate();
  // A QTimer takes an int of milliseconds: a longer sleep wakes once midway.
  const qint64 delay = DelayToTickAt(qv::Clock().UtcMSecs(), iUtcMSecs, ClockRate());
  timer->start(int(std::min<qint64>(delay, std::numeric_limits<int>::max() / 2)));
}

void TSecondTicker::Stop() {
  bRunning = false;
  timer->stop();
}

bool TSecondTicker::IsActive() const { return timer->isActive(); }

qint64 TSecondTicker::MSecsToNextTick() const {
  return timer->isActive() ? timer->remainingTime() : -1;
}

void TSecondTicker::ScheduleNext() {
  timer->start(DelayToNextTick(qv::Clock().UtcMSecs()));
}

bool TSecondTicker::TickIfNewSecond() {
  const qint64 second = qv::Clock().UtcMSecs() / 1000;
  if (second == iLastSecond)
    return false;
  iLastSecond = second;
  Q_EMIT Tick();
  return true;
}

void TSecondTicker::OnTimer() {
  if (!bRunning)
    return;
  if (bEverySecond) {
    TickIfNewSecond();
    if (bRunning && bEverySecond) // a slot of the tick may have stopped or rescheduled it
      ScheduleNext();
    return;
  }
  // A scheduled tick: one that wakes early (or in a second that has ticked)
  // waits for the next whole second.
  if (!TickIfNewSecond() && bRunning && !timer->isActive())
    ScheduleNext();
}

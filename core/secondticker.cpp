#include "core/secondticker.h"

#include "core/datetime.h"

#include <QTimer>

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

void TSecondTicker::Start() {
  bRunning = true;
  iLastSecond = qv::Clock().UtcMSecs() / 1000;
  ScheduleNext();
}

void TSecondTicker::Stop() {
  bRunning = false;
  timer->stop();
}

bool TSecondTicker::IsActive() const { return timer->isActive(); }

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
  TickIfNewSecond();
  if (bRunning) // a slot of the tick may have stopped it
    ScheduleNext();
}

#pragma once
// The one-second tick of the lists: fires just after each whole second of the
// clock, once per second. A timer that wakes a little early waits for the
// second to begin instead of ticking twice; one that wakes late ticks once
// with the current time (the schedule catches up what it missed).

#include <QObject>

class QTimer;

class TSecondTicker : public QObject {
  Q_OBJECT
public:
  // How long after the whole second the tick lands.
  static constexpr int iLatencyMs = 5;

  explicit TSecondTicker(QObject *parent = nullptr);
  void Start();
  void Stop();
  bool IsActive() const;
  // Milliseconds from utcMSecs until the next tick should land.
  static int DelayToNextTick(qint64 utcMSecs);
  // Emits Tick when the clock has entered a second that has not ticked yet.
  bool TickIfNewSecond();

Q_SIGNALS:
  void Tick();

private:
  void OnTimer();
  void ScheduleNext();

  QTimer *timer;
  qint64 iLastSecond = -1;
  bool bRunning = false;
};

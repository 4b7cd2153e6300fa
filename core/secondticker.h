#pragma once
// The one-second tick of the lists: fires just after each whole second of the
// clock, once per second. A timer that wakes a little early waits for the
// second to begin instead of ticking twice; one that wakes late ticks once
// with the current time (the schedule catches up what it missed).
//
// Started with Start it ticks every second. A caller that knows when it next
// needs a tick uses ScheduleAt instead: the ticker then sleeps until the tick
// of that second and ticks once; the caller schedules the next one from its
// Tick handler. The timers run on the system's steady clock while the target
// is a reading of the program's clock: the ticker measures how fast that
// clock runs against its timers and shortens a sleep by as much (a clock that
// runs fast, as a test clock may, does not make the ticks late; one that runs
// at the normal rate changes nothing).

#include <QObject>

class QTimer;

class TSecondTicker : public QObject {
  Q_OBJECT
public:
  // How long after the whole second the tick lands.
  static constexpr int iLatencyMs = 5;

  explicit TSecondTicker(QObject *parent = nullptr);
  // Ticks every second from the next one on.
  void Start();
  // Sleeps until iUtcMSecs, or until the tick of its second when that comes
  // later (a whole-second target ticks just after its second begins); the
  // next second's tick when that has passed. Ticks once there and waits for
  // the next call.
  void ScheduleAt(qint64 iUtcMSecs);
  void Stop();
  bool IsActive() const;
  // Milliseconds until the scheduled tick; -1 when none is.
  qint64 MSecsToNextTick() const;
  // Milliseconds from utcMSecs until the next tick should land.
  static int DelayToNextTick(qint64 utcMSecs);
  // Milliseconds from utcMSecs until the tick for iTargetUtcMSecs lands (the
  // target, but not before its second's tick; the next second's tick when it
  // has passed), on a clock that runs rClockRate times as fast as the timers
  // (at least 1).
  static qint64 DelayToTickAt(qint64 utcMSecs, qint64 iTargetUtcMSecs, double rClockRate = 1.0);
  // How fast the program's clock ran against the steady clock lately (1 when
  // not known yet or slower).
  double ClockRate() const;
  // Emits Tick when the clock has entered a second that has not ticked yet.
  bool TickIfNewSecond();

Q_SIGNALS:
  void Tick();

private:
  void OnTimer();
  void ScheduleNext();

  void SampleClockRate();

  QTimer *timer;
  qint64 iLastSecond = -1;
  // Readings of (steady clock, program clock) to measure the clock's rate.
  struct TReading {
    qint64 iSteady = -1;
    qint64 iUtc = 0;
  };
  TReading RateBase, RateLast;
  bool bRunning = false;
  bool bEverySecond = true;
};

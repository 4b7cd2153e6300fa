#pragma once
// The clock watch on Linux: a timer on the real-time clock that expires only
// in the far future and that the kernel cancels whenever the clock is set
// (timerfd with TFD_TIMER_CANCEL_ON_SET). Its descriptor becomes readable on
// every setting of the clock; the watch reports it and arms itself again.

#include "platform/clockwatch.h"

#include <QObject>

class QSocketNotifier;

class TTimerFdClockWatch : public QObject, public TClockWatch {
  Q_OBJECT
public:
  explicit TTimerFdClockWatch(QObject *parent = nullptr);
  ~TTimerFdClockWatch() override;

  bool Start() override;
  void Stop() override;
  bool IsWatching() const { return iFd >= 0; }

private:
  bool Arm();
  void OnReadable();

  int iFd = -1;
  QSocketNotifier *notifier = nullptr;
};

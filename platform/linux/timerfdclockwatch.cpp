#include "platform/linux/timerfdclockwatch.h"

#include "core/log.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <sys/timerfd.h>
#include <unistd.h>

TTimerFdClockWatch::TTimerFdClockWatch(QObject *parent) : QObject(parent) {}

TTimerFdClockWatch::~TTimerFdClockWatch() { Stop(); }

bool TTimerFdClockWatch::Start() {
  if (iFd >= 0)
    return true;
  iFd = ::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
  if (iFd < 0) {
    AddToLog(QStringLiteral("TTimerFdClockWatch.Start: ") + QString::fromLocal8Bit(std::strerror(errno)),
             ltLevel2, ltDontShowMessage);
    return false;
  }
  if (!Arm()) {
    Stop();
    return false;
  }
  notifier = new QSocketNotifier(iFd, QSocketNotifier::Read, this);
  connect(notifier, &QSocketNotifier::activated, this, &TTimerFdClockWatch::OnReadable);
  return true;
}

void TTimerFdClockWatch::Stop() {
  delete notifier;
  notifier = nullptr;
  if (iFd >= 0) {
    ::close(iFd);
    iFd = -1;
  }
}

bool TTimerFdClockWatch::Arm() {
  // An expiry no clock reaches: the descriptor wakes only when the clock is set.
  itimerspec spec{};
  spec.it_value.tv_sec = std::time(nullptr) + time_t(100) * 365 * 86400;
  if (::timerfd_settime(iFd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &spec, nullptr) != 0) {
    AddToLog(QStringLiteral("TTimerFdClockWatch.Arm: ") + QString::fromLocal8Bit(std::strerror(errno)),
             ltLevel2, ltDontShowMessage);
    return false;
  }
  return true;
}

void TTimerFdClockWatch::OnReadable() {
  std::uint64_t expirations = 0;
  const ssize_t n = ::read(iFd, &expirations, sizeof expirations);
  if (n < 0 && errno == ECANCELED) {
    // The clock was set: the timer is cancelled and must be armed again.
    Arm();
    QV_LOG(ltLevel3, ltDontShowMessage, QStringLiteral("The system clock was set"));
    ClockSet();
  } else if (n >= 0) {
    Arm(); // expired after all (a century later): armed again
  }
}

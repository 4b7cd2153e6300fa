#pragma once
// Setting the clock through systemd-timedated (org.freedesktop.timedate1 on
// the system bus): SetTime with a relative step of microseconds and
// interactive authorisation, so that polkit may ask the user. The answer is
// awaited without blocking; its error names become the statuses of
// TClockSetter.
//
// The bus is the system bus unless another connection is given; the system
// bus address follows DBUS_SYSTEM_BUS_ADDRESS (which the tests point at a
// mock).

#include "platform/clocksetter.h"

#include <QDBusConnection>

class TTimedatedClockSetter : public TClockSetter {
public:
  explicit TTimedatedClockSetter(const QDBusConnection &Bus = QDBusConnection::systemBus());
  void MoveClock(qint64 iDeltaUSecs, QObject *Context, TDone Done) override;

  // The status of a D-Bus error name.
  static TClockSetStatus StatusOfError(const QString &sErrorName);

  // How long the answer may take: the user may be typing a password.
  int iTimeoutMs = 5 * 60 * 1000;

private:
  QDBusConnection bus;
};

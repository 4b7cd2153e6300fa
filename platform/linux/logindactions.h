#pragma once
// The system actions on a Linux desktop: power off, reboot, ending and locking
// the user's session through logind (org.freedesktop.login1 on the system bus),
// and the display's power state through the X server's DPMS extension.
//
// The requests to logind are sent without waiting for the answer (logind may
// hold the answer while polkit asks the user for permission); an error answer
// is logged when it arrives. logind has no "force" for these requests: a power
// off or reboot waits for the applications that hold a delay lock, and refuses
// while one holds a blocking lock unless the user may override it; ending the
// session stops every process of the session. bForce is therefore only logged.
//
// The bus is the system bus unless another connection is given; the system bus
// address follows DBUS_SYSTEM_BUS_ADDRESS (which the tests point at a mock).

#include "platform/systemactions.h"

#include <QDBusConnection>
#include <QString>

class TLogindActions : public TSystemActions {
public:
  explicit TLogindActions(const QDBusConnection &Bus = QDBusConnection::systemBus());

  // Manager.PowerOff / Manager.Reboot, interactive (polkit may ask the user).
  bool PowerOff(bool bForce, QString &sError) override;
  bool Reboot(bool bForce, QString &sError) override;
  // Session.Terminate / Session.Lock on this process's session.
  bool LogOff(bool bForce, QString &sError) override;
  bool LockSession(QString &sError) override;
  // DPMS standby ("low power"; drivers of current displays switch the panel
  // off for every DPMS level). DPMS is switched on first when it was off.
  // False without an X11 display or without the extension.
  bool MonitorOff(QString &sError) override;

  // The object path of this process's session: by XDG_SESSION_ID
  // (Manager.GetSession), else by this process (Manager.GetSessionByPID).
  // Empty with sError when logind knows neither.
  QString SessionPath(QString &sError);

private:
  // Sends the call and logs an error answer as "TLogindActions.<method>: ".
  bool Send(const QString &sPath, const QString &sInterface, const QString &sMethod,
            const QVariantList &Args, QString &sError);

  QDBusConnection bus;
};

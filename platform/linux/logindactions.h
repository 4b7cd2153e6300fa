#pragma once
// The system actions on a Linux desktop: power off, reboot and ending the
// user's session, locking it, and the display's power state.
//
// Power off, reboot and log off go first to the desktop's session manager on
// the session bus (GNOME's org.gnome.SessionManager, KDE's org.kde.Shutdown or
// the older org.kde.ksmserver, Xfce's org.xfce.SessionManager), so that the
// programs of the session are asked to close and can save their work. logind
// (org.freedesktop.login1 on the system bus) is asked directly when the user
// chose "Force applications to close", or when no session manager is there or
// none takes the request. The way taken is logged ("TLogindActions.<action>:
// ... through <service>").
//
// logind's requests are sent without waiting for the answer (logind may hold
// the answer while polkit asks the user for permission); an error answer is
// logged when it arrives. logind has no "force" of its own: a power off or
// reboot waits for the applications that hold a delay lock; ending the
// session stops every process of the session at once.
//
// The system bus follows DBUS_SYSTEM_BUS_ADDRESS and the session bus
// DBUS_SESSION_BUS_ADDRESS unless other connections are given (the tests point
// both at a private bus with mocks).

#include "platform/systemactions.h"

#include <QDBusConnection>
#include <QString>

class TLogindActions : public TSystemActions {
public:
  explicit TLogindActions(const QDBusConnection &Bus = QDBusConnection::systemBus(),
                          const QDBusConnection &SessionBus = QDBusConnection::sessionBus());

  // The session manager's request, else Manager.PowerOff / Manager.Reboot
  // (interactive: polkit may ask the user).
  bool PowerOff(bool bForce, QString &sError) override;
  bool Reboot(bool bForce, QString &sError) override;
  // The session manager's log-off, else Session.Terminate on this process's
  // session. Session.Lock for the lock.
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

  enum class TSessionEnd { PowerOff, Reboot, LogOff };
  // Hands the request to the first session manager on the session bus that
  // takes it; answers the service that took it, or an empty text (sWhy says
  // why none did).
  QString AskSessionManager(TSessionEnd What, QString &sWhy);

private:
  // The session manager unless forced, else logind; logs the way taken.
  bool EndSession(TSessionEnd What, bool bForce, QString &sError);
  bool LogindEndSession(TSessionEnd What, QString &sError);
  // Sends the call and logs an error answer as "TLogindActions.<method>: ".
  bool Send(const QString &sPath, const QString &sInterface, const QString &sMethod,
            const QVariantList &Args, QString &sError);

  QDBusConnection bus;
  QDBusConnection sessionBus;
};

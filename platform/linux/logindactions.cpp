/*
 * Carries out power off, reboot, log off, lock and display standby. Ending a session first asks
 * the session managers on the session bus, in table order, with blocking calls. When forced, or
 * when none takes the request, it falls back to logind on the system bus, where Send posts the
 * call and logs any error reply later. Session-level requests need this process's session path,
 * which logind is asked for by session ID or by process ID. Display standby goes through the X
 * server's DPMS extension.
 */
#include "platform/linux/logindactions.h"

#include "core/log.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <unistd.h>

namespace {

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kManagerPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString kSession = QStringLiteral("org.freedesktop.login1.Session");
// Each blocking session lookup may hold the calling thread for up to three seconds.
constexpr int kLookupTimeoutMs = 3000;

// The X11 part lives at the end of the file, after the X headers.
bool ForceDisplayStandby(void *display, QString &sError);

} // namespace

TLogindActions::TLogindActions(const QDBusConnection &Bus, const QDBusConnection &SessionBus)
    : bus(Bus), sessionBus(SessionBus) {}

bool TLogindActions::Send(const QString &sPath, const QString &sInterface, const QString &sMethod,
                          const QVariantList &Args, QString &sError) {
  if (!bus.isConnected()) {
    sError = QStringLiteral("no connection to the system bus: ") + bus.lastError().message();
    return false;
  }
  QDBusMessage call = QDBusMessage::createMethodCall(kService, sPath, sInterface, sMethod);
  call.setArguments(Args);
  // logind may answer only after polkit has asked the user: do not wait here.
  call.setInteractiveAuthorizationAllowed(true);
  // The watcher has no parent and deletes itself once the reply arrives. The lambda copies sMethod
  // because it runs after Send has returned.
  auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                   [sMethod](QDBusPendingCallWatcher *w) {
                     const QDBusPendingReply<> reply = *w;
                     if (reply.isError())
                       AddToLog(QStringLiteral("TLogindActions.") + sMethod + QStringLiteral(": ") +
                                    reply.error().name() + QStringLiteral(" ") +
                                    reply.error().message(),
                                ltLevel0, ltDontShowMessage);
                     w->deleteLater();
                   });
  AddToLog(QStringLiteral("TLogindActions: ") + sInterface + u'.' + sMethod +
               QStringLiteral(" sent to ") + sPath,
           ltLevel3);
  // True only means the call went out; a refusal by logind or polkit arrives later and is only
  // logged.
  return true;
}

namespace {

// Gives the action's name for log prefixes; the empty text is reached only for a value outside the
// three enumerators.
const char *ActionName(TLogindActions::TSessionEnd What) {
  switch (What) {
  case TLogindActions::TSessionEnd::PowerOff:
    return "PowerOff";
  case TLogindActions::TSessionEnd::Reboot:
    return "Reboot";
  case TLogindActions::TSessionEnd::LogOff:
    return "LogOff";
  }
  return "";
}

// One session manager: its service, object, interface, and the call (method
// and arguments) for each request.
struct TSessionManagerCall {
  QString sMethod;
  QVariantList Args;
};
struct TSessionManager {
  const char *sService;
  const char *sPath;
  const char *sInterface;
  // The captureless lambdas in the table convert to this plain function pointer.
  TSessionManagerCall (*Call)(TLogindActions::TSessionEnd);
};

using TEnd = TLogindActions::TSessionEnd;

// The order here is the order AskSessionManager tries; the first registered manager that answers
// without an error takes the request.
const TSessionManager kSessionManagers[] = {
    // GNOME: log out without its own confirmation (the programs are still
    // asked); shutting down and rebooting show GNOME's dialog with its countdown.
    {"org.gnome.SessionManager", "/org/gnome/SessionManager", "org.gnome.SessionManager",
     [](TEnd What) -> TSessionManagerCall {
       if (What == TEnd::LogOff)
         return {QStringLiteral("Logout"), {uint(1)}};
       return {What == TEnd::PowerOff ? QStringLiteral("Shutdown") : QStringLiteral("Reboot"), {}};
     }},
    // KDE Plasma 5.25 and later.
    {"org.kde.Shutdown", "/Shutdown", "org.kde.Shutdown",
     [](TEnd What) -> TSessionManagerCall {
       return {What == TEnd::LogOff     ? QStringLiteral("logout")
               : What == TEnd::PowerOff ? QStringLiteral("logoutAndShutdown")
                                        : QStringLiteral("logoutAndReboot"),
               {}};
     }},
    // Older KDE: logout(confirm: no, type: none/reboot/halt, mode: default).
    {"org.kde.ksmserver", "/KSMServer", "org.kde.KSMServerInterface",
     [](TEnd What) -> TSessionManagerCall {
       // LogOff gives type 0, Reboot 1 and PowerOff 2.
       const int type = What == TEnd::LogOff ? 0 : What == TEnd::Reboot ? 1 : 2;
       return {QStringLiteral("logout"), {0, type, -1}};
     }},
    // Xfce: no dialog, and the programs may save.
    {"org.xfce.SessionManager", "/org/xfce/SessionManager", "org.xfce.Session.Manager",
     [](TEnd What) -> TSessionManagerCall {
       if (What == TEnd::LogOff)
         return {QStringLiteral("Logout"), {false, true}};
       return {What == TEnd::PowerOff ? QStringLiteral("Shutdown") : QStringLiteral("Restart"),
               {true}};
     }},
};

// Each registered manager may block the calling thread for up to five seconds, so the worst case
// grows with every manager that is registered but slow.
constexpr int kSessionManagerTimeoutMs = 5000;

} // namespace

QString TLogindActions::AskSessionManager(TSessionEnd What, QString &sWhy) {
  if (!sessionBus.isConnected() || !sessionBus.interface()) {
    sWhy = QStringLiteral("no session bus");
    return QString();
  }
  QStringList tried;
  for (const TSessionManager &m : kSessionManagers) {
    const QString service = QLatin1String(m.sService);
    // Services not registered on the session bus are skipped without a call and do not appear in
    // sWhy.
    if (!sessionBus.interface()->isServiceRegistered(service).value())
      continue;
    const TSessionManagerCall c = m.Call(What);
    QDBusMessage call = QDBusMessage::createMethodCall(service, QLatin1String(m.sPath),
                                                       QLatin1String(m.sInterface), c.sMethod);
    call.setArguments(c.Args);
    const QDBusMessage reply = sessionBus.call(call, QDBus::Block, kSessionManagerTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage)
      return service;
    // A refusal is remembered and the next manager is tried; sWhy may then read
    // "org.gnome.SessionManager refused: <error name> <message>".
    tried << service + QStringLiteral(" refused: ") + reply.errorName() + u' ' +
                 reply.errorMessage();
  }
  // The first text means no manager was registered at all.
  sWhy = tried.isEmpty() ? QStringLiteral("no session manager on the session bus")
                         : tried.join(QStringLiteral("; "));
  return QString();
}

bool TLogindActions::LogindEndSession(TSessionEnd What, QString &sError) {
  // Log off ends only this process's session, so its path is needed first; an empty path leaves
  // SessionPath's error in sError.
  if (What == TSessionEnd::LogOff) {
    const QString path = SessionPath(sError);
    return !path.isEmpty() && Send(path, kSession, QStringLiteral("Terminate"), {}, sError);
  }
  // This is checked here because Send does not wait for the reply. A missing logind would
  // otherwise show only in the log, with true returned.
  if (!bus.isConnected() || !bus.interface() ||
      !bus.interface()->isServiceRegistered(kService).value()) {
    sError = QStringLiteral("logind is not reachable on the system bus");
    return false;
  }
  // The single true argument makes the request interactive, so polkit may ask the user.
  return Send(kManagerPath, kManager,
              What == TSessionEnd::PowerOff ? QStringLiteral("PowerOff") : QStringLiteral("Reboot"),
              {true}, sError);
}

bool TLogindActions::EndSession(TSessionEnd What, bool bForce, QString &sError) {
  const QString prefix = QStringLiteral("TLogindActions.") + QLatin1String(ActionName(What)) +
                         QStringLiteral(": ");
  // The reason stays "forced" when bForce skips the session managers. Otherwise AskSessionManager
  // replaces it with its own reason, for example "no session bus", which goes into the log line.
  QString why = QStringLiteral("forced");
  if (!bForce) {
    const QString service = AskSessionManager(What, why);
    if (!service.isEmpty()) {
      AddToLog(prefix + QStringLiteral("through the session manager ") + service, ltLevel1,
               ltDontShowMessage);
      // True here only means that a session manager accepted the request.
      return true;
    }
  }
  AddToLog(prefix + QStringLiteral("through logind (") + why + u')', ltLevel1, ltDontShowMessage);
  return LogindEndSession(What, sError);
}

bool TLogindActions::PowerOff(bool bForce, QString &sError) {
  return EndSession(TSessionEnd::PowerOff, bForce, sError);
}

bool TLogindActions::Reboot(bool bForce, QString &sError) {
  return EndSession(TSessionEnd::Reboot, bForce, sError);
}

QString TLogindActions::SessionPath(QString &sError) {
  if (!bus.isConnected()) {
    sError = QStringLiteral("no connection to the system bus: ") + bus.lastError().message();
    return QString();
  }
  // Each failed lookup appends "<method>: <error name> <message>; " to sWhy, so when both lookups
  // fail sError carries both reasons.
  auto lookup = [this](const QString &sMethod, const QVariant &Arg, QString &sWhy) {
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kManagerPath, kManager, sMethod);
    call << Arg;
    const QDBusMessage reply = bus.call(call, QDBus::Block, kLookupTimeoutMs);
    // A reply counts only when it has an argument whose object path is not empty.
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
      const QString path = qvariant_cast<QDBusObjectPath>(reply.arguments().constFirst()).path();
      if (!path.isEmpty())
        return path;
    }
    sWhy += sMethod + QStringLiteral(": ") + reply.errorName() + u' ' + reply.errorMessage() +
            QStringLiteral("; ");
    return QString();
  };
  QString why;
  const QByteArray id = qgetenv("XDG_SESSION_ID");
  // An unset XDG_SESSION_ID goes straight to the lookup by process ID.
  if (!id.isEmpty()) {
    const QString path = lookup(QStringLiteral("GetSession"), QString::fromUtf8(id), why);
    if (!path.isEmpty())
      return path;
  }
  // The process ID is sent as an unsigned 32-bit value.
  const QString path = lookup(QStringLiteral("GetSessionByPID"), uint(::getpid()), why);
  if (path.isEmpty())
    sError = QStringLiteral("the session of this process is not known: ") + why;
  return path;
}

bool TLogindActions::LogOff(bool bForce, QString &sError) {
  return EndSession(TSessionEnd::LogOff, bForce, sError);
}

bool TLogindActions::LockSession(QString &sError) {
  const QString path = SessionPath(sError);
  // An empty session path short-circuits Send, leaving SessionPath's error in sError.
  return !path.isEmpty() && Send(path, kSession, QStringLiteral("Lock"), {}, sError);
}

bool TLogindActions::MonitorOff(QString &sError) {
  // This is null without an application object, or when the application does not run on X11, for
  // example on the native Wayland platform.
  auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !x11->display()) {
    sError = QStringLiteral("the display's power state needs an X11 display");
    return false;
  }
  return ForceDisplayStandby(x11->display(), sError);
}

// --- X11 ------------------------------------------------------------------------
// The X headers define macros (Bool, Status, None ...) that clash with Qt's
// names, so they come last.
#include <X11/Xlib.h>
#include <X11/extensions/dpms.h>

namespace {

bool ForceDisplayStandby(void *display, QString &sError) {
  Display *dpy = static_cast<Display *>(display);
  int event = 0, error = 0;
  if (!DPMSQueryExtension(dpy, &event, &error) || !DPMSCapable(dpy)) {
    sError = QStringLiteral("the X server offers no display power management (DPMS)");
    return false;
  }
  CARD16 level = 0;
  BOOL enabled = False;
  // Only enabled is used; level is filled in but never read.
  DPMSInfo(dpy, &level, &enabled);
  // Forcing a level is refused while DPMS is off.
  if (!enabled)
    DPMSEnable(dpy);
  DPMSForceLevel(dpy, DPMSModeStandby);
  // Xlib buffers requests; flushing sends the enable and the standby to the server now rather than
  // with the next request.
  XFlush(dpy);
  return true;
}

} // namespace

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
constexpr int kLookupTimeoutMs = 3000;

// The X11 part lives at the end of the file, after the X headers.
bool ForceDisplayStandby(void *display, QString &sError);

} // namespace

TLogindActions::TLogindActions(const QDBusConnection &Bus) : bus(Bus) {}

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
  return true;
}

bool TLogindActions::PowerOff(bool bForce, QString &sError) {
  AddToLog(QStringLiteral("TLogindActions.PowerOff: force=") + (bForce ? u'1' : u'0'), ltLevel3);
  if (!bus.isConnected() || !bus.interface() ||
      !bus.interface()->isServiceRegistered(kService).value()) {
    sError = QStringLiteral("logind is not reachable on the system bus");
    return false;
  }
  return Send(kManagerPath, kManager, QStringLiteral("PowerOff"), {true}, sError);
}

bool TLogindActions::Reboot(bool bForce, QString &sError) {
  AddToLog(QStringLiteral("TLogindActions.Reboot: force=") + (bForce ? u'1' : u'0'), ltLevel3);
  if (!bus.isConnected() || !bus.interface() ||
      !bus.interface()->isServiceRegistered(kService).value()) {
    sError = QStringLiteral("logind is not reachable on the system bus");
    return false;
  }
  return Send(kManagerPath, kManager, QStringLiteral("Reboot"), {true}, sError);
}

QString TLogindActions::SessionPath(QString &sError) {
  if (!bus.isConnected()) {
    sError = QStringLiteral("no connection to the system bus: ") + bus.lastError().message();
    return QString();
  }
  auto lookup = [this](const QString &sMethod, const QVariant &Arg, QString &sWhy) {
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kManagerPath, kManager, sMethod);
    call << Arg;
    const QDBusMessage reply = bus.call(call, QDBus::Block, kLookupTimeoutMs);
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
  if (!id.isEmpty()) {
    const QString path = lookup(QStringLiteral("GetSession"), QString::fromUtf8(id), why);
    if (!path.isEmpty())
      return path;
  }
  const QString path = lookup(QStringLiteral("GetSessionByPID"), uint(::getpid()), why);
  if (path.isEmpty())
    sError = QStringLiteral("the session of this process is not known: ") + why;
  return path;
}

bool TLogindActions::LogOff(bool bForce, QString &sError) {
  AddToLog(QStringLiteral("TLogindActions.LogOff: force=") + (bForce ? u'1' : u'0'), ltLevel3);
  const QString path = SessionPath(sError);
  return !path.isEmpty() && Send(path, kSession, QStringLiteral("Terminate"), {}, sError);
}

bool TLogindActions::LockSession(QString &sError) {
  const QString path = SessionPath(sError);
  return !path.isEmpty() && Send(path, kSession, QStringLiteral("Lock"), {}, sError);
}

bool TLogindActions::MonitorOff(QString &sError) {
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
  DPMSInfo(dpy, &level, &enabled);
  // Forcing a level is refused while DPMS is off.
  if (!enabled)
    DPMSEnable(dpy);
  DPMSForceLevel(dpy, DPMSModeStandby);
  XFlush(dpy);
  return true;
}

} // namespace

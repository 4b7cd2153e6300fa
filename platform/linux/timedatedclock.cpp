/*
 * Asks systemd-timedated over D-Bus to step the system clock by a relative number of microseconds
 * and reports the outcome through a callback. MoveClock sends SetTime asynchronously; the reply
 * arrives on a QDBusPendingCallWatcher owned by the caller's context object, and its lambda turns
 * a D-Bus error name into a TClockSetStatus through StatusOfError before calling Done.
 */
#include "platform/linux/timedatedclock.h"

#include "core/log.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {

const QString kService = QStringLiteral("org.freedesktop.timedate1");
const QString kPath = QStringLiteral("/org/freedesktop/timedate1");
const QString kInterface = QStringLiteral("org.freedesktop.timedate1");

} // namespace

TTimedatedClockSetter::TTimedatedClockSetter(const QDBusConnection &Bus) : bus(Bus) {}

// Names are compared exactly: anything not listed, including an empty name, becomes Failed.
// Example: "org.freedesktop.PolicyKit1.Error.Cancelled" gives NotAuthorized.
TClockSetStatus TTimedatedClockSetter::StatusOfError(const QString &sErrorName) {
  if (sErrorName == QLatin1String("org.freedesktop.timedate1.AutomaticTimeSyncEnabled"))
    return TClockSetStatus::AutomaticSyncOn;
  if (sErrorName == QLatin1String("org.freedesktop.DBus.Error.AccessDenied") ||
      sErrorName == QLatin1String("org.freedesktop.DBus.Error.InteractiveAuthorizationRequired") ||
      sErrorName == QLatin1String("org.freedesktop.PolicyKit1.Error.NotAuthorized") ||
      sErrorName == QLatin1String("org.freedesktop.PolicyKit1.Error.Cancelled"))
    return TClockSetStatus::NotAuthorized;
  if (sErrorName == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
      sErrorName == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner") ||
      sErrorName == QLatin1String("org.freedesktop.DBus.Error.NoServer") ||
      sErrorName == QLatin1String("org.freedesktop.DBus.Error.Disconnected") ||
      sErrorName == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod") ||
      sErrorName == QLatin1String("org.freedesktop.DBus.Error.UnknownObject"))
    return TClockSetStatus::Unavailable;
  return TClockSetStatus::Failed;
}

void TTimedatedClockSetter::MoveClock(qint64 iDeltaUSecs, QObject *Context, TDone Done) {
  if (!bus.isConnected()) {
    // Without a connection the answer comes at once, with the bus's last error as the detail.
    Answer(Context, std::move(Done),
           {TClockSetStatus::Unavailable,
            QStringLiteral("no connection to the system bus: ") + bus.lastError().message()});
    return;
  }
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                     QStringLiteral("SetTime"));
  // usec_utc, relative, interactive.
  call << qlonglong(iDeltaUSecs) << true << true;
  // Lets the service ask for authorisation interactively during the call, which is why iTimeoutMs
  // allows minutes.
  call.setInteractiveAuthorizationAllowed(true);
  AddToLog(QStringLiteral("TTimedatedClockSetter: SetTime ") + QString::number(iDeltaUSecs) +
               QStringLiteral(" us relative"),
           ltLevel3);
  // The watcher's parent is Context, so if Context is destroyed before the answer, the watcher
  // goes with it and Done is never called.
  auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, iTimeoutMs), Context);
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                   [Done = std::move(Done)](QDBusPendingCallWatcher *w) {
                     const QDBusPendingReply<> reply = *w;
                     TClockSetResult result;
                     if (reply.isError()) {
                       result.Status = StatusOfError(reply.error().name());
                       result.sDetail = reply.error().name() + QStringLiteral(": ") +
                                        reply.error().message();
                     } else {
                       result.Status = TClockSetStatus::Done;
                     }
                     AddToLog(QStringLiteral("TTimedatedClockSetter: SetTime answered ") +
                                  (result.sDetail.isEmpty() ? QStringLiteral("OK") : result.sDetail),
                              ltLevel3);
                     // The deletion waits for the event loop, so w stays usable while Done runs.
                     w->deleteLater();
                     if (Done)
                       Done(result);
                   });
}

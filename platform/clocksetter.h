#pragma once
// Setting the system clock. The desktop implementation (systemd-timedated on
// the system bus) is installed at the program's start; tests install a fake or
// point it at a mock. Until one is installed every request is refused as
// "not available".

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

// What became of a request to set the clock.
enum class TClockSetStatus : int {
  Done = 0,
  AutomaticSyncOn = 1,  // the system keeps its clock by itself (network time is on)
  NotAuthorized = 2,    // the user may not set the clock, or declined to
  Unavailable = 3,      // nothing here can set the clock
  Failed = 4,           // any other refusal
};

struct TClockSetResult {
  TClockSetStatus Status = TClockSetStatus::Failed;
  QString sDetail;  // the system's own words (for the log)
};

class TClockSetter {
public:
  using TDone = std::function<void(const TClockSetResult &)>;
  virtual ~TClockSetter() = default;
  // Moves the system clock by iDeltaUSecs (positive: forward), counted from
  // the moment the system carries the request out, so that the time the user
  // takes to authorise it does not add to the error. The system may ask the
  // user for permission. Done runs once on the calling thread when the system
  // has answered, unless Context was destroyed before.
  virtual void MoveClock(qint64 iDeltaUSecs, QObject *Context, TDone Done) {
    Answer(Context, std::move(Done),
           {TClockSetStatus::Unavailable, QStringLiteral("setting the clock is not available")});
  }

protected:
  // Runs Done from the event loop (never inside MoveClock), unless Context is gone.
  static void Answer(QObject *Context, TDone Done, const TClockSetResult &Result) {
    QPointer<QObject> guard(Context);
    QMetaObject::invokeMethod(
        Context ? Context : QCoreApplication::instance(),
        [guard, hadContext = Context != nullptr, Done = std::move(Done), Result] {
          if ((!hadContext || guard) && Done)
            Done(Result);
        },
        Qt::QueuedConnection);
  }
};

namespace qvplatform {
inline TClockSetter *&InstalledClockSetter() {
  static TClockSetter *installed = nullptr;
  return installed;
}
} // namespace qvplatform

// The installed clock setter (never null); without one, a stand-in that
// refuses every request.
inline TClockSetter &ClockSetter() {
  static TClockSetter none;
  TClockSetter *installed = qvplatform::InstalledClockSetter();
  return installed ? *installed : none;
}

// Installs an implementation (not owned); nullptr restores the stand-in.
inline void SetClockSetter(TClockSetter *Setter) { qvplatform::InstalledClockSetter() = Setter; }

#include "app/unhandled.h"

#include "core/log.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

QString ErrorText(std::exception_ptr error) {
  if (!error)
    return QStringLiteral("terminate called without an active exception");
  try {
    std::rethrow_exception(error);
  } catch (const std::exception &e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("unknown exception");
  }
}

std::atomic<bool> gTerminating{false};

[[noreturn]] void OnTerminate() {
  // A second failure while logging the first must not loop.
  if (!gTerminating.exchange(true))
    LogUnhandledException(std::current_exception(), true);
  std::abort();
}

} // namespace

void LogUnhandledException(std::exception_ptr error, bool bStdErr) {
  const QString line = QStringLiteral("Unhandled exception: ") + ErrorText(error);
  if (bStdErr) {
    // Before the log: the log may be what fails.
    std::fprintf(stderr, "Quorvant: %s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
  }
  try {
    AddToLog(line, ltLevel0, ltDontShowMessage);
  } catch (...) {
    // Nothing is left to report a failure of the log to.
  }
}

void InstallTerminateHandler() {
  if (std::get_terminate() != &OnTerminate)
    std::set_terminate(&OnTerminate);
}

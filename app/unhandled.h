#pragma once
// Errors that nothing else caught. Every method catches its own errors; what
// still escapes an event handler is logged as "Unhandled exception: " + text at
// level 0 without a message box, and the program goes on with the next event.
// Running out of memory is not gone on from: it is logged and the program ends.
// An error that escapes everything else (outside the event loop, or from a
// function that may not throw) reaches the terminate handler, which logs the
// same line, also on the standard error stream, before the program ends.

#include <QCoreApplication>
#include <QEvent>
#include <exception>
#include <new>

// Logs the error held by the pointer (or an unknown error) as the unhandled-
// exception line; the text also goes to the standard error stream when bStdErr.
void LogUnhandledException(std::exception_ptr error, bool bStdErr = false);
// Installs the terminate handler that logs the unhandled-exception line and then
// aborts. Installing it again does nothing.
void InstallTerminateHandler();

// The application object of the program (TBase: QApplication, or
// QCoreApplication for a program without windows) with both handlers.
template <class TBase> class TGuardedApplication : public TBase {
public:
  TGuardedApplication(int &argc, char **argv) : TBase(argc, argv) { InstallTerminateHandler(); }

  bool notify(QObject *receiver, QEvent *event) override {
    try {
      return TBase::notify(receiver, event);
    } catch (const std::bad_alloc &) {
      LogUnhandledException(std::current_exception(), true);
      std::abort();
    } catch (...) {
      LogUnhandledException(std::current_exception());
      return false;
    }
  }
};

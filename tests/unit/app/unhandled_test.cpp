// Errors that nothing caught: the application object logs an error escaping an
// event handler and goes on; the terminate handler logs before the end.

#include "app/unhandled.h"
#include "core/log.h"

#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

namespace {

// A receiver whose handler fails on the first custom event.
class TThrowingObject : public QObject {
public:
  int iHandled = 0;
  bool event(QEvent *e) override {
    if (e->type() != QEvent::User)
      return QObject::event(e);
    ++iHandled;
    throw std::runtime_error("boom in a handler");
  }
};

TEST(UnhandledException, AnErrorEscapingAHandlerIsLoggedAndTheLoopGoesOn) {
  static int argc = 1;
  static char name[] = "unit_app";
  static char *argv[] = {name, nullptr};
  TGuardedApplication<QCoreApplication> app(argc, argv);

  QStringList lines;
  const TLogSink previous = SetLogSink(
      [&lines](const QString &m, TLogType t, TLogMessageTypes types) {
        lines << QString::number(int(t)) + u' ' + m +
                     ((types & ltDontShowMessage) ? QString() : QStringLiteral(" [shown]"));
      },
      4);

  TThrowingObject thrower;
  QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
  // A slot that fails, and after both a timer that must still run.
  QTimer::singleShot(0, &app, [] { throw 42; });
  bool bLaterRan = false;
  QTimer::singleShot(20, &app, [&] {
    bLaterRan = true;
    QCoreApplication::quit();
  });
  QTimer::singleShot(5000, &app, [] { QCoreApplication::exit(1); }); // deadline
  EXPECT_EQ(QCoreApplication::exec(), 0);

  SetLogSink(previous, previous ? 4 : -1);
  EXPECT_EQ(thrower.iHandled, 1);
  EXPECT_TRUE(bLaterRan);
  EXPECT_EQ(lines, (QStringList{QStringLiteral("0 Unhandled exception: boom in a handler"),
                                QStringLiteral("0 Unhandled exception: unknown exception")}));
}

TEST(UnhandledExceptionDeathTest, TheTerminateHandlerLogsTheErrorBeforeTheEnd) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        InstallTerminateHandler();
        // An error that escapes a worker thread's function ends the program.
        std::thread([] { throw std::logic_error("escaped everything"); }).join();
      },
      "Unhandled exception: escaped everything");
}

} // namespace

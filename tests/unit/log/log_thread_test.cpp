// Log calls from worker threads: handed to the log's thread, prefixed with the
// worker's thread number, and the worker waits until the line is written — but
// never forever when the log's thread does not run its event loop.

#include "core/datetime.h"
#include "core/log.h"
#include "support/testsupport.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <unistd.h>

using qvtest::ReadAll;
using qvtest::TempDir;

namespace {

class LogThreadTest : public ::testing::Test {
protected:
  LogThreadTest() : app(argc, argv), scoped(&clock) {
    clock.SetLocal(qv::EncodeDateTime(2024, 1, 5, 12, 0, 0));
    log = std::make_unique<TLog>(dir.Path() + QStringLiteral("Log"), 2);
    log->SetMessageCallback([this](const QString &s) {
      shown.push_back(s);
      shownOnLogThread = shownOnLogThread && QThread::currentThread() == app.thread();
    });
    log->InitFiles();
  }
  QString Notify() const {
    return QString::fromUtf8(ReadAll(dir.Path() + QStringLiteral("Log/notify.txt")));
  }
  // Runs f on a worker; true when it returned within the (generous) deadline
  // while this thread did not process events.
  static bool ReturnsWithoutEventLoop(std::future<void> &done) {
    return done.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
  }

  int argc = 1;
  char arg0[9] = "unit_log";
  char *argv[2] = {arg0, nullptr};
  QCoreApplication app;
  qv::TFakeClock clock;
  qv::TScopedClock scoped;
  TempDir dir;
  std::unique_ptr<TLog> log;
  QStringList shown;
  bool shownOnLogThread = true;
};

TEST_F(LogThreadTest, WorkerMessageIsPrefixedWrittenOnLogThreadAndWorkerWaits) {
  QEventLoop loop;
  std::atomic<qint64> workerNumber{0};
  QString seenByWorker;
  std::thread worker([&] {
    workerNumber = gettid();
    log->AddToLogAnyThread(QStringLiteral("from worker"), ltLevel2, true, false, false);
    // Returned: the line must already be in the file.
    seenByWorker = Notify();
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  loop.exec();
  worker.join();

  const QString line = QStringLiteral("2024-01-05 12:00:00.000: {") +
                       QString::number(workerNumber.load()) + QStringLiteral("} from worker\n");
  EXPECT_EQ(seenByWorker, line);
  EXPECT_EQ(shown, QStringList{QStringLiteral("{") + QString::number(workerNumber.load()) +
                               QStringLiteral("} from worker")});
  EXPECT_TRUE(shownOnLogThread);

  // On the log's own thread there is no prefix and no hand-over.
  log->AddToLogAnyThread(QStringLiteral("own"), ltLevel2, false, true, false);
  EXPECT_TRUE(Notify().endsWith(QStringLiteral("12:00:00.000: own\n")));
}

TEST_F(LogThreadTest, SuppressedLevelIsDroppedInWorkerWithoutHandOver) {
  log->iHandOverTimeoutMs = 600000;
  auto done = std::async(std::launch::async, [&] {
    log->AddToLogAnyThread(QStringLiteral("too detailed"), ltLevel3, true, false, false);
  });
  ASSERT_TRUE(ReturnsWithoutEventLoop(done));
  QCoreApplication::sendPostedEvents();
  EXPECT_TRUE(shown.isEmpty());
  EXPECT_TRUE(Notify().isEmpty());
}

// The log's thread is blocked (as when it waits for a worker while the program
// closes): the first worker call gives up after the timeout, later ones do not
// wait at all; the queued lines are written in order once events run again.
TEST_F(LogThreadTest, BlockedLogThreadDoesNotDeadlockWorker) {
  log->iHandOverTimeoutMs = 100;
  auto done = std::async(std::launch::async, [&] {
    log->AddToLogAnyThread(QStringLiteral("first"), ltLevel2, false, true, false);
    log->iHandOverTimeoutMs = 600000;
    log->AddToLogAnyThread(QStringLiteral("second"), ltLevel2, false, true, false);
  });
  ASSERT_TRUE(ReturnsWithoutEventLoop(done));
  EXPECT_TRUE(Notify().isEmpty());
  QCoreApplication::sendPostedEvents();
  const QStringList lines = Notify().split(u'\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[0].endsWith(QStringLiteral("} first")));
  EXPECT_TRUE(lines[1].endsWith(QStringLiteral("} second")));

  // Once the log's thread answered again, workers wait for their line again.
  QEventLoop loop;
  QString seenByWorker;
  std::thread worker([&] {
    log->AddToLogAnyThread(QStringLiteral("third"), ltLevel2, false, true, false);
    seenByWorker = Notify();
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  loop.exec();
  worker.join();
  EXPECT_TRUE(seenByWorker.endsWith(QStringLiteral("} third\n")));
}

TEST_F(LogThreadTest, WorkersDoNotWaitWhileClosing) {
  log->iHandOverTimeoutMs = 600000;
  log->bClosing = true;
  auto done = std::async(std::launch::async, [&] {
    log->AddToLogAnyThread(QStringLiteral("closing"), ltLevel0, false, false, false);
  });
  ASSERT_TRUE(ReturnsWithoutEventLoop(done));
  QCoreApplication::sendPostedEvents();
  // The tag comes first, the worker's number belongs to the message.
  EXPECT_TRUE(Notify().startsWith(QStringLiteral("2024-01-05 12:00:00.000: ERROR: {")));
  EXPECT_TRUE(Notify().endsWith(QStringLiteral("} closing\n")));
  EXPECT_TRUE(shown.isEmpty());
}

// Freeing the log drops what is still queued for it; nothing runs on the freed log.
TEST_F(LogThreadTest, FreedLogDropsQueuedMessages) {
  log->bClosing = true;
  std::thread([&] {
    log->AddToLogAnyThread(QStringLiteral("late"), ltLevel2, false, true, false);
  }).join();
  log.reset();
  QCoreApplication::sendPostedEvents();
  EXPECT_TRUE(Notify().isEmpty());
}

} // namespace

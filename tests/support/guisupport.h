#pragma once
// Helpers for the window tests.

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace qvtest {

// Lets the event loop run until the condition holds or the deadline
// (milliseconds) has passed; whether the condition holds. Waits in the tests
// are on the real condition, never a fixed sleep.
inline bool WaitUntil(const std::function<bool()> &condition, int iTimeoutMs = 5000) {
  QElapsedTimer t;
  t.start();
  while (!condition()) {
    if (t.elapsed() > iTimeoutMs)
      return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Events from other processes (a bus, a child) may not have arrived yet.
    QThread::msleep(2);
  }
  return true;
}

// Acts on the next modal window of type T, polling while the code under test
// waits in the window's own event loop. Answers whether the window was seen. A
// window that does not open in time is a failure, and whatever modal dialog is
// open then is closed so that the test cannot hang.
template <class T> std::shared_ptr<bool> OnModal(std::function<void(T *)> action) {
  auto seen = std::make_shared<bool>(false);
  auto *timer = new QTimer(qApp);
  auto tries = std::make_shared<int>(0);
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [=] {
    if (T *w = dynamic_cast<T *>(QApplication::activeModalWidget())) {
      timer->stop();
      timer->deleteLater();
      *seen = true;
      action(w);
      return;
    }
    if (++*tries > 500) {
      timer->stop();
      timer->deleteLater();
      ADD_FAILURE() << "the expected dialog did not open";
      if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
        d->reject();
    }
  });
  timer->start();
  return seen;
}

} // namespace qvtest

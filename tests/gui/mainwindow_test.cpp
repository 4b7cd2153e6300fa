#include "app/ui/commandmessages.h"
#include "app/ui/mainwindow.h"
#include "app/ui/singleinstance.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <future>
#include <gtest/gtest.h>

namespace {
void ProcessUntil(const std::function<bool()> &done, int ms = 5000) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}
} // namespace

TEST(CommandMessages, PostedMessagesArriveAsynchronouslyInOrder) {
  TformMain main;
  EXPECT_EQ(main.windowTitle(), QStringLiteral("Quorvant3Main"));
  std::vector<std::tuple<int, qintptr, qintptr>> seen;
  for (int msg : {cmReminder, cmTimer})
    main.SetCommandHandler(msg, [&seen, msg](qintptr w, qintptr l) {
      seen.emplace_back(msg, w, l);
      return 1;
    });
  ASSERT_TRUE(PostMainMessage(cmReminder, 12, 0));
  ASSERT_TRUE(PostMainMessage(cmTimer, 3, 2));
  ASSERT_TRUE(PostMainMessage(2340, 1, 1)); // unused number: ignored
  EXPECT_TRUE(seen.empty()) << "a post must not run inside the sender";
  QCoreApplication::processEvents();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], std::make_tuple(int(cmReminder), qintptr(12), qintptr(0)));
  EXPECT_EQ(seen[1], std::make_tuple(int(cmTimer), qintptr(3), qintptr(2)));
}

TEST(CommandMessages, NoMainWindowMeansTheMessageIsLost) {
  EXPECT_EQ(TformMain::Instance(), nullptr);
  EXPECT_FALSE(PostMainMessage(cmReminder, 1, 0));
}

TEST(CommandMessages, FormFreeDestroysOnlyAWindowThatExists) {
  TformMain main;
  QPointer<QWidget> form = new QWidget;
  form->show();
  EXPECT_EQ(main.HandleMessage(cmFormFree, 0, -1), 0); // wParam 0 does nothing
  EXPECT_FALSE(form.isNull());
  PostMainMessage(cmFormFree, reinterpret_cast<qintptr>(form.data()), -1);
  EXPECT_FALSE(form.isNull());
  QCoreApplication::processEvents();
  EXPECT_TRUE(form.isNull());
  // A reference to a window that is gone already is ignored, not dereferenced.
  QWidget stale;
  const qintptr gone = reinterpret_cast<qintptr>(&stale) + 1;
  EXPECT_EQ(main.HandleMessage(cmFormFree, gone, -1), 1);
}

TEST(SingleInstance, SecondStartHandsRestoreToTheFirst) {
  qvtest::TempDir runtime;
  qputenv("XDG_RUNTIME_DIR", runtime.Path().toUtf8());
  qputenv("DISPLAY", ":quorvant-test");
  std::vector<int> received;
  TSingleInstance first;
  ASSERT_EQ(first.Start([&received](int m, qintptr, qintptr) {
    received.push_back(m);
    return qintptr(1);
  }),
            TSingleInstance::TStart::First);
  // The second instance runs in another thread here; it blocks until answered.
  auto second = std::async(std::launch::async, [] {
    TSingleInstance other;
    return other.Start([](int, qintptr, qintptr) { return qintptr(0); });
  });
  ProcessUntil([&] { return second.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; });
  ASSERT_EQ(second.get(), TSingleInstance::TStart::Second);
  EXPECT_EQ(received, std::vector<int>{cmAppRestore});
}

TEST(SingleInstance, StaleSocketOfACrashedInstanceIsTakenOver) {
  qvtest::TempDir runtime;
  qputenv("XDG_RUNTIME_DIR", runtime.Path().toUtf8());
  qputenv("DISPLAY", ":quorvant-test2");
  qvtest::WriteAll(TSingleInstance::ChannelPath(), "not a socket");
  TSingleInstance first;
  EXPECT_EQ(first.Start([](int, qintptr, qintptr) { return qintptr(1); }), TSingleInstance::TStart::First);
}

// The Linux clock watch: the kernel cancels its far-future timer whenever the
// real-time clock is set, and the watch reports it and arms itself again.
// Setting the clock needs the right to set it; the test sets it to its own
// reading (a step of a few microseconds) and is skipped without that right.

#include "platform/linux/timerfdclockwatch.h"
#include "support/guisupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cerrno>
#include <ctime>
#include <gtest/gtest.h>

namespace {

bool SetClockToItself() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return clock_settime(CLOCK_REALTIME, &now) == 0;
}

int WaitForReports(const int &reports, int iWanted) {
  qvtest::WaitUntil([&] { return reports >= iWanted; });
  return reports;
}

TEST(ClockWatch, ReportsEverySettingOfTheClock) {
  TTimerFdClockWatch watch;
  int reports = 0;
  watch.SetOnClockSet([&] { ++reports; });
  ASSERT_TRUE(watch.Start());
  EXPECT_TRUE(watch.IsWatching());
  QCoreApplication::processEvents();
  EXPECT_EQ(reports, 0) << "no report while nobody sets the clock";
  if (!SetClockToItself())
    GTEST_SKIP() << "this test may not set the clock (errno " << errno << ")";
  EXPECT_EQ(WaitForReports(reports, 1), 1);
  // Armed again: the next setting is reported too.
  ASSERT_TRUE(SetClockToItself());
  EXPECT_EQ(WaitForReports(reports, 2), 2);
  watch.Stop();
  EXPECT_FALSE(watch.IsWatching());
}

} // namespace

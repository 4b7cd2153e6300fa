#include "core/datetime.h"
#include "core/secondticker.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

TEST(SecondTicker, LandsJustAfterTheNextWholeSecond) {
  struct Case {
    qint64 utc;
    int delay;
  } cases[] = {{10'000, 5}, {10'003, 2}, {10'005, 1000}, {10'500, 505}, {10'999, 6}, {-1, 6}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.utc);
    EXPECT_EQ(TSecondTicker::DelayToNextTick(c.utc), c.delay);
  }
}

TEST(SecondTicker, EachSecondTicksOnceWhateverTheTimerDoes) {
  qv::TFakeClock clock;
  qv::TScopedClock scoped(&clock);
  clock.SetUtc(QDateTime(QDate(2024, 1, 5), QTime(10, 0, 0, 500), Qt::UTC));
  TSecondTicker ticker;
  int ticks = 0;
  QObject::connect(&ticker, &TSecondTicker::Tick, [&] { ++ticks; });
  ticker.Start(); // the second it starts in counts as ticked by the caller
  ticker.Stop();
  clock.Advance(499); // a timer that wakes early: still 10:00:00.999
  EXPECT_FALSE(ticker.TickIfNewSecond());
  clock.Advance(5); // 10:00:01.004
  EXPECT_TRUE(ticker.TickIfNewSecond());
  clock.Advance(2); // woken twice in the same second
  EXPECT_FALSE(ticker.TickIfNewSecond());
  clock.Advance(2200); // a busy machine: 10:00:03.206, one tick with the current time
  EXPECT_TRUE(ticker.TickIfNewSecond());
  EXPECT_FALSE(ticker.TickIfNewSecond());
  EXPECT_EQ(ticks, 2);
}

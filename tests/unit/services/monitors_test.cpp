#include "app/services_model.h"
#include "services_support.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

namespace {

using TEdges = QList<std::pair<QString, int>>;

TEST(MonitorTable, TwoMonitorsSideBySideSpanBothWorkAreas) {
  TLogLines log;
  TMonitorTable t;
  // A panel at the bottom of the left screen, one at the top of the right one.
  t.Rebuild({{11, QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040)},
             {22, QRect(1920, 0, 1280, 1024), QRect(1920, 30, 1280, 994)}});
  ASSERT_EQ(t.Monitor.size(), 2);
  EXPECT_EQ(t.Monitor[1].MonitorNum, 1);
  EXPECT_EQ(t.Monitor[1].Handle, quintptr(22));
  EXPECT_EQ(t.Monitor[1].BoundsRect, QRect(1920, 0, 1280, 1024));
  EXPECT_EQ(t.rectDisplay, QRect(0, 0, 3200, 1040));
  EXPECT_EQ(t.slMonitorX, (TEdges{{"Monitor0", 0}, {"Monitor0", 1920}, {"Monitor1", 1920}, {"Monitor1", 3200}}));
  EXPECT_EQ(t.slMonitorY, (TEdges{{"Monitor0", 0}, {"Monitor0", 1040}, {"Monitor1", 30}, {"Monitor1", 1024}}));
  EXPECT_TRUE(log.Has(QStringLiteral("Monitor 0: (0 0 1920 1040)")));
  EXPECT_TRUE(log.Has(QStringLiteral("Monitor 1: (1920 30 3200 1024)")));

  // A rebuild replaces everything.
  t.Rebuild({{33, QRect(0, 0, 800, 600), QRect(0, 0, 800, 600)}});
  EXPECT_EQ(t.Monitor.size(), 1);
  EXPECT_EQ(t.slMonitorX.size(), 2);
  EXPECT_EQ(t.rectDisplay, QRect(0, 0, 800, 600));
}

TEST(MonitorTable, ADisplayWithoutWorkAreaIsLoggedAndTheNextOneHandled) {
  TLogLines log;
  TMonitorTable t;
  t.Rebuild({{1, QRect(0, 0, 100, 100), QRect()}, {2, QRect(100, 0, 200, 100), QRect(100, 0, 200, 100)}});
  ASSERT_EQ(t.Monitor.size(), 1);
  EXPECT_EQ(t.Monitor[0].MonitorNum, 1);
  EXPECT_EQ(t.rectDisplay, QRect(100, 0, 200, 100));
  EXPECT_EQ(t.slMonitorX.value(0).first, QStringLiteral("Monitor1"));
  EXPECT_TRUE(log.HasPrefix(QStringLiteral("TformGlobal.InitMonitor MonitorCurr[0]: ")));
}

TEST(MonitorTable, TheNearestMonitorHoldsTheCentreOrIsClosest) {
  TMonitorTable t;
  EXPECT_EQ(t.MonitorNearest(QRect(0, 0, 10, 10)), nullptr);
  t.Rebuild({{1, QRect(0, 0, 1000, 800), QRect(0, 0, 1000, 800)},
             {2, QRect(1000, 0, 1000, 800), QRect(1000, 0, 1000, 800)}});
  EXPECT_EQ(t.MonitorNearest(QRect(900, 10, 300, 100))->Handle, quintptr(2)); // centre at 1050
  EXPECT_EQ(t.MonitorNearest(QRect(-500, 300, 100, 100))->Handle, quintptr(1));
  EXPECT_EQ(t.MonitorNearest(QRect(2500, 900, 100, 100))->Handle, quintptr(2));
}

TEST(StayOnTop, NestedWindowsRestoreTheTopMostStateOnlyWhenTheLastCloses) {
  for (const bool bTimeSyncClosesFirst : {true, false}) {
    SCOPED_TRACE(bTimeSyncClosesFirst);
    TStayOnTopState s;
    EXPECT_TRUE(s.Cancel(true, false));  // time synchronisation window opens
    EXPECT_FALSE(s.bStayOnTop);
    EXPECT_FALSE(s.Cancel(true, false)); // then an options dialog
    EXPECT_EQ(s.iStayOnTopCancel, 2);
    EXPECT_FALSE(s.Apply());             // one of them closes
    EXPECT_FALSE(s.bStayOnTop);
    EXPECT_TRUE(s.Apply());              // the other one closes
    EXPECT_TRUE(s.bStayOnTop);
    EXPECT_EQ(s.iStayOnTopCancel, 0);
  }
}

TEST(StayOnTop, WithTheOptionOffNothingChangesAndClosingIgnoresCancel) {
  TStayOnTopState s;
  EXPECT_FALSE(s.Cancel(false, false));
  EXPECT_TRUE(s.bStayOnTop); // the option, not the switch, keeps windows down
  EXPECT_FALSE(s.Apply());

  EXPECT_FALSE(s.Cancel(true, true)); // while closing
  EXPECT_EQ(s.iStayOnTopCancel, 0);
  // Its matching Apply must not leave the counter below zero: the next
  // window still cancels and restores.
  EXPECT_FALSE(s.Apply());
  EXPECT_EQ(s.iStayOnTopCancel, 0);
  EXPECT_TRUE(s.Cancel(true, false));
  EXPECT_TRUE(s.Apply());
  EXPECT_TRUE(s.bStayOnTop);
}

} // namespace

// Window sizes, keeping windows on monitors and the sticking rules.

#include "floating/floatinggeometry.h"

#include <gtest/gtest.h>

namespace {

TMonitorTable Monitors(const QList<QRect> &workAreas) {
  QList<TScreenArea> screens;
  quintptr h = 1;
  for (const QRect &r : workAreas)
    screens.append({h++, r, r});
  TMonitorTable t;
  t.Rebuild(screens);
  return t;
}

TEST(FloatingSizes, BorderNaturalSizeAndZoom) {
  TFloatingSizes s;
  s.pFormDefaultSize = {20, 10};
  s.bBorder = true;
  // A fresh window (zoomed size 0) is the natural size plus border.
  EXPECT_EQ(s.GetFormSize(), QPoint(22, 12));
  s.bBorder = false;
  EXPECT_EQ(s.GetFormSize(), QPoint(20, 10));
  s.pFormZoomedSize = {40, 20};
  s.pLeftBottomDelta = {5, 3};
  EXPECT_EQ(s.GetFormSize(), QPoint(45, 23));
  s.bBorder = true;
  EXPECT_EQ(s.GetFormSize(), QPoint(47, 25));
  QPoint line, zoom;
  s.GetFormMinSize(s.GetFormSize(), line, zoom);
  EXPECT_EQ(zoom, QPoint(27, 15));
  EXPECT_EQ(line, QPoint(42, 22));
  s.SetFormNewSize({60, 30});
  EXPECT_EQ(s.pFormZoomedSize, QPoint(53, 25));
}

TEST(MoveFormInDesktop, PullsBackOnlyWhatHasLeftTheWorkArea) {
  const TBounds area{0, 0, 1000, 700};
  struct Case {
    TBounds r;
    QPoint expected;
  };
  const Case cases[] = {
      {{997, 100, 1097, 140}, {900, 100}}, // left 3 px inside the right edge
      {{-93, 100, 7, 140}, {0, 100}},      // right edge 7 px inside the left edge
      {{-92, 100, 8, 140}, {-92, 100}},    // 8 px inside: stays
      {{100, 696, 200, 736}, {100, 660}},  // top within 5 px of the bottom
      {{100, -35, 200, 5}, {100, 0}},      // bottom within 5 px of the top
      {{-200, -200, -100, -160}, {0, 0}},  // left and top: the near edges win
      {{400, 300, 500, 340}, {400, 300}},
  };
  for (const Case &c : cases) {
    QPoint p;
    const bool fits = FitInWorkArea(c.r, area, p);
    EXPECT_EQ(p, c.expected) << c.r.left << "," << c.r.top;
    EXPECT_EQ(fits, p == QPoint(c.r.left, c.r.top));
  }
}

TEST(MoveFormInDesktop, SeveralMonitorsKeepASeamWindowAndFetchALostOne) {
  const TMonitorTable two = Monitors({QRect(0, 0, 1000, 700), QRect(1000, 0, 800, 600)});
  bool moved = true;
  // Across the seam: fits the first monitor's rules.
  EXPECT_EQ(PlaceOnMonitors({950, 100, 1050, 140}, two, moved), QPoint(950, 100));
  EXPECT_FALSE(moved);
  // Wholly below the second monitor (as after unplugging a third one): goes to
  // the nearest monitor's work area.
  EXPECT_EQ(PlaceOnMonitors({1500, 900, 1600, 940}, two, moved), QPoint(1500, 560));
  EXPECT_TRUE(moved);
  // One monitor: the window is pulled onto it.
  const TMonitorTable one = Monitors({QRect(0, 0, 1000, 700)});
  EXPECT_EQ(PlaceOnMonitors({1500, 100, 1600, 140}, one, moved), QPoint(900, 100));
  // No monitor known: left alone.
  EXPECT_EQ(PlaceOnMonitors({1500, 100, 1600, 140}, TMonitorTable(), moved), QPoint(1500, 100));
  EXPECT_FALSE(moved);
}

TEST(Sticking, ResizeZones) {
  struct Case {
    int x, y;
    TSizeZone zone;
  };
  const Case cases[] = {{94, 44, TSizeZone::Corner}, {100, 50, TSizeZone::Corner},
                        {93, 44, TSizeZone::None},    {95, 0, TSizeZone::Right},
                        {95, 43, TSizeZone::Right},   {5, 45, TSizeZone::Bottom},
                        {4, 45, TSizeZone::None},     {50, 20, TSizeZone::None}};
  for (const Case &c : cases)
    EXPECT_EQ(SizeZoneAt(c.x, c.y, 100, 50), c.zone) << c.x << "," << c.y;
}

TEST(Sticking, GroupTakesWindowsOnTheRightAndBelowOnly) {
  const QList<TBounds> forms = {
      {100, 100, 200, 150}, // 0: dragged
      {200, 120, 260, 170}, // 1: on its right edge
      {260, 120, 300, 160}, // 2: right of 1
      {120, 150, 180, 190}, // 3: below 0
      {40, 100, 100, 150},  // 4: on its left: not taken
      {200, 60, 260, 100},  // 5: touches only the upper-right corner
  };
  EXPECT_EQ(GetGroup(forms, 0), (QList<int>{0, 1, 2, 3}));
  EXPECT_EQ(GetGroup(forms, 1), (QList<int>{1, 2}));
}

TEST(Sticking, SnapsWithinTenAndFivePixelsUnlessCtrl) {
  const TMonitorTable m = Monitors({QRect(0, 0, 1000, 700)});
  const QList<TBounds> forms = {{100, 100, 200, 150}, {500, 300, 600, 340}};
  const TSnapPositions snap = GetXY(forms, {0}, m);
  struct Case {
    QPoint target;
    bool ctrl;
    QPoint expected;
  };
  const Case cases[] = {
      {{590, 200}, false, {600, 200}}, // left 10 px from the other's right edge
      {{589, 200}, false, {589, 200}}, // 11 px: no snap
      {{390, 200}, false, {400, 200}}, // right edge 10 px from the other's left edge
      {{400, 335}, false, {400, 340}}, // top 5 px from the other's bottom
      {{400, 334}, false, {400, 334}}, // 6 px: no snap
      {{590, 200}, true, {590, 200}},  // Ctrl: no snapping
      {{-50, 200}, false, {0, 200}},   // clamped to the desktop
      {{905, 200}, false, {900, 200}}, // right edge to the screen edge
  };
  for (const Case &c : cases) {
    bool jump = false;
    EXPECT_EQ(GetJump(c.target, snap, false, c.ctrl, jump), c.expected)
        << c.target.x() << "," << c.target.y();
  }
  bool jump = false;
  EXPECT_EQ(GetJump({-50, 200}, snap, true, true, jump), QPoint(-50, 200)); // drag out allowed
}

TEST(Sticking, GroupLimitsKeepTheWholeGroupOnTheDesktop) {
  const TMonitorTable m = Monitors({QRect(0, 0, 1000, 700)});
  const QList<TBounds> forms = {{100, 100, 200, 150}, {200, 100, 300, 150}};
  const TSnapPositions snap = GetXY(forms, GetGroup(forms, 0), m);
  EXPECT_EQ(snap.rectGroupBorder, (TBounds{0, 0, 800, 650}));
  bool jump = false;
  EXPECT_EQ(GetJump({850, 200}, snap, false, true, jump), QPoint(800, 200));
  EXPECT_TRUE(jump);
  // The group's right edge snaps to the screen's right edge.
  EXPECT_EQ(GetJump({795, 200}, snap, false, false, jump), QPoint(800, 200));
}

TEST(Sticking, CornerZoomSnapsToHalfStepsAndEdgeKeepsContent) {
  struct Case {
    QPoint want, expected;
  };
  const Case cases[] = {{{156, 63}, {150, 60}}, {{104, 42}, {104, 42}}, {{90, 30}, {100, 40}},
                        {{230, 100}, {230, 92}}};
  for (const Case &c : cases)
    EXPECT_EQ(ResizeByZoom({100, 40}, c.want - QPoint(100, 40), {100, 40}, {0, 0}), c.expected)
        << c.want.x() << "x" << c.want.y();

  QPoint size, delta;
  ResizeByEdge(TSizeZone::Right, {100, 40}, {25, 99}, {100, 40}, {0, 0}, size, delta);
  EXPECT_EQ(size, QPoint(125, 40));
  EXPECT_EQ(delta, QPoint(25, 0));
  ResizeByEdge(TSizeZone::Bottom, {125, 40}, {0, -30}, {100, 40}, {25, 0}, size, delta);
  EXPECT_EQ(size, QPoint(125, 40)); // never smaller than the content
  EXPECT_EQ(delta, QPoint(25, 0));
}

} // namespace

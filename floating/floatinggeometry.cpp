/*
 * Pure arithmetic for the floating windows. TFloatingSizes converts between content, extra space,
 * border and window size, and gives the minimums that ResizeByEdge and ResizeByZoom clamp to.
 * FitInWorkArea and PlaceOnMonitors pull a window back onto a work area. For a drag, GetGroup
 * finds the windows that move along, GetXY builds snap positions and limits from the other
 * windows, and GetJump applies them to each pointer position.
 */
#include "floating/floatinggeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// With the default rounding mode, ties go to the even integer: 2.5 gives 2 and 3.5 gives 4.
int RoundEven(double d) { return int(std::nearbyint(d)); }

// --- sizes ------------------------------------------------------------------------

QPoint TFloatingSizes::GetFormSize() const {
  // Example: zoomed (100, 50), extra (20, 0), natural (110, 60) and border 2 give (122, 62).
  const int b = GetFormBorder();
  return {std::max(pFormZoomedSize.x() + pLeftBottomDelta.x(), pFormDefaultSize.x()) + b,
          std::max(pFormZoomedSize.y() + pLeftBottomDelta.y(), pFormDefaultSize.y()) + b};
}

void TFloatingSizes::GetFormMinSize(QPoint pCurrentSize, QPoint &pLineMin, QPoint &pZoomMin) const {
  const int b = GetFormBorder();
  pZoomMin = {std::max(pFormDefaultSize.x() + pLeftBottomDelta.x() + b, pFormDefaultSize.x()),
              std::max(pFormDefaultSize.y() + pLeftBottomDelta.y() + b, pFormDefaultSize.y())};
  pLineMin = pCurrentSize - pLeftBottomDelta;
}

void TFloatingSizes::SetFormNewSize(QPoint pFormSize) {
  const int b = GetFormBorder();
  // This inverts GetFormSize only while zoomed + extra is at least the natural size; below that,
  // GetFormSize uses the natural size instead.
  pFormZoomedSize = pFormSize - pLeftBottomDelta - QPoint(b, b);
}

// --- monitors ---------------------------------------------------------------------

bool FitInWorkArea(const TBounds &r, const TBounds &a, QPoint &pNewPos) {
  int iLeft = r.left, iTop = r.top;
  // Example with work area (0, 0, 1920, 1080): a window with left 1915 and width 200 is within 10
  // pixels of the right edge, so its left becomes 1720.
  if (r.left >= a.right - 10)
    iLeft = a.right - r.Width();
  if (r.top >= a.bottom - 5)
    iTop = a.bottom - r.Height();
  // The near edges come last and win when both apply.
  if (r.right <= a.left + 7)
    iLeft = a.left;
  if (r.bottom <= a.top + 5)
    iTop = a.top;
  pNewPos = {iLeft, iTop};
  return iLeft == r.left && iTop == r.top;
}

QPoint PlaceOnMonitors(const TBounds &r, const TMonitorTable &monitors, bool &bMove) {
  bMove = false;
  QPoint pos(r.left, r.top);
  if (monitors.Monitor.isEmpty())
    return pos;
  // With several monitors, a window that fits any work area stays where it is.
  if (monitors.Monitor.size() > 1) {
    for (const TNSMonitor &m : monitors.Monitor) {
      QPoint p;
      if (FitInWorkArea(r, TBounds::FromRect(m.WorkareaRect), p))
        return pos;
    }
  }
  // Falls back to the first monitor when there is only one or when no nearest one is found.
  const TNSMonitor *m = monitors.Monitor.size() > 1 ? monitors.MonitorNearest(r.ToRect()) : nullptr;
  if (!m)
    m = &monitors.Monitor.first();
  bMove = !FitInWorkArea(r, TBounds::FromRect(m->WorkareaRect), pos);
  return pos;
}

// --- sticking ---------------------------------------------------------------------

TSizeZone SizeZoneAt(int x, int y, int w, int h) {
  const auto in = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
  // The bands are inclusive and the corner is tested first: for a 100 x 50 window, (97, 48) is
  // Corner, (97, 10) is Right and (50, 47) is Bottom.
  if (in(x, w - 6, w) && in(y, h - 6, h))
    return TSizeZone::Corner;
  if (in(x, w - 5, w) && in(y, 0, h - 5))
    return TSizeZone::Right;
  if (in(x, 5, w - 5) && in(y, h - 5, h))
    return TSizeZone::Bottom;
  return TSizeZone::None;
}

namespace {

void CollectGroup(const QList<TBounds> &forms, int iFrom, QList<int> &group) {
  const TBounds &a = forms.at(iFrom);
  for (int i = 0; i < forms.size(); ++i) {
    if (group.contains(i))
      continue;
    const TBounds &b = forms.at(i);
    // A window to the right must overlap a's height, not merely touch its top; a window below may
    // touch at a corner only. Windows already in the group are skipped, so the depth-first
    // recursion ends.
    const bool bRight = b.left == a.right && b.top <= a.bottom && b.bottom >= a.top &&
                        b.bottom != a.top;
    const bool bBelow = b.top == a.bottom && b.left <= a.right && b.right >= a.left;
    if (bRight || bBelow) {
      group.append(i);
      CollectGroup(forms, i, group);
    }
  }
}

} // namespace

QList<int> GetGroup(const QList<TBounds> &forms, int iDragged) {
  QList<int> group;
  if (iDragged < 0 || iDragged >= forms.size())
    return group;
  group.append(iDragged);
  CollectGroup(forms, iDragged, group);
  return group;
}

TSnapPositions GetXY(const QList<TBounds> &forms, const QList<int> &group,
                     const TMonitorTable &monitors) {
  TSnapPositions snap;
  if (group.isEmpty())
    return snap;
  const TBounds &dragged = forms.at(group.first());
  TBounds box = dragged;
  for (int i : group) {
    const TBounds &b = forms.at(i);
    box.left = std::min(box.left, b.left);
    box.top = std::min(box.top, b.top);
    box.right = std::max(box.right, b.right);
    box.bottom = std::max(box.bottom, b.bottom);
  }
  // The snap lines are the monitor lines and both edges of each window outside the group.
  for (const auto &x : monitors.slMonitorX)
    snap.slX.append(x.second);
  for (const auto &y : monitors.slMonitorY)
    snap.slY.append(y.second);
  for (int i = 0; i < forms.size(); ++i) {
    if (group.contains(i))
      continue;
    snap.slX << forms.at(i).left << forms.at(i).right;
    snap.slY << forms.at(i).top << forms.at(i).bottom;
  }
  const int dl = dragged.left - box.left, dr = dragged.left - box.right;
  const int dt = dragged.top - box.top, db = dragged.top - box.bottom;
  const qsizetype nx = snap.slX.size(), ny = snap.slY.size();
  for (qsizetype i = 0; i < nx; ++i)
    snap.slX << snap.slX.at(i) + dl << snap.slX.at(i) + dr;
  for (qsizetype i = 0; i < ny; ++i)
    snap.slY << snap.slY.at(i) + dt << snap.slY.at(i) + db;
  const TBounds display = TBounds::FromRect(monitors.rectDisplay);
  // This is the left and top range that keeps the group on the display; with the example above and
  // a display from 0 to 1920 it is 50 to 1620.
  snap.rectGroupBorder = {display.left + dl, display.top + dt, display.right + dr,
                          display.bottom + db};
  return snap;
}

QPoint GetJump(QPoint pTarget, const TSnapPositions &snap, bool bDragOut, bool bCtrl, bool &bJump) {
  bool bClampX = false, bClampY = false, bSnapped = false;
  int x = pTarget.x(), y = pTarget.y();
  if (!bDragOut) {
    const TBounds &g = snap.rectGroupBorder;
    if (x < g.left) {
      x = g.left;
      bClampX = true;
    } else if (x > g.right) {
      x = g.right;
      bClampX = true;
    }
    if (y < g.top) {
      y = g.top;
      bClampY = true;
    } else if (y > g.bottom) {
      y = g.bottom;
      bClampY = true;
    }
  }
  if (!bCtrl) {
    // The first position within reach in list order wins, not the nearest one; an axis that was
    // clamped is not snapped.
    if (!bClampX)
      for (int s : snap.slX)
        if (std::abs(s - x) <= kSnapX) {
          bSnapped = true;
          x = s;
          break;
        }
    if (!bClampY)
      for (int s : snap.slY)
        if (std::abs(s - y) <= kSnapY) {
          bSnapped = true;
          y = s;
          break;
        }
  }
  // Holding Ctrl alone counts as a jump.
  bJump = bClampX || bClampY || bSnapped || bCtrl;
  return {x, y};
}

void ResizeByEdge(TSizeZone zone, QPoint pSizeOld, QPoint pMove, QPoint pLineMin,
                  QPoint pLeftBottomDelta, QPoint &pNewSize, QPoint &pNewDelta) {
  pNewSize = pSizeOld;
  pNewDelta = pLeftBottomDelta;
  if (zone == TSizeZone::Right || zone == TSizeZone::Corner) {
    // Example with line minimum 180 and old width 200: a move of +30 gives 230 and extra 50; a
    // move of -50 stops at 180 with extra 0.
    int w = pSizeOld.x() + pMove.x();
    int e = w - pLineMin.x();
    if (w < pLineMin.x()) {
      w = pLineMin.x();
      e = 0;
    }
    pNewSize.setX(w);
    pNewDelta.setX(e);
  }
  if (zone == TSizeZone::Bottom || zone == TSizeZone::Corner) {
    int h = pSizeOld.y() + pMove.y();
    int e = h - pLineMin.y();
    if (h < pLineMin.y()) {
      h = pLineMin.y();
      e = 0;
    }
    pNewSize.setY(h);
    pNewDelta.setY(e);
  }
}

QPoint ResizeByZoom(QPoint pSizeOld, QPoint pMove, QPoint pZoomMin, QPoint pLeftBottomDelta) {
  const QPoint e = pLeftBottomDelta;
  // p is the part of the size that scales; a non-positive p would divide by zero.
  const QPoint p = pZoomMin - e;
  if (p.x() <= 0 || p.y() <= 0)
    return pZoomMin;
  const double sx = pSizeOld.x() + pMove.x() - e.x();
  const double sy = pSizeOld.y() + pMove.y() - e.y();
  // The smaller scale keeps the proportions inside the dragged size.
  const double k = std::min(sx / p.x(), sy / p.y());
  int f = RoundEven(p.x() * k) + e.x();
  int g = RoundEven(k * p.y()) + e.y();
  if (f < pZoomMin.x() || g < pZoomMin.y()) {
    f = pZoomMin.x();
    g = pZoomMin.y();
  }
  // Snaps to half steps, except for scales 0 and 1. Example: p (100, 50), no extra, old (100, 50)
  // and move (108, 60) give k 2.08, f 208, g 104, u 2, m 200 and n 100; 208 is within 10 of 200,
  // so the result is (200, 100).
  const double u = RoundEven(double(f - e.x()) / p.x() / 0.5) * 0.5;
  const int m = e.x() + RoundEven(p.x() * u);
  const int n = e.y() + RoundEven(u * p.y());
  if (f != m && u != 0 && u != 1 && std::abs(f - m) <= 10 && m >= pZoomMin.x() && n >= pZoomMin.y())
    return {m, n};
  return {f, g};
}

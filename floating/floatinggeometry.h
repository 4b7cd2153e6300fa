#pragma once
// The arithmetic behind the floating windows, kept apart from the windows so
// that it can be tested without a display: window sizes from content, extra
// space and border; keeping a window on a monitor's work area; and the
// sticking rules (resize zones, groups, snap positions, jumps and resizing).
//
// Rectangles here use boundaries as the desktop reports them for windows:
// right = left + width and bottom = top + height.

#include "app/services_model.h"

#include <QList>
#include <QPoint>
#include <QRect>

struct TBounds {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  static TBounds FromRect(const QRect &r) {
    return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
  }
  static TBounds FromPosSize(QPoint pos, QPoint size) {
    return {pos.x(), pos.y(), pos.x() + size.x(), pos.y() + size.y()};
  }
  QRect ToRect() const { return QRect(left, top, Width(), Height()); }
  bool operator==(const TBounds &) const = default;
};

// --- sizes of a floating window -------------------------------------------------

// The size state of a floating window: its content at the current zoom, the
// extra space added by edge drags, its natural content size and its border.
struct TFloatingSizes {
  QPoint pLeftBottomDelta;   // extra width (x) and extra height (y)
  QPoint pFormDefaultSize;   // natural content size without border
  QPoint pFormZoomedSize;    // content size at the current zoom
  bool bBorder = true;

  // 2 with a border (one pixel on each side), else 0.
  int GetFormBorder() const { return bBorder ? 2 : 0; }
  // Window size: max(zoomed + extra, natural) + border, per axis.
  QPoint GetFormSize() const;
  // pZoomMin: natural + extra + border per axis, never less than natural;
  // pLineMin: the current window size less the extra space.
  void GetFormMinSize(QPoint pCurrentSize, QPoint &pLineMin, QPoint &pZoomMin) const;
  // A corner drag's result: zoomed := size - extra - border.
  void SetFormNewSize(QPoint pFormSize);
};

// --- keeping windows on a monitor -----------------------------------------------

// Tests the window rectangle against a work area. Gives the position the
// window would have to take (its own when it fits) and whether it fits.
bool FitInWorkArea(const TBounds &r, const TBounds &workArea, QPoint &pNewPos);

// The position that keeps a window on the monitors: with one monitor, the test
// against its work area; with several, the window stays when it fits any of
// them, else it is tested against the monitor nearest to it. bMove tells
// whether the position changed. An empty table leaves the window where it is.
QPoint PlaceOnMonitors(const TBounds &r, const TMonitorTable &monitors, bool &bMove);

// --- sticking ---------------------------------------------------------------------

enum class TSizeZone { None, Corner, Right, Bottom };
// The resize zone under (x, y) of a window w x h (client coordinates).
TSizeZone SizeZoneAt(int x, int y, int w, int h);

// The windows that move with window iDragged: those touching its right or
// bottom edge, and from each of them on in turn. The dragged window first.
QList<int> GetGroup(const QList<TBounds> &forms, int iDragged);

// Snap positions for the dragged window's left (x) and top (y) edge, and the
// limits of its position that keep the whole group on the desktop.
struct TSnapPositions {
  QList<int> slX, slY;
  TBounds rectGroupBorder;
};
TSnapPositions GetXY(const QList<TBounds> &forms, const QList<int> &group,
                     const TMonitorTable &monitors);

inline constexpr int kSnapX = 10; // snap distance for left/right edges (inclusive)
inline constexpr int kSnapY = 5;  // snap distance for top/bottom edges (inclusive)

// The position a drag puts the dragged window at, from the position the
// pointer asks for: kept inside the group limits unless bDragOut; snapped to
// the first snap position within reach unless bCtrl. bJump tells whether the
// result differs from a plain move (anything clamped or snapped, or Ctrl held).
QPoint GetJump(QPoint pTarget, const TSnapPositions &snap, bool bDragOut, bool bCtrl, bool &bJump);

// A resize by an edge drag (or any drag of a freely resizable window): the new
// window size and extra space from the size at button-down and the movement.
// dx/dy are ignored for the axis the zone does not change.
void ResizeByEdge(TSizeZone zone, QPoint pSizeOld, QPoint pMove, QPoint pLineMin,
                  QPoint pLeftBottomDelta, QPoint &pNewSize, QPoint &pNewDelta);
// A resize by a corner drag that zooms the content, keeping its proportions and
// snapping to half steps of the natural size within 10 pixels.
QPoint ResizeByZoom(QPoint pSizeOld, QPoint pMove, QPoint pZoomMin, QPoint pLeftBottomDelta);

// Rounding to nearest with ties to even, as the size rules want it.
int RoundEven(double d);

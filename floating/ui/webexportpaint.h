#pragma once
// The web export of a skinned window. Two ways in:
//
// - A window that is on screen (or a preview) exports what its painter has
//   laid out and painted: fill a TWebExport with the window's border and
//   the target, texts, names and folder, then
//       window->GetImageSubstancePaint()->ExportForWeb(clExport);
// - Without a window (command line, benchmarks): describe the window by its
//   layout, skin and size and call ExportSkinnedViewForWeb, which lays out a
//   painter of its own the way the window does and exports it.
//
// Both write the files and return the page's path; neither opens it. Both
// need a QGuiApplication (the offscreen platform will do) for font mode.

#include "core/intervalrecord.h"
#include "floating/skinlayout.h"
#include "floating/webexport.h"

#include <QImage>
#include <QPoint>
#include <QString>

// A skinned window as it would be on screen.
struct TWebExportView {
  TSkinnedLayout Layout;       // skin or fonts, layout, captions, widths, separators, fill character
  QString sSkinFolder;         // the skin's folder; empty: the built-in skin (unused in font mode)
  QPoint pImageSize;           // the painted size without border; (0, 0): the natural size
  QPoint pLeftBottomDelta;     // the window's extra space at the left and the bottom
  QString sTitle;              // the title line's text
  TIntervalRecord irShown;     // the breakdown shown; only its AM/PM letters reach the export
};

// The painted size of a window at a zoom factor of its natural size (1 = natural).
QPoint WebExportZoomedSize(const TSkinnedLayout &layout, double dZoom);

// Lays out and paints the view as its window would and exports it. The
// fill character of the export is the layout's.
TWebExportResult ExportSkinnedViewForWeb(const TWebExportView &view, const TWebExport &clExport);

// The view as the window paints it for a breakdown, with the border when asked
// (the window's picture, one pixel of border colour around it). Null when the
// layout cannot be painted at that size.
QImage PaintSkinnedView(const TWebExportView &view, const TIntervalRecord &ir, bool bBorder,
                        int iBorderColor);

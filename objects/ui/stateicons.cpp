/*
 * Draws the state pictures with QPainter and caches them. StateIcon looks up one slot per state
 * and per on/off in a function-local table. On the first request for a slot, MakeStateIcon renders
 * the picture at four pixel sizes by scaling a 16-unit grid, and PaintState draws the shapes, in
 * grey when off. Later requests get the same QIcon object back.
 */
#include "objects/ui/stateicons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <array>

namespace {

// The grey shared by the off pictures: their outlines, bars and crosses are drawn in it instead of
// colour.
const QColor kOff(0x9a, 0x9a, 0x9a);

// Draws one state picture on a 16 x 16 grid (scaled to the pixmap's size).
void PaintState(QPainter &p, TStateIcon State, bool bOn) {
  // The shapes sit on half units, and scaling makes them fractional (1.5 becomes 2.25 at 24
  // pixels), so without antialiasing their edges would snap to whole pixels.
  p.setRenderHint(QPainter::Antialiasing);
  const QColor ink = bOn ? QColor(0x30, 0x30, 0x30) : kOff;
  switch (State) {
  case TStateIcon::Enabled: {
    // A disc with a tick (on) or an empty ring with a bar (off).
    if (bOn) {
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0x2e, 0x9d, 0x3c));
      p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
      p.setPen(QPen(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.drawPolyline(QPolygonF({QPointF(4.5, 8.2), QPointF(7, 10.8), QPointF(11.5, 5.3)}));
    } else {
      p.setPen(QPen(kOff, 1.5));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QRectF(2, 2, 12, 12));
      p.drawLine(QPointF(5, 8), QPointF(11, 8));
    }
    break;
  }
  case TStateIcon::Message: {
    // A speech bubble with two text lines.
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(1.5, 2.5, 13, 8.5), 2, 2);
    QPainterPath tail;
    tail.moveTo(4, 10.5);
    tail.lineTo(4, 14);
    tail.lineTo(7.5, 10.5);
    tail.closeSubpath();
    p.setPen(QPen(bOn ? QColor(0x1f, 0x5f, 0xb0) : kOff, 1.0));
    p.setBrush(bOn ? QColor(0x4a, 0x8b, 0xdb) : QColor(Qt::transparent));
    // The union merges bubble and tail into one outline, so the pen does not draw the seam where
    // the tail meets the bubble.
    p.drawPath(bubble.united(tail));
    p.setPen(QPen(bOn ? QColor(Qt::white) : kOff, 1.0));
    p.drawLine(QPointF(4, 5.5), QPointF(12, 5.5));
    p.drawLine(QPointF(4, 8), QPointF(10, 8));
    break;
  }
  case TStateIcon::Countdown: {
    // An hourglass.
    const QColor glass = bOn ? QColor(0xd9, 0x7a, 0x12) : kOff;
    p.setPen(QPen(ink, 1.2));
    p.drawLine(QPointF(3.5, 1.5), QPointF(12.5, 1.5));
    p.drawLine(QPointF(3.5, 14.5), QPointF(12.5, 14.5));
    QPolygonF shape({QPointF(4.5, 2), QPointF(11.5, 2), QPointF(8.8, 8), QPointF(11.5, 14),
                     QPointF(4.5, 14), QPointF(7.2, 8)});
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(shape);
    // An off hourglass keeps only its outline; the two sand triangles are filled only when on.
    if (bOn) {
      p.setPen(Qt::NoPen);
      p.setBrush(glass);
      p.drawPolygon(QPolygonF({QPointF(5.8, 3.2), QPointF(10.2, 3.2), QPointF(8, 7.3)}));
      p.drawPolygon(QPolygonF({QPointF(8, 10.5), QPointF(10.6, 13.4), QPointF(5.4, 13.4)}));
    }
    break;
  }
  case TStateIcon::Sound: {
    // A loudspeaker with waves (on) or a cross (off).
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPolygon(QPolygonF({QPointF(1.5, 6), QPointF(4.5, 6), QPointF(8.5, 2.5),
                             QPointF(8.5, 13.5), QPointF(4.5, 10), QPointF(1.5, 10)}));
    p.setBrush(Qt::NoBrush);
    if (bOn) {
      p.setPen(QPen(QColor(0x1f, 0x5f, 0xb0), 1.3, Qt::SolidLine, Qt::RoundCap));
      // Angles count in sixteenths of a degree: starting at -60° and sweeping 120° gives an arc
      // from -60° to +60°, opening to the right of the speaker.
      p.drawArc(QRectF(6.5, 5, 5, 6), -60 * 16, 120 * 16);
      p.drawArc(QRectF(6, 2.5, 8.5, 11), -60 * 16, 120 * 16);
    } else {
      p.setPen(QPen(kOff, 1.4, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(10.5, 5.5), QPointF(14.5, 10.5));
      p.drawLine(QPointF(14.5, 5.5), QPointF(10.5, 10.5));
    }
    break;
  }
  case TStateIcon::Actions: {
    // A lightning bolt.
    p.setPen(QPen(bOn ? QColor(0x6a, 0x3d, 0x9a) : kOff, 1.0, Qt::SolidLine, Qt::RoundCap,
                  Qt::RoundJoin));
    p.setBrush(bOn ? QColor(0xf2, 0xc2, 0x1b) : QColor(Qt::transparent));
    p.drawPolygon(QPolygonF({QPointF(9.5, 1), QPointF(3, 9), QPointF(7.5, 9), QPointF(6, 15),
                             QPointF(13, 6.5), QPointF(8.5, 6.5)}));
    break;
  }
  // Count only sizes the cache table and draws nothing.
  case TStateIcon::Count:
    break;
  }
}

QIcon MakeStateIcon(TStateIcon State, bool bOn) {
  QIcon icon;
  for (int size : {16, 24, 32, 48}) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    // One drawing serves every size: at 48 pixels the factor is 3, so the disc at 1.5 to 14.5
    // covers 4.5 to 43.5.
    p.scale(size / 16.0, size / 16.0);
    PaintState(p, State, bOn);
    p.end();
    icon.addPixmap(pm);
  }
  return icon;
}

} // namespace

const QIcon &StateIcon(TStateIcon State, bool bOn) {
  // Index 1 holds the on picture and 0 the off one; the table has Count rows, so a State of Count
  // would index past it.
  static std::array<std::array<QIcon, 2>, size_t(TStateIcon::Count)> icons;
  QIcon &icon = icons[size_t(State)][bOn ? 1 : 0];
  // A default-built QIcon is null, which marks a slot not yet drawn.
  if (icon.isNull())
    icon = MakeStateIcon(State, bOn);
  return icon;
}

/*
 * Draws the program's icon with QPainter and collects it, at eight fixed pixel sizes, in one
 * QIcon. The QIcon is built on the first call and returned again on every later call.
 */
#include "app/ui/appicon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>

namespace {
// A round clock face with a bell-shaped top notch, hands at ten past ten.
QPixmap DrawIcon(int size) {
  QPixmap pm(size, size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal s = size;
  // Every coordinate is a fraction of the side, so each size shows the same picture. The face
  // starts 0.12 of the side down, where the notch drawn below ends.
  const QRectF face(s * 0.08, s * 0.12, s * 0.84, s * 0.84);
  // Pen widths never drop under one pixel: at 16 px, 0.07 of the side is only about 1.1.
  p.setPen(QPen(QColor(0x1b, 0x3a, 0x5c), std::max(1.0, s * 0.07)));
  p.setBrush(QColor(0xf4, 0xf1, 0xe8));
  p.drawEllipse(face);
  p.setBrush(QColor(0xd9, 0x4f, 0x2b));
  p.setPen(Qt::NoPen);
  p.drawRoundedRect(QRectF(s * 0.40, s * 0.0, s * 0.20, s * 0.12), s * 0.04, s * 0.04);
  const QPointF c = face.center();
  p.setPen(QPen(QColor(0x1b, 0x3a, 0x5c), std::max(1.0, s * 0.08), Qt::SolidLine, Qt::RoundCap));
  p.drawLine(c, c + QPointF(-s * 0.20, -s * 0.12));
  p.setPen(QPen(QColor(0x1b, 0x3a, 0x5c), std::max(1.0, s * 0.06), Qt::SolidLine, Qt::RoundCap));
  p.drawLine(c, c + QPointF(s * 0.24, -s * 0.20));
  p.setBrush(QColor(0xd9, 0x4f, 0x2b));
  p.setPen(Qt::NoPen);
  p.drawEllipse(c, s * 0.06, s * 0.06);
  return pm;
}
} // namespace

QIcon AppIcon() {
  static const QIcon icon = [] {
    QIcon i;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
      i.addPixmap(DrawIcon(size));
    return i;
  }();
  return icon;
}

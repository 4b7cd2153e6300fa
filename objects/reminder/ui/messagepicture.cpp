/*
 * Paints the message window's bell picture into a transparent square pixmap of any size. The
 * requested logical size times the device pixel ratio, rounded up, gives the pixmap's pixel size;
 * the painter is scaled so that a 32-unit grid fills it, and the pixmap is then tagged with the
 * ratio. Shapes are painted back to front, so the body covers the top of the clapper and the rim
 * covers the foot of the body.
 */
#include "objects/reminder/ui/messagepicture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

QPixmap BuiltInMessagePicture(int iSize, qreal rDevicePixelRatio) {
  // A size below 1 falls back to 32, and a ratio of zero or less falls back to 1.
  if (iSize < 1)
    iSize = 32;
  if (rDevicePixelRatio <= 0)
    rDevicePixelRatio = 1.0;
  // Rounding up never loses a pixel: 32 at ratio 1.25 gives 40 pixels, and 25 at 1.25 gives 31.25,
  // so 32.
  const int iPixels = int(std::ceil(iSize * rDevicePixelRatio));
  QPixmap pixmap(iPixels, iPixels);
  // A new QPixmap is uninitialised, so it is cleared to transparent before anything is drawn.
  pixmap.fill(Qt::transparent);

  QPainter p(&pixmap);
  // With 40 pixels the later scale factor is 40 / 32 = 1.25 on both axes.
  p.setRenderHint(QPainter::Antialiasing);
  // Everything below is drawn on a 32 x 32 grid.
  p.scale(iPixels / 32.0, iPixels / 32.0);

  const QColor outline(0x7A, 0x4E, 0x00);

  // Ringing strokes on both sides.
  QPen wave(QColor(0xE0, 0x60, 0x10), 1.6, Qt::SolidLine, Qt::RoundCap);
  p.setPen(wave);
  p.setBrush(Qt::NoBrush);
  // Qt counts arc angles in 1/16 degree: the left arc starts at 110 degrees and the right at -70,
  // each spanning 140, so the two mirror each other.
  p.drawArc(QRectF(1.0, 9.0, 6.0, 10.0), 110 * 16, 140 * 16);
  p.drawArc(QRectF(25.0, 9.0, 6.0, 10.0), -70 * 16, 140 * 16);

  // The knob.
  p.setPen(QPen(outline, 1.0));
  p.setBrush(QColor(0xD9, 0x9A, 0x00));
  p.drawEllipse(QPointF(16.0, 4.6), 2.1, 2.1);

  // The clapper.
  QRadialGradient clapper(QPointF(15.2, 27.6), 3.0);
  clapper.setColorAt(0.0, QColor(0xB0, 0xB0, 0xB0));
  clapper.setColorAt(1.0, QColor(0x50, 0x50, 0x50));
  p.setBrush(clapper);
  p.setPen(QPen(QColor(0x30, 0x30, 0x30), 0.8));
  // The gradient's centre sits up and to the left of the ellipse's centre, so the clapper's light
  // spot falls there.
  p.drawEllipse(QPointF(16.0, 28.2), 2.5, 2.5);

  // The body.
  QPainterPath body;
  body.moveTo(16.0, 6.4);
  body.cubicTo(10.0, 6.4, 8.2, 10.8, 8.2, 15.5);
  body.lineTo(8.2, 19.6);
  body.cubicTo(8.2, 22.2, 5.6, 23.6, 4.2, 25.2);
  body.lineTo(27.8, 25.2);
  body.cubicTo(26.4, 23.6, 23.8, 22.2, 23.8, 19.6);
  body.lineTo(23.8, 15.5);
  body.cubicTo(23.8, 10.8, 22.0, 6.4, 16.0, 6.4);
  body.closeSubpath();
  QLinearGradient gold(QPointF(6.0, 0.0), QPointF(26.0, 0.0));
  gold.setColorAt(0.0, QColor(0xFF, 0xE8, 0x8A));
  gold.setColorAt(0.45, QColor(0xFF, 0xC8, 0x20));
  gold.setColorAt(1.0, QColor(0xD0, 0x8C, 0x00));
  p.setBrush(gold);
  p.setPen(QPen(outline, 1.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(body);

  // The rim.
  QLinearGradient rim(QPointF(0.0, 24.4), QPointF(0.0, 27.4));
  rim.setColorAt(0.0, QColor(0xF2, 0xB4, 0x10));
  rim.setColorAt(1.0, QColor(0xB8, 0x78, 0x00));
  p.setBrush(rim);
  // The rim spans 24.4 to 27.4, over the body's foot at 25.2, and it is painted afterwards.
  p.drawRoundedRect(QRectF(3.2, 24.4, 25.6, 3.0), 1.5, 1.5);

  // A gleam on the left of the body.
  p.setPen(QPen(QColor(255, 255, 255, 170), 1.4, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  QPainterPath gleam;
  gleam.moveTo(12.2, 10.0);
  gleam.cubicTo(11.0, 11.6, 10.8, 13.6, 10.8, 16.0);
  gleam.lineTo(10.8, 19.0);
  p.drawPath(gleam);
  p.end();

  // The ratio is set only after painting, so the painting used physical pixels while Qt shows the
  // result at iSize logical pixels.
  pixmap.setDevicePixelRatio(rDevicePixelRatio);
  return pixmap;
}

#pragma once
// Writes an image as a single-frame GIF file through giflib. An image of at
// most 256 colours keeps every pixel exactly; one with more gets a palette of
// 256 by median cut (whole 8-bit channels) with each pixel mapped to its
// nearest palette colour, without dithering.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRgb>
#include <QString>

class TGifWriter {
public:
  // The GIF data; empty with the reason in *psError for an empty image or an
  // encoder failure.
  static QByteArray Encode(const QImage &image, QString *psError = nullptr);
  // Encodes and writes the file atomically (a failed write leaves any old
  // file as it was). False with the reason in *psError.
  static bool Save(const QImage &image, const QString &sFile, QString *psError = nullptr);

  // The palette and the index of every pixel (row by row); exposed for tests.
  static void BuildPalette(const QImage &image, QList<QRgb> &palette, QByteArray &indexes);
};

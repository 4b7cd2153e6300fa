/*
 * Encodes a QImage as a single-frame GIF in memory with giflib. BuildPalette keeps the exact
 * colours when there are at most 256; otherwise it builds a palette by weighted median cut and
 * maps each pixel to its nearest entry. Encode pads that palette to a power-of-two colour map,
 * writes one index line per row through a callback into a QByteArray, and reports failures through
 * psError. Save writes the bytes through QSaveFile.
 */
#include "floating/ui/gifwriter.h"

#include <QHash>
#include <QSaveFile>

#include <algorithm>
#include <climits>
#include <array>
#include <gif_lib.h>
#include <vector>

namespace {

// A distinct opaque colour and the number of pixels that have it.
struct TColorCount {
  QRgb rgb;
  qint64 count;
};

// Channel 0 is red, 1 green, any other value blue.
int Channel(QRgb c, int ch) { return ch == 0 ? qRed(c) : ch == 1 ? qGreen(c) : qBlue(c); }

// A box of the median cut: a range of the colour array.
struct TBox {
  // Half-open range [begin, end) into the colour array.
  int begin, end;
  int longest = 0; // channel with the largest extent
  int extent = 0;
  // extent starts at -1 so that even a single-colour box sets longest, with extent 0.
  void Measure(const std::vector<TColorCount> &colors) {
    std::array<int, 3> lo{255, 255, 255}, hi{0, 0, 0};
    for (int i = begin; i < end; ++i)
      for (int ch = 0; ch < 3; ++ch) {
        lo[ch] = std::min(lo[ch], Channel(colors[i].rgb, ch));
        hi[ch] = std::max(hi[ch], Channel(colors[i].rgb, ch));
      }
    extent = -1;
    for (int ch = 0; ch < 3; ++ch)
      if (hi[ch] - lo[ch] > extent) {
        extent = hi[ch] - lo[ch];
        longest = ch;
      }
  }
};

// Reorders colors in place and returns at most iMax colours, one weighted average per box; it
// stops early when no box with two or more colours can be split.
QList<QRgb> MedianCut(std::vector<TColorCount> &colors, int iMax) {
  std::vector<TBox> boxes{{0, int(colors.size())}};
  boxes[0].Measure(colors);
  while (int(boxes.size()) < iMax) {
    // Split the box that spans the widest range of one channel.
    int best = -1;
    for (int i = 0; i < int(boxes.size()); ++i)
      if (boxes[i].end - boxes[i].begin > 1 && (best < 0 || boxes[i].extent > boxes[best].extent))
        best = i;
    if (best < 0 || boxes[best].extent <= 0)
      break;
    TBox &b = boxes[best];
    const int ch = b.longest;
    // Ties on the channel are broken by the whole rgb value, so the order and the split are
    // deterministic.
    std::sort(colors.begin() + b.begin, colors.begin() + b.end,
              [ch](const TColorCount &x, const TColorCount &y) {
                return Channel(x.rgb, ch) != Channel(y.rgb, ch) ? Channel(x.rgb, ch) < Channel(y.rgb, ch)
                                                                 : x.rgb < y.rgb;
              });
    qint64 total = 0;
    for (int i = b.begin; i < b.end; ++i)
      total += colors[i].count;
    // The split at the weighted median, keeping both halves non-empty.
    qint64 acc = 0;
    int mid = b.begin + 1;
    for (int i = b.begin; i < b.end - 1; ++i) {
      acc += colors[i].count;
      mid = i + 1;
      if (2 * acc >= total)
        break;
    }
    TBox upper{mid, b.end};
    b.end = mid;
    // Both halves are measured before push_back, which may reallocate the vector and invalidate
    // the reference b.
    b.Measure(colors);
    upper.Measure(colors);
    boxes.push_back(upper);
  }
  QList<QRgb> palette;
  for (const TBox &b : boxes) {
    qint64 r = 0, g = 0, bl = 0, n = 0;
    for (int i = b.begin; i < b.end; ++i) {
      r += qint64(qRed(colors[i].rgb)) * colors[i].count;
      g += qint64(qGreen(colors[i].rgb)) * colors[i].count;
      bl += qint64(qBlue(colors[i].rgb)) * colors[i].count;
      n += colors[i].count;
    }
    // Adding n/2 before dividing rounds the average to the nearest integer.
    palette << qRgb(int((r + n / 2) / n), int((g + n / 2) / n), int((bl + n / 2) / n));
  }
  return palette;
}

// Squared RGB distance; on a tie the lower palette index wins.
int Nearest(const QList<QRgb> &palette, QRgb c) {
  int best = 0;
  int bestD = INT_MAX;
  for (int i = 0; i < palette.size(); ++i) {
    const int dr = qRed(c) - qRed(palette[i]), dg = qGreen(c) - qGreen(palette[i]),
              db = qBlue(c) - qBlue(palette[i]);
    const int d = dr * dr + dg * dg + db * db;
    if (d < bestD) {
      bestD = d;
      best = i;
    }
  }
  return best;
}

// giflib's output callback: appends to the QByteArray given to EGifOpen as user data and reports
// every byte as written.
int WriteToArray(GifFileType *gif, const GifByteType *data, int len) {
  static_cast<QByteArray *>(gif->UserData)->append(reinterpret_cast<const char *>(data), len);
  return len;
}

// GifErrorString can return null for an unknown code, which is then shown as a number.
QString GifError(int code) {
  const char *s = GifErrorString(code);
  return QStringLiteral("GIF encoder: ") + (s ? QString::fromUtf8(s) : QString::number(code));
}

} // namespace

// Alpha is forced to opaque, so a transparent pixel counts by its RGB value alone. The first pass
// stops at the 257th distinct colour.
void TGifWriter::BuildPalette(const QImage &image, QList<QRgb> &palette, QByteArray &indexes) {
  const QImage im = image.convertToFormat(QImage::Format_RGB32);
  const int w = im.width(), h = im.height();
  palette.clear();
  // One byte per pixel, row after row, holding a palette index 0..255.
  indexes = QByteArray(qsizetype(w) * h, '\0');
  QHash<QRgb, int> index;
  bool bExact = true;
  for (int y = 0; y < h && bExact; ++y) {
    const QRgb *p = reinterpret_cast<const QRgb *>(im.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      const QRgb c = p[x] | 0xff000000u;
      auto it = index.constFind(c);
      if (it == index.constEnd()) {
        if (palette.size() == 256) {
          bExact = false;
          break;
        }
        it = index.insert(c, int(palette.size()));
        palette << c;
      }
      indexes[qsizetype(y) * w + x] = char(it.value());
    }
  }
  if (bExact)
    return;
  // Only reached with more than 256 colours: count every colour over the whole image.
  QHash<QRgb, qint64> counts;
  for (int y = 0; y < h; ++y) {
    const QRgb *p = reinterpret_cast<const QRgb *>(im.constScanLine(y));
    for (int x = 0; x < w; ++x)
      ++counts[p[x] | 0xff000000u];
  }
  std::vector<TColorCount> colors;
  colors.reserve(size_t(counts.size()));
  for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
    colors.push_back({it.key(), it.value()});
  // Sorting removes any dependence on the hash order, so the same image always gives the same
  // palette.
  std::sort(colors.begin(), colors.end(), [](const TColorCount &a, const TColorCount &b) { return a.rgb < b.rgb; });
  palette = MedianCut(colors, 256);
  // Caches the nearest entry per distinct colour, so each colour scans the palette once.
  QHash<QRgb, int> nearest;
  for (int y = 0; y < h; ++y) {
    const QRgb *p = reinterpret_cast<const QRgb *>(im.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      const QRgb c = p[x] | 0xff000000u;
      auto it = nearest.constFind(c);
      if (it == nearest.constEnd())
        it = nearest.insert(c, Nearest(palette, c));
      indexes[qsizetype(y) * w + x] = char(it.value());
    }
  }
}

// An empty array means failure, with the reason in psError when it is given.
QByteArray TGifWriter::Encode(const QImage &image, QString *psError) {
  auto fail = [&](const QString &s) {
    if (psError)
      *psError = s;
    return QByteArray();
  };
  if (image.isNull() || image.width() <= 0 || image.height() <= 0)
    return fail(QStringLiteral("GIF encoder: empty image"));
  // GIF stores width and height as 16-bit fields.
  if (image.width() > 65535 || image.height() > 65535)
    return fail(QStringLiteral("GIF encoder: image larger than 65535 pixels"));
  QList<QRgb> palette;
  QByteArray indexes;
  BuildPalette(image, palette, indexes);
  // A colour map holds a power of two entries, at least two.
  const int bits = std::max(1, GifBitSize(int(palette.size())));
  ColorMapObject *map = GifMakeMapObject(1 << bits, nullptr);
  if (!map)
    return fail(QStringLiteral("GIF encoder: out of memory"));
  for (int i = 0; i < map->ColorCount; ++i) {
    // Padding entries beyond the palette are black.
    const QRgb c = i < palette.size() ? palette[i] : 0;
    map->Colors[i] = {GifByteType(qRed(c)), GifByteType(qGreen(c)), GifByteType(qBlue(c))};
  }
  QByteArray out;
  int err = 0;
  GifFileType *gif = EGifOpen(&out, WriteToArray, &err);
  if (!gif) {
    GifFreeMapObject(map);
    return fail(GifError(err));
  }
  const int w = image.width(), h = image.height();
  // 8-bit colour resolution, background index 0, one image covering the whole screen, not
  // interlaced, no local colour map.
  bool bOK = EGifPutScreenDesc(gif, w, h, 8, 0, map) == GIF_OK &&
             EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_OK;
  for (int y = 0; bOK && y < h; ++y)
    bOK = EGifPutLine(gif, reinterpret_cast<GifPixelType *>(indexes.data() + qsizetype(y) * w), w) == GIF_OK;
  // Read before EGifCloseFile frees gif.
  const int putError = gif->Error;
  GifFreeMapObject(map);
  // The file is always closed; an error on close is reported before an error from writing.
  if (EGifCloseFile(gif, &err) != GIF_OK)
    return fail(GifError(err));
  if (!bOK)
    return fail(GifError(putError));
  return out;
}

bool TGifWriter::Save(const QImage &image, const QString &sFile, QString *psError) {
  const QByteArray data = Encode(image, psError);
  // An empty result means Encode failed and has already set psError.
  if (data.isEmpty())
    return false;
  // QSaveFile writes to a temporary file and replaces sFile only on commit, so a failed save
  // leaves any existing file as it was.
  QSaveFile f(sFile);
  if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit()) {
    if (psError)
      *psError = f.errorString();
    return false;
  }
  return true;
}

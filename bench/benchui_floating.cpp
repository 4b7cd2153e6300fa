// Skinned painting: one second's repaint of a countdown-like layout at
// natural size and at 4x zoom, one morph step, and the pixel memory a window
// holds. Offscreen; run with QT_QPA_PLATFORM=offscreen.

#include "floating/ui/imagesubstance.h"
#include "floating/ui/imagesubstancepaint.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

// The three lines in the order the painter's items take them: index 0 is the letter line with no
// format, 1 the sign line and 2 the number line, which gets a new time each second.
const QList<TLineFormat> kFormats = {
    {QString(), TLineType::Letter},
    {QStringLiteral("\"DAY\"99999 \"HOUR\"99/\"MIN\"99/\"SEC\"99"), TLineType::Sign},
    {QStringLiteral("\"fd\"99999 \"h\"99/\"min\"99/\"s\"99"), TLineType::Number}};

// Builds the number line's text from a second count, with hours wrapping at 24: 3661 gives "00012
// 01:01:01".
QString Text(int s) {
  return QStringLiteral("00012 %1:%2:%3")
      .arg(s / 3600 % 24, 2, 10, QChar(u'0'))
      .arg(s / 60 % 60, 2, 10, QChar(u'0'))
      .arg(s % 60, 2, 10, QChar(u'0'));
}

// Each iteration is one second's repaint: all three lines are painted again with s one higher, and
// TakeDirty collects what changed. The canvas is the initial size times iZoom.
void Repaint(benchmark::State &state, int iZoom, int iEffect) {
  TImageSubstance subst;
  subst.LoadImages(QString(), DefaultNumbersImage(), DefaultTextImage());
  const QPoint n = TImageSubstancePaint::GetInitialSize(kFormats);
  QImage cnv(n.x() * iZoom, n.y() * iZoom, QImage::Format_RGB888);
  TImageSubstancePaint paint(&subst);
  paint.Init(&cnv, cnv.width(), cnv.height(), QRect(), iEffect, kFormats);
  int s = 0;
  for (auto _ : state) {
    paint.ResetMorphPaint();
    paint.Items(0)->Paint(QStringLiteral("Tea"), nullptr);
    paint.Items(1)->Paint(kFormats[1].sFormat, nullptr);
    paint.Items(2)->Paint(Text(++s), nullptr);
    benchmark::DoNotOptimize(paint.TakeDirty());
  }
  // Reported once after the run: the canvas plus five images of the substance, the pixel memory
  // one window holds.
  state.counters["bytes"] = double(cnv.sizeInBytes() + subst.imMorphZoom.sizeInBytes() +
                                   subst.imNumbersZoom.sizeInBytes() + subst.imLettersZoom.sizeInBytes() +
                                   subst.imNumbers.sizeInBytes() + subst.imLetters.sizeInBytes());
}

void BM_SecondRepaintNatural(benchmark::State &state) { Repaint(state, 1, 0); }
void BM_SecondRepaintZoom4(benchmark::State &state) { Repaint(state, 4, 0); }

void BM_MorphStep(benchmark::State &state) {
  TImageSubstance subst;
  subst.LoadImages(QString(), DefaultNumbersImage(), DefaultTextImage());
  const QPoint n = TImageSubstancePaint::GetInitialSize(kFormats);
  QImage cnv(n.x() * state.range(0), n.y() * state.range(0), QImage::Format_RGB888);
  TImageSubstancePaint paint(&subst);
  paint.Init(&cnv, cnv.width(), cnv.height(), QRect(), 10, kFormats);
  paint.Items(2)->Paint(Text(3599), nullptr);
  paint.Items(2)->Paint(Text(3600), nullptr); // five digits change
  int step = 0;
  for (auto _ : state) {
    paint.ProcessMorphPaint(step);
    // The step runs from 0 to 10 and wraps, so every eleventh call starts the morph over.
    step = (step + 1) % 11;
    benchmark::DoNotOptimize(paint.TakeDirty());
  }
}

void BM_ZoomAndMorphBuild(benchmark::State &state) {
  TImageSubstance subst;
  subst.LoadImages(QString(), DefaultNumbersImage(), DefaultTextImage());
  for (auto _ : state) {
    subst.ZoomImages(int(state.range(0)), 2);
    subst.BuildMorph(10);
  }
}

} // namespace

BENCHMARK(BM_SecondRepaintNatural);
BENCHMARK(BM_SecondRepaintZoom4);
BENCHMARK(BM_MorphStep)->Arg(1)->Arg(4);
BENCHMARK(BM_ZoomAndMorphBuild)->Arg(18)->Arg(27);

int main(int argc, char **argv) {
  // Set before the QApplication exists so the widgets need no display; Initialize then reads the
  // benchmark filter from the command line.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv); // the countdown windows are widgets
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}

// The countdown web export with every file written (GIF images, script,
// page) into a temporary folder, at natural size and at 4x zoom: from a
// window's painter that is laid out already (the export dialog's way) and
// without a window (the painter laid out first, as the command line does).
// Target: under 200 ms at natural size. Runs in quorvant_bench_ui (offscreen).

#include "app/translator.h"
#include "floating/ui/imagesubstance.h"
#include "floating/ui/imagesubstancepaint.h"
#include "floating/ui/webexportpaint.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

TSkinnedLayout Layout() {
  if (!GlobalTranslator().bInited)
    GlobalTranslator().Init(QString(), QString());
  TSkinnedLayout l;
  l.SetDefaults(TSkinnedKindDefaults{QStringLiteral("Countdown")});
  l.slLoaded = {QStringLiteral("<group_type=\"caption\">"),
                QStringLiteral("<group_type=\"data\"><type=\"FD\"><type=\"space\"><type=\"H\"><type=\"time_separator\">"
                               "<type=\"Min\"><type=\"time_separator\"><type=\"S\">")};
  l.sSystemTimeSeparator = QStringLiteral(":");
  l.BuildFormat();
  return l;
}

TWebExport Record(const QString &folder) {
  TWebExport rec;
  rec.dTo = qv::EncodeDateTime(2030, 1, 1);
  rec.sBaseFolder = folder;
  rec.sPanelFolder = QStringLiteral("bench");
  rec.sMessage = QStringLiteral("Happy New Year");
  return rec;
}

void WindowFree(benchmark::State &state, double dZoom) {
  QTemporaryDir dir;
  TWebExportView view;
  view.Layout = Layout();
  view.pImageSize = WebExportZoomedSize(view.Layout, dZoom);
  view.sTitle = QStringLiteral("New Year");
  const TWebExport rec = Record(dir.path());
  for (auto _ : state) {
    const TWebExportResult r = ExportSkinnedViewForWeb(view, rec);
    if (!r.bOK)
      state.SkipWithError(r.sError.toStdString().c_str());
  }
  state.counters["files"] = double(ExportSkinnedViewForWeb(view, rec).slWritten.size());
}

void FromPainter(benchmark::State &state, double dZoom) {
  QTemporaryDir dir;
  const TSkinnedLayout l = Layout();
  const QPoint size = WebExportZoomedSize(l, dZoom);
  TImageSubstance subst;
  subst.LoadImages(QString(), DefaultNumbersImage(), DefaultTextImage());
  QImage cnv(size.x(), size.y(), QImage::Format_RGB888);
  TImageSubstancePaint paint(&subst);
  paint.Init(&cnv, size.x(), size.y(), QRect(), 0, l.slFormat);
  TIntervalRecord ir;
  const QStringList texts = l.DisposeData(ir, QStringLiteral("New Year"));
  for (int i = 0; i < paint.Count(); ++i)
    paint.Items(i)->Paint(texts.at(i), nullptr);
  const TWebExport rec = Record(dir.path());
  for (auto _ : state) {
    const TWebExportResult r = paint.ExportForWeb(rec);
    if (!r.bOK)
      state.SkipWithError(r.sError.toStdString().c_str());
  }
}

void BM_WebExportNatural(benchmark::State &state) { WindowFree(state, 1.0); }
void BM_WebExportZoom4(benchmark::State &state) { WindowFree(state, 4.0); }
void BM_WebExportFromPainterNatural(benchmark::State &state) { FromPainter(state, 1.0); }
void BM_WebExportFromPainterZoom4(benchmark::State &state) { FromPainter(state, 4.0); }

} // namespace

BENCHMARK(BM_WebExportNatural)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WebExportZoom4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WebExportFromPainterNatural)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WebExportFromPainterZoom4)->Unit(benchmark::kMillisecond);

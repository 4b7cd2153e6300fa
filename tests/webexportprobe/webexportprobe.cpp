// A test-only program for the web export tests: exports a skinned window
// described in a JSON file and paints the window as the desktop shows it at
// given instants, so that a browser's rendering of the page can be compared
// with the desktop painting of the same instant.
//
//   qv_webexport_probe <job.json>       (prints a JSON answer on stdout)
//
// The job: "skin" (a folder name under "programFolder"/Skins, empty: the
// built-in skin), "groups" (layout group strings), optional "captionVisible",
// "captionTop", "fill", "title", "timeSeparator", "dateSeparator", "widths"
// (key -> width), "zoom" (of the natural size), "border", "borderColor",
// "window" (true: export through a real window's painter, as the export dialog
// does; false: through ExportSkinnedViewForWeb), "export" {"target" (local
// "yyyy-MM-ddTHH:mm:ss"), "stopOnZero", "message", "sound", "folder", "name",
// "prefix", "url", "absolute"}, "paint" [{"now", "png"}] and "urlChecks"
// [addresses]. The answer holds the export's result, the natural and painted
// sizes, per painting the texts of the lines, the address check's verdicts
// and every level-0 log line.

#include "app/global.h"
#include "app/translator.h"
#include "core/datetime.h"
#include "core/inifile.h"
#include "core/log.h"
#include "floating/ui/floatingimagesubstance.h"
#include "floating/ui/webexportpaint.h"
#include "schedule/interval.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <cstdio>

namespace {

class TProbeWindow : public TformFloatingFormImageSubstance {
public:
  QString GetSection(int A_iParentID) const override { return QStringLiteral("w_%1").arg(A_iParentID); }
  QString GetFloatingWindowName() const override { return QStringLiteral("Probe"); }
  QString GetFloatingFormTitle() const override { return QStringLiteral("Countdown"); }
};

TDateTime ParseLocal(const QString &s) {
  const QDateTime dt = QDateTime::fromString(s, Qt::ISODateWithMs);
  return qv::FromQDateTime(dt);
}

QJsonArray Strings(const QStringList &l) {
  QJsonArray a;
  for (const QString &s : l)
    a << s;
  return a;
}

} // namespace

int main(int argc, char *argv[]) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: qv_webexport_probe <job.json>\n");
    return 2;
  }
  QFile f(QString::fromLocal8Bit(argv[1]));
  if (!f.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 2;
  }
  const QJsonObject job = QJsonDocument::fromJson(f.readAll()).object();
  TformGlobal global;
  formGlobal->sProgramFolder = job.value(QStringLiteral("programFolder")).toString() + u'/';
  // "language": a language file of the program folder's "Lang" ("german.txt"); English without.
  GlobalTranslator().Init(job.value(QStringLiteral("language")).toString(), formGlobal->GetLangPath());
  QStringList errors;
  SetLogSink([&errors](const QString &m, TLogType t, TLogMessageTypes) {
    if (t == ltLevel0)
      errors << m;
  }, 2);

  // The window's settings as its INI section holds them.
  TSkinnedLayout l;
  l.SetDefaults(TSkinnedKindDefaults{QStringLiteral("Countdown")});
  l.sSkin = job.value(QStringLiteral("skin")).toString();
  if (job.contains(QStringLiteral("font"))) { // font mode with this font for letters and digits
    l.DisplayType = 2;
    l.sTextFont = l.sNumbersFont = job.value(QStringLiteral("font")).toString();
    l.bUseCompatibleFont = false;
  }
  for (const QJsonValue &g : job.value(QStringLiteral("groups")).toArray())
    l.slLoaded << g.toString();
  l.bCaptionVisible = job.value(QStringLiteral("captionVisible")).toBool(true);
  l.bCaptionTop = job.value(QStringLiteral("captionTop")).toBool(true);
  l.sFILL_NUMBER_WITH = job.value(QStringLiteral("fill")).toString(QStringLiteral("0"));
  if (job.contains(QStringLiteral("timeSeparator"))) {
    l.bTimeSystem = false;
    l.sTimeSeparator = job.value(QStringLiteral("timeSeparator")).toString();
  }
  if (job.contains(QStringLiteral("dateSeparator"))) {
    l.bDateSystem = false;
    l.sDateSeparator = job.value(QStringLiteral("dateSeparator")).toString();
  }
  const QJsonObject widths = job.value(QStringLiteral("widths")).toObject();
  for (auto it = widths.begin(); it != widths.end(); ++it) {
    TDataKey k;
    if (TSkinnedLayout::FindKey(it.key(), k))
      l.iWidth[size_t(k)] = it.value().toInt();
  }
  l.BuildFormat();
  const QString sTitle = job.value(QStringLiteral("title")).toString(QStringLiteral("Countdown"));
  const bool bBorder = job.value(QStringLiteral("border")).toBool(true);
  const int iBorderColor = job.value(QStringLiteral("borderColor")).toInt(16777215);
  const QPoint natural = TImageSubstancePaint::GetInitialSize(l.slFormat);
  const QPoint size = WebExportZoomedSize(l, job.value(QStringLiteral("zoom")).toDouble(1.0));

  QTemporaryDir tmp;
  const QString sIni = tmp.filePath(QStringLiteral("probe.ini"));
  {
    TMemIniFile ini(sIni);
    l.SaveToIni(ini, QStringLiteral("w_1"), TSkinnedKindDefaults{QStringLiteral("Countdown")});
    ini.WriteBool(QStringLiteral("w_1"), QStringLiteral("Border"), bBorder);
    ini.WriteInteger(QStringLiteral("w_1"), QStringLiteral("BorderColor"), iBorderColor);
    ini.WriteInteger(QStringLiteral("w_1"), QStringLiteral("FormZoomedSizeWidth"), size.x());
    ini.WriteInteger(QStringLiteral("w_1"), QStringLiteral("FormZoomedSizeHeight"), size.y());
    ini.UpdateFile();
  }
  TProbeWindow window;
  window.InitFloatingFormImageSubstance(1, sIni, false);

  QJsonObject answer;
  answer[QStringLiteral("natural")] = QJsonArray{natural.x(), natural.y()};
  answer[QStringLiteral("size")] = QJsonArray{window.Canvas().width(), window.Canvas().height()};

  const QJsonObject ex = job.value(QStringLiteral("export")).toObject();
  const TDateTime dTo = ParseLocal(ex.value(QStringLiteral("target")).toString());
  if (!ex.isEmpty()) {
    TWebExport rec;
    rec.dTo = dTo;
    rec.bBorder = bBorder;
    rec.iBorderColor = iBorderColor;
    rec.sBaseFolder = ex.value(QStringLiteral("folder")).toString();
    rec.sPanelFolder = ex.value(QStringLiteral("name")).toString();
    rec.sExportPrefix = ex.value(QStringLiteral("prefix")).toString();
    rec.sWebURL = ex.value(QStringLiteral("url")).toString();
    rec.bAbsoluteURL = ex.value(QStringLiteral("absolute")).toBool();
    rec.sMessage = ex.value(QStringLiteral("message")).toString();
    rec.sSound = ex.value(QStringLiteral("sound")).toString();
    rec.bStopOnZero = ex.value(QStringLiteral("stopOnZero")).toBool(true);
    rec.sFillCharacter = l.sFILL_NUMBER_WITH;
    TWebExportResult r;
    if (job.value(QStringLiteral("window")).toBool(true)) {
      // The export dialog's way: the window shows its title, then its painter exports.
      TIntervalRecord ir;
      GetDateTimeInterval(ir, qv::Now(), dTo);
      window.Display(ir, sTitle);
      r = window.GetImageSubstancePaint()->ExportForWeb(rec);
    } else {
      TWebExportView view;
      view.Layout = l;
      view.sSkinFolder = l.sSkin.isEmpty() ? QString() : formGlobal->GetSkinPath() + l.sSkin;
      view.pImageSize = size;
      view.sTitle = sTitle;
      r = ExportSkinnedViewForWeb(view, rec);
    }
    answer[QStringLiteral("ok")] = r.bOK;
    answer[QStringLiteral("page")] = r.sPage;
    answer[QStringLiteral("folder")] = r.sFolder;
    answer[QStringLiteral("error")] = r.sError;
    answer[QStringLiteral("written")] = Strings(r.slWritten);
  }

  QJsonArray paints;
  for (const QJsonValue &v : job.value(QStringLiteral("paint")).toArray()) {
    const QJsonObject p = v.toObject();
    TIntervalRecord ir;
    const TDateTime now = ParseLocal(p.value(QStringLiteral("now")).toString());
    GetDateTimeInterval(ir, now, dTo);
    // A countdown that stops at zero shows zeros once its target has passed.
    if (now >= dTo && ex.value(QStringLiteral("stopOnZero")).toBool(true))
      ResetDateTimeInterval(ir);
    window.Display(ir, sTitle);
    const QImage im = window.grab().toImage();
    im.save(p.value(QStringLiteral("png")).toString(), "PNG");
    paints << QJsonObject{{QStringLiteral("png"), p.value(QStringLiteral("png"))},
                          {QStringLiteral("texts"), Strings(window.slPaint)}};
  }
  answer[QStringLiteral("paint")] = paints;
  // The export dialog's address check, for the edge-case table.
  QJsonArray accepted;
  for (const QJsonValue &v : job.value(QStringLiteral("urlChecks")).toArray())
    accepted << WebExportURLAccepted(v.toString());
  answer[QStringLiteral("urlAccepted")] = accepted;
  answer[QStringLiteral("urlWarning")] = WebExportURLWarning();
  answer[QStringLiteral("log0")] = Strings(errors);
  std::printf("%s\n", QJsonDocument(answer).toJson(QJsonDocument::Compact).constData());
  return 0;
}

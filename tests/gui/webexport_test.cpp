// The GIF writer and the web export's files: both entry points write the same
// files, and a failed export names what failed and keeps what was written.
// Pixels of the files are compared with the skin's cells by an independent
// reader in tests/e2e/test_webexport.py; the page is tried in a browser there.

#include "app/global.h"
#include "app/translator.h"
#include "core/inifile.h"
#include "core/log.h"
#include "floating/ui/floatingimagesubstance.h"
#include "floating/ui/gifwriter.h"
#include "floating/ui/webexportpaint.h"
#include "support/testsupport.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <gtest/gtest.h>

namespace {

// The source tree's root, from a build definition; the window test points the program folder at
// its data/ folder so that the skin is found there.
const QString kSource = QStringLiteral(QV_SOURCE_DIR);

// The shared capture (texts only); level-0 lines fail the test unless expected.
class LogCapture : public qvtest::TLogCapture {
public:
  // Plain format at level 4. Errors reads `all` directly and not through Matching or Count, so
  // asking for the errors does not mark them expected; the failure test declares its level-0 lines
  // with ExpectLevel0 for that reason.
  LogCapture() : qvtest::TLogCapture(Plain, 4) {}
  QStringList Errors() const {
    QStringList out;
    for (const TLine &l : all)
      if (l.iLevel == 0)
        out << l.sText;
    return out;
  }
};

// Qt's own reader checks what TGifWriter wrote. Conversion to RGB888 gives 3 bytes per pixel, like
// the source images that are compared byte by byte; bytes that cannot be read give a null image,
// which then fails the size check.
QImage DecodeWithQt(const QByteArray &gif) {
  QBuffer b;
  b.setData(gif);
  QImageReader r(&b, "gif");
  return r.read().convertToFormat(QImage::Format_RGB888);
}

TSkinnedLayout CountdownLayout() {
  TSkinnedLayout l;
  l.SetDefaults(TSkinnedKindDefaults{QStringLiteral("Countdown")});
  l.sSkin = QStringLiteral("Plain Dark");
  l.slLoaded = {QStringLiteral("<group_type=\"caption\">"),
                QStringLiteral("<group_type=\"data\"><type=\"D\"><type=\"space\"><type=\"H\"><type=\"time_separator\">"
                               "<type=\"Min\"><type=\"time_separator\"><type=\"S\"><type=\"ampm\">")};
  l.bTimeSystem = false;
  l.sTimeSeparator = QStringLiteral(":");
  l.BuildFormat();
  return l;
}

// With the panel folder "cd", the images land under <folder>/cd/ and the page is <folder>/cd.html,
// as the window test checks.
TWebExport Record(const QString &folder, const QString &name) {
  TWebExport rec;
  rec.dTo = qv::EncodeDateTime(2030, 1, 1, 0, 0, 0);
  rec.sBaseFolder = folder;
  rec.sPanelFolder = name;
  rec.sMessage = QStringLiteral("Happy New Year");
  return rec;
}

// Keys are paths relative to the folder: for the folder ".../window", the file
// ".../window/cd/p.gif" becomes "/cd/p.gif". Two exports with different roots can then be compared
// key by key.
QMap<QString, QByteArray> Files(const QString &folder) {
  QMap<QString, QByteArray> m;
  QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString f = it.next();
    m.insert(f.mid(folder.size()), qvtest::ReadAll(f));
  }
  return m;
}

class TTestWindow : public TformFloatingFormImageSubstance {
public:
  // With parent id 1 this is "cd_1", the section the window test writes to the INI.
  QString GetSection(int A_iParentID) const override { return QStringLiteral("cd_%1").arg(A_iParentID); }
  QString GetFloatingWindowName() const override { return QStringLiteral("Test"); }
  QString GetFloatingFormTitle() const override { return QStringLiteral("Countdown"); }
};

TEST(GifWriter, KeepsEveryPixelOfFewColoursAndQuantisesMany) {
  // Without Qt's GIF reader, none of the checks below could decode the result.
  ASSERT_TRUE(QImageReader::supportedImageFormats().contains("gif"));
  // 200 colours, including the ones a 6-bit palette would merge.
  QImage few(20, 10, QImage::Format_RGB888);
  // Each (red, green) pair occurs once, so all 200 pixels differ. That fits in one palette, and
  // the expected error is 0.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x)
      few.setPixelColor(x, y, QColor(x, 100 + y, (x * 7 + y) % 256));
  // A smooth ramp of 4096 colours.
  QImage many(64, 64, QImage::Format_RGB888);
  // Red and green take 64 steps each, so there are 4096 distinct colours and quantising is forced.
  // Blue stays in range: at x = y = 63 it is 255 - 252 = 3.
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      many.setPixelColor(x, y, QColor(4 * x, 4 * y, 255 - 2 * x - 2 * y));
  QImage one(1, 1, QImage::Format_RGB888);
  one.fill(QColor(1, 2, 3));
  struct Case {
    const char *name;
    QImage image;
    int maxError, maxMeanError;
  };
  for (const Case &c : {Case{"200 colours", few, 0, 0}, Case{"4096 colours", many, 24, 6},
                        Case{"one pixel", one, 0, 0}}) {
    SCOPED_TRACE(c.name);
    QString error;
    const QByteArray gif = TGifWriter::Encode(c.image, &error);
    ASSERT_FALSE(gif.isEmpty()) << error.toStdString();
    EXPECT_TRUE(gif.startsWith("GIF8"));
    const QImage back = DecodeWithQt(gif);
    ASSERT_EQ(back.size(), c.image.size());
    qint64 sum = 0;
    int worst = 0;
    for (int y = 0; y < back.height(); ++y)
      for (int x = 0; x < back.width() * 3; ++x) {
        const int d = std::abs(int(back.constScanLine(y)[x]) - int(c.image.constScanLine(y)[x]));
        worst = std::max(worst, d);
        sum += d;
      }
    EXPECT_LE(worst, c.maxError);
    // A mean over channel samples with integer division. For the 4096-colour case that is sum /
    // 12288 <= 6.
    EXPECT_LE(sum / (back.width() * back.height() * 3), c.maxMeanError);
  }
  QString error;
  // An empty image gives no bytes and an error text.
  EXPECT_TRUE(TGifWriter::Encode(QImage(), &error).isEmpty());
  EXPECT_FALSE(error.isEmpty());
}

TEST(WebExport, WindowAndWindowFreeEntryPointsWriteTheSameFiles) {
  LogCapture log;
  TformGlobal global;
  global.sProgramFolder = kSource + QStringLiteral("/data/");
  qvtest::TempDir dir;
  const TSkinnedLayout layout = CountdownLayout();
  // The size at zoom 2. It is written to the INI below and given to the view, so both paths paint
  // at the same size.
  const QPoint size = WebExportZoomedSize(layout, 2.0);

  // The window as the export dialog has it: its INI section, its size, a title shown.
  const QString ini = dir.File(QStringLiteral("countdown.ini"));
  {
    TMemIniFile f(ini);
    layout.SaveToIni(f, QStringLiteral("cd_1"), TSkinnedKindDefaults{QStringLiteral("Countdown")});
    f.WriteInteger(QStringLiteral("cd_1"), QStringLiteral("FormZoomedSizeWidth"), size.x());
    f.WriteInteger(QStringLiteral("cd_1"), QStringLiteral("FormZoomedSizeHeight"), size.y());
    // 0x0000ff comes back as pure red in border.gif, which the check below expects, so the low
    // byte is the red one.
    f.WriteInteger(QStringLiteral("cd_1"), QStringLiteral("BorderColor"), 0x0000ff);
    // The file has to be on disk before InitFloatingFormImageSubstance reads section cd_1.
    ASSERT_TRUE(f.UpdateFile());
  }
  TTestWindow window;
  window.InitFloatingFormImageSubstance(1, ini, false);
  TIntervalRecord ir;
  ir.iDay = 3;
  // "pm" is expected to become the images p.gif and m.gif.
  ir.sAMPM = QStringLiteral("pm");
  window.Display(ir, QStringLiteral("New Year"));
  TWebExport rec = Record(dir.File(QStringLiteral("window")), QStringLiteral("cd"));
  // The record is reused for the view path, so both exports carry the window's border colour.
  rec.iBorderColor = window.iBorderColor;
  const TWebExportResult a = window.GetImageSubstancePaint()->ExportForWeb(rec);
  ASSERT_TRUE(a.bOK) << a.sError.toStdString();

  TWebExportView view;
  view.Layout = layout;
  view.sSkinFolder = global.GetSkinPath() + layout.sSkin;
  view.pImageSize = size;
  view.sTitle = QStringLiteral("New Year");
  view.irShown = ir;
  // The view takes its fill character from the record because the files of both paths must match
  // byte for byte.
  view.Layout.sFILL_NUMBER_WITH = rec.sFillCharacter;
  // Only the root changes; both exports write the panel folder "cd" under separate roots.
  rec.sBaseFolder = dir.File(QStringLiteral("view"));
  const TWebExportResult b = ExportSkinnedViewForWeb(view, rec);
  ASSERT_TRUE(b.bOK) << b.sError.toStdString();

  const QMap<QString, QByteArray> fa = Files(dir.File(QStringLiteral("window"))),
                                  fb = Files(dir.File(QStringLiteral("view")));
  EXPECT_EQ(fa.keys(), fb.keys());
  for (const QString &k : fa.keys())
    if (!k.endsWith(QLatin1String(".html"))) // names the folder
      EXPECT_EQ(fa.value(k), fb.value(k)) << k.toStdString();
  // The ampm letters became images of their own; the border has the window's colour.
  EXPECT_TRUE(fa.contains(QStringLiteral("/cd/p.gif")) && fa.contains(QStringLiteral("/cd/m.gif")));
  EXPECT_EQ(DecodeWithQt(fa.value(QStringLiteral("/cd/border.gif"))).pixelColor(0, 0), QColor(255, 0, 0));
  // slWritten lists each file written, so its count equals the files found on disk.
  EXPECT_EQ(a.slWritten.size(), fa.size());
  EXPECT_EQ(a.sPage, dir.File(QStringLiteral("window/cd.html")));
}

TEST(WebExport, FailuresNameWhatFailedAndKeepWhatWasWritten) {
  LogCapture log;
  // Each failure logs a level-0 line with this prefix; declaring it keeps the guard from failing
  // the test.
  qvtest::ExpectLevel0(QStringLiteral("TImageSubstancePaint.ExportForWeb: "));
  qvtest::ExpectLevel0(QStringLiteral("Zoom too small")); // the case of a zero size
  qvtest::TempDir dir;
  TWebExportView view;
  view.Layout = CountdownLayout();
  view.Layout.sSkin.clear();
  // A regular file, so "plainfile/sub" cannot be created as a folder.
  qvtest::WriteAll(dir.File(QStringLiteral("plainfile")), "not a folder");

  struct Case {
    const char *name;
    std::function<void(TWebExport &, TWebExportView &)> setup;
    const char *error;      // part of the message
    bool bImagesWritten;    // the images before the failure stay
  };
  const Case cases[] = {
      {"the save folder is a file",
       [&](TWebExport &r, TWebExportView &) { r.sBaseFolder = dir.File(QStringLiteral("plainfile/sub")); },
       "cannot be created", false},
      {"the script's place is taken by a folder",
       [&](TWebExport &r, TWebExportView &) {
         r.sBaseFolder = dir.File(QStringLiteral("taken"));
         // A folder where cd.js would go makes the script's write fail after the images were
         // written, so bImagesWritten is true for this case.
         QDir().mkpath(dir.File(QStringLiteral("taken/cd/cd.js")));
       },
       "cd.js\" cannot be written", true},
      {"a name that leaves the folder",
       [&](TWebExport &r, TWebExportView &) {
         r.sBaseFolder = dir.File(QStringLiteral("escape/inner"));
         // "../cd" would resolve to escape/cd; the check after the loop confirms that nothing was
         // created there.
         r.sPanelFolder = QStringLiteral("../cd");
       },
       "cannot be used", false},
      {"a prefix that is no script name",
       [&](TWebExport &r, TWebExportView &) {
         r.sBaseFolder = dir.File(QStringLiteral("prefix"));
         // A hyphen cannot appear in a JavaScript identifier.
         r.sExportPrefix = QStringLiteral("a-b");
       },
       "prefix", false},
      {"no save folder",
       [&](TWebExport &r, TWebExportView &) { r.sBaseFolder = QStringLiteral("  "); },
       "No folder", false},
      {"a size too small to paint",
       [&](TWebExport &r, TWebExportView &v) {
         r.sBaseFolder = dir.File(QStringLiteral("small"));
         v.pImageSize = {10, 5};
       },
       "nothing to export", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The folder is left empty here because each case's setup sets it.
    TWebExport rec = Record(QString(), QStringLiteral("cd"));
    // A copy, so a case's change to the view does not reach the next case.
    TWebExportView v = view;
    c.setup(rec, v);
    // Each case's level-0 lines are then the only ones Errors returns.
    log.Clear();
    const TWebExportResult r = ExportSkinnedViewForWeb(v, rec);
    EXPECT_FALSE(r.bOK);
    EXPECT_TRUE(r.sPage.isEmpty());
    EXPECT_TRUE(r.sError.contains(QString::fromUtf8(c.error))) << r.sError.toStdString();
    // The logged line is the prefix followed by exactly the returned error text.
    EXPECT_TRUE(log.Errors().join(u'\n').contains(QStringLiteral("TImageSubstancePaint.ExportForWeb: ") + r.sError));
    // The list is empty exactly when no image was expected before the failure.
    EXPECT_EQ(!r.slWritten.isEmpty(), c.bImagesWritten);
    for (const QString &f : r.slWritten)
      EXPECT_TRUE(QFileInfo(f).isFile()) << f.toStdString();
  }
  EXPECT_FALSE(QFileInfo::exists(dir.File(QStringLiteral("escape/cd"))));
}

} // namespace

/*
 * Writes a skinned window's look as a web export: a folder of GIF images and a script, plus an
 * HTML page beside the folder. It also lays out and paints a saved view. ExportSkinnedViewForWeb
 * and PaintSkinnedView build a TImageSubstance and a painter through LayOut, paint the view's
 * texts with PaintTexts, and then export or return the picture. ExportForWeb checks the names,
 * creates the folder, copies the sound, and writes the background, digit, overflow and per-line
 * images. It collects each number line's symbol positions into a frame and ends with the script
 * and page. The first failure stops it and is logged and returned, along with the files written up
 * to then.
 */
#include "floating/ui/webexportpaint.h"

#include "app/translator.h"
#include "core/log.h"
#include "core/resourcestrings.h"
#include "floating/ui/gifwriter.h"
#include "floating/ui/imagesubstance.h"
#include "floating/ui/imagesubstancepaint.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QSaveFile>
#include <cerrno>
#include <cmath>
#include <exception>

namespace {

QString CannotWrite(const QString &sFile, const QString &sReason) {
  return ResFormat(Tr(4611, QStringLiteral("The file \"%s\" cannot be written: %s"), tkText), {sFile, sReason});
}

// Creates a folder with its missing parents; the reason in words when it cannot.
bool MakeFolder(const QString &sFolder, QString &sReason) {
  // An existing folder is accepted as is; mkpath creates any missing parents.
  if (QFileInfo(sFolder).isDir())
    return true;
  if (QDir().mkpath(sFolder))
    return true;
  // errno is read right after mkpath, before the QFileInfo calls below can change it.
  const int err = errno;
  // The nearest part of the path that exists tells why.
  QFileInfo fi(QDir::cleanPath(QDir(sFolder).absolutePath()));
  // Walks up to the nearest existing ancestor, stopping at the root, where the path and its parent
  // are the same.
  while (!fi.exists() && fi.absoluteFilePath() != fi.absolutePath())
    fi = QFileInfo(fi.absolutePath());
  // A file in the way gives "not a directory" and a read-only folder gives "access denied", both
  // naming that path; otherwise the reason is mkpath's errno. For example, "out.txt/web", where
  // out.txt is a file, names out.txt.
  if (fi.exists() && !fi.isDir())
    sReason = qt_error_string(ENOTDIR) + QStringLiteral(" (") + QDir::toNativeSeparators(fi.absoluteFilePath()) +
              u')';
  else if (fi.isDir() && !fi.isWritable())
    sReason = qt_error_string(EACCES) + QStringLiteral(" (") + QDir::toNativeSeparators(fi.absoluteFilePath()) +
              u')';
  else
    sReason = qt_error_string(err);
  return false;
}

bool WriteText(const QString &sFile, const QStringList &lines, QString &sReason) {
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed write
  // leaves any old file intact.
  QSaveFile f(sFile);
  // UTF-8, with each line ending in "\n", the last one included.
  const QByteArray data = (lines.join(u'\n') + u'\n').toUtf8();
  if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit()) {
    sReason = f.errorString();
    return false;
  }
  return true;
}

// Dimensions are clamped to at least 1 x 1, so zero or negative sizes still give a usable image.
QImage Canvas(int w, int h) { return QImage(std::max(w, 1), std::max(h, 1), QImage::Format_RGB888); }

// Lays out a painter as the skinned window does for its size (LoadPaint).
bool LayOut(const TWebExportView &view, TImageSubstance &subst, TImageSubstancePaint &paint, QImage &canvas) {
  const TSkinnedLayout &l = view.Layout;
  // DisplayType 2 draws with fonts; any other value uses the skin folder's images, with built-in
  // ones for missing parts.
  if (l.DisplayType == 2)
    subst.LoadFont(l.sTextFont, l.bTextFontBold, l.bTextFontItalic, l.bTextFontUnderline, l.bTextFontStrikeOut,
                   l.iTextFontColor, l.iTextBackGroundColor, l.sNumbersFont, l.bNumbersFontBold,
                   l.bNumbersFontItalic, l.bNumbersFontUnderline, l.bNumbersFontStrikeOut, l.iNumbersFontColor,
                   l.iNumbersBackGroundColor, l.bUseCompatibleFont);
  else
    subst.LoadImages(view.sSkinFolder, DefaultNumbersImage(), DefaultTextImage());
  const QPoint natural = TImageSubstancePaint::GetInitialSize(l.slFormat);
  QPoint size = view.pImageSize;
  // The stored size is used when both sides are positive; otherwise it is the natural size plus
  // the delta. For example, 120 x 30 with a delta of (10, 5) gives 130 x 35.
  if (size.x() <= 0 || size.y() <= 0)
    size = natural + view.pLeftBottomDelta;
  canvas = Canvas(size.x(), size.y());
  // The delta is passed in the rectangle's x and height fields; the effect is applied only when it
  // is active.
  return paint.Init(&canvas, size.x(), size.y(),
                    QRect(view.pLeftBottomDelta.x(), 0, 0, view.pLeftBottomDelta.y()),
                    l.bEffectActive ? l.iEffect : 0, l.slFormat);
}

void PaintTexts(TImageSubstancePaint &paint, const QStringList &texts) {
  // Texts beyond the line count are ignored, and an empty text leaves its line unpainted.
  for (int i = 0; i < paint.Count() && i < texts.size(); ++i)
    if (!texts.at(i).isEmpty())
      if (TISPLine *line = paint.Items(i))
        line->Paint(texts.at(i), nullptr);
  // The export and the picture show the end of every animation.
  paint.ProcessMorphPaint(10);
  paint.ResetMorphPaint();
}

} // namespace

QPoint WebExportZoomedSize(const TSkinnedLayout &layout, double dZoom) {
  const QPoint n = TImageSubstancePaint::GetInitialSize(layout.slFormat);
  // The 1e-9 keeps binary rounding from losing a pixel: 100 × 1.15 computes as 114.99999999999999,
  // and this still gives 115.
  return {int(std::floor(n.x() * dZoom + 1e-9)), int(std::floor(n.y() * dZoom + 1e-9))};
}

TWebExportResult TImageSubstancePaint::ExportForWeb(const TWebExport &clExport) {
  TWebExportResult r;
  // Records the error, logs it and returns a copy of r, which still holds the folder and the files
  // already written.
  auto fail = [&r](const QString &sError) {
    r.sError = sError;
    AddToLog(QStringLiteral("TImageSubstancePaint.ExportForWeb: ") + sError, ltLevel0, ltDontShowMessage);
    return r;
  };
  try {
    // Without a folder the export would land in the file system's root.
    if (clExport.sBaseFolder.trimmed().isEmpty())
      return fail(Tr(4615, QStringLiteral("No folder to save the export to was given."), tkText));
    QString sBase = clExport.sBaseFolder;
    // A trailing slash is added so that the name can be appended directly.
    if (!sBase.endsWith(u'/'))
      sBase += u'/';
    QString sName = WebExportFileName(clExport.sPanelFolder);
    if (sName.isEmpty())
      sName = WebExportDefaultName(sBase);
    if (const QString e = WebExportNameError(sName); !e.isEmpty())
      return fail(e);
    if (const QString e = WebExportPrefixError(clExport.sExportPrefix); !e.isEmpty())
      return fail(e);
    // The painter must have been laid out with lines and a positive size.
    if (!Subst || arLines.empty() || Width <= 0 || Height <= 0)
      return fail(Tr(4613, QStringLiteral("There is nothing to export: the layout could not be painted at this size."),
                     tkText));
    const QString sURL = WebExportURLBase(clExport.sWebURL, sName);
    const QString sFolder = sBase + sName + u'/';
    r.sFolder = sFolder;
    QString sReason;
    if (!MakeFolder(sFolder, sReason))
      return fail(ResFormat(Tr(4610, QStringLiteral("The export folder \"%s\" cannot be created: %s"), tkText),
                            {QDir::toNativeSeparators(sFolder), sReason}));

    // The sound goes beside the images; a missing file is left out.
    QString sSoundURL;
    // Only an existing regular file is copied. It is read whole into memory and written through
    // QSaveFile.
    if (!clExport.sSound.isEmpty() && QFileInfo(clExport.sSound).isFile()) {
      const QString sFile = QFileInfo(clExport.sSound).fileName();
      QFile in(clExport.sSound);
      if (!in.open(QIODevice::ReadOnly))
        return fail(ResFormat(Tr(4614, QStringLiteral("The sound file \"%s\" cannot be copied: %s"), tkText),
                              {QDir::toNativeSeparators(clExport.sSound), in.errorString()}));
      const QByteArray data = in.readAll();
      in.close();
      QSaveFile out(sFolder + sFile);
      if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size() || !out.commit())
        return fail(CannotWrite(QDir::toNativeSeparators(sFolder + sFile), out.errorString()));
      r.slWritten << sFolder + sFile;
      sSoundURL = WebExportSoundURL(sURL, sFile);
    }

    // On failure, fail stores the error in r; each caller then returns r.
    auto put = [&](const QImage &im, const QString &sFile) {
      QString sError;
      if (!TGifWriter::Save(im, sFolder + sFile, &sError)) {
        fail(CannotWrite(QDir::toNativeSeparators(sFolder + sFile), sError));
        return false;
      }
      r.slWritten << sFolder + sFile;
      return true;
    };

    const int W = Subst->NumberWidth(), H = Subst->NumberHeight(), LW = Subst->LetterWidth(),
              LH = Subst->LetterHeight();
    if (clExport.bBorder) {
      // The border image is 2 pixels larger than the window each way, in the border colour only.
      QImage border = Canvas(Width + 2, Height + 2);
      border.fill(ValueToColor(clExport.iBorderColor));
      if (!put(border, QStringLiteral("border.gif")))
        return r;
    }
    QImage bg = Canvas(Width, Height);
    Subst->PaintNumberBackground(bg, QRect(0, 0, Width, Height));
    if (!put(bg, QStringLiteral("bg.gif")))
      return r;
    // Values 0 to 9 give "0.gif" to "9.gif"; value 10 paints the blank cell, saved as "empty.gif".
    for (int d = 0; d <= 10; ++d) {
      QImage cell = Canvas(W, H);
      Subst->PaintNumber(cell, 0, 0, -1, d, 0);
      if (!put(cell, d == 10 ? QStringLiteral("empty.gif") : QString::number(d) + QStringLiteral(".gif")))
        return r;
    }
    {
      // The overflow mark as the window paints it. The page shows the blank
      // cell at an overflowing position; the image is there for page authors.
      QImage cell = Canvas(W, H);
      Subst->PaintNumber(cell, 0, 0, -1, 10, 0);
      // A temporary number line is built only to ask where the overflow mark goes.
      const QPoint m = TISPLineNumber(this, nullptr, Subst).OverflowMarkOffset();
      Subst->PaintLetter(cell, m.x(), m.y(), u'|', true);
      if (!put(cell, QStringLiteral("3dots.gif")))
        return r;
    }

    TWebExportFrame frame;
    frame.iWidth = Width;
    frame.iHeight = Height;
    // Separator glyphs are painted where the window paints them, over the
    // window's background, and cut out at the letter cell's size.
    QImage scratch = bg.copy();
    // Maps each separator file name to its image, so identical glyphs are written once.
    QHash<QString, QImage> written;
    for (int i = 0; i < int(arLines.size()); ++i) {
      TISPLine *line = arLines[size_t(i)].get();
      TWebExportLine out;
      out.iType = line->iType;
      out.iTop = line->Top;
      out.iWidth = line->Width;
      out.iHeight = line->Height;
      // Letter and sign lines are exported as one whole image, named by line index (the third line
      // is "p2.gif"). The alt text is the line's text, or the sign captions joined by spaces.
      if (line->iType != TLineType::Number) {
        QImage im = Canvas(line->Width, line->Height);
        Subst->PaintLetterBackground(im, QRect(0, 0, line->Width, line->Height));
        line->Paint(line->sOldText, &im);
        out.sImage = QStringLiteral("p%1.gif").arg(i);
        if (line->iType == TLineType::Letter) {
          out.sAlt = line->sOldText;
        } else {
          QStringList captions;
          for (const TISPLineSign::TSign &s : static_cast<TISPLineSign *>(line)->arSigns)
            captions << s.caption;
          out.sAlt = captions.join(u' ');
        }
        if (!put(im, out.sImage))
          return r;
        frame.arLines << out;
        continue;
      }
      auto *number = static_cast<TISPLineNumber *>(line);
      const QString text = line->sOldText;
      const int g = Subst->SpaceSeparator();
      for (int j = 0; j < number->arSymbols.size(); ++j) {
        const TISPLineNumber::TSymbol &e = number->arSymbols.at(j);
        TWebExportSymbol s;
        s.kind = e.kind;
        s.x = e.x;
        // Digit positions carry no image; only their place, key and ordinal go to the script.
        if (e.kind == u'9') {
          s.y = line->Top + g;
          s.key = e.key;
          s.ordinal = e.ordinal;
          out.arSymbols << s;
          continue;
        }
        const TISPLineNumber::TGlyphPlace place = number->GlyphPlace(e.kind);
        // Symbols whose glyph the line does not paint are left out.
        if (!place.bPainted)
          continue;
        // The character is taken from the line's text at the same index; past its end nothing is
        // drawn and the cut shows only the background.
        const QChar c = j < text.size() ? text.at(j) : QChar();
        s.y = line->Top + place.y;
        if (!c.isNull())
          Subst->PaintLetter(scratch, s.x, s.y, c, place.bNumberBG);
        const QImage glyph = scratch.copy(s.x, s.y, LW, LH);
        // Equal characters drawn differently (a letter and a separator) get
        // names of their own.
        QString stem = WebExportSeparatorName(c);
        // A name already taken by a different image gets a suffix _2, _3 and so on until it is
        // free or holds the same image. For example, two identically drawn colons share one file,
        // while a colon drawn differently gets the _2 name.
        for (int k = 2; written.contains(stem + QStringLiteral(".gif")) &&
                        written.value(stem + QStringLiteral(".gif")) != glyph;
             ++k)
          stem = WebExportSeparatorName(c) + QStringLiteral("_%1").arg(k);
        s.sImage = stem + QStringLiteral(".gif");
        if (!written.contains(s.sImage)) {
          if (!put(glyph, s.sImage))
            return r;
          written.insert(s.sImage, glyph);
        }
        out.arSymbols << s;
      }
      frame.arLines << out;
    }

    // The script goes inside the export folder and the page beside it in the base folder, both
    // named after the export.
    const QString sScript = sFolder + sName + QStringLiteral(".js");
    if (!WriteText(sScript, WebExportScript(clExport, frame, sURL, sSoundURL), sReason))
      return fail(CannotWrite(QDir::toNativeSeparators(sScript), sReason));
    r.slWritten << sScript;
    const QString sPage = sBase + sName + QStringLiteral(".html");
    if (!WriteText(sPage, WebExportPage(clExport, sName, sURL, QDir::toNativeSeparators(sBase + sName)), sReason))
      return fail(CannotWrite(QDir::toNativeSeparators(sPage), sReason));
    r.slWritten << sPage;
    r.sPage = sPage;
    r.bOK = true;
    AddToLog(QStringLiteral("TImageSubstancePaint.ExportForWeb: ") + sPage, ltLevel2, ltDontShowMessage);
    return r;
  } catch (const std::exception &e) {
    return fail(QString::fromUtf8(e.what()));
  }
}

TWebExportResult ExportSkinnedViewForWeb(const TWebExportView &view, const TWebExport &clExport) {
  TImageSubstance subst;
  TImageSubstancePaint paint(&subst);
  QImage canvas;
  // A failed layout leaves the painter without lines, so ExportForWeb returns its "nothing to
  // export" error.
  if (!LayOut(view, subst, paint, canvas)) {
    // The painter's own log line says why; the export says that it could not.
    return paint.ExportForWeb(clExport);
  }
  // The separators, letters and captions come from the texts; the digits' values do not matter.
  PaintTexts(paint, view.Layout.DisposeData(view.irShown, view.sTitle));
  // A copy is made so that the caller's record keeps its own fill character.
  TWebExport rec = clExport;
  // The fill character is a single space when the layout gives none.
  rec.sFillCharacter = view.Layout.sFILL_NUMBER_WITH.isEmpty() ? QStringLiteral(" ") : view.Layout.sFILL_NUMBER_WITH;
  return paint.ExportForWeb(rec);
}

QImage PaintSkinnedView(const TWebExportView &view, const TIntervalRecord &ir, bool bBorder, int iBorderColor) {
  TImageSubstance subst;
  TImageSubstancePaint paint(&subst);
  QImage canvas;
  // A failed layout gives a null image.
  if (!LayOut(view, subst, paint, canvas))
    return QImage();
  PaintTexts(paint, view.Layout.DisposeData(ir, view.sTitle));
  if (!bBorder)
    return canvas;
  // Adds a 1-pixel frame in the border colour, e.g. 130 x 35 becomes 132 x 37.
  QImage framed = Canvas(canvas.width() + 2, canvas.height() + 2);
  framed.fill(ValueToColor(iBorderColor));
  QPainter p(&framed);
  p.drawImage(1, 1, canvas);
  return framed;
}

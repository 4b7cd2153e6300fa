/*
 * Lays out the lines of a skinned window and paints them through the shared glyph set.
 * TImageSubstancePaint::Init picks a zoom from the natural size of the formats, has the glyph set
 * zoom and build its morph, then SetLines creates one line object per format and InitLines stacks
 * them, tiles the background and repaints every line. Each line keeps the text it last painted
 * (sOldText), so a later Paint touches only the cells that changed. Changed digits with an effect
 * on are queued as TMorphPaint entries, which ProcessMorphPaint paints step by step. Every painted
 * rectangle is recorded with AddDirty and handed out by TakeDirty.
 */
#include "floating/ui/imagesubstancepaint.h"

#include "core/log.h"
#include "floating/ui/imagesubstance.h"

#include <QFontMetrics>
#include <algorithm>
#include <exception>

namespace {

// Logs at level 0 without showing a message; every catch block here uses it, so a failed paint is
// logged and the window keeps running.
void LogError(const QString &sWhere, const QString &sText) {
  AddToLog(sWhere + QStringLiteral(": ") + sText, ltLevel0, ltDontShowMessage);
}

// Only ASCII digits count: isDigit is also true for other Unicode digits, whose code minus '0'
// would not be 0 to 9, so they give -1. For example, '7' gives 7 and 'x' gives -1.
int DigitValue(QChar c) { return c.isDigit() && c.unicode() < 128 ? c.unicode() - u'0' : -1; }

} // namespace

TMorphPaint TMorphPaint::Create(int Ax, int Ay, QChar Aold, QChar Anew) {
  TMorphPaint m;
  m.x = Ax;
  m.y = Ay;
  m.old = DigitValue(Aold);
  // A blank animates to the blank cell 10, and any other non-digit is clamped to 0 by max, so 'x'
  // animates to digit 0; old stays -1 for a non-digit.
  m.neu = Anew == u' ' ? 10 : std::max(DigitValue(Anew), 0);
  return m;
}

// --- number line -------------------------------------------------------------------------------

void TISPLineNumber::Init(int ALeftOffset, int ATop) {
  LeftOffset = ALeftOffset;
  Top = ATop;
  arSymbols.clear();
  // Walks the format once. A quoted part only sets the key for the digits after it. Every other
  // character becomes a symbol at x and moves x on by its width.
  const int g = Subst->SpaceSeparator();
  int x = ALeftOffset;
  QString key;
  for (qsizetype i = 0; i < sFormat.size(); ++i) {
    const QChar c = sFormat.at(i);
    if (c == u'"') {
      const qsizetype end = sFormat.indexOf(u'"', i + 1);
      // The key is the text up to the closing quote (or the end when it is unclosed), cut to 4
      // characters. i jumps to the closing quote, so the loop's ++i resumes after it. For example,
      // "\"Hours\"99" gives the key "Hour".
      key = sFormat.mid(i + 1, (end < 0 ? sFormat.size() : end) - i - 1).left(4);
      i = end < 0 ? sFormat.size() : end;
      continue;
    }
    // Characters past kMaxSymbols are dropped without adding width, so Width ends at the last
    // symbol kept.
    if (arSymbols.size() >= kMaxSymbols)
      break;
    TSymbol s;
    s.kind = c;
    s.x = x;
    if (c == u'9')
      s.key = key;
    if (c == u'a' && !Subst->bUseSkin)
      s.x -= 1;
    if (c == u'.' || c == u'/')
      s.x += g;
    arSymbols.append(s);
    x += ImageSubstancePaint->GetSymbolWidth(c);
  }
  // A second pass, right to left, numbers each run of keyed digits: the rightmost digit gets
  // ordinal 1, the one before it 2, and so on. A run ends at any other symbol, at an unkeyed digit
  // or where the key changes. For example, key "H" over "99" gives ordinals 2, 1 from left to
  // right.
  int ordinal = 0;
  QString runKey;
  bool bInRun = false;
  for (qsizetype i = arSymbols.size() - 1; i >= 0; --i) {
    TSymbol &s = arSymbols[i];
    if (s.kind != u'9' || s.key.isEmpty()) {
      bInRun = false;
      ordinal = 0;
      continue;
    }
    if (!bInRun || s.key != runKey)
      ordinal = 0;
    bInRun = true;
    runKey = s.key;
    s.ordinal = ++ordinal;
  }
  // Width is the x after the last symbol, left offset included. Height adds one separator gap
  // above the digits and one below.
  Width = x;
  Height = Subst->NumberHeight() + 2 * g;
  Rect = QRect(0, ATop, Width, Height);
}

TISPLineNumber::TGlyphPlace TISPLineNumber::GlyphPlace(QChar kind) const {
  const int g = Subst->SpaceSeparator(), H = Subst->NumberHeight(), LH = Subst->LetterHeight();
  switch (kind.unicode()) {
  case u'.':
  case u'c':
    // A dot sits at the bottom, raised by the skin's dot offset.
    return {g + H - LH - Subst->iPaintDotOffs * (H / 13), false, true};
  case u'/':
  case u'b':
    // A mid-height separator is painted on the number background, 5 gaps down and 2 pixels higher
    // in font mode; the default case returns bPainted false, so digits and spaces paint nothing
    // here.
    return {5 * g + (Subst->bUseSkin ? 0 : -2), true, true};
  case u'a':
    return {g, false, true};
  default:
    return {};
  }
}

QPoint TISPLineNumber::OverflowMarkOffset() const {
  const int g = Subst->SpaceSeparator();
  // The mark sits 2 gaps in from the left and low in the cell: with g 1, H 13 and LH 6 the offset
  // is (2, 5).
  return {2 * g, Subst->NumberHeight() - Subst->LetterHeight() - 2 * g};
}

void TISPLineNumber::RePaint() {
  // Clearing sOldText first makes Paint see every cell as changed; with the same text Paint would
  // otherwise return at once.
  const QString s = sOldText;
  sOldText.clear();
  Paint(s, nullptr);
}

void TISPLineNumber::Paint(const QString &AsNewText, QImage *ACanvas) {
  try {
    // The same text on the own canvas is nothing to do. Painting on another canvas always paints
    // every cell, because sOld is empty there.
    if (AsNewText == sOldText && !ACanvas)
      return;
    QImage *cnv = ACanvas ? ACanvas : Cnv;
    if (!cnv)
      return;
    // Another canvas receives the line at its top (y 0), the own canvas at the line's Top.
    const int top = ACanvas ? 0 : Top;
    QString sOld = ACanvas ? QString() : sOldText;
    // A text of another length cannot be compared cell by cell: every cell is repainted, and
    // without an old character no morph is queued.
    if (AsNewText.size() != sOld.size())
      sOld.clear();
    sNewText = AsNewText;
    const int g = Subst->SpaceSeparator(), H = Subst->NumberHeight(), W = Subst->NumberWidth(),
              LW = Subst->LetterWidth(), LH = Subst->LetterHeight();
    // Only the cells that both the text and the symbols cover, and at most 99.
    const int n = int(std::min<qsizetype>({AsNewText.size(), arSymbols.size(), 99}));
    for (int i = 0; i < n; ++i) {
      const TSymbol &e = arSymbols.at(i);
      const QChar c = AsNewText.at(i);
      const bool bHasOld = i < sOld.size();
      const QChar o = bHasOld ? sOld.at(i) : QChar();
      if (bHasOld && c == o)
        continue;
      const char16_t kind = e.kind.unicode();
      if (kind == u'9') {
        if (c == u'|') {
          // The overflow mark stands on a blank cell, so that no part of the
          // digit painted before shows around it.
          Subst->PaintNumber(*cnv, e.x, top + g, -1, 10, 0);
          const QPoint m = OverflowMarkOffset();
          Subst->PaintLetter(*cnv, e.x + m.x(), top + g + m.y(), c, true);
        } else if (bHasOld && Subst->EffectID != 0 && !ACanvas) {
          ImageSubstancePaint->QueueMorph(TMorphPaint::Create(e.x, top + g, o, c));
        } else {
          // A blank paints the blank cell 10; any other non-digit leaves the cell as it is.
          const int v = c == u' ' ? 10 : DigitValue(c);
          if (v >= 0)
            Subst->PaintNumber(*cnv, e.x, top + g, -1, v, 0);
        }
        if (!ACanvas)
          ImageSubstancePaint->AddDirty(QRect(e.x, top + g, W, H));
      } else if (const TGlyphPlace p = GlyphPlace(e.kind); p.bPainted) {
        Subst->PaintLetter(*cnv, e.x, top + p.y, c, p.bNumberBG);
        if (!ACanvas)
          ImageSubstancePaint->AddDirty(QRect(e.x, top + p.y, LW, LH));
      }
    }
    // Only own-canvas paints update sOldText, so painting on another canvas leaves change tracking
    // alone.
    if (!ACanvas)
      sOldText = AsNewText;
  } catch (const std::exception &e) {
    LogError(QStringLiteral("TISPLineNumber.Paint"),
             AsNewText + QStringLiteral(": ") + QString::fromUtf8(e.what()));
  }
}

// --- letter line -------------------------------------------------------------------------------

void TISPLineLetter::Init(int ALeftOffset, int ATop) {
  LeftOffset = ALeftOffset;
  Top = ATop;
  // Width was set by InitLines before Init, so Rect spans the whole canvas width.
  Height = Subst->LetterHeight() + 2 * Subst->SpaceSeparator();
  Rect = QRect(0, ATop, Width, Height);
}

void TISPLineLetter::RePaint() {
  // The background is cleared before Paint, because Paint clears it only when an old text existed.
  if (Cnv)
    Subst->PaintLetterBackground(*Cnv, Rect);
  ImageSubstancePaint->AddDirty(Rect);
  const QString s = sOldText;
  sOldText.clear();
  Paint(s, nullptr);
}

void TISPLineLetter::Paint(const QString &AsNewText, QImage *ACanvas) {
  try {
    if (!ACanvas && AsNewText == sOldText)
      return;
    QImage *cnv = ACanvas ? ACanvas : Cnv;
    if (!cnv)
      return;
    const int g = Subst->SpaceSeparator();
    if (!ACanvas) {
      // A shorter title must not leave the end of the longer one behind.
      if (!sOldText.isEmpty())
        Subst->PaintLetterBackground(*cnv, Rect);
      ImageSubstancePaint->AddDirty(Rect);
    }
    // The whole text is repainted from LeftOffset each time; nothing is compared cell by cell.
    Subst->PaintText(*cnv, LeftOffset, ACanvas ? g : Top + g, AsNewText);
    if (!ACanvas)
      sOldText = AsNewText;
  } catch (const std::exception &e) {
    LogError(QStringLiteral("TISPLineLetter.Paint"),
             AsNewText + QStringLiteral(": ") + QString::fromUtf8(e.what()));
  }
}

// --- sign line -----------------------------------------------------------------------------------

void TISPLineSign::Init(int ALeftOffset, int ATop) {
  LeftOffset = ALeftOffset;
  Top = ATop;
  arSigns.clear();
  int x = ALeftOffset;
  qsizetype i = 0;
  const QFontMetrics fm(Subst->TextFont);
  // At most 500 steps. Characters outside captions only advance x; quote characters add no width,
  // in step with GetTextWidth, which drops the quoted parts.
  for (int step = 0; step < 500 && i < sFormat.size(); ++step) {
    const QChar c = sFormat.at(i);
    if (c != u'"') {
      x += ImageSubstancePaint->GetSymbolWidth(c);
      ++i;
      continue;
    }
    const qsizetype end = sFormat.indexOf(u'"', i + 1);
    const QString caption = sFormat.mid(i + 1, (end < 0 ? sFormat.size() : end) - i - 1).left(20);
    i = end < 0 ? sFormat.size() : end + 1;
    int run = 0;
    while (i < sFormat.size() && sFormat.at(i) == u'9') {
      run += ImageSubstancePaint->GetSymbolWidth(u'9');
      ++i;
    }
    // A caption's width counts whole letter cells with a skin, and the text font's advance of the
    // upper-cased caption in font mode.
    const int captionWidth = Subst->bUseSkin ? int(caption.size()) * Subst->LetterWidth()
                                             : fm.horizontalAdvance(caption.toUpper());
    // The caption is centred over its run of digits, at least at x 1. For example, with letter
    // width 5, digit width 9 and gap 1, "DAYS" is 20 wide over "999" (30), so it starts 5 to the
    // right of the run. Signs past kMaxSigns are dropped, but x still advances.
    if (arSigns.size() < kMaxSigns)
      arSigns.append({caption, std::max(1, x + (run - captionWidth) / 2)});
    x += run;
  }
  Height = Subst->LetterHeight() + 2 * Subst->SpaceSeparator();
  Rect = QRect(0, ATop, Width, Height);
}

void TISPLineSign::RePaint() {
  if (Cnv)
    Subst->PaintLetterBackground(*Cnv, Rect);
  ImageSubstancePaint->AddDirty(Rect);
  const QString s = sOldText;
  sOldText.clear();
  Paint(s, nullptr);
}

void TISPLineSign::Paint(const QString &AsNewText, QImage *ACanvas) {
  try {
    if (!ACanvas && AsNewText == sOldText)
      return;
    QImage *cnv = ACanvas ? ACanvas : Cnv;
    if (!cnv)
      return;
    const int g = Subst->SpaceSeparator();
    // The captions do not depend on AsNewText; the text is stored only so the same text is not
    // painted twice. The background is not cleared here, only in RePaint.
    for (const TSign &s : arSigns)
      Subst->PaintText(*cnv, s.x, ACanvas ? g : Top + g, s.caption);
    if (!ACanvas) {
      ImageSubstancePaint->AddDirty(Rect);
      sOldText = AsNewText;
    }
  } catch (const std::exception &e) {
    LogError(QStringLiteral("TISPLineSign.Paint"),
             AsNewText + QStringLiteral(": ") + QString::fromUtf8(e.what()));
  }
}

// --- painter -------------------------------------------------------------------------------------

int TImageSubstancePaint::GetSymbolWidth(QChar c) const {
  const int W = Subst->NumberWidth(), LW = Subst->LetterWidth(), g = Subst->SpaceSeparator();
  // At zoom 1 (digits 9 wide, letters 5, gap 1) the widths are 10 for a digit, 8 for a blank or
  // separator and 5 for anything else.
  if (c == u'9' || c.isDigit())
    return W + g;
  if (c == u' ' || c == u'.' || c == u'/' || c == u':')
    return LW + 3 * g;
  return LW;
}

// Drops the quotes and all between them; an unclosed quote drops the rest of the string.
QString TImageSubstancePaint::RemoveQuoted(const QString &s) {
  QString r;
  bool bIn = false;
  for (QChar c : s) {
    if (c == u'"')
      bIn = !bIn;
    else if (!bIn)
      r += c;
  }
  return r;
}

int TImageSubstancePaint::GetTextWidth(const QString &sFormat) const {
  // One leading gap plus the width of each symbol outside quotes.
  int w = Subst->SpaceSeparator();
  for (QChar c : RemoveQuoted(sFormat))
    w += GetSymbolWidth(c);
  return w;
}

QPoint TImageSubstancePaint::GetInitialSize(const QList<TLineFormat> &slFormat) {
  int width = 0, height = 0;
  for (const TLineFormat &f : slFormat) {
    if (f.iType == TLineType::Number) {
      int w = 1;
      for (QChar c : RemoveQuoted(f.sFormat))
        w += (c == u'9' || c.isDigit()) ? 10 : (c == u' ' || c == u'.' || c == u'/' || c == u':') ? 8 : 5;
      width = std::max(width, w);
      height += 15;
    } else {
      height += 8;
    }
  }
  if (width < 1)
    width = 75;
  return {width, height};
}

TISPLine *TImageSubstancePaint::Items(int i) const {
  if (i < 0 || i >= int(arLines.size())) {
    AddToLog(QStringLiteral("TLinesList.Get: index %1 out of range").arg(i), ltLevel0,
             ltDontShowMessage);
    return nullptr;
  }
  return arLines[size_t(i)].get();
}

void TImageSubstancePaint::Clear() {
  // Queued morphs hold positions in the old layout, so they go with the lines.
  arMorphPaint.clear();
  arLines.clear();
}

void TImageSubstancePaint::AddLine(TLineType iType, const QString &sFormat) {
  std::unique_ptr<TISPLine> line;
  switch (iType) {
  case TLineType::Number:
    // Every line shares the painter's canvas and glyph set; a type not handled here adds no line.
    line = std::make_unique<TISPLineNumber>(this, Cnv, Subst);
    break;
  case TLineType::Letter:
    line = std::make_unique<TISPLineLetter>(this, Cnv, Subst);
    break;
  case TLineType::Sign:
    line = std::make_unique<TISPLineSign>(this, Cnv, Subst);
    break;
  }
  if (!line)
    return;
  line->iType = iType;
  line->sFormat = sFormat;
  arLines.push_back(std::move(line));
}

void TImageSubstancePaint::SetLines(const QList<TLineFormat> &slFormat) {
  try {
    Clear();
    for (const TLineFormat &f : slFormat)
      AddLine(f.iType, f.sFormat);
    InitLines();
  } catch (const std::exception &e) {
    LogError(QStringLiteral("TImageSubstancePaint.SetLines"), QString::fromUtf8(e.what()));
  }
}

void TImageSubstancePaint::InitLines() {
  int y = TopOffset;
  for (auto &line : arLines) {
    // Title lines start one gap from the left; number and sign lines are right-aligned: with Width
    // 200, format width 81 and RightOffset 5, x = 200 - 81 - 5 + 1 = 115. Each line starts below
    // the one before it.
    const int x = line->iType == TLineType::Letter
                      ? Subst->SpaceSeparator()
                      : Width - GetTextWidth(line->sFormat) - RightOffset + 1;
    line->Width = Width;
    line->Init(x, y);
    y += line->Height;
  }
  // The whole canvas gets the number background before each line repaints its own part.
  if (Cnv)
    Subst->PaintNumberBackground(*Cnv, QRect(0, 0, Width, Height));
  AddDirty(QRect(0, 0, Width, Height));
  for (auto &line : arLines)
    line->RePaint();
}

bool TImageSubstancePaint::Init(QImage *ACnv, int AWidth, int AHeight, const QRect &Offsets,
                                int iMorph, const QList<TLineFormat> &slFormat) {
  try {
    Cnv = ACnv;
    Width = AWidth;
    Height = AHeight;
    // The rectangle's fields carry the margins: width() is the right margin and height() the
    // bottom margin.
    LeftOffset = Offsets.left();
    TopOffset = Offsets.top();
    RightOffset = Offsets.width();
    BottomOffset = Offsets.height();
    const double ax = AWidth - LeftOffset - RightOffset, ay = AHeight - TopOffset - BottomOffset;
    const QPoint n = GetInitialSize(slFormat);
    // The zoom is the smaller ratio of space to natural size, so the widest number line and all
    // lines fit. For example, 200 x 60 of space for 81 x 15 gives min(2.47, 4) = 2.47, digit width
    // 22 and mode 2. An empty list (height 0) gives zoom 1.
    double z = (n.x() == 0 || n.y() == 0) ? 1.0 : std::min(ax / n.x(), ay / n.y());
    if (z > 50)
      z = 50;
    if (z < 0.5) {
      LogError(QStringLiteral("TImageSubstancePaint.Init"),
               QStringLiteral("Zoom too small: ") + QString::number(z));
      return false;
    }
    dZoom = z;
    // Below zoom 3.1 glyphs are resized cell by cell with Lanczos3; from 3.1 on, whole images are
    // stretched.
    Subst->ZoomAndBuildMorph(int(9 * z), z < 3.1 ? 2 : 1, iMorph);
    SetLines(slFormat);
    return true;
  } catch (const std::exception &e) {
    LogError(QStringLiteral("TImageSubstancePaint.Init"), QString::fromUtf8(e.what()));
    return false;
  }
}

void TImageSubstancePaint::ProcessMorphPaint(int iMorphStep) {
  if (Subst->EffectID == 0 || !Cnv)
    return;
  // Every queued digit is painted at the same step. The queue is kept until ResetMorphPaint, and a
  // failing digit ends this step for the digits after it.
  for (const TMorphPaint &m : arMorphPaint) {
    try {
      Subst->PaintNumber(*Cnv, m.x, m.y, m.old, m.neu, iMorphStep);
      AddDirty(QRect(m.x, m.y, Subst->NumberWidth(), Subst->NumberHeight()));
    } catch (const std::exception &e) {
      LogError(QStringLiteral("TImageSubstancePaint.ProcessMorphPaint"),
               QString::number(iMorphStep) + QStringLiteral(": ") + QString::fromUtf8(e.what()));
      return;
    }
  }
}

QList<QRect> TImageSubstancePaint::TakeDirty() {
  QList<QRect> r;
  // Swapping hands out the list and leaves arDirty empty.
  r.swap(arDirty);
  return r;
}

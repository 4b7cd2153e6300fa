#pragma once
// Lays out and paints the lines of a skinned window: a title in letters, rows
// of digits with separators and caption rows centred over groups of digits.
// Chooses the zoom so that the widest digit row fits, repaints only the
// characters that changed and animates changed digits with the morph strip.
//
// Format grammar (number and sign lines): "9" a digit, "/" a separator at mid
// height on the number background, "." a separator at the bottom, "b"/"c" like
// "/"/".", "a" a letter at the top, " " nothing; a quoted part names the field
// of the digits that follow (number lines) or is a caption centred over the
// run of digits right after it (sign lines).

#include "floating/skinlayout.h"
#include "floating/webexport.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <memory>
#include <vector>

class TImageSubstance;
class TImageSubstancePaint;

class TISPLine {
public:
  TISPLine(TImageSubstancePaint *AImageSubstancePaint, QImage *Acnv, TImageSubstance *ASubst)
      : Subst(ASubst), ImageSubstancePaint(AImageSubstancePaint), Cnv(Acnv) {}
  virtual ~TISPLine() = default;
  virtual void Init(int ALeftOffset, int ATop) = 0;
  virtual void RePaint() = 0;
  // Paints a new text on the own canvas (ACanvas null) or on another canvas at its top.
  virtual void Paint(const QString &AsNewText, QImage *ACanvas) = 0;

  TImageSubstance *Subst;
  TImageSubstancePaint *ImageSubstancePaint;
  QImage *Cnv;
  QString sOldText, sNewText;
  TLineType iType = TLineType::Number;
  QString sFormat;
  int LeftOffset = 0, Top = 0, Width = 0, Height = 0;
  QRect Rect;
};

class TISPLineNumber : public TISPLine {
public:
  using TISPLine::TISPLine;
  struct TSymbol {
    QChar kind;
    int x = 0;
    QString key; // at most 4 characters
    int ordinal = 0;
  };
  static constexpr int kMaxSymbols = 100;
  // Where the glyph of a separator or letter symbol stands: y below the
  // line's top and whether it is painted on the number background. bPainted
  // is false for symbols that paint nothing (digits, spaces).
  struct TGlyphPlace {
    int y = 0;
    bool bNumberBG = false;
    bool bPainted = false;
  };
  TGlyphPlace GlyphPlace(QChar kind) const;
  // Where the overflow mark "|" stands inside a digit cell.
  QPoint OverflowMarkOffset() const;
  void Init(int ALeftOffset, int ATop) override;
  void RePaint() override;
  void Paint(const QString &AsNewText, QImage *ACanvas) override;
  QList<TSymbol> arSymbols;
};

class TISPLineLetter : public TISPLine {
public:
  using TISPLine::TISPLine;
  void Init(int ALeftOffset, int ATop) override;
  void RePaint() override;
  void Paint(const QString &AsNewText, QImage *ACanvas) override;
};

class TISPLineSign : public TISPLine {
public:
  using TISPLine::TISPLine;
  struct TSign {
    QString caption; // at most 20 characters
    int x = 0;
  };
  static constexpr int kMaxSigns = 30;
  void Init(int ALeftOffset, int ATop) override;
  void RePaint() override;
  void Paint(const QString &AsNewText, QImage *ACanvas) override;
  QList<TSign> arSigns;
};

// One pending digit animation.
struct TMorphPaint {
  int x = 0, y = 0;
  int old = -1;  // -1 when the previous character was not a digit
  int neu = 0;   // 10 for a blank
  static TMorphPaint Create(int Ax, int Ay, QChar Aold, QChar Anew);
};

class TImageSubstancePaint {
public:
  explicit TImageSubstancePaint(TImageSubstance *ASubst) : Subst(ASubst) {}

  // Lays out and paints everything on a canvas of AWidth x AHeight with the
  // margins (left, top, right, bottom). False when the zoom would be below 0.5
  // (logged; nothing painted).
  bool Init(QImage *ACnv, int AWidth, int AHeight, const QRect &Offsets, int iMorph,
            const QList<TLineFormat> &slFormat);
  // The natural content size at zoom 1.
  static QPoint GetInitialSize(const QList<TLineFormat> &slFormat);
  void SetLines(const QList<TLineFormat> &slFormat);
  void AddLine(TLineType iType, const QString &sFormat);
  void InitLines();
  void Clear();
  int Count() const { return int(arLines.size()); }
  // nullptr for a bad index (logged).
  TISPLine *Items(int i) const;

  void ResetMorphPaint() { arMorphPaint.clear(); }
  void ProcessMorphPaint(int iMorphStep);
  bool HasPendingMorph() const { return !arMorphPaint.empty(); }
  void QueueMorph(const TMorphPaint &m) { arMorphPaint.push_back(m); }

  // Symbol widths and format widths at the glyph set's current zoom.
  int GetSymbolWidth(QChar c) const;
  int GetTextWidth(const QString &sFormat) const;
  static QString RemoveQuoted(const QString &s);

  // Writes the web export of what is laid out and painted now: the images,
  // the counting script and the instruction page (floating/ui/webexportpaint.cpp).
  TWebExportResult ExportForWeb(const TWebExport &clExport);

  // Rectangles painted since the last call (for repainting only what changed).
  void AddDirty(const QRect &r) { arDirty.append(r); }
  QList<QRect> TakeDirty();

  TImageSubstance *Subst;
  QImage *Cnv = nullptr;
  std::vector<TMorphPaint> arMorphPaint;
  std::vector<std::unique_ptr<TISPLine>> arLines;
  int LeftOffset = 0, BottomOffset = 0, RightOffset = 0, TopOffset = 0;
  int Width = 0, Height = 0;
  double dZoom = 1;
  QList<QRect> arDirty;
};

#pragma once
// What a skinned window shows and how: its layout (groups of values on rows),
// the captions and field widths of every value, the separators, the fill
// character, the skin or fonts and the morph effect, with their keys in the
// owning object's INI section. It turns the layout into line formats for the
// painter and an interval breakdown into the texts of those lines once a
// second. The window (floating/ui/floatingimagesubstance.h) holds one.

#include "core/intervalrecord.h"

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <array>

class TCustomIniFile;

// Line types of the painter.
enum class TLineType : int { Number = 1, Letter = 2, Sign = 3 };

struct TLineFormat {
  QString sFormat;
  TLineType iType = TLineType::Number;
  bool operator==(const TLineFormat &) const = default;
};

// The values a window can show, in the order of the data-type table.
enum class TDataKey : int {
  Y, M, D, H, Min, S, FM, FW, DW, FD, FH, FMin, FS, FWD, HWD, MWD, FWH, MWH, SWM, Count
};
inline constexpr int kDataKeyCount = int(TDataKey::Count);

// What a kind of window decides for itself.
struct TSkinnedKindDefaults {
  QString sTitle;          // default title ("Title")
  int iFormatID = 1;       // default predefined format
  int iFMonth = 4, iFWeek = 4, iFDay = 5, iFHour = 6, iFMin = 7, iFSec = 8; // widths of the totals
};

class TSkinnedLayout {
public:
  TSkinnedLayout();

  // --- the data-type table ---
  // The key as the program writes it ("y", "M", "Min" ...).
  static QString KeyName(TDataKey k);
  // The key of a name (any case); false for "ampm", the separators and unknown names.
  static bool FindKey(const QString &sName, TDataKey &k);
  static QString CaptionKey(TDataKey k); // "CAPTION_Y" ...
  static QString WidthKey(TDataKey k);   // "WIDTH_Y" ...
  // The translated default caption.
  static QString DefaultCaption(TDataKey k);
  static int DefaultWidth(TDataKey k, const TSkinnedKindDefaults &kind);
  // The value of a key in a breakdown.
  static qint64 Value(const TIntervalRecord &ir, TDataKey k);

  // Every setting back to its default (captions translated now, separators the system's).
  void SetDefaults(const TSkinnedKindDefaults &kind);
  // Reads the keys of this layer and the layout groups; true when a group was found.
  bool LoadFromIni(const TCustomIniFile &ini, const QString &sSection,
                   const TSkinnedKindDefaults &kind);
  // Writes them (captions, separators, fill character and widths only when not
  // the default; every old "group..." key goes first). False when a write failed.
  bool SaveToIni(TCustomIniFile &ini, const QString &sSection, const TSkinnedKindDefaults &kind) const;

  // --- formats and texts ---
  // The element text of a data type ("<type=\"y\">"), empty for an unknown type.
  static QString DataTypeToXML(const QString &sDataType);
  // The field width of a data key; 0 for "ampm" and unknown keys.
  int GetDataLength(const QString &sKey) const;
  // The line formats and their templates from the layout.
  void BuildFormat();
  // The texts of the lines for a breakdown and a title.
  QStringList DisposeData(const TIntervalRecord &ir, const QString &sTitle) const;
  // A value as its field shows it: padded with the fill character, or cut with
  // the overflow mark "|" when it has more digits than the width.
  QString FormatValue(qint64 iValue, int iWidth) const;
  QString CurrentDateSeparator() const;
  QString CurrentTimeSeparator() const;

  // --- layout operations ---
  QPoint InsertLine(int iLine, TLineType iLineType);
  QString DeleteLine(int iLine);
  void MoveLine(int iLineFrom, int iLineTo);
  QPoint InsertData(int iColumn, int iLine, const QString &sDataType);
  QPoint InsertDataDirect(int iColumn, int iLine, const QString &sData);
  QString DeleteData(int iColumn, int iLine);
  void MoveData(int iColumnFrom, int iLineFrom, int iColumnTo, int iLineTo);
  int GetTitlePos() const;
  void AddTitle();
  void DeleteTitles();
  void DeleteAll();
  // The elements of a group ("<type=...>" each), without its group tag.
  static QStringList GroupElements(const QString &sGroup);
  static QString GroupType(const QString &sGroup);

  // --- texts for the editors ---
  QString EffectToString() const;
  QString TopBottomToString() const;
  QString NumberToString() const;
  QString SeparatorToString() const;

  // --- settings ---
  int DisplayType = 1; // 1 skin, 2 fonts
  QString sSkin;
  bool bSkinRandom = false;
  bool bUseCompatibleFont = true;
  QString sTextFont;
  bool bTextFontBold = false, bTextFontItalic = false, bTextFontUnderline = false,
       bTextFontStrikeOut = false;
  int iTextFontColor = 0, iTextBackGroundColor = 0;
  QString sNumbersFont;
  bool bNumbersFontBold = false, bNumbersFontItalic = false, bNumbersFontUnderline = false,
       bNumbersFontStrikeOut = false;
  int iNumbersFontColor = 0, iNumbersBackGroundColor = 0;
  bool bEffectActive = false;
  int iEffect = 10;
  bool bTransparentBackground = false;
  bool bCaptionVisible = true, bCaptionTop = true;
  QString sFILL_NUMBER_WITH;
  bool bDateSystem = true;
  QString sDateSeparator;
  bool bTimeSystem = true;
  QString sTimeSeparator;
  bool bTitleActive = true;
  QString sTitle;
  std::array<QString, kDataKeyCount> sCaption;
  std::array<int, kDataKeyCount> iWidth{};
  bool bLayoutPredefined = true;
  int iFormatID = 1;

  QStringList slLoaded;          // the layout groups
  QList<TLineFormat> slFormat;   // line formats built from them
  QStringList slFormatLocation;  // per line: value template, caption format or empty

  // The system's separators (tests replace them).
  QString sSystemDateSeparator, sSystemTimeSeparator;

private:
  void AddFormat(const QString &sGroup);
};

// The window-text system colour as stored (the reference 0xFF000008).
inline constexpr int kColorWindowText = -16777208;
inline constexpr int kDefaultFontBackground = 15190691; // 0xE7CAA3

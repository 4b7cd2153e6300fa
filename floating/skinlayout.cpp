/*
 * Holds and persists the layout of a skinned window. Settings load from and save to one INI
 * section, leaving out keys that equal their defaults, and the layout's lines stay as group
 * strings in slLoaded. BuildFormat turns slLoaded into slFormat and the parallel slFormatLocation,
 * and DisposeData fills an interval's values into those. After the line and data operations edit
 * slLoaded, BuildFormat must run again before the display reflects the change.
 */
#include "floating/skinlayout.h"

#include "app/services_model.h"
#include "app/translator.h"
#include "core/inifile.h"
#include "core/log.h"
#include "core/values.h"
#include "floating/morpheffects.h"

#include <exception>

namespace {

// One row per data key: its template name, the INI keys of its caption and width, a translation
// number with its English caption, and the default width.
struct TKeyRow {
  const char *sKey;
  const char *sCaptionKey;
  const char *sWidthKey;
  int iCaptionID;
  const char *sCaption;
  int iWidth;
};

// In the order of TDataKey.
const TKeyRow kKeys[kDataKeyCount] = {
    {"y", "CAPTION_Y", "WIDTH_Y", 647, "YEAR", 3},
    {"M", "CAPTION_M", "WIDTH_M", 648, "MONTH", 2},
    {"D", "CAPTION_D", "WIDTH_D", 649, "DAY", 2},
    {"H", "CAPTION_H", "WIDTH_H", 650, "HOUR", 2},
    {"Min", "CAPTION_Min", "WIDTH_Min", 651, "MIN", 2},
    {"S", "CAPTION_S", "WIDTH_S", 652, "SEC", 2},
    {"FM", "CAPTION_FM", "WIDTH_FM", 648, "MONTH", 4},
    {"FW", "CAPTION_FW", "WIDTH_FW", 653, "WEEK", 4},
    {"DW", "CAPTION_DW", "WIDTH_DW", 649, "DAY", 2},
    {"FD", "CAPTION_FD", "WIDTH_FD", 649, "DAY", 5},
    {"FH", "CAPTION_FH", "WIDTH_FH", 650, "HOUR", 6},
    {"FMin", "CAPTION_FMin", "WIDTH_FMin", 651, "MIN", 7},
    {"FS", "CAPTION_FS", "WIDTH_FS", 652, "SEC", 8},
    {"FWD", "CAPTION_FWD", "WIDTH_FWD", 772, "W.DAY", 3},
    {"HWD", "CAPTION_HWD", "WIDTH_HWD", 650, "HOUR", 2},
    {"mwd", "CAPTION_MWD", "WIDTH_MWD", 651, "MIN", 2},
    {"fwh", "CAPTION_FWH", "WIDTH_FWH", 773, "W.HOUR", 4},
    {"mwh", "CAPTION_MWH", "WIDTH_MWH", 651, "MIN", 2},
    {"swm", "CAPTION_SWM", "WIDTH_SWM", 652, "SEC", 2},
};

// The order in which the placeholders of a template are replaced.
const TDataKey kReplaceOrder[] = {TDataKey::Y,   TDataKey::M,   TDataKey::D,   TDataKey::H,
                                  TDataKey::Min, TDataKey::S,   TDataKey::FM,  TDataKey::FD,
                                  TDataKey::FH,  TDataKey::FMin, TDataKey::FS, TDataKey::FW,
                                  TDataKey::DW,  TDataKey::FWD, TDataKey::HWD, TDataKey::FWH,
                                  TDataKey::MWH, TDataKey::MWD, TDataKey::SWM};

// Heads of an empty data line and of a title line; InsertLine, InsertDataDirect and AddTitle
// insert these.
const QString kDataGroup = QStringLiteral("<group_type=\"data\">");
const QString kCaptionGroup = QStringLiteral("<group_type=\"caption\">");

// Logs at level 0 without showing a message, naming the method.
void LogError(const char *sMethod, const std::exception &e) {
  AddToLog(QStringLiteral("TformFloatingFormImageSubstance.%1: %2")
               .arg(QLatin1String(sMethod), QString::fromUtf8(e.what())),
           ltLevel0, ltDontShowMessage);
}

// Captions are kept as they are, but a double quote would end the quoted part
// of the formats early.
QString CaptionForFormat(const QString &s) {
  // Example: 'MIN' stays 'MIN' and 'a"b' becomes 'ab'; longer texts keep their first 20
  // characters.
  QString r = s;
  r.remove(u'"');
  return r.left(20);
}

// Writes a text key when it differs from its default (ignoring case, empty
// counting as the default); deletes it otherwise.
bool WriteIfNotDefault(TCustomIniFile &ini, const QString &sSection, const QString &sKey,
                       const QString &sValue, const QString &sDefault) {
  // Example: a DateSeparator of '.' with a system separator of '.' is deleted, not written, so on
  // loading the file falls back to whatever the system separator is then. Returns the delete's
  // result, or true when there was nothing to delete.
  if (sValue.isEmpty() || sValue.compare(sDefault, Qt::CaseInsensitive) == 0) {
    if (ini.ValueExists(sSection, sKey))
      return ini.DeleteKey(sSection, sKey);
    return true;
  }
  return ini.WriteString(sSection, sKey, sValue);
}

} // namespace

TSkinnedLayout::TSkinnedLayout() {
  // The system separators are read first because SetDefaults copies them.
  sSystemDateSeparator = SystemDateSeparator();
  sSystemTimeSeparator = SystemTimeSeparator();
  SetDefaults(TSkinnedKindDefaults());
}

// Indexes kKeys by the enum value, so kKeys must keep TDataKey's order.
QString TSkinnedLayout::KeyName(TDataKey k) { return QLatin1String(kKeys[int(k)].sKey); }

// Compares the whole name without regard to case: 'min' finds Min and never M.
bool TSkinnedLayout::FindKey(const QString &sName, TDataKey &k) {
  for (int i = 0; i < kDataKeyCount; ++i)
    if (sName.compare(QLatin1String(kKeys[i].sKey), Qt::CaseInsensitive) == 0) {
      k = TDataKey(i);
      return true;
    }
  return false;
}

QString TSkinnedLayout::CaptionKey(TDataKey k) { return QLatin1String(kKeys[int(k)].sCaptionKey); }
QString TSkinnedLayout::WidthKey(TDataKey k) { return QLatin1String(kKeys[int(k)].sWidthKey); }

QString TSkinnedLayout::DefaultCaption(TDataKey k) {
  switch (k) {
  case TDataKey::Y:
    return Tr(647, QStringLiteral("YEAR"));
  case TDataKey::M:
  case TDataKey::FM:
    return Tr(648, QStringLiteral("MONTH"));
  case TDataKey::D:
  case TDataKey::DW:
  case TDataKey::FD:
    return Tr(649, QStringLiteral("DAY"));
  case TDataKey::H:
  case TDataKey::FH:
  case TDataKey::HWD:
    return Tr(650, QStringLiteral("HOUR"));
  case TDataKey::Min:
  case TDataKey::FMin:
  case TDataKey::MWD:
  case TDataKey::MWH:
    return Tr(651, QStringLiteral("MIN"));
  case TDataKey::S:
  case TDataKey::FS:
  case TDataKey::SWM:
    return Tr(652, QStringLiteral("SEC"));
  case TDataKey::FW:
    return Tr(653, QStringLiteral("WEEK"));
  case TDataKey::FWD:
    return Tr(772, QStringLiteral("W.DAY"));
  case TDataKey::FWH:
    return Tr(773, QStringLiteral("W.HOUR"));
  // Count is not a key and gives an empty caption.
  case TDataKey::Count:
    break;
  }
  return QString();
}

// The six full-interval keys take their widths from the kind; all other keys take theirs from
// kKeys.
int TSkinnedLayout::DefaultWidth(TDataKey k, const TSkinnedKindDefaults &kind) {
  switch (k) {
  case TDataKey::FM:
    return kind.iFMonth;
  case TDataKey::FW:
    return kind.iFWeek;
  case TDataKey::FD:
    return kind.iFDay;
  case TDataKey::FH:
    return kind.iFHour;
  case TDataKey::FMin:
    return kind.iFMin;
  case TDataKey::FS:
    return kind.iFSec;
  default:
    return kKeys[int(k)].iWidth;
  }
}

// Maps each key to its field of the interval record; Count gives 0.
qint64 TSkinnedLayout::Value(const TIntervalRecord &ir, TDataKey k) {
  switch (k) {
  case TDataKey::Y: return ir.iYear;
  case TDataKey::M: return ir.iMonth;
  case TDataKey::D: return ir.iDay;
  case TDataKey::H: return ir.iHour;
  case TDataKey::Min: return ir.iMin;
  case TDataKey::S: return ir.iSec;
  case TDataKey::FM: return ir.iMonthFull;
  case TDataKey::FW: return ir.iWeekFull;
  case TDataKey::DW: return ir.iWeekFull_Day;
  case TDataKey::FD: return ir.iDayFull;
  case TDataKey::FH: return ir.iHourFull;
  case TDataKey::FMin: return ir.iMinFull;
  case TDataKey::FS: return ir.iSecFull;
  case TDataKey::FWD: return ir.iWorkDayFull;
  case TDataKey::HWD: return ir.iWorkDayFull_Hour;
  case TDataKey::MWD: return ir.iWorkDayFull_Min;
  case TDataKey::FWH: return ir.iWorkHourFull;
  case TDataKey::MWH: return ir.iWorkHourFull_Min;
  case TDataKey::SWM: return ir.iWorkMin_Sec;
  case TDataKey::Count: break;
  }
  return 0;
}

void TSkinnedLayout::SetDefaults(const TSkinnedKindDefaults &kind) {
  // Resets every setting; the separators go back to the system ones read in the constructor.
  DisplayType = 1;
  sSkin.clear();
  bSkinRandom = false;
  bUseCompatibleFont = true;
  sTextFont = sNumbersFont = QStringLiteral("Tahoma");
  bTextFontBold = bTextFontItalic = bTextFontUnderline = bTextFontStrikeOut = false;
  bNumbersFontBold = bNumbersFontItalic = bNumbersFontUnderline = bNumbersFontStrikeOut = false;
  iTextFontColor = iNumbersFontColor = kColorWindowText;
  iTextBackGroundColor = iNumbersBackGroundColor = kDefaultFontBackground;
  bEffectActive = false;
  iEffect = 10;
  bTransparentBackground = false;
  bDateSystem = bTimeSystem = true;
  sDateSeparator = sSystemDateSeparator;
  sTimeSeparator = sSystemTimeSeparator;
  sFILL_NUMBER_WITH = QStringLiteral("0");
  bCaptionVisible = bCaptionTop = true;
  bTitleActive = true;
  sTitle = kind.sTitle;
  for (int i = 0; i < kDataKeyCount; ++i) {
    sCaption[i] = DefaultCaption(TDataKey(i));
    iWidth[i] = DefaultWidth(TDataKey(i), kind);
  }
  bLayoutPredefined = true;
  iFormatID = kind.iFormatID;
}

bool TSkinnedLayout::LoadFromIni(const TCustomIniFile &ini, const QString &s,
                                 const TSkinnedKindDefaults &kind) {
  try {
    // Defaults are set first, so the separators keep the system values unless their System flag is
    // off. An exception leaves the defaults in every field not read yet.
    SetDefaults(kind);
    const auto str = [&](const char *k, const QString &d) {
      return ini.ReadString(s, QLatin1String(k), d);
    };
    const auto b = [&](const char *k, bool d) { return ini.ReadBool(s, QLatin1String(k), d); };
    const auto i = [&](const char *k, int d) { return ini.ReadInteger(s, QLatin1String(k), d); };
    DisplayType = i("DisplayType", 1);
    sSkin = str("Skin", QString());
    bSkinRandom = b("SkinRandom", false);
    bUseCompatibleFont = b("UseCompatibleFont", true);
    sTextFont = str("TextFont", QStringLiteral("Tahoma"));
    bTextFontBold = b("TextFontBold", false);
    bTextFontItalic = b("TextFontItalic", false);
    bTextFontUnderline = b("TextFontUnderline", false);
    bTextFontStrikeOut = b("TextFontStrikeOut", false);
    iTextFontColor = i("TextFontColor", kColorWindowText);
    iTextBackGroundColor = i("TextBackGroundColor", kDefaultFontBackground);
    sNumbersFont = str("NumbersFont", QStringLiteral("Tahoma"));
    bNumbersFontBold = b("NumbersFontBold", false);
    bNumbersFontItalic = b("NumbersFontItalic", false);
    bNumbersFontUnderline = b("NumbersFontUnderline", false);
    bNumbersFontStrikeOut = b("NumbersFontStrikeOut", false);
    iNumbersFontColor = i("NumbersFontColor", kColorWindowText);
    iNumbersBackGroundColor = i("NumbersBackGroundColor", kDefaultFontBackground);
    bEffectActive = b("EffectActive", false);
    iEffect = i("Effect", 10);
    bTransparentBackground = b("TransparentBackground", false);
    bDateSystem = b("DateSystem", true);
    if (!bDateSystem)
      sDateSeparator = str("DateSeparator", sSystemDateSeparator);
    bTimeSystem = b("TimeSystem", true);
    if (!bTimeSystem)
      sTimeSeparator = str("TimeSeparator", sSystemTimeSeparator);
    sFILL_NUMBER_WITH = str("FILL_NUMBER_WITH", QStringLiteral("0"));
    // An empty fill is stored as a blank, so FormatValue pads with spaces.
    if (sFILL_NUMBER_WITH.isEmpty())
      sFILL_NUMBER_WITH = QStringLiteral(" ");
    bCaptionVisible = b("CaptionVisible", true);
    bCaptionTop = b("CaptionTop", true);
    bTitleActive = b("TitleActive", true);
    sTitle = str("Title", kind.sTitle);
    for (int k = 0; k < kDataKeyCount; ++k) {
      sCaption[k] = ini.ReadString(s, CaptionKey(TDataKey(k)), sCaption[k]);
      // An empty caption falls back to the translated default.
      if (sCaption[k].isEmpty())
        sCaption[k] = DefaultCaption(TDataKey(k));
      iWidth[k] = ini.ReadInteger(s, WidthKey(TDataKey(k)), iWidth[k]);
    }
    bLayoutPredefined = b("LayoutPredefined", true);
    iFormatID = i("FormatID", kind.iFormatID);

    slLoaded.clear();
    // Every key whose name contains 'group' anywhere becomes a line, in section order.
    for (const QString &key : ini.ReadSection(s))
      if (key.contains(QLatin1String("group"), Qt::CaseInsensitive))
        slLoaded << ini.ReadString(s, key, QString());
    // Returns false when the section has no lines, or on an exception.
    return !slLoaded.isEmpty();
  } catch (const std::exception &e) {
    LogError("LoadFromInifile", e);
    return false;
  }
}

bool TSkinnedLayout::SaveToIni(TCustomIniFile &ini, const QString &s,
                               const TSkinnedKindDefaults &kind) const {
  try {
    // ok collects failures; each write runs before '&& ok', so one failure does not skip the rest.
    bool ok = true;
    const auto str = [&](const char *k, const QString &v) {
      ok = ini.WriteString(s, QLatin1String(k), v) && ok;
    };
    const auto b = [&](const char *k, bool v) { ok = ini.WriteBool(s, QLatin1String(k), v) && ok; };
    const auto i = [&](const char *k, int v) { ok = ini.WriteInteger(s, QLatin1String(k), v) && ok; };
    i("DisplayType", DisplayType);
    str("Skin", sSkin);
    b("SkinRandom", bSkinRandom);
    b("UseCompatibleFont", bUseCompatibleFont);
    str("TextFont", sTextFont);
    b("TextFontBold", bTextFontBold);
    b("TextFontItalic", bTextFontItalic);
    b("TextFontUnderline", bTextFontUnderline);
    b("TextFontStrikeOut", bTextFontStrikeOut);
    i("TextFontColor", iTextFontColor);
    i("TextBackGroundColor", iTextBackGroundColor);
    str("NumbersFont", sNumbersFont);
    b("NumbersFontBold", bNumbersFontBold);
    b("NumbersFontItalic", bNumbersFontItalic);
    b("NumbersFontUnderline", bNumbersFontUnderline);
    b("NumbersFontStrikeOut", bNumbersFontStrikeOut);
    i("NumbersFontColor", iNumbersFontColor);
    i("NumbersBackGroundColor", iNumbersBackGroundColor);
    b("EffectActive", bEffectActive);
    i("Effect", iEffect);
    b("TransparentBackground", bTransparentBackground);
    b("DateSystem", bDateSystem);
    // Separators are written only when they differ from the system's; the System flags are always
    // written.
    ok = WriteIfNotDefault(ini, s, QStringLiteral("DateSeparator"), sDateSeparator,
                           sSystemDateSeparator) && ok;
    b("TimeSystem", bTimeSystem);
    ok = WriteIfNotDefault(ini, s, QStringLiteral("TimeSeparator"), sTimeSeparator,
                           sSystemTimeSeparator) && ok;
    ok = WriteIfNotDefault(ini, s, QStringLiteral("FILL_NUMBER_WITH"), sFILL_NUMBER_WITH,
                           QStringLiteral("0")) && ok;
    b("CaptionVisible", bCaptionVisible);
    b("CaptionTop", bCaptionTop);
    b("TitleActive", bTitleActive);
    str("Title", sTitle);
    for (int k = 0; k < kDataKeyCount; ++k) {
      ok = WriteIfNotDefault(ini, s, CaptionKey(TDataKey(k)), sCaption[k],
                             DefaultCaption(TDataKey(k))) && ok;
      const QString sWidthKey = WidthKey(TDataKey(k));
      // A width equal to the kind's default is deleted rather than written.
      if (iWidth[k] != DefaultWidth(TDataKey(k), kind))
        ok = ini.WriteInteger(s, sWidthKey, iWidth[k]) && ok;
      else if (ini.ValueExists(s, sWidthKey))
        ok = ini.DeleteKey(s, sWidthKey) && ok;
    }
    b("LayoutPredefined", bLayoutPredefined);
    i("FormatID", iFormatID);
    // Keys beginning with 'group' are deleted first, so a shorter layout leaves no stale lines;
    // the current lines are then written as group0, group1 and so on.
    for (const QString &key : ini.ReadSection(s))
      if (key.startsWith(QLatin1String("group"), Qt::CaseInsensitive))
        ok = ini.DeleteKey(s, key) && ok;
    for (int g = 0; g < slLoaded.size(); ++g)
      ok = ini.WriteString(s, QStringLiteral("group") + QString::number(g), slLoaded.at(g)) && ok;
    return ok;
  } catch (const std::exception &e) {
    LogError("SaveToInifile", e);
    return false;
  }
}

// --- formats -----------------------------------------------------------------------

QString TSkinnedLayout::DataTypeToXML(const QString &sDataType) {
  // Matches without regard to case, and the result uses the table's spelling: 'min' gives
  // <type="Min">. Unknown types give an empty string, which InsertDataDirect rejects.
  static const char *const kTypes[] = {"y",   "M",   "DW",  "D",   "H",   "Min", "S",   "FM",
                                       "FW",  "FD",  "FH",  "FMin", "FS", "FWD", "HWD", "fwh",
                                       "mwd", "mwh", "swm", "date_separator", "time_separator",
                                       "space", "ampm"};
  for (const char *t : kTypes)
    if (sDataType.compare(QLatin1String(t), Qt::CaseInsensitive) == 0)
      return QStringLiteral("<type=\"%1\">").arg(QLatin1String(t));
  return QString();
}

int TSkinnedLayout::GetDataLength(const QString &sKey) const {
  TDataKey k;
  // Gives 0 for an unknown key.
  return FindKey(sKey, k) ? iWidth[int(k)] : 0;
}

QString TSkinnedLayout::CurrentDateSeparator() const {
  return bDateSystem ? sSystemDateSeparator : sDateSeparator;
}

QString TSkinnedLayout::CurrentTimeSeparator() const {
  return bTimeSystem ? sSystemTimeSeparator : sTimeSeparator;
}

QStringList TSkinnedLayout::GroupElements(const QString &sGroup) {
  QStringList elements;
  // The head up to the first '>' is skipped; after that each '<...>' is taken and any text between
  // elements is dropped. Example: '<group_type="data"><type="H"><type="Min">' gives the H and Min
  // elements.
  qsizetype i = sGroup.indexOf(u'>');
  while (i >= 0) {
    const qsizetype open = sGroup.indexOf(u'<', i + 1);
    if (open < 0)
      break;
    const qsizetype close = sGroup.indexOf(u'>', open);
    if (close < 0)
      break;
    elements << sGroup.mid(open, close - open + 1);
    i = close;
  }
  return elements;
}

QString TSkinnedLayout::GroupType(const QString &sGroup) {
  const qsizetype close = sGroup.indexOf(u'>');
  // Only the head is searched, so an element's attribute is never taken for the group's type.
  return qv::GetParam(close < 0 ? sGroup : sGroup.left(close + 1), QStringLiteral("group_type"));
}

void TSkinnedLayout::AddFormat(const QString &sGroup) {
  const QString sType = GroupType(sGroup);
  if (sType.compare(QLatin1String("caption"), Qt::CaseInsensitive) == 0) {
    // A title line adds one Letter line; DisposeData supplies its text later.
    slFormat.append({QString(), TLineType::Letter});
    slFormatLocation << QString();
    return;
  }
  // Any other type adds nothing, so slFormat indexes need not match slLoaded indexes.
  if (sType.compare(QLatin1String("data"), Qt::CaseInsensitive) != 0)
    return;
  QString sNumber, sSign, sTemplate;
  for (const QString &element : GroupElements(sGroup)) {
    const QString t = qv::GetParam(element, QStringLiteral("type"));
    const bool bTime = t.compare(QLatin1String("time_separator"), Qt::CaseInsensitive) == 0;
    const bool bDate = t.compare(QLatin1String("date_separator"), Qt::CaseInsensitive) == 0;
    if (bTime || bDate) {
      const QString c = bTime ? CurrentTimeSeparator() : CurrentDateSeparator();
      // Only a separator of exactly '.' stays '.'; any other shows as '/' in both formats, while
      // the template keeps the real separator.
      const QString symbol = c == QLatin1String(".") ? QStringLiteral(".") : QStringLiteral("/");
      sNumber += symbol;
      // The caption line takes the same symbol so that its captions stay
      // aligned with the digits whatever the separator's own width would be.
      sSign += symbol;
      sTemplate += c;
    } else if (t.compare(QLatin1String("space"), Qt::CaseInsensitive) == 0) {
      sNumber += u' ';
      sSign += u' ';
      sTemplate += u' ';
    } else if (t.compare(QLatin1String("ampm"), Qt::CaseInsensitive) == 0) {
      // The am/pm mark becomes a placeholder followed by 'aa' in the number format and an empty
      // quoted part in the caption line.
      sNumber += QStringLiteral("\"ampm\"aa");
      sSign += QStringLiteral("\"\"aa");
      sTemplate += QStringLiteral("\"ampm\"");
    } else {
      TDataKey k;
      // Unknown types are left out of the formats.
      if (!FindKey(t, k))
        continue;
      const QString x = KeyName(k).toLower();
      // A negative width gives no digits.
      const QString digits(qMax(iWidth[int(k)], 0), u'9');
      // Example with H, the time separator ':' and Min at width 2: the number format is
      // '"h"99/"min"99' and the template is '"h":"min"'; the caption line puts each caption where
      // the lowercase name stands.
      sNumber += u'"' + x + u'"' + digits;
      sSign += u'"' + CaptionForFormat(sCaption[int(k)]) + u'"' + digits;
      sTemplate += u'"' + x + u'"';
    }
  }
  // The caption line sits above or below the number line. slFormatLocation gets one entry for each
  // slFormat entry, keeping the two lists in step.
  if (bCaptionVisible && bCaptionTop) {
    slFormat.append({sSign, TLineType::Sign});
    slFormatLocation << sSign;
  }
  slFormat.append({sNumber, TLineType::Number});
  slFormatLocation << sTemplate;
  if (bCaptionVisible && !bCaptionTop) {
    slFormat.append({sSign, TLineType::Sign});
    slFormatLocation << sSign;
  }
}

void TSkinnedLayout::BuildFormat() {
  slFormat.clear();
  slFormatLocation.clear();
  // Blank lines are skipped.
  for (const QString &g : slLoaded)
    if (!g.trimmed().isEmpty())
      AddFormat(g);
}

QString TSkinnedLayout::FormatValue(qint64 iValue, int iWidthOf) const {
  QString s = QString::number(iValue);
  // A value too long for its width is cut to width - 1 digits and marked: 12345 at width 3 gives
  // '12|'. A width of 0 or less neither cuts nor pads.
  if (iWidthOf > 0 && s.size() > iWidthOf)
    return s.left(iWidthOf - 1) + u'|';
  const QChar fill = sFILL_NUMBER_WITH.isEmpty() ? QChar(u' ') : sFILL_NUMBER_WITH.at(0);
  // Only the fill's first character is used: 7 at width 2 with fill '0' gives '07'.
  if (s.size() < iWidthOf)
    s.prepend(QString(iWidthOf - s.size(), fill));
  return s;
}

QStringList TSkinnedLayout::DisposeData(const TIntervalRecord &ir, const QString &sTitleOut) const {
  QStringList texts;
  // Produces one text for each format line, in the same order.
  for (qsizetype i = 0; i < slFormat.size(); ++i) {
    switch (slFormat.at(i).iType) {
    case TLineType::Letter:
      // A title line shows the title that was passed in.
      texts << sTitleOut;
      break;
    case TLineType::Sign:
      texts << slFormatLocation.value(i);
      break;
    case TLineType::Number: {
      QString s = slFormatLocation.value(i);
      for (TDataKey k : kReplaceOrder) {
        // The quotes keep a short name from matching inside a longer one, such as "m" inside
        // "min".
        const QString placeholder = u'"' + KeyName(k).toLower() + u'"';
        if (s.contains(placeholder))
          s.replace(placeholder, FormatValue(Value(ir, k), iWidth[int(k)]));
      }
      // The am/pm mark comes from the record.
      s.replace(QStringLiteral("\"ampm\""), ir.sAMPM);
      texts << s;
      break;
    }
    }
  }
  return texts;
}

// --- layout operations -------------------------------------------------------------------

QPoint TSkinnedLayout::InsertLine(int iLine, TLineType iLineType) {
  // A Letter line gets a title head; any other type gets a data head.
  const QString g = iLineType == TLineType::Letter ? kCaptionGroup : kDataGroup;
  // The position is clamped into 0..size, but the returned line is iLine as passed in.
  slLoaded.insert(qBound(0, iLine, int(slLoaded.size())), g);
  return {-1, iLine};
}

QString TSkinnedLayout::DeleteLine(int iLine) {
  if (iLine < 0 || iLine >= slLoaded.size())
    return QString();
  // Returns the removed group string, or an empty string for a line that does not exist.
  return slLoaded.takeAt(iLine);
}

void TSkinnedLayout::MoveLine(int iLineFrom, int iLineTo) {
  if (iLineFrom < 0 || iLineFrom >= slLoaded.size())
    return;
  const QString g = slLoaded.takeAt(iLineFrom);
  // The target is clamped into the list as it stands after the removal.
  slLoaded.insert(qBound(0, iLineTo, int(slLoaded.size())), g);
}

QPoint TSkinnedLayout::InsertData(int iColumn, int iLine, const QString &sDataType) {
  return InsertDataDirect(iColumn, iLine, DataTypeToXML(sDataType));
}

QPoint TSkinnedLayout::InsertDataDirect(int iColumn, int iLine, const QString &sData) {
  const int n = int(slLoaded.size());
  if (sData.isEmpty() || iLine >= n + 2)
    return {-1, -1};
  iColumn = qMax(iColumn, 0);
  if (iLine < 0 || iLine > n)
    iLine = n;
  if (iLine == n) {
    slLoaded.append(kDataGroup);
  } else if (GroupType(slLoaded.at(iLine)).compare(QLatin1String("caption"), Qt::CaseInsensitive) ==
             0) {
    // Data never goes into a title line; instead a new data line is inserted just below it.
    ++iLine;
    slLoaded.insert(iLine, kDataGroup);
  }
  QStringList elements = GroupElements(slLoaded.at(iLine));
  // The head is kept and the elements are rebuilt, so any text between elements is lost. The
  // column is clamped to the element count, and the position actually used is returned.
  const QString head = slLoaded.at(iLine).left(slLoaded.at(iLine).indexOf(u'>') + 1);
  iColumn = qMin(iColumn, int(elements.size()));
  elements.insert(iColumn, sData);
  slLoaded[iLine] = head + elements.join(QString());
  return {iColumn, iLine};
}

QString TSkinnedLayout::DeleteData(int iColumn, int iLine) {
  if (iLine < 0 || iLine >= slLoaded.size())
    return QString();
  QStringList elements = GroupElements(slLoaded.at(iLine));
  // Returns the removed element, or an empty string when the line or column does not exist.
  if (iColumn < 0 || iColumn >= elements.size())
    return QString();
  const QString head = slLoaded.at(iLine).left(slLoaded.at(iLine).indexOf(u'>') + 1);
  const QString removed = elements.takeAt(iColumn);
  slLoaded[iLine] = head + elements.join(QString());
  return removed;
}

void TSkinnedLayout::MoveData(int iColumnFrom, int iLineFrom, int iColumnTo, int iLineTo) {
  // The target column and line are read after the removal has already shifted the elements.
  const QString e = DeleteData(iColumnFrom, iLineFrom);
  if (!e.isEmpty())
    InsertDataDirect(iColumnTo, iLineTo, e);
}

// Gives the first title line, or -1 if there is none.
int TSkinnedLayout::GetTitlePos() const {
  for (int i = 0; i < slLoaded.size(); ++i)
    if (GroupType(slLoaded.at(i)).compare(QLatin1String("caption"), Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

// Adds another title even when one already exists.
void TSkinnedLayout::AddTitle() { slLoaded.insert(0, kCaptionGroup); }

void TSkinnedLayout::DeleteTitles() {
  for (int round = 0; round <= 1000; ++round) {
    // Runs at most 1001 rounds, each removing the first title line.
    const int i = GetTitlePos();
    if (i < 0)
      break;
    slLoaded.removeAt(i);
  }
}

void TSkinnedLayout::DeleteAll() { slLoaded.clear(); }

// --- texts ---------------------------------------------------------------------------------

QString TSkinnedLayout::EffectToString() const {
  const QString s = MorphEffectName(iEffect);
  // An unknown effect number shows a placeholder text.
  return s.isEmpty() ? Tr(679, QStringLiteral("<no effect defined>")) : s;
}

QString TSkinnedLayout::TopBottomToString() const {
  return bCaptionTop ? Tr(680, QStringLiteral("at the top")) : Tr(681, QStringLiteral("at the bottom"));
}

QString TSkinnedLayout::NumberToString() const {
  // Only a fill of exactly one blank reports spaces; any other fill reports 0.
  return sFILL_NUMBER_WITH == QLatin1String(" ")
             ? Tr(683, QStringLiteral("Complete numbers with space"))
             : Tr(682, QStringLiteral("Complete numbers with 0"));
}

QString TSkinnedLayout::SeparatorToString() const {
  // With the System flags on, ':' and '/' are shown as fixed texts rather than the actual system
  // separators.
  const QString sTime = bTimeSystem ? QStringLiteral(": ':'")
                                    : QStringLiteral(": '") + sTimeSeparator + u'\'';
  const QString sDate = bDateSystem ? QStringLiteral(": '/'")
                                    : QStringLiteral(": '") + sDateSeparator + u'\'';
  return Tr(253, QStringLiteral("Time separator")) + sTime + QStringLiteral("   ") +
         Tr(254, QStringLiteral("Date separator")) + sDate;
}

/*
 * Adds to the image-substance floating window the settings of a countdown view, which are the
 * title type and stop-on-zero flag kept in the same ini section as the base class's keys, and
 * eight predefined layouts. A format id from 1 to 8 maps to a data group built from a comma list
 * of element types and to a translated name, and RestoreDefault rebuilds the layout from that
 * group. Init and InitPreview differ only in the flag passed to the base initialisation, and Init
 * also keeps the callback.
 */
#include "floating/ui/countdownviewform.h"

#include "app/translator.h"
#include "core/inifile.h"

namespace {

// The data group elements of the predefined formats 1 to 8.
const char *const kFormats[TformCountdownViewForm::kFormatCount] = {
    "y,date_separator,M,date_separator,D,space,H,time_separator,Min,time_separator,S",
    "FM,date_separator,D,space,H,time_separator,Min,time_separator,S",
    "FW,date_separator,DW,space,H,time_separator,Min,time_separator,S",
    "FD,space,H,time_separator,Min,time_separator,S",
    "FH,time_separator,Min,time_separator,S",
    "FMin,time_separator,S",
    "FWD,date_separator,HWD,time_separator,mwd,time_separator,swm",
    "fwh,time_separator,mwh,time_separator,swm",
};

} // namespace

TformCountdownViewForm::TformCountdownViewForm(QWidget *parent)
    : TformFloatingFormImageSubstance(parent) {}

// Ids outside 1 to 8 give an empty string; format 6, for example, gives
// <group_type="data"><type="FMin"><type="time_separator"><type="S">.
QString TformCountdownViewForm::PredefinedDataGroup(int iFormatID) {
  if (iFormatID < 1 || iFormatID > kFormatCount)
    return QString();
  QString group = QStringLiteral("<group_type=\"data\">");
  for (const QString &element : QString::fromLatin1(kFormats[iFormatID - 1]).split(u','))
    group += QStringLiteral("<type=\"") + element + QStringLiteral("\">");
  return group;
}

QString TformCountdownViewForm::FormatName(int iFormatID) {
  switch (iFormatID) {
  case 1: return Tr(4400, QStringLiteral("Years/Months/Days Hours:Minutes:Seconds"));
  case 2: return Tr(4401, QStringLiteral("Months/Days Hours:Minutes:Seconds"));
  case 3: return Tr(4402, QStringLiteral("Weeks/Days Hours:Minutes:Seconds"));
  case 4: return Tr(4403, QStringLiteral("Days Hours:Minutes:Seconds"));
  case 5: return Tr(4404, QStringLiteral("Hours:Minutes:Seconds"));
  case 6: return Tr(4405, QStringLiteral("Minutes:Seconds"));
  case 7: return Tr(4406, QStringLiteral("Work Days/Work Hours"));
  case 8: return Tr(4407, QStringLiteral("Work Hours"));
  default: return QString();
  }
}

void TformCountdownViewForm::LoadFromInifile(const TCustomIniFile &ini, const QString &sSection) {
  try {
    // A stored value other than 1 or 2, such as 0 or 3, falls back to the default type.
    CountDownTitleType = ini.ReadInteger(sSection, QStringLiteral("CountDownTitleType"), GetDefaultTitleType());
    if (CountDownTitleType != 1 && CountDownTitleType != 2)
      CountDownTitleType = GetDefaultTitleType();
    bStopOnZero = ini.ReadBool(sSection, QStringLiteral("StopOnZero"), false);
  } catch (const std::exception &e) {
    // A failure reading these keys is logged and the base class's settings are still loaded.
    LogErrorIS("LoadFromInifile", e);
  }
  TformFloatingFormImageSubstance::LoadFromInifile(ini, sSection);
}

void TformCountdownViewForm::SaveToInifile(TCustomIniFile &ini, const QString &sSection) {
  TformFloatingFormImageSubstance::SaveToInifile(ini, sSection);
  try {
    ini.WriteInteger(sSection, QStringLiteral("CountDownTitleType"), CountDownTitleType);
    ini.WriteBool(sSection, QStringLiteral("StopOnZero"), bStopOnZero);
  } catch (const std::exception &e) {
    LogErrorIS("SaveToInifile", e);
  }
}

void TformCountdownViewForm::RestoreDefault() {
  // The layout becomes a caption group followed by the data group of the chosen format, with
  // format 1 when the layout is custom. A predefined id outside 1 to 8 leaves only the caption
  // group. The size is then reset to fit.
  Layout.slLoaded = {QStringLiteral("<group_type=\"caption\">")};
  const QString data = PredefinedDataGroup(Layout.bLayoutPredefined ? Layout.iFormatID : 1);
  if (!data.isEmpty())
    Layout.slLoaded << data;
  ResetSize();
}

void TformCountdownViewForm::Init(int iParentID, const QString &sIniFile, TFloatingCallBack CallBack) {
  fCallBack = std::move(CallBack);
  InitFloatingFormImageSubstance(iParentID, sIniFile, false);
}

void TformCountdownViewForm::InitPreview(int iParentID, const QString &sIniFile) {
  InitFloatingFormImageSubstance(iParentID, sIniFile, true);
}

void TformCountdownViewForm::Save(const QString &sIniFile_, int iParentID_) {
  // The base Save takes only the parent id, so the ini file name is stored here before it runs.
  sIniFile = sIniFile_;
  TformFloatingFormImageSubstance::Save(iParentID_);
}

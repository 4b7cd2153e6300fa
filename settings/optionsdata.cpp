/*
 * Reads and writes the program's options on any INI source: one key table drives the section
 * "options", and the working week, the holidays with their general values and Easter dates, and
 * the script shortcuts each have a loader and a saver. The parameterless Load and Save open the
 * file named by OptionsPlace().GlobalIni, run the INI-level Load or Save, then move the proxy
 * password between that file, the secret store and memory before the file is written back. Each
 * part catches std::exception, logs it through LogError and returns false. Results are combined as
 * "ok = Part() && ok", which calls every part even after one fails. Holiday rules keep a raw
 * pointer to this object's slEaster, so copies and list replacements call BindEasterList, and
 * calendar changes call CalendarChanged.
 */
#include "settings/optionsdata.h"

#include "core/inifile.h"
#include "core/log.h"
#include "core/values.h"
#include "platform/secretstore.h"

#include <QFileInfo>
#include <QStringDecoder>
#include <atomic>
#include <climits>
#include <exception>

// Section and key names shared by the loaders, the savers and the preset export; "General" and
// "Easter" sit in the holiday section beside the numbered holiday keys, so the holiday loader must
// skip them.
const QString TOptionsData::sWorkdaysSection = QStringLiteral("Workdays");
const QString TOptionsData::sHolidaysSection = QStringLiteral("Holidays");
const QString TOptionsData::sGeneralKey = QStringLiteral("General");
const QString TOptionsData::sEasterKey = QStringLiteral("Easter");
const QString TOptionsData::sOptionsSection = QStringLiteral("options");
const QString TOptionsData::sScriptHotKeysSection = QStringLiteral("ScriptHotKeys");
const QString TOptionsData::sProxyPasswordKey = QStringLiteral("sAuctionProxyPassword");

namespace {

// Every log line starts with "TOptionsData." and the operation's name, and is written at level 0
// without a message to the user.
void LogError(const char *sOperation, const QString &sText) {
  AddToLog(QStringLiteral("TOptionsData.") + QLatin1String(sOperation) + QStringLiteral(": ") +
               sText,
           ltLevel0, ltDontShowMessage);
}

// The exception's what() text is taken as UTF-8.
void LogError(const char *sOperation, const std::exception &e) {
  LogError(sOperation, QString::fromUtf8(e.what()));
}

// Only the double quote is replaced, so a value cannot end its <name="value"> attribute early: a"b
// is written as a&#34;b.
QString AttributeValue(const QString &s) {
  QString v = s;
  v.replace(u'"', QStringLiteral("&#34;"));
  return v;
}

// The file of a place entry; empty when the place has none.
QString PlaceFile(const std::function<QString()> &entry) { return entry ? entry() : QString(); }

} // namespace

// A function-local static: one place per process, created on the first call, so the services
// object can fill it in before any options object exists.
TOptionsPlace &OptionsPlace() {
  static TOptionsPlace place;
  return place;
}

// Null when the Options entry is empty; otherwise whatever that entry returns.
const TOptionsData *ProgramOptions() {
  const TOptionsPlace &place = OptionsPlace();
  return place.Options ? place.Options() : nullptr;
}

// Even a default object takes a fresh generation number, so no two objects ever report the same
// one.
TOptionsData::TOptionsData() { CalendarChanged(); }

// Members are copied one by one; the copied holidays would still point at Other's Easter list,
// hence the rebinding below.
TOptionsData::TOptionsData(const TOptionsData &Other)
    : TOptionValues(Other), TCalendarValues(Other), listScriptHotKey(Other.listScriptHotKey),
      sAuctionProxyPassword(Other.sAuctionProxyPassword),
      sAuctionProxyPasswordNotStored(Other.sAuctionProxyPasswordNotStored),
      bProxyPasswordKept(Other.bProxyPasswordKept), sProxyPasswordKept(Other.sProxyPasswordKept) {
  // Rebinds the rules to this copy's slEaster, so they stay valid after Other is destroyed.
  BindEasterList();
  CalendarChanged();
}

// The self-check skips the work on a = a; otherwise the same copying and rebinding as the copy
// constructor.
TOptionsData &TOptionsData::operator=(const TOptionsData &Other) {
  if (this != &Other) {
    TOptionValues::operator=(Other);
    TCalendarValues::operator=(Other);
    listScriptHotKey = Other.listScriptHotKey;
    sAuctionProxyPassword = Other.sAuctionProxyPassword;
    sAuctionProxyPasswordNotStored = Other.sAuctionProxyPasswordNotStored;
    bProxyPasswordKept = Other.bProxyPasswordKept;
    sProxyPasswordKept = Other.sProxyPasswordKept;
    BindEasterList();
    CalendarChanged();
  }
  return *this;
}

// One atomic counter shared by every instance and thread: each call takes the next unused number,
// starting at 1.
void TOptionsData::CalendarChanged() {
  static std::atomic<quint64> next{1};
  iCalendarGeneration = next.fetch_add(1);
}

// Needed after any step that puts rules or an Easter list into this object from elsewhere; the
// pointer is to the vector member itself, so replacing slEaster's content does not move it.
void TOptionsData::BindEasterList() {
  for (THolidayData &h : slHoliday)
    h.slEaster = &slEaster;
}

// Trunc drops the time of day and DayOfWeek gives 1 (Sunday) ... 7 (Saturday), so a Monday gives
// index 1. A shorter list yields the static default record, whose bWorkDay is false; being static,
// the returned reference outlives the call.
const TWorkdayData &TOptionsData::GetWorkdayData(TDateTime dtValue) const {
  static const TWorkdayData dayOff;
  const size_t i = size_t(qv::DayOfWeek(qv::Trunc(dtValue)) - 1);
  return i < slWorkday.size() ? slWorkday[i] : dayOff;
}

// --- the section "options" ----------------------------------------------------------

namespace {

// One key of the section "options", in the order in which the keys are written.
struct TOptionKey {
  // kind decides which of the three member pointers is used; they point into TOptionValues, so the
  // same entry reads the current object and the defaults.
  enum TKind { Bool, Int, Str, HotKey, LogLevel };
  const char *sKey;
  TKind kind;
  bool TOptionValues::*pBool = nullptr;
  int TOptionValues::*pInt = nullptr;
  QString TOptionValues::*pStr = nullptr;
  // The default range INT_MIN..INT_MAX accepts every stored integer.
  int iMin = INT_MIN, iMax = INT_MAX;
  // Example: AuctionBasketTransparencyCoeff has range 20..255 and keep -1, so a stored -1 stays,
  // while a stored 5 becomes the default 255.
  int iKeep = INT_MIN; // a stored value outside the range that stays as it is
  int iIndex = 0;      // hotkey number
};

// The helpers fill the aggregate in member order; fields they leave out keep their in-class
// defaults.
TOptionKey B(const char *k, bool TOptionValues::*p) {
  return {k, TOptionKey::Bool, p, nullptr, nullptr};
}
TOptionKey I(const char *k, int TOptionValues::*p, int lo = INT_MIN, int hi = INT_MAX,
             int keep = INT_MIN) {
  return {k, TOptionKey::Int, nullptr, p, nullptr, lo, hi, keep};
}
TOptionKey S(const char *k, QString TOptionValues::*p) {
  return {k, TOptionKey::Str, nullptr, nullptr, p};
}

// Built once on the first call, thread-safe as a static local. Its order is the write order: the
// general keys, HotKey_0 ... HotKey_9, LogLevel, then the auction keys. Reading goes by key name,
// so reordering changes only the file's layout.
const std::vector<TOptionKey> &OptionKeys() {
  using V = TOptionValues;
  static const std::vector<TOptionKey> keys = [] {
    std::vector<TOptionKey> k = {
        B("SoundEnable", &V::bSoundEnable),
        B("TaskbarButton", &V::bTaskbarButton),
        B("ConfirmClose", &V::bConfirmClose),
        B("StayOnTop", &V::bStayOnTop),
        B("DragOutScreen", &V::bDragOutScreen),
        B("Transparency", &V::bTransparency),
        I("TransparencyCoeff", &V::iTransparencyCoeff, 20, 255),
        B("MsgStayOnTop", &V::bMsgStayOnTop),
        B("MsgShowTaskbarButton", &V::bMsgShowTaskbarButton),
        B("MsgTransparency", &V::bMsgTransparency),
        I("MsgTransparencyCoeff", &V::iMsgTransparencyCoeff, 20, 255),
        I("MsgPositionType", &V::iMsgPositionType, 0, 4),
        B("AutoSynch", &V::bAutoSynch),
        I("SynchEvery", &V::iSynchEvery, 1, 9999),
        I("SyncheveryType", &V::iSyncheveryType),
        B("AutoApply", &V::bAutoApply),
        B("ApplyMinSecOnly", &V::bApplyMinSecOnly),
        I("MainWindowAccessType", &V::iMainWindowAccessType),
        B("HideQVIconTrayClock", &V::bHideQVIconTrayClock),
        B("HideQVIconFloatingWindow", &V::bHideQVIconFloatingWindow),
        B("ShowQuickTask", &V::bShowQuickTask),
        B("MinimizeInSysTray", &V::bMinimizeInSysTray),
        B("ShowTrayIcon", &V::bShowTrayIcon),
        I("TrayIcoActionType", &V::iTrayIcoActionType, 0, 2),
        I("TrayIcoActionClickType", &V::iTrayIcoActionClickType, 0, 2),
        I("TrayClock", &V::iTrayClock),
        B("ShortcutsEnabled", &V::bShortcutsEnabled),
    };
    // iIndex is used as an index into arHotKey, so this count must not exceed arHotKey's ten
    // entries.
    for (int i = 0; i < 10; ++i) {
      TOptionKey h{"HotKey_", TOptionKey::HotKey};
      h.iIndex = i;
      k.push_back(h);
    }
    // LogLevel has no member pointer: it is only written, from the services object.
    k.push_back({"LogLevel", TOptionKey::LogLevel});
    const std::vector<TOptionKey> rest = {
        B("RefreshAuctionDetails", &V::bRefreshAuctionDetails),
        I("RefreshAuctionDetailsEvery", &V::iRefreshAuctionDetailsEvery, 1, 10000),
        I("AuctionNotifyBefore", &V::iAuctionNotifyBefore, 1, 10000),
        B("DisableAuctionOnEnd", &V::bDisableAuctionOnEnd),
        B("ShowAuctionBasket", &V::bShowAuctionBasket),
        B("AuctionBasketTransparent", &V::bAuctionBasketTransparent),
        I("AuctionBasketTransparencyCoeff", &V::iAuctionBasketTransparencyCoeff, 20, 255, -1),
        B("AuctionProxy", &V::bAuctionProxy),
        S("AuctionProxyServer", &V::sAuctionProxyServer),
        I("AuctionProxyPort", &V::iAuctionProxyPort),
        S("sAuctionProxyUser", &V::sAuctionProxyUser),
    };
    k.insert(k.end(), rest.begin(), rest.end());
    return k;
  }();
  return keys;
}

// A hotkey entry appends its number to the base name: "HotKey_" with index 3 gives "HotKey_3".
QString KeyName(const TOptionKey &k) {
  return k.kind == TOptionKey::HotKey ? QLatin1String(k.sKey) + QString::number(k.iIndex)
                                      : QLatin1String(k.sKey);
}

} // namespace

// Defaults come from a default-constructed TOptionValues, not from the current values, so a
// missing key resets an option to its header default. An integer outside its range also takes that
// default: a stored TransparencyCoeff of 10 becomes 155. A missing hotkey reads as 0. After an
// exception, the keys already read keep their new values.
bool TOptionsData::LoadOptions(const TCustomIniFile &Ini) {
  static const TOptionValues defaults;
  try {
    for (const TOptionKey &k : OptionKeys()) {
      const QString key = KeyName(k);
      switch (k.kind) {
      case TOptionKey::Bool:
        this->*k.pBool = Ini.ReadBool(sOptionsSection, key, defaults.*k.pBool);
        break;
      case TOptionKey::Int: {
        const int def = defaults.*k.pInt;
        const int v = Ini.ReadInteger(sOptionsSection, key, def);
        this->*k.pInt = (v >= k.iMin && v <= k.iMax) || v == k.iKeep ? v : def;
        break;
      }
      case TOptionKey::Str:
        this->*k.pStr = Ini.ReadString(sOptionsSection, key, defaults.*k.pStr);
        break;
      case TOptionKey::HotKey:
        arHotKey[size_t(k.iIndex)] = Ini.ReadInteger(sOptionsSection, key, 0);
        break;
      case TOptionKey::LogLevel:
        break; // read at start by the services object
      }
    }
    return true;
  } catch (const std::exception &e) {
    LogError("Load", e);
    return false;
  }
}

// Each write is called before "&& ok", so every key is written even after a failure. The section
// is not erased here, so keys outside the table stay as they are in the source. LogLevel is
// written only when the services object gives a level of 0 or more; otherwise the stored key is
// left untouched.
bool TOptionsData::SaveOptions(TCustomIniFile &Ini) const {
  try {
    bool ok = true;
    for (const TOptionKey &k : OptionKeys()) {
      const QString key = KeyName(k);
      switch (k.kind) {
      case TOptionKey::Bool:
        ok = Ini.WriteBool(sOptionsSection, key, this->*k.pBool) && ok;
        break;
      case TOptionKey::Int:
        ok = Ini.WriteInteger(sOptionsSection, key, this->*k.pInt) && ok;
        break;
      case TOptionKey::Str:
        ok = Ini.WriteString(sOptionsSection, key, this->*k.pStr) && ok;
        break;
      case TOptionKey::HotKey:
        ok = Ini.WriteInteger(sOptionsSection, key, arHotKey[size_t(k.iIndex)]) && ok;
        break;
      case TOptionKey::LogLevel:
        if (const int level = OptionsPlace().LogLevel ? OptionsPlace().LogLevel() : -1; level >= 0)
          ok = Ini.WriteInteger(sOptionsSection, key, level) && ok;
        break;
      }
    }
    if (!ok)
      LogError("Save", QStringLiteral("cannot write [") + sOptionsSection + u']');
    return ok;
  } catch (const std::exception &e) {
    LogError("Save", e);
    return false;
  }
}

// TDateTime counts days, so type 0 scales by one hour and any other type takes the number as days:
// 3 with type 0 gives three hours, 3 with type 1 gives 3.0, three days.
TDateTime TOptionsData::GetSynchPeriod() const {
  return iSynchEvery * (iSyncheveryType == 0 ? qv::OneHour : 1.0);
}

// --- everything ------------------------------------------------------------------------

bool TOptionsData::Init() { return Load(); }

// TakeProxyPassword must follow Load(ini): Load clears the passwords in memory and reads
// sAuctionProxyUser, which decides whether the secret store is asked. The file is written back
// only when an old password key was removed, so a plain load never rewrites it.
bool TOptionsData::Load() {
  const QString file = PlaceFile(OptionsPlace().GlobalIni);
  if (file.isEmpty()) {
    LogError("Load", QStringLiteral("no services object"));
    return false;
  }
  TMemIniFile ini(file);
  bool ok = Load(ini);
  if (TakeProxyPassword(ini))
    ok = ini.UpdateFile() && ok;
  return ok;
}

// StoreProxyPassword's result is not needed: UpdateFile runs in every case, so a removed old key
// reaches the file too. False when a part failed or the file could not be written.
bool TOptionsData::Save() const {
  const QString file = PlaceFile(OptionsPlace().GlobalIni);
  if (file.isEmpty()) {
    LogError("Save", QStringLiteral("no services object"));
    return false;
  }
  TMemIniFile ini(file);
  const bool ok = Save(ini);
  StoreProxyPassword(ini);
  return ini.UpdateFile() && ok;
}

// The passwords in memory are forgotten first, so a password of a previously loaded file cannot
// carry over. The shortcut list is cleared because LoadScriptHotKeyList only appends.
bool TOptionsData::Load(const TCustomIniFile &Ini) {
  sAuctionProxyPassword.clear();
  sAuctionProxyPasswordNotStored.clear();
  bProxyPasswordKept = false;
  sProxyPasswordKept.clear();
  bool ok = LoadOptions(Ini);
  ClearObjectsList(listScriptHotKey);
  ok = LoadScriptHotKeyList(Ini) && ok;
  ok = LoadCalendar(Ini) && ok;
  return ok;
}

// Options first, then the calendar, then the shortcuts; every part is written even when an earlier
// one failed.
bool TOptionsData::Save(TCustomIniFile &Ini) const {
  bool ok = SaveOptions(Ini);
  ok = SaveCalendar(Ini) && ok;
  ok = SaveScriptHotKeyList(Ini) && ok;
  return ok;
}

// --- the whole calendar ------------------------------------------------------------

bool TOptionsData::LoadCalendar(const TCustomIniFile &Ini) {
  // Holidays are built with a pointer to the slEaster member itself, so they stay bound when
  // LoadEasterList replaces its content afterwards.
  bool ok = LoadWorkdayList(Ini, sWorkdaysSection);
  ok = LoadHolidayList(Ini, sHolidaysSection) && ok;
  ok = LoadGeneral(Ini, sHolidaysSection) && ok;
  ok = LoadEasterList(Ini, sHolidaysSection) && ok;
  return ok;
}

// "General" and "Easter" are written inside SaveHolidayList, not here.
bool TOptionsData::SaveCalendar(TCustomIniFile &Ini) const {
  bool ok = SaveWorkDayList(Ini, sWorkdaysSection);
  ok = SaveHolidayList(Ini, sHolidaysSection) && ok;
  return ok;
}

// --- loading -----------------------------------------------------------------------

bool TOptionsData::LoadWorkdayList(const TCustomIniFile &Ini, const QString &Section) {
  // Key "i" holds weekday i + 1, so key "0" is Sunday; a missing key takes that day's default
  // string. The list is built locally and moved in only when complete.
  CalendarChanged();
  TWorkdayList list;
  list.reserve(7);
  try {
    for (int i = 0; i < 7; ++i)
      list.emplace_back(i + 1, Ini.ReadString(Section, QString::number(i), DefaultWorkdayString(i + 1)));
    slWorkday = std::move(list);
    return true;
  } catch (const std::exception &e) {
    LogError("LoadWorkdayList", e);
    // Whatever was read stays; the rest of the week keeps its default.
    for (int i = int(list.size()); i < 7; ++i)
      list.emplace_back(i + 1, DefaultWorkdayString(i + 1));
    slWorkday = std::move(list);
    return false;
  }
}

// Every other key of the section becomes one rule, whatever its name, in the order ReadSection
// returns the keys; a key without a value parses an empty string. On an exception the local list
// is dropped and slHoliday keeps its previous rules.
bool TOptionsData::LoadHolidayList(const TCustomIniFile &Ini, const QString &Section) {
  CalendarChanged();
  try {
    THolidayList list;
    const QStringList keys = Ini.ReadSection(Section);
    list.reserve(size_t(keys.size()));
    for (const QString &key : keys) {
      if (key.compare(sGeneralKey, Qt::CaseInsensitive) == 0 ||
          key.compare(sEasterKey, Qt::CaseInsensitive) == 0)
        continue;
      list.emplace_back(Ini.ReadString(Section, key, QString()), &slEaster);
    }
    slHoliday = std::move(list);
    return true;
  } catch (const std::exception &e) {
    LogError("LoadHolidayList", e);
    return false;
  }
}

// Empty parts are skipped: "45000;;45365;" gives two parts. A part that is not a number is logged
// and skipped, and a fraction is cut off: 45000.7 is kept as 45000. A missing key leaves an empty
// list.
bool TOptionsData::LoadEasterList(const TCustomIniFile &Ini, const QString &Section) {
  CalendarChanged();
  try {
    TEasterList list;
    const QStringList parts =
        Ini.ReadString(Section, sEasterKey, QString()).split(u';', Qt::SkipEmptyParts);
    for (const QString &part : parts) {
      double v = 0;
      if (!qv::TryStrToFloat(part, v)) {
        LogError("LoadEasterList", QStringLiteral("'") + part.trimmed() +
                                       QStringLiteral("' is not a valid date number"));
        continue;
      }
      list.push_back({qv::Trunc(v)});
    }
    slEaster = std::move(list);
    BindEasterList();
    return true;
  } catch (const std::exception &e) {
    LogError("LoadEasterList", e);
    return false;
  }
}

// A missing or unreadable Move_To_Workday gives mtwNone, and so does any number outside 0..2,
// through MoveToWorkdayFromInt.
bool TOptionsData::LoadGeneral(const TCustomIniFile &Ini, const QString &Section) {
  CalendarChanged();
  try {
    const QString s = Ini.ReadString(Section, sGeneralKey, QString());
    sCountry = qv::GetParam(s, QStringLiteral("Country"));
    sLoadedFrom = qv::GetParam(s, QStringLiteral("LoadedFrom"));
    mtwWeekendToWorkday = MoveToWorkdayFromInt(
        qv::StrToIntDef(qv::GetParam(s, QStringLiteral("Move_To_Workday")), mtwNone));
    return true;
  } catch (const std::exception &e) {
    LogError("LoadGeneral", e);
    return false;
  }
}

// On failure the caller gets an empty list, never a partial one.
bool TOptionsData::LoadHolidayGroupList(QStringList &List, const TCustomIniFile &Ini) {
  try {
    List = Ini.ReadSections();
    return true;
  } catch (const std::exception &e) {
    LogError("LoadHolidayGroupList", e);
    List.clear();
    return false;
  }
}

// Cleared first, so the path without a services object also leaves an empty list.
bool TOptionsData::LoadHolidayGroupList(QStringList &List) {
  List.clear();
  const QString file = PlaceFile(OptionsPlace().HolidayConfigIni);
  if (file.isEmpty()) {
    LogError("LoadHolidayGroupList", QStringLiteral("no services object"));
    return false;
  }
  const TMemIniFile ini(file);
  return LoadHolidayGroupList(List, ini);
}

// --- saving ------------------------------------------------------------------------

QString TOptionsData::PackGeneral() const {
  // Country and LoadedFrom have their quotes escaped; the weekend rule is written as its number,
  // so mtwSaFrSuMo gives Move_To_Workday="2".
  return QStringLiteral("<Country=\"") + AttributeValue(sCountry) +
         QStringLiteral("\" LoadedFrom=\"") + AttributeValue(sLoadedFrom) +
         QStringLiteral("\" Move_To_Workday=\"") + QString::number(int(mtwWeekendToWorkday)) +
         QStringLiteral("\">");
}

// Each date is cut to its whole day before formatting; two dates give two numbers joined by a
// single ";", and an empty list gives an empty string.
QString TOptionsData::PackEasterData(const TEasterList &List) {
  QStringList parts;
  parts.reserve(qsizetype(List.size()));
  for (const TEasterData &e : List)
    parts << qv::FloatToStr(qv::Trunc(e.dtEaster));
  return parts.join(u';');
}

// A write that returns false is logged with the section's name.
bool TOptionsData::SaveGeneral(TCustomIniFile &Ini, const QString &Section) const {
  try {
    if (!Ini.WriteString(Section, sGeneralKey, PackGeneral())) {
      LogError("SaveGeneral", QStringLiteral("cannot write [") + Section + u']');
      return false;
    }
    return true;
  } catch (const std::exception &e) {
    LogError("SaveGeneral", e);
    return false;
  }
}

// The section is erased first, so keys of deleted holidays do not linger; the holidays are
// renumbered from "0" in list order. Each rule is copied because PackHolidayData is non-const
// while this method is const.
bool TOptionsData::SaveHolidayList(TCustomIniFile &Ini, const QString &Section) const {
  try {
    bool ok = Ini.EraseSection(Section);
    ok = SaveGeneral(Ini, Section) && ok;
    ok = Ini.WriteString(Section, sEasterKey, PackEasterData(slEaster)) && ok;
    for (size_t i = 0; i < slHoliday.size(); ++i) {
      THolidayData h = slHoliday[i];
      ok = Ini.WriteString(Section, QString::number(i), h.PackHolidayData()) && ok;
    }
    if (!ok)
      LogError("SaveHolidayList", QStringLiteral("cannot write [") + Section + u']');
    return ok;
  } catch (const std::exception &e) {
    LogError("SaveHolidayList", e);
    return false;
  }
}

// Always writes seven keys: entries missing from slWorkday are written with their day's defaults.
bool TOptionsData::SaveWorkDayList(TCustomIniFile &Ini, const QString &Section) const {
  try {
    bool ok = Ini.EraseSection(Section);
    for (int i = 0; i < 7; ++i) {
      TWorkdayData d = size_t(i) < slWorkday.size() ? slWorkday[size_t(i)]
                                                    : TWorkdayData(i + 1, DefaultWorkdayString(i + 1));
      ok = Ini.WriteString(Section, QString::number(i), d.PackWorkDayData()) && ok;
    }
    if (!ok)
      LogError("SaveWorkDayList", QStringLiteral("cannot write [") + Section + u']');
    return ok;
  } catch (const std::exception &e) {
    LogError("SaveWorkDayList", e);
    return false;
  }
}

// The INI text is built by hand with CRLF line ends: one section named after sLoadedFrom holding
// General, Easter and the holidays numbered from 0, encoded as UTF-8 and handed to
// WriteFileAtomically. Rules are copied because PackHolidayData is non-const.
bool TOptionsData::ExportHolidayPreset(const QString &FileName) const {
  try {
    QString text = u'[' + sLoadedFrom + QStringLiteral("]\r\n");
    text += sGeneralKey + u'=' + PackGeneral() + QStringLiteral("\r\n");
    text += sEasterKey + u'=' + PackEasterData(slEaster) + QStringLiteral("\r\n");
    for (size_t i = 0; i < slHoliday.size(); ++i) {
      THolidayData h = slHoliday[i];
      text += QString::number(i) + u'=' + h.PackHolidayData() + QStringLiteral("\r\n");
    }
    return WriteFileAtomically(FileName, text.toUtf8());
  } catch (const std::exception &e) {
    LogError("ExportHolidayPreset", e);
    return false;
  }
}

// --- copies from the options window ---------------------------------------------

void TOptionsData::CopyHolidayListFrom(const THolidayList &List) {
  // CopyFrom copies each rule's Easter pointer too, which still points at the source's list, so
  // the rules are rebound to this object's slEaster afterwards. The generation changes before the
  // copy, even when it then fails and slHoliday keeps its old rules.
  CalendarChanged();
  try {
    THolidayList list(List.size());
    for (size_t i = 0; i < List.size(); ++i)
      list[i].CopyFrom(List[i]);
    slHoliday = std::move(list);
    BindEasterList();
  } catch (const std::exception &e) {
    LogError("CopyHolidayListFrom", e);
  }
}

// After the assignment the rules are pointed at this object's list again.
void TOptionsData::CopyEasterListFrom(const TEasterList &List) {
  CalendarChanged();
  try {
    slEaster = List;
    BindEasterList();
  } catch (const std::exception &e) {
    LogError("CopyEasterListFrom", e);
  }
}

// --- script shortcuts -------------------------------------------------------------

bool TOptionsData::LoadScriptHotKeyList(const TCustomIniFile &Ini) {
  // Appends and does not clear; Load(Ini) clears the list before calling it. A missing or
  // unreadable HotKey gives 0.
  try {
    const QStringList keys = Ini.ReadSection(sScriptHotKeysSection);
    for (const QString &key : keys) {
      const QString s = Ini.ReadString(sScriptHotKeysSection, key, QString());
      listScriptHotKey.emplace_back(qv::GetParam(s, QStringLiteral("Script")),
                                    qv::GetParam(s, QStringLiteral("Comment")),
                                    qv::StrToIntDef(qv::GetParam(s, QStringLiteral("HotKey")), 0));
    }
    return true;
  } catch (const std::exception &e) {
    LogError("LoadScriptHotKeyList", e);
    return false;
  }
}

// The three values are filled in one pass of arg(), so a "%1" inside a script or comment is not
// replaced again.
QString TOptionsData::PackScriptHotKey(const TScriptHotKey &HotKey) {
  return QStringLiteral("<HotKey=\"%1\" Script=\"%2\" Comment=\"%3\">")
      .arg(QString::number(HotKey.iHotKey), HotKey.sScript, HotKey.sComment);
}

// Erasing first drops keys of removed bindings; the rest are renumbered "0", "1", ... in list
// order.
bool TOptionsData::SaveScriptHotKeyList(TCustomIniFile &Ini) const {
  try {
    bool ok = Ini.EraseSection(sScriptHotKeysSection);
    for (size_t i = 0; i < listScriptHotKey.size(); ++i)
      ok = Ini.WriteString(sScriptHotKeysSection, QString::number(i),
                           PackScriptHotKey(listScriptHotKey[i])) &&
           ok;
    if (!ok)
      LogError("SaveScriptHotKeyList",
               QStringLiteral("cannot write [") + sScriptHotKeysSection + u']');
    return ok;
  } catch (const std::exception &e) {
    LogError("SaveScriptHotKeyList", e);
    return false;
  }
}

// Without the self-check, clearing To would also empty From before anything was copied.
void TOptionsData::CopyScriptHotKeyList(const TScriptHotKeyList &From, TScriptHotKeyList &To) {
  try {
    if (&From == &To)
      return;
    ClearObjectsList(To);
    To.reserve(From.size());
    for (const TScriptHotKey &h : From) {
      TScriptHotKey copy;
      copy.Assign(h);
      To.push_back(copy);
    }
  } catch (const std::exception &e) {
    LogError("CopyScriptHotKeyList", e);
  }
}

// The bindings are held by value, so clearing the vector is all that is needed.
void TOptionsData::ClearObjectsList(TScriptHotKeyList &List) { List.clear(); }

// --- the proxy password ---------------------------------------------------------

namespace {

// Gives -1 for any character that is not a hexadecimal digit, in either letter case.
int HexDigit(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9')
    return u - u'0';
  if (u >= u'A' && u <= u'F')
    return u - u'A' + 10;
  if (u >= u'a' && u <= u'f')
    return u - u'a' + 10;
  return -1;
}

// The label passed with every write to the secret store.
QString SecretLabel() { return QStringLiteral("Quorvant: auction proxy password"); }

} // namespace

// Reads two digits per byte and drops an odd last digit: "41A" gives one byte, 0x41; an invalid
// pair such as "4G" gives byte 0. Bytes below 0x80 are read as Latin-1, which equals ASCII.
// Otherwise strict UTF-8 is tried: "C3A9" gives "é", while "E9" alone is not valid UTF-8 and falls
// back to Latin-1, also "é". Stateless makes a truncated final sequence an error.
QString TOptionsData::DecodeProxyPassword(const QString &sHex) {
  QByteArray bytes;
  bytes.reserve(sHex.size() / 2);
  for (qsizetype i = 0; i + 1 < sHex.size(); i += 2) {
    const int hi = HexDigit(sHex[i]), lo = HexDigit(sHex[i + 1]);
    bytes.append(char(hi < 0 || lo < 0 ? 0 : hi * 16 + lo));
  }
  bool ascii = true;
  for (char c : bytes)
    ascii = ascii && uchar(c) < 0x80;
  if (!ascii) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString s = utf8.decode(bytes);
    if (!utf8.hasError())
      return s;
  }
  return QString::fromLatin1(bytes);
}

// The absolute path makes each settings file hold its own password, and a relative name gives the
// same key as its absolute form.
QString TOptionsData::ProxyPasswordSecretKey(const QString &sIniFileName) {
  return QStringLiteral("AuctionProxyPassword|") + QFileInfo(sIniFileName).absoluteFilePath();
}

// Three cases for an old key in the file. An empty value is just removed, and the code goes on to
// read the store. Without a store, the value is kept in memory only and removed from the file.
// With a store, the value is written there first and removed from the file only once the write
// succeeds.
bool TOptionsData::TakeProxyPassword(TCustomIniFile &Ini) {
  bool changed = false;
  try {
    TSecretStore *store = GetSecretStore();
    const bool storeRuns = store && store->IsAvailable();
    const QString key = ProxyPasswordSecretKey(Ini.FileName());
    if (Ini.ValueExists(sOptionsSection, sProxyPasswordKey)) {
      const QString old =
          DecodeProxyPassword(Ini.ReadString(sOptionsSection, sProxyPasswordKey, QString()));
      if (old.isEmpty()) {
        // Older versions always wrote the key; an empty one carries nothing.
        changed = Ini.DeleteKey(sOptionsSection, sProxyPasswordKey);
      } else if (!storeRuns) {
        sAuctionProxyPassword = old;
        changed = Ini.DeleteKey(sOptionsSection, sProxyPasswordKey);
        AddToLog(QStringLiteral("TOptionsData.TakeProxyPassword: no secret store; the proxy "
                                "password is kept for this session only"),
                 ltLevel1, ltDontShowMessage);
        return changed;
      } else {
        sAuctionProxyPassword = old;
        // On failure the key stays in Ini and bProxyPasswordKept stays false, so the next save
        // tries the store again; the password is already in memory for this session.
        if (store->WriteSecret(key, SecretLabel(), old) != TSecretStore::ssOk) {
          // The file keeps it until a later load or save can move it.
          LogError("TakeProxyPassword",
                   QStringLiteral("the secret store refused the proxy password"));
          return false;
        }
        // Records what the store now holds, so StoreProxyPassword can skip an unchanged password.
        bProxyPasswordKept = true;
        sProxyPasswordKept = old;
        changed = Ini.DeleteKey(sOptionsSection, sProxyPasswordKey);
        AddToLog(QStringLiteral("TOptionsData.TakeProxyPassword: the proxy password was moved "
                                "to the secret store"),
                 ltLevel2, ltDontShowMessage);
        return changed;
      }
    }
    // Reached without an old value, or after an empty one was removed. The store is asked only
    // when a proxy user is set; ssNotFound is silent, and any other failure is logged.
    if (storeRuns && !sAuctionProxyUser.isEmpty()) {
      QString value;
      const TSecretStore::TStatus st = store->ReadSecret(key, value);
      if (st == TSecretStore::ssOk) {
        sAuctionProxyPassword = value;
        bProxyPasswordKept = true;
        sProxyPasswordKept = value;
      } else if (st != TSecretStore::ssNotFound) {
        LogError("TakeProxyPassword",
                 QStringLiteral("cannot read the proxy password from the secret store"));
      }
    }
    return changed;
  } catch (const std::exception &e) {
    LogError("TakeProxyPassword", e);
    return changed;
  }
}

// A const method that still updates the mutable record of what the store holds. Without a store
// that record is cleared and any old key is removed from Ini.
bool TOptionsData::StoreProxyPassword(TCustomIniFile &Ini) const {
  bool changed = false;
  try {
    TSecretStore *store = GetSecretStore();
    const bool hasOld = Ini.ValueExists(sOptionsSection, sProxyPasswordKey);
    if (!store || !store->IsAvailable()) {
      bProxyPasswordKept = false;
      sProxyPasswordKept.clear();
      if (hasOld)
        changed = Ini.DeleteKey(sOptionsSection, sProxyPasswordKey);
      if (!sAuctionProxyPassword.isEmpty())
        AddToLog(QStringLiteral("TOptionsData.StoreProxyPassword: no secret store; the proxy "
                                "password is kept for this session only"),
                 ltLevel2, ltDontShowMessage);
      return changed;
    }
    // The store is only asked when its content must change (no needless unlock
    // prompts): a new password is written, a cleared one removed.
    const bool same = bProxyPasswordKept ? sProxyPasswordKept == sAuctionProxyPassword
                                         : sAuctionProxyPassword.isEmpty();
    // Example: the store holds "x" and the password is "x", so nothing is sent. Not kept and
    // empty: nothing to remove. Kept "x" and now empty: the secret is deleted. Not kept and
    // non-empty: it is written.
    if (!same) {
      const QString key = ProxyPasswordSecretKey(Ini.FileName());
      const TSecretStore::TStatus st =
          sAuctionProxyPassword.isEmpty()
              ? store->DeleteSecret(key)
              : store->WriteSecret(key, SecretLabel(), sAuctionProxyPassword);
      // A refusal returns before the old key is removed, so that value stays in Ini.
      if (st != TSecretStore::ssOk) {
        bProxyPasswordKept = false;
        sProxyPasswordKept.clear();
        LogError("StoreProxyPassword",
                 QStringLiteral("the secret store refused the proxy password; it is kept for "
                                "this session only"));
        return false;
      }
      bProxyPasswordKept = true;
      sProxyPasswordKept = sAuctionProxyPassword;
    }
    // Reached once the store holds the current password or needed no change; only then is an old
    // file value removed.
    if (hasOld)
      changed = Ini.DeleteKey(sOptionsSection, sProxyPasswordKey);
    return changed;
  } catch (const std::exception &e) {
    LogError("StoreProxyPassword", e);
    return changed;
  }
}

// The stored or loaded password wins; the one typed in this run is used only when none is stored.
QString TOptionsData::GetAuctionProxyPassword() const {
  return sAuctionProxyPassword.isEmpty() ? sAuctionProxyPasswordNotStored : sAuctionProxyPassword;
}

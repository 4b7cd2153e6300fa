#pragma once
// The program's options: the section "options" of "qv.ini", the working week
// (section "Workdays"), the holiday calendar (section "Holidays") and the script
// shortcuts (section "ScriptHotKeys"). One instance is owned by TformGlobal; any
// INI source can be read or written, so the same code serves "qv.ini" and the
// holiday presets of "holiday_cfg.ini".
//
// The proxy password is never written to a file: it lives in the desktop's
// secret store (platform/secretstore.h), or, where none runs, in memory for the
// running session only. A password that older versions wrote hex-encoded into
// "qv.ini" is read once at load and removed from the file.

#include "core/datetime.h"
#include "settings/holidaydata.h"
#include "settings/scripthotkey.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

class TCustomIniFile;
class TOptionsData;

// Where the running program keeps its options. The services object fills it in
// at its construction; the settings never reach for the services object
// themselves. An empty entry means there is none (tests, command-line modes).
struct TOptionsPlace {
  std::function<QString()> GlobalIni;        // "qv.ini" of the data folder
  std::function<QString()> HolidayConfigIni; // "holiday_cfg.ini" of the program folder
  std::function<int()> LogLevel;             // the log level the program runs with (-1: none)
  std::function<const TOptionsData *()> Options; // the running program's options
};
TOptionsPlace &OptionsPlace();
// The running program's options, or null.
const TOptionsData *ProgramOptions();

// The keys of the section "options" of "qv.ini" (defaults set by TOptionsData).
struct TOptionValues {
  bool bSoundEnable = true;
  bool bTaskbarButton = false;
  bool bConfirmClose = false;
  bool bStayOnTop = true;
  bool bDragOutScreen = false;
  bool bTransparency = false;
  int iTransparencyCoeff = 155;
  bool bMsgStayOnTop = true;
  bool bMsgShowTaskbarButton = false;
  bool bMsgTransparency = false;
  int iMsgTransparencyCoeff = 155;
  int iMsgPositionType = 1;
  bool bAutoSynch = false;
  int iSynchEvery = 1;
  int iSyncheveryType = 1;
  bool bAutoApply = false;
  bool bApplyMinSecOnly = false;
  int iMainWindowAccessType = 1;
  bool bHideQVIconTrayClock = false;
  bool bHideQVIconFloatingWindow = false;
  bool bShowQuickTask = true;
  bool bMinimizeInSysTray = false;
  bool bShowTrayIcon = true;
  int iTrayIcoActionType = 1;
  int iTrayIcoActionClickType = 1;
  int iTrayClock = 0;
  bool bShortcutsEnabled = false;
  std::array<int, 10> arHotKey{};
  bool bRefreshAuctionDetails = true;
  int iRefreshAuctionDetailsEvery = 30;
  int iAuctionNotifyBefore = 10;
  bool bDisableAuctionOnEnd = true;
  bool bShowAuctionBasket = false;
  bool bAuctionBasketTransparent = false;
  int iAuctionBasketTransparencyCoeff = 255;
  bool bAuctionProxy = false;
  QString sAuctionProxyServer;
  int iAuctionProxyPort = 0;
  QString sAuctionProxyUser;

  bool operator==(const TOptionValues &) const = default;
};

// The working week and the holiday calendar.
struct TCalendarValues {
  TWorkdayList slWorkday = DefaultWorkdayList(); // always seven entries, Sunday first
  std::vector<THolidayData> slHoliday;           // in stored order (shown sorted by iOrderID)
  TEasterList slEaster;
  QString sCountry;
  QString sLoadedFrom;
  TMoveToWorkday mtwWeekendToWorkday = mtwNone;
};

class TOptionsData : public TOptionValues, public TCalendarValues {
public:
  using THolidayList = std::vector<THolidayData>;

  // Section and key names of the calendar in "qv.ini" and in the presets.
  static const QString sWorkdaysSection; // "Workdays"
  static const QString sHolidaysSection; // "Holidays"
  static const QString sGeneralKey;      // "General"
  static const QString sEasterKey;       // "Easter"
  static const QString sOptionsSection;  // "options"
  static const QString sScriptHotKeysSection; // "ScriptHotKeys"
  static const QString sProxyPasswordKey;     // "sAuctionProxyPassword" (older files only)

  // Every option at its default, empty holiday and Easter lists, the default
  // working week.
  TOptionsData();
  // Copies keep their holidays pointing at their own Easter list.
  TOptionsData(const TOptionsData &Other);
  TOptionsData &operator=(const TOptionsData &Other);
  virtual ~TOptionsData() = default;

  // --- everything ---
  // Init: Load.
  bool Init();
  // Reads "qv.ini" of the services object (false without one), then the proxy
  // password (TakeProxyPassword; the file is rewritten when an old password
  // value was taken out of it).
  bool Load();
  // Writes "qv.ini" of the services object (false without one) and keeps the
  // proxy password (StoreProxyPassword).
  bool Save() const;
  // Reads every option key with its default, then the script shortcuts, the
  // working week, the holidays, their general values and the Easter list. A
  // value outside its range takes the default. Replaces what was loaded before
  // (the shortcut list too) and forgets the proxy passwords in memory. False
  // when a part failed (logged); what was not read keeps its default.
  bool Load(const TCustomIniFile &Ini);
  // Writes every option key in table order ("LogLevel" from the services
  // object, when there is one), then the working week, the holidays and the
  // script shortcuts.
  bool Save(TCustomIniFile &Ini) const;
  // Reads and writes the keys of the section "options" only.
  bool LoadOptions(const TCustomIniFile &Ini);
  bool SaveOptions(TCustomIniFile &Ini) const;
  // The automatic synchronisation's period: iSynchEvery hours (type 0) or days.
  TDateTime GetSynchPeriod() const;

  // --- the whole calendar on any INI source ---
  // Reads the working week, the holidays, the general values and the Easter
  // list (in that order); false when any part failed (logged).
  bool LoadCalendar(const TCustomIniFile &Ini);
  // Writes the working week and the holidays (with general values and Easter).
  bool SaveCalendar(TCustomIniFile &Ini) const;

  // --- the parts ---
  // Keys "0" ... "6" (Sunday ... Saturday); a missing key takes the default day.
  // Always leaves seven entries.
  bool LoadWorkdayList(const TCustomIniFile &Ini, const QString &Section = sWorkdaysSection);
  // Every key other than "General" and "Easter" (any letter case) is a holiday.
  bool LoadHolidayList(const TCustomIniFile &Ini, const QString &Section = sHolidaysSection);
  // "Easter": decimal date numbers separated by ";" (unreadable entries are skipped).
  bool LoadEasterList(const TCustomIniFile &Ini, const QString &Section = sHolidaysSection);
  // "General": Country, LoadedFrom, Move_To_Workday.
  bool LoadGeneral(const TCustomIniFile &Ini, const QString &Section = sHolidaysSection);
  // The section names (presets) of a holiday preset file, in file order.
  static bool LoadHolidayGroupList(QStringList &List, const TCustomIniFile &Ini);
  // The same for "holiday_cfg.ini" in the program folder (false without the services object).
  static bool LoadHolidayGroupList(QStringList &List);

  // Erases the section and writes "General", "Easter", then the holidays from "0".
  bool SaveHolidayList(TCustomIniFile &Ini, const QString &Section = sHolidaysSection) const;
  bool SaveGeneral(TCustomIniFile &Ini, const QString &Section = sHolidaysSection) const;
  // Erases the section and writes the seven days, "0" (Sunday) ... "6" (Saturday).
  bool SaveWorkDayList(TCustomIniFile &Ini, const QString &Section = sWorkdaysSection) const;
  // <Country="..." LoadedFrom="..." Move_To_Workday="n">
  QString PackGeneral() const;
  // The dates as whole day numbers separated by ";".
  static QString PackEasterData(const TEasterList &List);
  // Replace the lists with copies (the options window's lists on "OK").
  void CopyHolidayListFrom(const THolidayList &List);
  void CopyEasterListFrom(const TEasterList &List);
  // Writes the holiday list as one preset section, named after sLoadedFrom, to a
  // file of its own (replaced as a whole).
  bool ExportHolidayPreset(const QString &FileName) const;
  // Points every holiday rule at this object's Easter list.
  void BindEasterList();

  // --- script shortcuts ---
  // Appends one binding per key of "ScriptHotKeys", whatever the key's name, in
  // file order: attribute strings with "HotKey" (default 0), "Script", "Comment".
  bool LoadScriptHotKeyList(const TCustomIniFile &Ini);
  // Erases the section and writes the list with keys "0", "1", ... in list order.
  bool SaveScriptHotKeyList(TCustomIniFile &Ini) const;
  // Replaces the target's bindings with copies of the source's.
  static void CopyScriptHotKeyList(const TScriptHotKeyList &From, TScriptHotKeyList &To);
  static void ClearObjectsList(TScriptHotKeyList &List);
  // <HotKey="n" Script="..." Comment="...">
  static QString PackScriptHotKey(const TScriptHotKey &HotKey);

  // --- the proxy password ---
  // An older file's value: two hexadecimal digits per character code (an
  // invalid pair gives code 0); bytes that form UTF-8 with non-ASCII characters
  // are read as UTF-8 (longer passwords), other values as Latin-1 codes.
  static QString DecodeProxyPassword(const QString &sHex);
  // The key of the password in the secret store: bound to the settings file.
  static QString ProxyPasswordSecretKey(const QString &sIniFileName);
  // At load: an old value in the section "options" is read once and taken out
  // of Ini: into the secret store when one runs (kept in Ini when the store
  // fails), else into memory for this session only. Without an old value the
  // password is read from the store when a proxy user is set. True when Ini
  // was changed (the caller writes it).
  bool TakeProxyPassword(TCustomIniFile &Ini);
  // At save: the password goes to the secret store (an empty one is removed
  // from it); without a store it stays in memory for this session only. An old
  // value still in Ini is removed unless the store failed. True when Ini was
  // changed.
  bool StoreProxyPassword(TCustomIniFile &Ini) const;
  // Whether the secret store holds sAuctionProxyPassword (after the last load or save).
  bool IsProxyPasswordKept() const { return bProxyPasswordKept; }
  // The password a proxy connection uses: the stored one, else the one entered
  // earlier in this run (empty: ask the user).
  QString GetAuctionProxyPassword() const;

  // The weekday record of an instant (its weekday, Sunday first). A working week
  // with fewer than seven entries yields a day off.
  const TWorkdayData &GetWorkdayData(TDateTime dtValue) const;

  // Changes with every load, copy or assignment of the working week or the
  // holidays: a working time counted with another number is counted again.
  quint64 CalendarGeneration() const { return iCalendarGeneration; }
  // For code that changes slWorkday or slHoliday in place.
  void CalendarChanged();

  TScriptHotKeyList listScriptHotKey;
  // The proxy password in memory (see above).
  QString sAuctionProxyPassword;
  // A password the user typed when asked during this run; memory only, cleared at every load.
  QString sAuctionProxyPasswordNotStored;

private:
  quint64 iCalendarGeneration = 0;
  // What the secret store holds, as far as this object knows (saving skips an
  // unchanged password; kept across const saves).
  mutable bool bProxyPasswordKept = false;
  mutable QString sProxyPasswordKept;
};

#pragma once
// The program's shared texts (resource strings): one table of translation
// numbers with their English defaults. Every part of the program asks for a
// text by its number; the translator replaces the texts by number when a
// language is loaded and puts the defaults back when it is switched off.
//
// Plural words go through an installable plural translator, so that languages
// with three plural forms can plug in; without one, the English rule applies
// (the singular for a count of 1, the plural otherwise).

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// Property kind of a resource string, as the translator's lookups take it.
enum TResKind {
  rkText = 0,      // plain text
  rkMultiLine = 5, // ";" in the translation stands for a line break
  rkOptional = -10, // may be missing or empty in a language: not reported
};

struct TResourceString {
  int iNumber;           // translation number
  const char *sDefault;  // English default (UTF-8)
  TResKind iKind;
};

// Numbers of the resource strings the program uses by name.
enum TResID : int {
  rsLanguageCode = 3,
  rsDisabled = 61,
  rsRepeatAfter = 72,
  rsTimeBounds = 73,
  rsAfter = 186,
  rsEvery = 187,
  rsRemindBeforeFor = 434,
  rsUnknown = 580,
  rsFor = 591,
  rsYear = 592,
  rsMonth = 593,
  rsWeek = 594,
  rsDay = 595,
  rsHour = 596,
  rsMinute = 597,
  rsSecond = 598,
  rsYears = 599,
  rsMonths = 600,
  rsDays = 601,
  rsHours = 602,
  rsMinutes = 603,
  rsSeconds = 604,
  rsWeeks = 605,
  rsNeverOccurs = 606,
  rsIn = 623,
  rsReminderNeverOccurs = 624,
  rsRunOnce = 654,
  rsRunMoon = 655,
  rsRunYearly = 656,
  rsRunMonthly = 657,
  rsRunWeekly = 658,
  rsRunDaily = 659,
  rsRunHourly = 660,
  rsRunMinutely = 661,
  rsStartingAfter = 662,
  rsDayOfMonth = 663,
  rsOfMonth = 664,
  rsNewMoon = 665,
  rsFirstQuarter = 666,
  rsFullMoon = 667,
  rsLastQuarter = 668,
  rsHourBegin = 669,
  rsMidnight = 670,
  rsWeekBegin = 671,
  rsMonthBegin = 672,
  rsYearBegin = 673,
  rsWindowsStart = 674,
  rsAndStop = 675,
  rsRunUntil = 676,
  rsRunWithin = 677,
  rsOrdinalSt = 708,
  rsOrdinalNd = 709,
  rsOrdinalRd = 710,
  rsOrdinalTh = 711,
  rsUserLogon = 822,
  rsLastActivity = 823,
};

// The whole table, in table order (ascending numbers).
const std::vector<TResourceString> &ResourceStringTable();

// The captions of the tray menu (number and English default, in menu order).
// The main window translates its menu by these numbers; the language files
// carry every one of them.
const std::vector<TResourceString> &TrayMenuTextTable();

// The current text of a resource string: its translation when one is set,
// otherwise the English default. An unknown number gives an empty text (logged).
QString ResStr(int iNumber);
// The English default of a resource string (empty for an unknown number).
QString ResStrDefault(int iNumber);
// Sets the translated text of one number; false for an unknown number.
bool SetResStr(int iNumber, const QString &sText);
// Puts every text back to its English default.
void ResetResStrings();
// The translator's pass: asks lookup(number, current default, kind) for every
// row in table order and stores each answer. A failure is logged as
// "ResourceStringsTranslate: " and leaves the rows not yet done unchanged.
using TResLookup = std::function<QString(int iNumber, const QString &sDefault, TResKind iKind)>;
void TranslateResourceStrings(const TResLookup &lookup);

// Formats a (translated) text with "%s" placeholders filled in order. "%d" is
// taken like "%s"; "%<n>:s" takes argument n (0-based), so that a translation
// may reorder its arguments; "%%" is a percent sign. Missing arguments are empty.
QString ResFormat(const QString &sFormat, const QStringList &args);

// --- plural forms ------------------------------------------------------------
// The translator that chooses plural forms. Until one is installed the English
// rule is used: sDefault1 when iCount is 1, else sDefault2; the "every" word
// stays as it is.
class TPluralTranslator {
public:
  virtual ~TPluralTranslator() = default;
  // One/few/many forms by numbers iExtendedID0 / iExtendedID1 / iID.
  virtual QString GetTranslationPlural2(const QString &sDefault1, const QString &sDefault2,
                                        int iCount, int iID, int iExtendedID1,
                                        int iExtendedID0) = 0;
  // A word that inflects with a count (number iExtendedID or iExtendedID + 1).
  virtual QString GetTranslationPluralAdd(const QString &sDefault, int iExtendedID,
                                          int iCount) = 0;
};

// Installs the plural translator (not owned); nullptr restores the English rule.
void SetPluralTranslator(TPluralTranslator *translator);
// The installed plural translator, or nullptr.
TPluralTranslator *CurrentPluralTranslator();

QString GetTranslationPlural2(const QString &sDefault1, const QString &sDefault2, int iCount,
                              int iID, int iExtendedID1, int iExtendedID0);
// The same with iID = iExtendedID + 2 and iExtendedID1 = iExtendedID + 1.
QString GetTranslationPlural(const QString &sDefault1, const QString &sDefault2, int iCount,
                             int iExtendedID);
QString GetTranslationPluralAdd(const QString &sDefault, int iExtendedID, int iCount);

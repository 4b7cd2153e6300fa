#pragma once
// The holiday calendar and the working week: holiday rules, Easter Sundays and
// the seven weekday records, each stored in "qv.ini" as a one-line attribute
// string (<name="value" ...>).

#include "core/datetime.h"

#include <QString>
#include <vector>

// What happens to a holiday that falls on a Saturday or Sunday.
enum TMoveToWorkday : int {
  mtwNone = 0,     // the date stays
  mtwSaMoSuMo = 1, // Saturday +2 days, Sunday +1 day (both to Monday)
  mtwSaFrSuMo = 2, // Saturday -1 day (Friday), Sunday +1 day (Monday)
};
// A stored number as a weekend rule; anything outside 0..2 is mtwNone.
TMoveToWorkday MoveToWorkdayFromInt(int iValue);

// Holiday rule types as stored in "type".
using THolidayType = quint8;
constexpr THolidayType htRegular = 1;         // month and day
constexpr THolidayType htFloating = 2;        // n-th (or last) weekday of a month
constexpr THolidayType htEasterDependent = 3; // days after (before) Easter Sunday
constexpr THolidayType htOneTime = 4;         // one single date

// Occurrence number of a floating holiday that means "the last one".
constexpr int iLastOccurrence = 77;

// One Easter Sunday (a whole day number).
struct TEasterData {
  TDateTime dtEaster = 0;
  bool operator==(const TEasterData &) const = default;
};
using TEasterList = std::vector<TEasterData>;

// One holiday rule.
class THolidayData {
public:
  THolidayData() = default;
  // A rule parsed from its attribute string; the Easter list is referenced, not owned.
  explicit THolidayData(const QString &Data, const TEasterList *Easter = nullptr);
  // A newly created rule: today's year, month, day and weekday, type 1, weekend rule 1.
  static THolidayData CreateNew(const TEasterList *Easter = nullptr);

  // Fills the fields from sData and rebuilds sRule.
  void ParseHolidayData();
  // Builds sData from the fields and returns it.
  QString PackHolidayData();
  // Copies all fields (including the Easter reference), rebuilds sRule and sData.
  void CopyFrom(const THolidayData &Other);
  // Rebuilds sRule and returns it.
  QString GetHolidayRule();

  // The date of the holiday in that year after the weekend rule; 0 when it has
  // none. The first form looks Easter up in slEaster (none when it is null).
  TDateTime GetHolidayDateForYear(int iForYear) const;
  TDateTime GetHolidayDateForYear(int iForYear, const TEasterList &Easter) const;

  QString sData;
  int iOrderID = 0;
  QString sDescription;
  THolidayType htHolidayType = htRegular;
  TMoveToWorkday mtwWeekendToWorkday = mtwNone;
  QString sRule;
  int iYear = 0;
  int iMonth = 1;
  int iDay = 1;
  int iDOW = 1;
  const TEasterList *slEaster = nullptr; // the options' Easter list, not owned

private:
  TDateTime GetDateBeforeWeekendRule(int iForYear, const TEasterList *Easter) const;
};

// One weekday of the working week.
class TWorkdayData {
public:
  TWorkdayData() = default;
  TWorkdayData(int WeekDayID, const QString &Data);

  // Fills the fields from sData. A time that cannot be read as a number stops
  // the parsing there: that field and the later ones stay 0 (logged).
  void ParseWorkdayData();
  // Builds sData from the fields and returns it.
  QString PackWorkDayData();
  // Length of the working time: lunch start - work start + work end - lunch end.
  TDateTime GetWorkHours() const;
  // Whether a time of day lies in working hours (false on a day off).
  bool IsTimeInWorkHour(TDateTime dtTime) const;

  QString sData;
  int iWeekDayID = 1; // 1 Sunday ... 7 Saturday
  bool bWorkDay = false;
  TDateTime dtWorkStart = 0;
  TDateTime dtLunchStart = 0;
  TDateTime dtLunchEnd = 0;
  TDateTime dtWorkEnd = 0;
};
using TWorkdayList = std::vector<TWorkdayData>;

// The stored default of one weekday (1 Sunday ... 7 Saturday): Monday to Friday
// work 09:00-18:00 with lunch 13:00-14:00; Saturday and Sunday the same times
// but no work day.
QString DefaultWorkdayString(int iWeekDayID);
// The default working week, Sunday first (always seven entries).
TWorkdayList DefaultWorkdayList();

// Translation numbers of the texts of the readable rules (the resource strings
// hold their English defaults and translations).
namespace holidaytext {
constexpr int Ordinal1 = 708;     // "st"
constexpr int Ordinal2 = 709;     // "nd"
constexpr int Ordinal3 = 710;     // "rd"
constexpr int OrdinalN = 711;     // "th"
constexpr int Last = 762;         // "Last"
constexpr int FloatingRule = 763; // "%s %s of %s": ordinal, day name, month name
constexpr int EasterRule = 764;   // "%s %s Easter Sunday": count + unit, before/after
constexpr int Before = 765;       // "before"
constexpr int After = 186;        // "after"
constexpr int Day = 595;          // "day"
constexpr int Days = 601;         // "days"
constexpr int DaysPlural = 10033; // plural lookup of "day"/"days"
} // namespace holidaytext

// "day" or "days" for a count (plural rule of the language).
QString HolidayDaysText(int iCount);
// The number with its ordinal suffix: 1st, 2nd, 3rd, 4th, 11th, 22nd, 111th.
QString HolidayOrdinal(int iNumber);

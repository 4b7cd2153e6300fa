/*
 * Keeps one holiday, and one weekday's working hours, both as fields and as a packed attribute
 * string in sData. Parsing reads the attributes into the fields, packing writes the fields back,
 * and both keep sRule, the readable rule text, in step through GetHolidayRule. A holiday's date
 * for a year is found in two stages: the raw date from its type (a fixed day, the nth weekday of a
 * month, an offset from Easter, or one date in one year), then the weekend rule that may move a
 * day 1 or day 7 to another day. A date of 0 means "no date" throughout, and caught exceptions are
 * logged, not rethrown.
 */
#include "settings/holidaydata.h"

#include "core/log.h"
#include "core/resourcestrings.h"
#include "core/values.h"

#include <QDate>
#include <QLocale>
#include <cmath>
#include <exception>

namespace {

// Values are written as they are, except a double quote, which would end the
// value when it is read back; the reader turns "&#34;" into a double quote again.
QString AttributeValue(const QString &s) {
  QString v = s;
  v.replace(u'"', QStringLiteral("&#34;"));
  return v;
}

// Gives name="value" with no surrounding space; callers put one space between attributes.
QString Attribute(const char *sName, const QString &sValue) {
  return QLatin1String(sName) + QStringLiteral("=\"") + AttributeValue(sValue) + u'"';
}

// Long day name of a stored weekday (1 Sunday ... 7 Saturday).
QString LongDayName(int iDOW) {
  // An out-of-range weekday gives an empty name instead of a locale lookup.
  if (iDOW < 1 || iDOW > 7)
    return QString();
  // Turns the stored Sunday-first number into Qt's Monday-first one: 1 becomes 7, 2 becomes 1, 7
  // becomes 6.
  return QLocale::system().dayName(iDOW == 1 ? 7 : iDOW - 1, QLocale::LongFormat);
}

QString LongMonthName(int iMonth) {
  if (iMonth < 1 || iMonth > 12)
    return QString();
  return QLocale::system().monthName(iMonth, QLocale::LongFormat);
}

TDateTime ApplyWeekendRule(TDateTime dtDate, TMoveToWorkday mtw) {
  const int dow = qv::DayOfWeek(dtDate);
  switch (mtw) {
  // Under this rule day 1 moves one day on and day 7 two days on; the next rule moves day 7 one
  // day back instead.
  case mtwSaMoSuMo:
    if (dow == 1)
      return dtDate + 1;
    if (dow == 7)
      return dtDate + 2;
    break;
  case mtwSaFrSuMo:
    if (dow == 1)
      return dtDate + 1;
    if (dow == 7)
      return dtDate - 1;
    break;
  case mtwNone:
    break;
  }
  // Days 2 to 6, and any date under mtwNone, stay as they are.
  return dtDate;
}

} // namespace

TMoveToWorkday MoveToWorkdayFromInt(int iValue) {
  // Any number other than the two moving rules becomes mtwNone.
  switch (iValue) {
  case mtwSaMoSuMo:
    return mtwSaMoSuMo;
  case mtwSaFrSuMo:
    return mtwSaFrSuMo;
  default:
    return mtwNone;
  }
}

// --- texts ---------------------------------------------------------------------

QString HolidayDaysText(int iCount) {
  return GetTranslationPlural(ResStr(holidaytext::Day), ResStr(holidaytext::Days), iCount,
                              holidaytext::DaysPlural);
}

QString HolidayOrdinal(int iNumber) {
  // The suffix is chosen from the absolute value, so a negative number takes the same suffix as
  // its positive, while the printed number keeps its sign.
  const int n = std::abs(iNumber);
  const int last2 = n % 100;
  int suffix = holidaytext::OrdinalN;
  // Trace: 1 gives Ordinal1; 12 has last two digits 12, inside 4..20, so OrdinalN; 22 is above 20
  // and ends in 2, so Ordinal2; 111 has last two digits 11, so OrdinalN.
  if (last2 < 4 || last2 > 20) {
    switch (n % 10) {
    case 1:
      suffix = holidaytext::Ordinal1;
      break;
    case 2:
      suffix = holidaytext::Ordinal2;
      break;
    case 3:
      suffix = holidaytext::Ordinal3;
      break;
    default:
      break;
    }
  }
  return QString::number(iNumber) + ResStr(suffix);
}

// --- THolidayData ------------------------------------------------------------------

THolidayData::THolidayData(const QString &Data, const TEasterList *Easter)
    : sData(Data), slEaster(Easter) {
  // The fields and sRule come from the string; sData keeps the text as given and is not repacked.
  ParseHolidayData();
}

THolidayData THolidayData::CreateNew(const TEasterList *Easter) {
  // A new holiday is a regular one on today's date with the weekend rule mtwSaMoSuMo; sData is
  // packed before sRule is built, so both match the fields.
  THolidayData h;
  h.slEaster = Easter;
  int y, m, d;
  const TDateTime today = qv::Date();
  qv::DecodeDate(today, y, m, d);
  h.iYear = y;
  h.iMonth = m;
  h.iDay = d;
  h.iDOW = qv::DayOfWeek(today);
  h.htHolidayType = htRegular;
  h.mtwWeekendToWorkday = mtwSaMoSuMo;
  h.PackHolidayData();
  h.GetHolidayRule();
  return h;
}

void THolidayData::ParseHolidayData() {
  try {
    auto readInt = [this](const char *name, int def) {
      return qv::StrToIntDef(qv::GetParam(sData, QLatin1String(name)), def);
    };
    iOrderID = readInt("order_id", 0);
    sDescription = qv::GetParam(sData, QStringLiteral("description"));
    const int type = readInt("type", htRegular);
    // A type outside 0..255 is stored as 0; a type inside that range but of no known kind falls to
    // the default branches, giving an empty rule and date 0.
    htHolidayType = THolidayType(type >= 0 && type <= 255 ? type : 0);
    mtwWeekendToWorkday = MoveToWorkdayFromInt(readInt("move_to_workday", mtwNone));
    iYear = readInt("year", 0);
    // When these attributes are absent, month, day and day_of_week default to 1 and year to 0.
    iMonth = readInt("month", 1);
    iDay = readInt("day", 1);
    iDOW = readInt("day_of_week", 1);
    GetHolidayRule();
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("THolidayData.ParseHolidayData: ") + QString::fromUtf8(e.what()),
             ltLevel0, ltDontShowMessage);
  }
}

QString THolidayData::PackHolidayData() {
  try {
    // The attributes are written in another order than they are parsed; parsing looks each up by
    // name, so the order does not matter.
    sData = u'<' + Attribute("order_id", QString::number(iOrderID)) + u' ' +
            Attribute("description", sDescription) + u' ' +
            Attribute("type", QString::number(htHolidayType)) + u' ' +
            Attribute("move_to_workday", QString::number(int(mtwWeekendToWorkday))) + u' ' +
            Attribute("day", QString::number(iDay)) + u' ' +
            Attribute("day_of_week", QString::number(iDOW)) + u' ' +
            Attribute("month", QString::number(iMonth)) + u' ' +
            Attribute("year", QString::number(iYear)) + u'>';
    return sData;
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("THolidayData.PackHolidayData: ") + QString::fromUtf8(e.what()),
             ltLevel0, ltDontShowMessage);
    return QString();
  }
}

void THolidayData::CopyFrom(const THolidayData &Other) {
  try {
    iOrderID = Other.iOrderID;
    sDescription = Other.sDescription;
    htHolidayType = Other.htHolidayType;
    mtwWeekendToWorkday = Other.mtwWeekendToWorkday;
    iYear = Other.iYear;
    iMonth = Other.iMonth;
    iDay = Other.iDay;
    iDOW = Other.iDOW;
    // Only the pointer to the Easter list is copied; the rule and sData are then rebuilt from the
    // copied fields, so Other's sData is never taken over.
    slEaster = Other.slEaster;
    GetHolidayRule();
    PackHolidayData();
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("THolidayData.CopyFrom: ") + QString::fromUtf8(e.what()), ltLevel0,
             ltDontShowMessage);
  }
}

QString THolidayData::GetHolidayRule() {
  try {
    switch (htHolidayType) {
    case htRegular:
      sRule = LongMonthName(iMonth) + QStringLiteral(" - ") + QString::number(iDay);
      break;
    case htFloating: {
      // A day equal to iLastOccurrence reads as "last"; any other day reads as its ordinal.
      const QString ordinal =
          iDay == iLastOccurrence ? ResStr(holidaytext::Last) : HolidayOrdinal(iDay);
      sRule = ResFormat(ResStr(holidaytext::FloatingRule),
                        {ordinal, LongDayName(iDOW), LongMonthName(iMonth)});
      break;
    }
    case htEasterDependent: {
      // The offset is shown without sign and its sign picks the word: -2 reads as 2 days before,
      // and 0 or more reads as after.
      const int n = std::abs(iDay);
      sRule = ResFormat(ResStr(holidaytext::EasterRule),
                        {QString::number(n) + u' ' + HolidayDaysText(n),
                         ResStr(iDay < 0 ? holidaytext::Before : holidaytext::After)});
      break;
    }
    case htOneTime: {
      // An impossible one-time date, such as 30 February, gives an empty rule.
      const QDate d(iYear, iMonth, iDay);
      sRule = d.isValid() ? QLocale::system().toString(d, QLocale::LongFormat) : QString();
      break;
    }
    default:
      sRule.clear();
      break;
    }
    return sRule;
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("THolidayData.GetHolidayRule: ") + QString::fromUtf8(e.what()),
             ltLevel0, ltDontShowMessage);
    return QString();
  }
}

TDateTime THolidayData::GetDateBeforeWeekendRule(int iForYear, const TEasterList *Easter) const {
  switch (htHolidayType) {
  case htRegular:
  case htOneTime: {
    // A one-time holiday has a date only in its own year; a regular one repeats, and 29 February
    // gives 0 in years without it.
    if (htHolidayType == htOneTime && iForYear != iYear)
      return 0;
    const QDate d(iForYear, iMonth, iDay);
    return d.isValid() ? qv::FromQDate(d) : 0;
  }
  case htFloating: {
    const QDate first(iForYear, iMonth, 1);
    if (!first.isValid() || iDOW < 1 || iDOW > 7)
      return 0;
    // Qt counts Monday 1 ... Sunday 7; the stored weekday counts Sunday 1 ... Saturday 7.
    const int qtDow = iDOW == 1 ? 7 : iDOW - 1;
    // The offset is the distance from the 1st to the first wanted weekday. Trace: a month starting
    // on a Qt day 3 with stored iDOW 6 (Qt day 5) gives (5 - 3 + 7) % 7 = 2, so the 3rd.
    QDate d = first.addDays((qtDow - first.dayOfWeek() + 7) % 7);
    // Steps a week at a time at most iDay - 1 times and stops at the last match still inside the
    // month, so an iDay larger than the month's count of that weekday gives its last one, and iDay
    // 1 or less gives the first.
    for (int i = 1; i < iDay; ++i) {
      const QDate next = d.addDays(7);
      if (next.month() != d.month())
        break;
      d = next;
    }
    return qv::FromQDate(d);
  }
  case htEasterDependent: {
    if (!Easter)
      return 0;
    // The first Easter entry in the requested year is taken at midnight and moved by iDay days,
    // backwards when iDay is negative; with no entry for that year the result is 0.
    for (const TEasterData &e : *Easter) {
      int y, m, dd;
      qv::DecodeDate(e.dtEaster, y, m, dd);
      if (y == iForYear)
        return qv::Trunc(e.dtEaster) + iDay;
    }
    return 0;
  }
  default:
    return 0;
  }
}

TDateTime THolidayData::GetHolidayDateForYear(int iForYear) const {
  // With no Easter list set, an empty list is used, so Easter-dependent holidays give 0.
  static const TEasterList none;
  return GetHolidayDateForYear(iForYear, slEaster ? *slEaster : none);
}

TDateTime THolidayData::GetHolidayDateForYear(int iForYear, const TEasterList &Easter) const {
  try {
    const TDateTime d = GetDateBeforeWeekendRule(iForYear, &Easter);
    // A missing date stays 0 rather than being moved by the weekend rule.
    if (d == 0)
      return 0;
    return ApplyWeekendRule(d, mtwWeekendToWorkday);
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("THolidayData.GetHolidayDateForYear: ") + QString::fromUtf8(e.what()),
             ltLevel0, ltDontShowMessage);
    return 0;
  }
}

// --- TWorkdayData ------------------------------------------------------------------

TWorkdayData::TWorkdayData(int WeekDayID, const QString &Data) : sData(Data), iWeekDayID(WeekDayID) {
  ParseWorkdayData();
}

void TWorkdayData::ParseWorkdayData() {
  // Only the exact text "1" marks a workday.
  bWorkDay = qv::GetParam(sData, QStringLiteral("workday")) == QLatin1String("1");
  dtWorkStart = dtLunchStart = dtLunchEnd = dtWorkEnd = 0;
  struct Field {
    const char *sName;
    TDateTime *pValue;
  } const fields[] = {{"work_start", &dtWorkStart},
                      {"lunch_start", &dtLunchStart},
                      {"lunch_end", &dtLunchEnd},
                      {"work_end", &dtWorkEnd}};
  for (const Field &f : fields) {
    const QString s = qv::GetParam(sData, QLatin1String(f.sName));
    double v = 0;
    // A value that does not parse is logged and ends parsing: the times before it keep their
    // values, it and those after it stay 0.
    if (!qv::TryStrToFloat(s, v)) {
      AddToLog(QStringLiteral("TWorkdayData.ParseWorkdayData: '") + s +
                   QStringLiteral("' is not a valid floating point value"),
               ltLevel0, ltDontShowMessage);
      return;
    }
    *f.pValue = v;
  }
}

QString TWorkdayData::PackWorkDayData() {
  sData = u'<' + Attribute("workday", bWorkDay ? QStringLiteral("1") : QStringLiteral("0")) + u' ' +
          Attribute("work_start", qv::FloatToStr(dtWorkStart)) + u' ' +
          Attribute("lunch_start", qv::FloatToStr(dtLunchStart)) + u' ' +
          Attribute("lunch_end", qv::FloatToStr(dtLunchEnd)) + u' ' +
          Attribute("work_end", qv::FloatToStr(dtWorkEnd)) + u'>';
  return sData;
}

TDateTime TWorkdayData::GetWorkHours() const {
  // Trace with the defaults: (0.541666… - 0.375) + (0.75 - 0.583333…) = 0.1666… + 0.1666… =
  // 0.3333…, a third of a day, eight hours.
  return dtLunchStart - dtWorkStart + dtWorkEnd - dtLunchEnd;
}

bool TWorkdayData::IsTimeInWorkHour(TDateTime dtTime) const {
  // A day off has no working time whatever its hours say.
  if (!bWorkDay)
    return false;
  auto between = [dtTime](TDateTime a, TDateTime b) {
    // Each span is taken in either order and includes both ends, so a time exactly at lunch start
    // or lunch end counts as working, while a time strictly between them does not.
    return dtTime >= std::min(a, b) && dtTime <= std::max(a, b);
  };
  return between(dtWorkStart, dtLunchStart) || between(dtLunchEnd, dtWorkEnd);
}

QString DefaultWorkdayString(int iWeekDayID) {
  // Ids 2 to 6 get workday 1; ids 1 and 7, and any other id, get 0.
  const bool work = iWeekDayID >= 2 && iWeekDayID <= 6;
  // Work 09:00-18:00, lunch 13:00-14:00; written with "." whatever the locale,
  // exactly as the shipped default reads.
  return QStringLiteral("<workday=\"") + (work ? u'1' : u'0') +
         QStringLiteral("\" work_start=\"0.375\" lunch_start=\"0.541666666666667\""
                        " lunch_end=\"0.583333333333333\" work_end=\"0.75\">");
}

TWorkdayList DefaultWorkdayList() {
  TWorkdayList list;
  list.reserve(7);
  // The ids run 1 to 7, so each entry sits at index id minus one.
  for (int i = 1; i <= 7; ++i)
    list.emplace_back(i, DefaultWorkdayString(i));
  return list;
}

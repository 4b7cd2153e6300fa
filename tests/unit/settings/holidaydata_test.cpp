/*
 * Tests THolidayData, a holiday rule packed to and parsed from an attribute string, and
 * TWorkdayData, one day of the working week. Rule builds a rule from its fields and sends it
 * through PackHolidayData and the string constructor, so each case also covers the parser and the
 * readable text sRule. The date table covers each holiday type, years without a date (given as 0)
 * and the weekend moves. The text cases build their expectations from the system locale, so they
 * hold in any language.
 */
#include "settings/holidaydata.h"

#include "core/values.h"
#include "settings_support.h"

#include <QDate>
#include <QLocale>
#include <gtest/gtest.h>

using settingstest::D;
using settingstest::LogCapture;

namespace {

// A rule from its fields, packed and parsed back as the store would.
THolidayData Rule(int type, int month, int day, int dow = 1, int year = 0,
                  TMoveToWorkday mtw = mtwNone, const TEasterList *easter = nullptr) {
  THolidayData h;
  h.htHolidayType = THolidayType(type);
  h.iMonth = month;
  h.iDay = day;
  h.iDOW = dow;
  h.iYear = year;
  h.mtwWeekendToWorkday = mtw;
  // Building the result from the packed string means sRule and the Easter list are set by the same
  // constructor that loads rules from text.
  return THolidayData(h.PackHolidayData(), easter);
}

QString LongMonth(int m) { return QLocale::system().monthName(m, QLocale::LongFormat); }
// LongDay takes Qt's day number, 1 for Monday to 7 for Sunday. The rules' iDOW counts 1 for
// Sunday, so iDOW 2 matches LongDay(1).
QString LongDay(int qtDay) { return QLocale::system().dayName(qtDay, QLocale::LongFormat); }

} // namespace

TEST(HolidayData, AttributeStringRoundTripKeepsEveryField) {
  THolidayData h;
  h.iOrderID = 7;
  // Only the double quotes are escaped as &#34;, while the angle brackets stay as they are in the
  // packed text.
  h.sDescription = QStringLiteral("Labour \"May\" Day <1st>");
  h.htHolidayType = htFloating;
  h.mtwWeekendToWorkday = mtwSaFrSuMo;
  h.iYear = 2030;
  h.iMonth = 5;
  h.iDay = iLastOccurrence;
  h.iDOW = 2;
  // Attributes are packed in a fixed order, and iLastOccurrence is written as day="77".
  const QString packed = h.PackHolidayData();
  EXPECT_EQ(packed, QStringLiteral("<order_id=\"7\" description=\"Labour &#34;May&#34; Day <1st>\" "
                                   "type=\"2\" move_to_workday=\"2\" day=\"77\" "
                                   "day_of_week=\"2\" month=\"5\" year=\"2030\">"));
  THolidayData back(packed);
  EXPECT_EQ(back.iOrderID, 7);
  EXPECT_EQ(back.sDescription, h.sDescription); // a double quote survives the round trip
  EXPECT_EQ(back.htHolidayType, htFloating);
  EXPECT_EQ(back.mtwWeekendToWorkday, mtwSaFrSuMo);
  EXPECT_EQ(std::tie(back.iYear, back.iMonth, back.iDay, back.iDOW),
            std::make_tuple(2030, 5, 77, 2));
  // Packing the parsed rule again gives exactly the same string.
  EXPECT_EQ(back.PackHolidayData(), packed);
}

TEST(HolidayData, MissingOrUnreadableAttributesTakeTheirDefaults) {
  // "abc" is not a number and 9 is no move rule, so both take their defaults. The absent order_id,
  // year, month, day and day_of_week give 0, 1, 1, 1 and 1.
  THolidayData h(QStringLiteral("<description=\"x\" type=\"abc\" move_to_workday=\"9\">"));
  EXPECT_EQ(h.iOrderID, 0);
  EXPECT_EQ(h.htHolidayType, htRegular);
  EXPECT_EQ(h.mtwWeekendToWorkday, mtwNone);
  EXPECT_EQ(std::tie(h.iYear, h.iMonth, h.iDay, h.iDOW), std::make_tuple(0, 1, 1, 1));
}

TEST(HolidayData, CopyFromCopiesTheRuleAndRebuildsItsTexts) {
  TEasterList easter{{D(2024, 3, 31)}};
  // The source rule uses this Easter list, and a Good Friday offset of -2 from 31 March gives 29
  // March.
  const THolidayData src = Rule(htEasterDependent, 1, -2, 1, 0, mtwNone, &easter);
  THolidayData dst;
  dst.CopyFrom(src);
  EXPECT_EQ(dst.sData, src.sData);
  EXPECT_EQ(dst.sRule, src.sRule);
  // The copy still finds the source's Easter list, so the Easter-dependent date can be computed.
  EXPECT_EQ(dst.GetHolidayDateForYear(2024), D(2024, 3, 29));
}

TEST(HolidayData, NewRuleIsTodayRegularMovedToMonday) {
  qv::TFakeClock clock;
  // 8 May 2024 is a Wednesday, which is 4 when Sunday counts as 1.
  clock.SetLocal(D(2024, 5, 8, 10, 0));
  qv::TScopedClock scoped(&clock);
  const THolidayData h = THolidayData::CreateNew();
  EXPECT_EQ(std::tie(h.iYear, h.iMonth, h.iDay, h.iDOW), std::make_tuple(2024, 5, 8, 4));
  EXPECT_EQ(h.htHolidayType, htRegular);
  EXPECT_EQ(h.mtwWeekendToWorkday, mtwSaMoSuMo);
}

TEST(HolidayData, DateForYearByTypeAndWeekendRule) {
  const TEasterList easter{{D(2023, 4, 9)}, {D(2024, 3, 31)}};
  struct Case {
    const char *name;
    THolidayData rule;
    int year;
    // An expected value of 0 means the rule gives no date in that year.
    TDateTime expected;
  } cases[] = {
      {"regular", Rule(htRegular, 7, 4), 2024, D(2024, 7, 4)},
      {"29 February in a leap year", Rule(htRegular, 2, 29), 2024, D(2024, 2, 29)},
      {"29 February in another year", Rule(htRegular, 2, 29), 2023, 0},
      {"last Monday of May", Rule(htFloating, 5, iLastOccurrence, 2), 2024, D(2024, 5, 27)},
      {"fourth Thursday of November", Rule(htFloating, 11, 4, 5), 2024, D(2024, 11, 28)},
      {"first Sunday of September", Rule(htFloating, 9, 1, 1), 2024, D(2024, 9, 1)},
      {"fifth Monday of a month with four", Rule(htFloating, 2, 5, 2), 2024, D(2024, 2, 26)},
      {"fifth Thursday of a month with five", Rule(htFloating, 2, 5, 5), 2024, D(2024, 2, 29)},
      {"floating with a weekday of 8", Rule(htFloating, 2, 1, 8), 2024, 0},
      {"Good Friday", Rule(htEasterDependent, 1, -2, 1, 0, mtwNone, &easter), 2024, D(2024, 3, 29)},
      {"Pentecost Monday", Rule(htEasterDependent, 1, 50, 1, 0, mtwNone, &easter), 2023,
       D(2023, 5, 29)},
      {"Easter dependent without an Easter entry",
       Rule(htEasterDependent, 1, 1, 1, 0, mtwNone, &easter), 2025, 0},
      {"Easter dependent without an Easter list", Rule(htEasterDependent, 1, 1), 2024, 0},
      {"one time in its year", Rule(htOneTime, 7, 15, 1, 2024), 2024, D(2024, 7, 15)},
      {"one time in another year", Rule(htOneTime, 7, 15, 1, 2024), 2025, 0},
      {"unknown type", Rule(5, 1, 1), 2024, 0},
      // Weekend rules: 1 January 2022 is a Saturday, 1 January 2023 a Sunday.
      {"Saturday, no move", Rule(htRegular, 1, 1, 1, 0, mtwNone), 2022, D(2022, 1, 1)},
      {"Saturday to Monday", Rule(htRegular, 1, 1, 1, 0, mtwSaMoSuMo), 2022, D(2022, 1, 3)},
      {"Saturday to Friday of the year before", Rule(htRegular, 1, 1, 1, 0, mtwSaFrSuMo), 2022,
       D(2021, 12, 31)},
      {"Sunday to Monday (rule 1)", Rule(htRegular, 1, 1, 1, 0, mtwSaMoSuMo), 2023, D(2023, 1, 2)},
      {"Sunday to Monday (rule 2)", Rule(htRegular, 1, 1, 1, 0, mtwSaFrSuMo), 2023, D(2023, 1, 2)},
      {"a weekday stays", Rule(htRegular, 1, 1, 1, 0, mtwSaMoSuMo), 2024, D(2024, 1, 1)},
      {"floating moved too", Rule(htFloating, 6, 1, 7, 0, mtwSaFrSuMo), 2024, D(2024, 5, 31)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The date comes after any weekend move. For example, the first Saturday of June 2024 (iDOW 7)
    // is 1 June and moves to Friday 31 May, and a Saturday move can even cross into the year
    // before.
    EXPECT_EQ(c.rule.GetHolidayDateForYear(c.year), c.expected);
  }
}

TEST(HolidayData, ReadableRuleByType) {
  TEasterList easter;
  struct Case {
    THolidayData rule;
    // One-time rules use the locale's long date. Easter rules say "before" for negative offsets,
    // and "day" in the singular only for 1, so 0 reads "0 days after".
    QString expected;
  } cases[] = {
      {Rule(htRegular, 1, 1), LongMonth(1) + QStringLiteral(" - 1")},
      {Rule(htFloating, 5, 2, 2), QStringLiteral("2nd ") + LongDay(1) + QStringLiteral(" of ") + LongMonth(5)},
      {Rule(htFloating, 5, iLastOccurrence, 2),
       QStringLiteral("Last ") + LongDay(1) + QStringLiteral(" of ") + LongMonth(5)},
      {Rule(htFloating, 11, 4, 5), QStringLiteral("4th ") + LongDay(4) + QStringLiteral(" of ") + LongMonth(11)},
      {Rule(htFloating, 9, 1, 1), QStringLiteral("1st ") + LongDay(7) + QStringLiteral(" of ") + LongMonth(9)},
      {Rule(htEasterDependent, 1, -47), QStringLiteral("47 days before Easter Sunday")},
      {Rule(htEasterDependent, 1, 1), QStringLiteral("1 day after Easter Sunday")},
      {Rule(htEasterDependent, 1, 0), QStringLiteral("0 days after Easter Sunday")},
      {Rule(htOneTime, 7, 15, 1, 2024),
       QLocale::system().toString(QDate(2024, 7, 15), QLocale::LongFormat)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.rule.sData.toStdString());
    EXPECT_EQ(c.rule.sRule, c.expected);
  }
}

TEST(HolidayData, OrdinalSuffixes) {
  // The suffix follows the last two digits: 11, 12 and 13 take "th" even inside 111 and 112, while
  // 122 takes "nd".
  const std::pair<int, const char *> cases[] = {
      {1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},   {11, "11th"}, {12, "12th"},
      {13, "13th"}, {20, "20th"}, {21, "21st"}, {22, "22nd"}, {23, "23rd"}, {101, "101st"},
      {111, "111th"}, {112, "112th"}, {122, "122nd"}};
  for (const auto &[n, text] : cases)
    EXPECT_EQ(HolidayOrdinal(n), QLatin1String(text)) << n;
}

TEST(WorkdayData, DefaultWeekIsStoredAsShipped) {
  // The stored times are fractions of a day: 0.375 is 9:00, 0.5417 is 13:00, 0.5833 is 14:00 and
  // 0.75 is 18:00.
  EXPECT_EQ(DefaultWorkdayString(2),
            QStringLiteral("<workday=\"1\" work_start=\"0.375\" lunch_start=\"0.541666666666667\" "
                           "lunch_end=\"0.583333333333333\" work_end=\"0.75\">"));
  const TWorkdayList week = DefaultWorkdayList();
  ASSERT_EQ(week.size(), 7u);
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(week[size_t(i)].iWeekDayID, i + 1);
    // Day IDs run from 1 for Sunday, so indexes 1 to 5 are Monday to Friday.
    EXPECT_EQ(week[size_t(i)].bWorkDay, i >= 1 && i <= 5); // Monday ... Friday
    // Nine hours from 9:00 to 18:00 minus the one-hour lunch gives 8 hours, and the days off carry
    // the same times.
    EXPECT_NEAR(week[size_t(i)].GetWorkHours(), 8.0 / 24, 1e-12);
    EXPECT_NEAR(week[size_t(i)].dtWorkStart, 9.0 / 24, 1e-12);
  }
}

TEST(WorkdayData, PackedDayReadsBackWithEitherSeparator) {
  TWorkdayData d(2, DefaultWorkdayString(2));
  // 8.5 / 24 is 0.3541666..., which the check below finds after the chosen separator.
  d.dtWorkStart = 8.5 / 24;
  for (const QChar sep : {QChar(u'.'), QChar(u',')}) {
    qv::SetDecimalSeparator(sep);
    const QString packed = d.PackWorkDayData();
    // The separator is reset before the text is read back, so the parse runs with the default
    // setting whichever separator the text holds.
    qv::SetDecimalSeparator(QChar());
    SCOPED_TRACE(packed.toStdString());
    EXPECT_TRUE(packed.contains(QStringLiteral("work_start=\"0") + sep + QStringLiteral("354166")));
    TWorkdayData back(2, packed);
    EXPECT_TRUE(back.bWorkDay);
    EXPECT_NEAR(back.dtWorkStart, d.dtWorkStart, 1e-12);
    EXPECT_NEAR(back.dtWorkEnd, d.dtWorkEnd, 1e-12);
  }
}

TEST(WorkdayData, ParsingRules) {
  LogCapture log;
  struct Case {
    const char *data;
    bool work;
    double ws, ls, le, we;
    bool logged;
  } cases[] = {
      {"<workday=\"true\" work_start=\"0.375\" lunch_start=\"0.5\" lunch_end=\"0.5\" work_end=\"0.75\">",
       false, 0.375, 0.5, 0.5, 0.75, false},
      {"<workday=\"1\" work_start=\"0,375\" lunch_start=\"0.5\" lunch_end=\"0.5\" work_end=\"0.75\">",
       true, 0.375, 0.5, 0.5, 0.75, false},
      // An unreadable time stops the day there: it and the later ones stay 0.
      {"<workday=\"1\" work_start=\"0.375\" lunch_start=\"noon\" lunch_end=\"0.5\" work_end=\"0.75\">",
       true, 0.375, 0, 0, 0, true},
      {"<workday=\"1\" work_start=\"0.375\">", true, 0.375, 0, 0, 0, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.data);
    // Cleared for each case so Contains reflects only this day's parse.
    log.lines.clear();
    TWorkdayData d(2, QString::fromLatin1(c.data));
    EXPECT_EQ(d.bWorkDay, c.work);
    EXPECT_EQ(std::tie(d.dtWorkStart, d.dtLunchStart, d.dtLunchEnd, d.dtWorkEnd),
              std::tie(c.ws, c.ls, c.le, c.we));
    EXPECT_EQ(log.Contains(QStringLiteral("TWorkdayData.ParseWorkdayData: ")), c.logged);
  }
}

TEST(WorkdayData, TimeInWorkHourIncludesTheEndsAndTakesEitherOrder) {
  const TWorkdayData day(2, DefaultWorkdayString(2));
  // The default day runs from 9:00 to 13:00 and from 14:00 to 18:00, with both ends included, so
  // 13:00 and 14:00 count while 13:30 is lunch.
  const std::pair<int, bool> minutes[] = {{8 * 60 + 59, false}, {9 * 60, true},  {13 * 60, true},
                                          {13 * 60 + 30, false}, {14 * 60, true}, {18 * 60, true},
                                          {18 * 60 + 1, false}};
  for (const auto &[m, in] : minutes)
    EXPECT_EQ(day.IsTimeInWorkHour(m / 1440.0), in) << m;

  TWorkdayData reversed = day;
  // With the morning pair swapped, 10:00 still counts as working time.
  std::swap(reversed.dtWorkStart, reversed.dtLunchStart); // morning pair stored backwards
  EXPECT_TRUE(reversed.IsTimeInWorkHour(10.0 / 24));

  const TWorkdayData sunday(1, DefaultWorkdayString(1));
  // Sunday, ID 1, is no working day, so no hour of it counts.
  EXPECT_FALSE(sunday.IsTimeInWorkHour(10.0 / 24));
}

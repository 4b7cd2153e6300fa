// Texts of a schedule rule: each kind, its additions, unit words and plural
// hooks, the next-run text, the history line and the start-event rules.

#include "core/resourcestrings.h"
#include "schedule/reminderitem.h"
#include "unit/persist/rulesupport.h"

#include <QLocale>
#include <functional>
#include <gtest/gtest.h>

using namespace ruletest;
using qv::DateTimeToStr;
using qv::TimeToStr;

namespace {

// Rule weekdays count 1 as Sunday, while QLocale counts 1 as Monday and 7 as Sunday; (iDOW + 5) %
// 7 + 1 maps 1 to 7, 2 to 1 and 7 to 6.
QString Weekday(int iDOW) { // 1 = Sunday
  return QLocale::system().dayName((iDOW + 5) % 7 + 1, QLocale::LongFormat);
}
// Names come from the system locale, so expected weekday and month words follow the machine's
// locale.
QString Month(int m) { return QLocale::system().monthName(m, QLocale::LongFormat); }

TEST(RuleText, OrdinalSuffixes) {
  // Eleven, twelve and thirteen take th in every hundred, so 111 and 112 do too, while 21, 22, 23
  // and 101 take st, nd and rd; 0 gives 0th.
  const std::pair<int, const char *> cases[] = {
      {1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},   {11, "11th"},  {12, "12th"},
      {13, "13th"}, {20, "20th"}, {21, "21st"}, {22, "22nd"}, {23, "23rd"},  {31, "31st"},
      {101, "101st"}, {111, "111th"}, {112, "112th"}, {0, "0th"}};
  for (const auto &c : cases)
    EXPECT_EQ(TReminderInterface::OrdinalToString(c.first), c.second) << c.first;
}

TEST(RuleText, EachKindHasItsSentence) {
  // Every case starts from a run at 20 May 09:00 and a start event at a defined date and time;
  // each lambda then changes only what its kind needs.
  const TDateTime start = DT(2024, 5, 1, 0, 0, 0);
  const TDateTime run = DT(2024, 5, 20, 9, 0, 0);
  struct Case {
    const char *name;
    std::function<void(TReminderItem &)> set;
    QString expected;
  } cases[] = {
      {"once", [](TReminderItem &r) { r.rtReminderType = rtOnce; },
       "Run on " + qv::DateToStr(run) + " at 09:00:00."},
      {"daily", [](TReminderItem &r) { r.rtReminderType = rtDay; },
       "Run every 1 day at 09:00:00. Starting after " + DateTimeToStr(start) + "."},
      {"daily N=3, defined time",
       [](TReminderItem &r) {
         // A defined time prints only the time of day, where the defined date and time prints the
         // whole date-time.
         r.rtReminderType = rtDay;
         r.iRepeatEvery = 3;
         r.seStartEventType = seDefinedTime;
         r.dtStartEventTime = qv::EncodeTime(6, 30, 0);
       },
       "Run every 3 days at 09:00:00. Starting after 06:30:00."},
      {"hourly",
       [](TReminderItem &r) {
         // Hourly rules take the minute from iMinute, not from the run time, and the count picks
         // the word: 2 hours here, but 1 hour and 1 minute in the next case.
         r.rtReminderType = rtHour;
         r.iRepeatEvery = 2;
         r.iMinute = 15;
         r.seStartEventType = seMidnight;
       },
       "Run every 2 hours at 15 minutes after hour begin. Starting after midnight."},
      {"hourly, one minute",
       [](TReminderItem &r) {
         r.rtReminderType = rtHour;
         r.iMinute = 1;
         r.seStartEventType = seHourBegin;
       },
       "Run every 1 hour at 1 minute after hour begin. Starting after hour begin."},
      {"minutely",
       [](TReminderItem &r) {
         // Minutely rules have no "at" part.
         r.rtReminderType = rtMinute;
         r.iRepeatEvery = 30;
         r.seStartEventType = seLastPCActivity;
       },
       "Run every 30 minutes. Starting after Last keyboard/mouse activity."},
      {"weekly",
       [](TReminderItem &r) {
         r.rtReminderType = rtWeek;
         r.iRepeatEvery = 2;
         // arDOW indexes 2 and 4 are set, so the list names Weekday(2) and Weekday(4) joined by a
         // comma and blank.
         r.ClearArrayDOW();
         r.arDOW[2] = 1;
         r.arDOW[4] = 1;
         r.seStartEventType = seWeekBegin;
       },
       "Run every 2 weeks on " + Weekday(2) + ", " + Weekday(4) +
           " at 09:00:00. Starting after week begin."},
      // No weekday selected: an empty list, two blanks between "on" and "at".
      {"weekly, no day",
       [](TReminderItem &r) {
         r.rtReminderType = rtWeek;
         r.ClearArrayDOW();
         r.seStartEventType = seUserLogon;
       },
       "Run every 1 week on  at 09:00:00. Starting after User logon."},
      {"monthly, weekday",
       [](TReminderItem &r) {
         // With iDOMType 2 the day name comes from DOM_DOWToString, the same weekday as
         // Weekday(2), and the time comes from this rule's own run time of 10:30.
         r.rtReminderType = rtMonth;
         r.iRepeatEvery = 2;
         r.iDOM = 3;
         r.iDOMType = 2;
         r.dtRunDateTime = DT(2024, 5, 20, 10, 30, 0);
         r.seStartEventType = seMonthBegin;
       },
       "Run every 2 months on the 3rd " + Weekday(2) +
           " of month at 10:30:00. Starting after month begin."},
      {"monthly, day number",
       [](TReminderItem &r) {
         // The untouched iDOMType gives "Day of month" after the ordinal of iDOM.
         r.rtReminderType = rtMonth;
         r.iDOM = 22;
         r.seStartEventType = seYearBegin;
       },
       "Run every 1 month on the 22nd Day of month at 09:00:00. Starting after year begin."},
      {"yearly",
       [](TReminderItem &r) {
         // Yearly rules print the ordinal of iDOM with the name of month iMonth.
         r.rtReminderType = rtYear;
         r.iDOM = 1;
         r.iMonth = 3;
         r.seStartEventType = seWindowsStart;
       },
       "Run every 1 year on the 1st day of " + Month(3) +
           " at 09:00:00. Starting after Windows start."},
      {"moon", [](TReminderItem &r) { r.rtReminderType = rtMoon; r.mtMoonType = mtFullMoon; },
       "Run every Full Moon."},
  };
  // Once and moon sentences carry no "Starting after" part, and an untouched iRepeatEvery prints
  // as 1.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TReminderItem rule;
    rule.dtRunDateTime = run;
    rule.seStartEventType = seDefinedDateTime;
    rule.dtStartEventTime = start;
    c.set(rule);
    EXPECT_EQ(rule.ReminderTypeToString(), c.expected);
  }
}

TEST(RuleText, PiecesFallBackForUnknownValues) {
  // Month numbers outside 1 to 12 fall back to the first month, and day types outside 1 to 7 to
  // "Day of month".
  EXPECT_EQ(TReminderInterface::MonthToString(0), Month(1));
  EXPECT_EQ(TReminderInterface::MonthToString(13), Month(1));
  EXPECT_EQ(TReminderInterface::MonthToString(12), Month(12));
  EXPECT_EQ(TReminderInterface::DOM_DOWToString(0), "Day of month");
  EXPECT_EQ(TReminderInterface::DOM_DOWToString(8), "Day of month");
  EXPECT_EQ(TReminderInterface::DOM_DOWToString(1), Weekday(1) + " of month");
  TReminderItem rule;
  const std::pair<int, const char *> moons[] = {
      {1, "New Moon"}, {2, "First Quarter"}, {3, "Full Moon"}, {4, "Last Quarter"}, {0, "New Moon"}};
  for (const auto &m : moons) {
    // Moon type 0 is outside 1 to 4 and reads as New Moon.
    rule.mtMoonType = TMoonType(m.first);
    EXPECT_EQ(rule.MoonToString(), m.second);
  }
  // Only a flag of exactly 1 counts as a selected weekday in the text.
  rule.ClearArrayDOW();
  // Index 3 holds 2, so only indexes 1 and 7 appear in the list.
  rule.arDOW[1] = 1;
  rule.arDOW[3] = 2;
  rule.arDOW[7] = 1;
  EXPECT_EQ(rule.ArDOWToString(), Weekday(1) + ", " + Weekday(7));
}

TEST(RuleText, UnitWordsBySingularAndPlural) {
  struct Case {
    TReminderType unit;
    const char *one, *many;
  } cases[] = {{rtYear, "year", "years"},       {rtMonth, "month", "months"},
               {rtWeek, "week", "weeks"},       {rtDay, "day", "days"},
               {rtHour, "hour", "hours"},       {rtMinute, "minute", "minutes"},
               {rtSecond, "second", "seconds"}, {rtOnce, "hour", "hours"},
               {rtMoon, "hour", "hours"}};
  // Only a count of exactly 1 is singular, while 0 and 21 are plural; once and moon rules get the
  // hour words.
  for (const Case &c : cases) {
    SCOPED_TRACE(int(c.unit));
    EXPECT_EQ(TReminderInterface::TimeIntervalToString(1, c.unit), c.one);
    EXPECT_EQ(TReminderInterface::TimeIntervalToString(2, c.unit), c.many);
    EXPECT_EQ(TReminderInterface::TimeIntervalToString(0, c.unit), c.many);
    EXPECT_EQ(TReminderInterface::TimeIntervalToString(21, c.unit), c.many);
  }
}

TEST(RuleText, AdditionsAndTimeBounds) {
  TReminderItem rule;
  rule.rtReminderType = rtOnce;
  rule.dtRunDateTime = DT(2024, 5, 20, 9, 0, 0);
  // With every addition off, the rules text is just the kind's sentence.
  const QString base = rule.ReminderTypeToString();
  EXPECT_EQ(rule.ReminderRulesToString(), base);

  rule.bRemindBeforeActive = true;
  rule.iRemindBeforeTime = 1;
  rule.rtRemindBeforeType = rtHour;
  rule.bRepeatAfterActive = true;
  rule.iRepeatAfterTime = 10;
  rule.rtRepeatAfterType = rtMinute;
  rule.bTimeBoundActive = true;
  rule.tbTimeBound = tbRunWithin;
  rule.iRunWithin = 24;
  // Each active addition is appended after two blanks, in the order remind before, repeat after,
  // time bounds.
  EXPECT_EQ(rule.ReminderRulesToString(),
            base + "  Remind before for 1 hour.  Repeat after every 10 minutes."
                   "  Time bounds: run within 24 hours and stop.");

  struct Offset {
    TReminderType unit;
    int n;
    const char *before, *after;
  } offsets[] = {
      {rtWeek, 2, "2 weeks", "every 2 weeks"},
      {rtDay, 1, "1 day", "every 1 day"},
      {rtMinute, 1, "1 minute", "every 1 minute"},
      // Any other unit is one day in the schedule, whatever the number.
      {TReminderType(0), 5, "1 day", "every 1 day"},
      {rtYear, 3, "1 day", "every 1 day"},
  };
  // Week, day and minute offsets print their count; unit 0 and years print as 1 day whatever the
  // count.
  for (const Offset &o : offsets) {
    SCOPED_TRACE(int(o.unit));
    rule.rtRemindBeforeType = rule.rtRepeatAfterType = o.unit;
    rule.iRemindBeforeTime = rule.iRepeatAfterTime = o.n;
    EXPECT_EQ(rule.RemindBeforeToString(), o.before);
    EXPECT_EQ(rule.RepeatAfterToString(), o.after);
  }

  rule.dtStopTimeRun = qv::EncodeTime(17, 0, 0);
  rule.dtStopDateTimeRun = DT(2024, 6, 1, 12, 0, 0);
  // Run within prints iRunWithin in hours, run until time prints dtStopTimeRun as a time of day,
  // and run until prints dtStopDateTimeRun in full.
  const std::pair<TTimeBound, QString> bounds[] = {
      {tbRunWithin, "run within 24 hours and stop"},
      {tbRunUntilTime, "run until 17:00:00 and stop"},
      {tbRunUntil, "run until " + DateTimeToStr(DT(2024, 6, 1, 12, 0, 0)) + " and stop"},
      {tbStopCount, "run until " + DateTimeToStr(DT(2024, 6, 1, 12, 0, 0)) + " and stop"},
  };
  for (const auto &b : bounds) {
    rule.tbTimeBound = b.first;
    EXPECT_EQ(rule.TimeBoundToString(), b.second);
  }
  rule.tbTimeBound = tbRunWithin;
  // One hour takes the singular word.
  rule.iRunWithin = 1;
  EXPECT_EQ(rule.TimeBoundToString(), "run within 1 hour and stop");
}

// A plural translator that shows which numbers and counts were asked for.
class RecordingPlurals : public TPluralTranslator {
public:
  // Each answer spells out the count and the three IDs it was asked with, so the expected texts
  // show exactly which numbers a caller passes.
  QString GetTranslationPlural2(const QString &, const QString &, int iCount, int iID,
                                int iExtendedID1, int iExtendedID0) override {
    return QStringLiteral("P(%1,%2,%3,%4)").arg(iCount).arg(iID).arg(iExtendedID1).arg(iExtendedID0);
  }
  // PluralAdd answers with its extended ID and its count.
  QString GetTranslationPluralAdd(const QString &, int iExtendedID, int iCount) override {
    return QStringLiteral("E(%1,%2)").arg(iExtendedID).arg(iCount);
  }
};

struct PluralScope {
  RecordingPlurals plurals;
  // Installs the recording translator for the scope and, on leaving, removes it and resets the
  // texts, because the test also translates rsRunDaily.
  PluralScope() { SetPluralTranslator(&plurals); }
  ~PluralScope() {
    SetPluralTranslator(nullptr);
    ResetResStrings();
  }
};

TEST(RuleText, PluralWordsGoThroughTheTranslatorWithTheirNumbers) {
  PluralScope scope;
  struct Case {
    TReminderType unit;
    const char *word;
  } cases[] = {{rtYear, "P(5,10065,10064,10063)"},   {rtMonth, "P(5,10055,10054,10053)"},
               {rtWeek, "P(5,10045,10044,10043)"},   {rtDay, "P(5,10035,10034,10033)"},
               {rtHour, "P(5,10025,10024,10023)"},   {rtMinute, "P(5,10015,10014,10013)"},
               {rtSecond, "P(5,2,1,0)"}};
  // Each unit word uses three IDs counting down by one, from 10065 for years to 10015 for minutes;
  // seconds use 2, 1 and 0.
  for (const Case &c : cases)
    EXPECT_EQ(TReminderInterface::TimeIntervalToString(5, c.unit), c.word) << int(c.unit);

  TReminderItem rule;
  rule.bRepeatAfterActive = true;
  rule.rtRepeatAfterType = rtDay;
  rule.iRepeatAfterTime = 3;
  // Repeat after builds "every" through PluralAdd with ID 10031 and the count, then the number,
  // then the day word.
  EXPECT_EQ(rule.RepeatAfterToString(), "E(10031,3) 3 P(3,10035,10034,10033)");
  rule.tbTimeBound = tbRunWithin;
  rule.iRunWithin = 7;
  // The hours word of run within passes 596 as its last ID instead of 10023; 596 is the table row
  // for "hour".
  EXPECT_EQ(rule.TimeBoundToString(), "run within 7 P(7,10025,10024,596) and stop");

  // A translated format may place the inflected "every" itself.
  ASSERT_TRUE(SetResStr(rsRunDaily, QStringLiteral("Alle: $every %s %s um %s.")));
  // "$every" in the translated format becomes the inflected every word, the three %s take the
  // count, its unit word and the time, and the start-event part is appended in English.
  rule.rtReminderType = rtDay;
  rule.iRepeatEvery = 4;
  rule.dtRunDateTime = DT(2024, 5, 20, 9, 0, 0);
  rule.seStartEventType = seMidnight;
  EXPECT_EQ(rule.ReminderTypeToString(),
            "Alle: E(10031,4) 4 P(4,10035,10034,10033) um 09:00:00. Starting after midnight.");
}

TEST(RuleText, NextRunShowsNeverWhenItLiesInThePast) {
  const TDateTime now = DT(2024, 5, 10, 12, 0, 0);
  // A next run less than a second before now still shows its time, one a full second before reads
  // as never, and the values -1 and 0 read as never too.
  const std::pair<TDateTime, QString> cases[] = {
      {now + qv::OneHour, DateTimeToStr(now + qv::OneHour)},
      {now, DateTimeToStr(now)},
      {now - 0.4 * qv::OneSecond, DateTimeToStr(now - 0.4 * qv::OneSecond)},
      {now - qv::OneSecond, "<never occurs>"},
      {-1, "<never occurs>"},
      {0, "<never occurs>"},
  };
  TReminderItem rule;
  for (const auto &c : cases) {
    rule.dtNextRun = c.first;
    EXPECT_EQ(rule.NextRunToString(now), c.second) << c.first;
  }
}

TEST(RuleText, HistoryLineDescribesTheRun) {
  TReminderItem rule;
  // now is one second after the last run; each line is "now: last run - run kind", with ", out of
  // schedule" when off schedule, then the next and main run times in brackets.
  const TDateTime now = DT(2024, 5, 10, 9, 0, 1);
  rule.dtLastRun = DT(2024, 5, 10, 9, 0, 0);
  rule.dtNextRun = DT(2024, 5, 11, 8, 0, 0);
  rule.dtNextMainRun = DT(2024, 5, 11, 9, 0, 0);
  const QString tail = " (next " + DateTimeToStr(rule.dtNextRun) + "; main " +
                       DateTimeToStr(rule.dtNextMainRun) + ")";
  const QString head = DateTimeToStr(now) + ": " + DateTimeToStr(rule.dtLastRun) + " - ";
  struct Case {
    TReminderRunType kind;
    TScheduleState state;
    QString middle;
  } cases[] = {{rrtMain, isOnSchedule, "Main Run"},
               {rrtRemindBefore, isOutOfSchedule, "Remind Before, out of schedule"},
               {rrtRepeatAfter, isOnSchedule, "Repeat After"}};
  // Each UpdateHistory call appends one line, so three calls leave three lines in a history that
  // starts empty.
  for (const Case &c : cases) {
    rule.rrtLastRunType = c.kind;
    rule.isSchedule = c.state;
    rule.UpdateHistory(now);
    EXPECT_EQ(rule.slHistory.last(), head + c.middle + tail);
  }
  EXPECT_EQ(rule.slHistory.size(), 3);
}

TEST(RuleText, StartEventsAllowedUpToTheirLimits) {
  struct Row {
    TReminderType kind;
    TStartEvent event;
    int below; // allowed for N < below
  } rows[] = {
      {rtMonth, seYearBegin, 12},       {rtWeek, seMonthBegin, 5},
      {rtWeek, seYearBegin, 52},        {rtDay, seWeekBegin, 7},
      {rtDay, seMonthBegin, 31},        {rtDay, seYearBegin, 364},
      {rtHour, seDefinedTime, 24},      {rtHour, seMidnight, 24},
      {rtHour, seWeekBegin, 168},       {rtHour, seMonthBegin, 5208},
      {rtHour, seYearBegin, 8736},      {rtMinute, seHourBegin, 60},
      {rtMinute, seDefinedTime, 1440},  {rtMinute, seMidnight, 1440},
      {rtMinute, seWeekBegin, 10080},   {rtMinute, seMonthBegin, 312480},
      {rtMinute, seYearBegin, 524160},  {rtSecond, seHourBegin, 3600},
      {rtSecond, seDefinedTime, 86400}, {rtSecond, seMidnight, 86400},
      {rtSecond, seWeekBegin, 604800},  {rtSecond, seMonthBegin, 18748800},
      {rtSecond, seYearBegin, 31449600},
  };
  // For each row N = below - 1 is allowed and N = below refused, and a rule then set to that event
  // is reported incorrect; a daily rule may start at week begin up to every 6 days, and 168 hours
  // or 10080 minutes are one week.
  TReminderItem rule;
  for (const Row &r : rows) {
    SCOPED_TRACE(testing::Message() << "kind " << r.kind << " event " << r.event);
    rule.rtReminderType = r.kind;
    rule.iRepeatEvery = r.below - 1;
    EXPECT_TRUE(rule.IsStartEventAllowed(r.event));
    rule.iRepeatEvery = r.below;
    EXPECT_FALSE(rule.IsStartEventAllowed(r.event));
    rule.seStartEventType = r.event;
    EXPECT_FALSE(rule.IsStartEventCorrect());
  }
  // Events that no row names are refused for periodic kinds ...
  for (TReminderType kind : {rtYear, rtMonth, rtWeek, rtDay}) {
    rule.rtReminderType = kind;
    rule.iRepeatEvery = 1;
    EXPECT_FALSE(rule.IsStartEventAllowed(seHourBegin)) << kind;
    EXPECT_FALSE(rule.IsStartEventAllowed(seDefinedTime)) << kind;
  }
  // ... while some are always allowed, and once and moon rules allow every event.
  for (TReminderType kind : {rtYear, rtDay, rtSecond, rtOnce, rtMoon}) {
    rule.rtReminderType = kind;
    rule.iRepeatEvery = 100000000;
    for (TStartEvent e : {seDefinedDateTime, seWindowsStart, seUserLogon, seLastPCActivity})
      EXPECT_TRUE(rule.IsStartEventAllowed(e)) << kind << " " << e;
    EXPECT_EQ(rule.IsStartEventAllowed(seMidnight), kind == rtOnce || kind == rtMoon) << kind;
  }
}

TEST(RuleText, SmallestStartEventAndLatestDefinedTime) {
  struct Case {
    TReminderType kind;
    int n;
    TStartEvent minEvent;
    TDateTime maxTime;
  } cases[] = {
      {rtMinute, 30, seHourBegin, (24 - 0.5) / 24},
      {rtMinute, 90, seMidnight, (24 - 1.5) / 24},
      {rtHour, 2, seMidnight, 22.0 / 24},
      {rtSecond, 3600, seMidnight, 23.0 / 24},
      {rtDay, 1, seWeekBegin, 0},
      {rtDay, 10, seMonthBegin, 0},
      {rtMonth, 1, seYearBegin, 0},
      {rtYear, 1, seDefinedDateTime, 0},
      {rtOnce, 1, seHourBegin, 0},
  };
  TReminderItem rule;
  // The latest defined time is one day less one repeat period, as a fraction of a day: 90 minutes
  // gives (24 - 1.5) / 24 = 0.9375 and 3600 seconds gives 23/24, while the day, month, year and
  // once rows give 0; 30 minutes may start at hour begin, but 90 minutes and 2 hours need
  // midnight.
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " N " << c.n);
    rule.rtReminderType = c.kind;
    rule.iRepeatEvery = c.n;
    EXPECT_EQ(rule.GetMinStartEventAllowed(), c.minEvent);
    EXPECT_DOUBLE_EQ(rule.GetMaxTimeForStartEventDefinedTime(), c.maxTime);
  }
}

} // namespace

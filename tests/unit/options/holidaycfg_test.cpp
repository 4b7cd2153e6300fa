// The shipped holiday presets "data/holiday_cfg.ini".

#include "core/inifile.h"
#include "options_support.h"
#include "settings/optionsdata.h"
#include "support/testsupport.h"

#include <QDate>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

// The path is built from QV_SOURCE_DIR by string-literal concatenation, so the tests read the file
// in the source tree.
QString PresetFile() { return QStringLiteral(QV_SOURCE_DIR "/data/holiday_cfg.ini"); }

// Presets whose Easter-dependent holidays follow the Orthodox Easter.
const std::set<QString> kOrthodox = {QStringLiteral("Greece"), QStringLiteral("Romania")};

// Published Easter Sundays (month, day), 2000-2030.
struct TPublished {
  int year;
  int westernMonth, westernDay;
  int orthodoxMonth, orthodoxDay;
};
// 31 years; in some, such as 2001 or 2025, both Easters fall on the same day, so those years
// cannot tell a preset's kind apart.
const TPublished kPublished[] = {
    {2000, 4, 23, 4, 30}, {2001, 4, 15, 4, 15}, {2002, 3, 31, 5, 5},  {2003, 4, 20, 4, 27},
    {2004, 4, 11, 4, 11}, {2005, 3, 27, 5, 1},  {2006, 4, 16, 4, 23}, {2007, 4, 8, 4, 8},
    {2008, 3, 23, 4, 27}, {2009, 4, 12, 4, 19}, {2010, 4, 4, 4, 4},   {2011, 4, 24, 4, 24},
    {2012, 4, 8, 4, 15},  {2013, 3, 31, 5, 5},  {2014, 4, 20, 4, 20}, {2015, 4, 5, 4, 12},
    {2016, 3, 27, 5, 1},  {2017, 4, 16, 4, 16}, {2018, 4, 1, 4, 8},   {2019, 4, 21, 4, 28},
    {2020, 4, 12, 4, 19}, {2021, 4, 4, 5, 2},   {2022, 4, 17, 4, 24}, {2023, 4, 9, 4, 16},
    {2024, 3, 31, 5, 5},  {2025, 4, 20, 4, 20}, {2026, 4, 5, 4, 12},  {2027, 3, 28, 5, 2},
    {2028, 4, 16, 4, 16}, {2029, 4, 1, 4, 8},   {2030, 4, 21, 4, 28},
};

struct TPreset {
  QString name;
  TOptionsData data;
};

// The checks use EXPECT, not ASSERT, so that this non-void helper still returns every preset, and
// a preset that fails to load is reported by each test that uses it.
std::vector<TPreset> LoadPresets() {
  // One parsed file serves both the group list and every preset's sections.
  const TMemIniFile ini(PresetFile());
  QStringList names;
  EXPECT_TRUE(TOptionsData::LoadHolidayGroupList(names, ini));
  std::vector<TPreset> presets;
  for (const QString &name : names) {
    TPreset p{name, TOptionsData()};
    EXPECT_TRUE(p.data.LoadHolidayList(ini, name)) << name;
    EXPECT_TRUE(p.data.LoadEasterList(ini, name)) << name;
    EXPECT_TRUE(p.data.LoadGeneral(ini, name)) << name;
    presets.push_back(std::move(p));
  }
  return presets;
}

} // namespace

TEST(HolidayCfg, EveryPresetLoadsWithUsableRules) {
  // This collects logged lines during loading; the test ends by requiring it to be empty.
  optionstest::TLogLines log;
  const std::vector<TPreset> presets = LoadPresets();
  ASSERT_GE(presets.size(), 10u);
  for (const TPreset &p : presets) {
    SCOPED_TRACE(p.name.toStdString());
    EXPECT_EQ(p.data.sCountry, p.name);
    EXPECT_EQ(p.data.sLoadedFrom, p.name);
    ASSERT_GE(p.data.slHoliday.size(), 5u);
    std::set<int> orders;
    for (const THolidayData &h : p.data.slHoliday) {
      SCOPED_TRACE(h.sDescription.toStdString());
      EXPECT_FALSE(h.sDescription.isEmpty());
      EXPECT_GE(h.htHolidayType, htRegular);
      EXPECT_LE(h.htHolidayType, htOneTime);
      // set::insert reports false for an order number that is already taken.
      EXPECT_TRUE(orders.insert(h.iOrderID).second) << "order numbers are unique";
      // A one-time holiday is checked only in its own year, iYear.
      if (h.htHolidayType == htOneTime) {
        EXPECT_NE(h.GetHolidayDateForYear(h.iYear), 0);
        continue;
      }
      // Every recurring rule has a date in every year of the Easter lists.
      for (int y : {2000, 2024, 2025, 2026, 2100})
        EXPECT_NE(h.GetHolidayDateForYear(y), 0) << y;
    }
  }
  EXPECT_TRUE(log.lines.isEmpty()) << log.lines.join(QStringLiteral("\n")).toStdString();
}

TEST(HolidayCfg, EasterListsAreComplete2000To2100AndMatchThePublishedDates) {
  for (const TPreset &p : LoadPresets()) {
    SCOPED_TRACE(p.name.toStdString());
    const bool orthodox = kOrthodox.count(p.name) > 0;
    // 101 entries with unique years, lowest 2000 and highest 2100, leave room for exactly one
    // Easter in every year from 2000 to 2100, with no gaps.
    ASSERT_EQ(p.data.slEaster.size(), 101u);
    std::map<int, QDate> byYear;
    for (const TEasterData &e : p.data.slEaster) {
      const QDate d = qv::ToQDate(e.dtEaster);
      EXPECT_EQ(d.dayOfWeek(), Qt::Sunday) << d.toString(Qt::ISODate).toStdString();
      // Western Easter lies between 22 March and 25 April; the Orthodox one, in
      // Gregorian dates of these years, between 4 April and 8 May.
      const QDate lo = orthodox ? QDate(d.year(), 4, 4) : QDate(d.year(), 3, 22);
      const QDate hi = orthodox ? QDate(d.year(), 5, 8) : QDate(d.year(), 4, 25);
      EXPECT_TRUE(d >= lo && d <= hi) << d.toString(Qt::ISODate).toStdString();
      EXPECT_TRUE(byYear.emplace(d.year(), d).second) << "one Easter per year";
    }
    EXPECT_EQ(byYear.begin()->first, 2000);
    EXPECT_EQ(byYear.rbegin()->first, 2100);
    for (const TPublished &t : kPublished) {
      const QDate expected = orthodox ? QDate(t.year, t.orthodoxMonth, t.orthodoxDay)
                                      : QDate(t.year, t.westernMonth, t.westernDay);
      // operator[] inserts an invalid QDate for a missing year, so an absent year shows up as a
      // mismatch.
      EXPECT_EQ(byYear[t.year], expected) << t.year;
    }
  }
}

TEST(HolidayCfg, KnownHolidayDatesOfSomePresets) {
  std::map<QString, TOptionsData> by;
  for (TPreset &p : LoadPresets())
    by.emplace(p.name, std::move(p.data));
  auto date = [&](const char *preset, const char *holiday, int year) -> QDate {
    TOptionsData &o = by.at(QLatin1String(preset));
    // The Easter list is bound before any date is computed, so Easter-relative holidays can find
    // their Sunday.
    o.BindEasterList();
    for (const THolidayData &h : o.slHoliday)
      if (h.sDescription == QLatin1String(holiday))
        return qv::ToQDate(h.GetHolidayDateForYear(year));
    ADD_FAILURE() << preset << ": no " << holiday;
    return QDate();
  };
  EXPECT_EQ(date("United States", "Thanksgiving Day", 2025), QDate(2025, 11, 27));
  EXPECT_EQ(date("United States", "Memorial Day", 2024), QDate(2024, 5, 27));
  // 4 July 2026 is a Saturday, and the expected date is the Friday before it.
  EXPECT_EQ(date("United States", "Independence Day", 2026), QDate(2026, 7, 3)); // Saturday
  EXPECT_EQ(date("United Kingdom (England and Wales)", "Early May bank holiday", 2025),
            QDate(2025, 5, 5));
  EXPECT_EQ(date("United Kingdom (England and Wales)", "Good Friday", 2025), QDate(2025, 4, 18));
  EXPECT_EQ(date("Germany", "Whit Monday", 2024), QDate(2024, 5, 20));
  EXPECT_EQ(date("Greece", "Clean Monday", 2024), QDate(2024, 3, 18));
  EXPECT_EQ(date("Romania", "Easter Monday", 2024), QDate(2024, 5, 6));
  EXPECT_EQ(date("Mexico", "Benito Juarez's Birthday", 2025), QDate(2025, 3, 17));
}

// The Easter lines are what the generator in tools/ computes.
TEST(HolidayCfg, EasterLinesAreTheGeneratorsOutput) {
  const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
  // Without python3 the test is skipped rather than failed.
  if (python.isEmpty())
    GTEST_SKIP() << "python3 is not installed";
  QProcess p;
  p.start(python, {QStringLiteral(QV_SOURCE_DIR "/tools/easter.py"), QStringLiteral("--check"),
                   PresetFile()});
  ASSERT_TRUE(p.waitForFinished(30000));
  // A nonzero exit from the check prints the script's stderr as the failure message.
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

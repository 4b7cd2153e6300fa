// The working week and the holiday calendar in "qv.ini" and in holiday presets.

#include "settings/optionsdata.h"

#include "settings_support.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

using settingstest::D;
using settingstest::IniFromText;
using settingstest::LogCapture;

namespace {

// This data uses a comma decimal in "0,3333", the text "true" for workday, the key GENERAL in
// upper case, the key easter in lower case holding an unreadable entry and a fractional one, and a
// holiday under the key "xyz" that is not a number.
const char *const kQvIni =
    "[Workdays]\r\n"
    "1=<workday=\"1\" work_start=\"0,3333\" lunch_start=\"0.5\" lunch_end=\"0.5\" work_end=\"0.7\">\r\n"
    "6=<workday=\"true\" work_start=\"0.375\" lunch_start=\"0.5\" lunch_end=\"0.5\" work_end=\"0.75\">\r\n"
    "[Holidays]\r\n"
    "GENERAL=<Country=\"Freedonia\" LoadedFrom=\"Freedonia 2024\" Move_To_Workday=\"2\">\r\n"
    "easter=45382;bogus;45767.75;\r\n"
    "0=<order_id=\"1\" description=\"New Year\" type=\"1\" move_to_workday=\"1\" day=\"1\" "
    "day_of_week=\"1\" month=\"1\" year=\"0\">\r\n"
    "xyz=<order_id=\"2\" description=\"Good Friday\" type=\"3\" move_to_workday=\"0\" day=\"-2\" "
    "day_of_week=\"1\" month=\"1\" year=\"0\">\r\n";

} // namespace

TEST(CalendarStore, LoadsWorkdaysHolidaysGeneralAndEaster) {
  LogCapture log;
  TOptionsData o;
  EXPECT_TRUE(o.LoadCalendar(*IniFromText(kQvIni)));

  // All seven days exist even though only keys 1 and 6 are present.
  ASSERT_EQ(o.slWorkday.size(), 7u);
  EXPECT_TRUE(o.slWorkday[1].bWorkDay); // key "1": Monday as stored
  // The comma in "0,3333" is read as a decimal separator.
  EXPECT_DOUBLE_EQ(o.slWorkday[1].dtWorkStart, 0.3333);
  EXPECT_DOUBLE_EQ(o.slWorkday[1].dtWorkEnd, 0.7);
  EXPECT_FALSE(o.slWorkday[6].bWorkDay); // "true" is not "1"
  EXPECT_TRUE(o.slWorkday[2].bWorkDay);  // missing keys: the default day
  EXPECT_FALSE(o.slWorkday[0].bWorkDay);
  EXPECT_DOUBLE_EQ(o.slWorkday[2].dtWorkStart, 0.375);
  // Each day's iWeekDayID is its index plus one.
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(o.slWorkday[size_t(i)].iWeekDayID, i + 1);

  // "General" and "Easter" in any letter case are no holidays; any other key is one.
  ASSERT_EQ(o.slHoliday.size(), 2u);
  // Holidays keep the order of the file, whatever their keys.
  EXPECT_EQ(o.slHoliday[0].sDescription, QStringLiteral("New Year"));
  EXPECT_EQ(o.slHoliday[1].sDescription, QStringLiteral("Good Friday"));
  EXPECT_EQ(o.sCountry, QStringLiteral("Freedonia"));
  EXPECT_EQ(o.sLoadedFrom, QStringLiteral("Freedonia 2024"));
  // Move_To_Workday="2" reads as mtwSaFrSuMo.
  EXPECT_EQ(o.mtwWeekendToWorkday, mtwSaFrSuMo);

  // Easter entries are whole days; an unreadable entry is skipped and logged.
  ASSERT_EQ(o.slEaster.size(), 2u);
  // 45382 loads as 31 March 2024, and 45767.75 as 20 April 2025 with its fraction dropped.
  EXPECT_EQ(o.slEaster[0].dtEaster, D(2024, 3, 31));
  EXPECT_EQ(o.slEaster[1].dtEaster, D(2025, 4, 20));
  // Good Friday is 2 days before Easter, so with Easter on 20 April 2025 it falls on 18 April.
  EXPECT_TRUE(log.Contains(QStringLiteral("TOptionsData.LoadEasterList: 'bogus'")));
  // The holidays see the Easter list that was loaded after them.
  EXPECT_EQ(o.slHoliday[1].GetHolidayDateForYear(2025), D(2025, 4, 18));
}

TEST(CalendarStore, EmptySourceGivesDefaultWeekAndEmptyLists) {
  TOptionsData o;
  // Set beforehand to show that loading an empty source clears the country too.
  o.sCountry = QStringLiteral("old");
  EXPECT_TRUE(o.LoadCalendar(*IniFromText("")));
  ASSERT_EQ(o.slWorkday.size(), 7u);
  // Missing days get the default string for their day ID, which is the index plus one, here 4.
  EXPECT_EQ(o.slWorkday[3].sData, DefaultWorkdayString(4));
  EXPECT_TRUE(o.slHoliday.empty());
  EXPECT_TRUE(o.slEaster.empty());
  EXPECT_TRUE(o.sCountry.isEmpty());
  EXPECT_EQ(o.mtwWeekendToWorkday, mtwNone);
}

TEST(CalendarStore, SaveRewritesTheSectionsAndReadsBackTheSame) {
  // Loading kQvIni logs the unreadable Easter entry again, so that line is declared as expected
  // here.
  qvtest::ExpectLevel0(QStringLiteral("TOptionsData.LoadEasterList: 'bogus'"));
  TOptionsData o;
  ASSERT_TRUE(o.LoadCalendar(*IniFromText(kQvIni)));
  o.sCountry = QStringLiteral("Say \"hi\"");
  // The target already holds a stale holiday key and an unrelated section, to show which parts a
  // save replaces.
  auto ini = IniFromText("[Holidays]\r\n7=<description=\"stale\">\r\n[Other]\r\nk=v\r\n");
  ASSERT_TRUE(o.SaveCalendar(*ini));

  // "General" and "Easter" come first, then the holidays numbered from 0; the
  // stale key is gone and other sections stay.
  EXPECT_EQ(ini->ReadSection(QStringLiteral("Holidays")),
            (QStringList{"General", "Easter", "0", "1"}));
  EXPECT_EQ(ini->ReadSection(QStringLiteral("Workdays")),
            (QStringList{"0", "1", "2", "3", "4", "5", "6"}));
  // Easter is written as whole-day serials joined by ';'. The unreadable entry is gone and
  // 45767.75 is written as 45767.
  EXPECT_EQ(ini->ReadString(QStringLiteral("Holidays"), QStringLiteral("Easter"), QString()),
            QStringLiteral("45382;45767"));
  EXPECT_EQ(ini->ReadString(QStringLiteral("Other"), QStringLiteral("k"), QString()),
            QStringLiteral("v"));
  // Double quotes inside a value are escaped as &#34;, which keeps the attribute string readable.
  EXPECT_EQ(o.PackGeneral(), QStringLiteral("<Country=\"Say &#34;hi&#34;\" LoadedFrom=\"Freedonia "
                                            "2024\" Move_To_Workday=\"2\">"));

  // A fresh object loads what was saved, and holidays are compared by their packed sData.
  TOptionsData back;
  ASSERT_TRUE(back.LoadCalendar(*ini));
  EXPECT_EQ(back.sCountry, o.sCountry);
  EXPECT_EQ(back.slEaster, o.slEaster);
  ASSERT_EQ(back.slHoliday.size(), o.slHoliday.size());
  for (size_t i = 0; i < o.slHoliday.size(); ++i)
    EXPECT_EQ(back.slHoliday[i].sData, o.slHoliday[i].sData);
  for (size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(back.slWorkday[i].bWorkDay, o.slWorkday[i].bWorkDay) << i;
    EXPECT_DOUBLE_EQ(back.slWorkday[i].dtWorkStart, o.slWorkday[i].dtWorkStart) << i;
    EXPECT_DOUBLE_EQ(back.slWorkday[i].dtWorkEnd, o.slWorkday[i].dtWorkEnd) << i;
  }
}

TEST(CalendarStore, WorksOnRealFilesWithEitherIniKind) {
  qvtest::ExpectLevel0(QStringLiteral("TOptionsData.LoadEasterList: 'bogus'"));
  qvtest::TempDir dir;
  TOptionsData o;
  ASSERT_TRUE(o.LoadCalendar(*IniFromText(kQvIni)));
  {
    TIniFile single(dir.File(QStringLiteral("single.ini")));
    EXPECT_TRUE(o.SaveCalendar(single));
  }
  TMemIniFile mem(dir.File(QStringLiteral("single.ini")));
  TOptionsData back;
  ASSERT_TRUE(back.LoadCalendar(mem));
  EXPECT_EQ(back.slHoliday.size(), 2u);
  EXPECT_EQ(back.sLoadedFrom, o.sLoadedFrom);
}

TEST(CalendarStore, PresetsLoadFromAnySectionAndExportAsOneSection) {
  qvtest::TempDir dir;
  // Each section of a preset file is one group, named by its section.
  qvtest::WriteAll(dir.File(QStringLiteral("holiday_cfg.ini")),
                   "[Ruritania]\r\nGeneral=<Country=\"Ruritania\" LoadedFrom=\"Ruritania\" "
                   "Move_To_Workday=\"1\">\r\nEaster=45382\r\n"
                   "0=<order_id=\"0\" description=\"Easter Monday\" type=\"3\" day=\"1\">\r\n"
                   "[Freedonia]\r\n0=<description=\"Day\">\r\n");
  const TMemIniFile presets(dir.File(QStringLiteral("holiday_cfg.ini")));
  QStringList groups;
  // Groups are listed in the order of their sections in the file.
  ASSERT_TRUE(TOptionsData::LoadHolidayGroupList(groups, presets));
  EXPECT_EQ(groups, (QStringList{"Ruritania", "Freedonia"}));

  TOptionsData o;
  // Each loader takes the section name, so the holidays, the general entry and the Easter list all
  // come from the same group.
  ASSERT_TRUE(o.LoadHolidayList(presets, QStringLiteral("Ruritania")));
  ASSERT_TRUE(o.LoadGeneral(presets, QStringLiteral("Ruritania")));
  ASSERT_TRUE(o.LoadEasterList(presets, QStringLiteral("Ruritania")));
  ASSERT_EQ(o.slHoliday.size(), 1u);
  // Easter Monday is day 1 after Easter, so with Easter on 31 March 2024 it falls on 1 April.
  EXPECT_EQ(o.slHoliday[0].GetHolidayDateForYear(2024), D(2024, 4, 1));
  // Move_To_Workday="1" reads as mtwSaMoSuMo.
  EXPECT_EQ(o.mtwWeekendToWorkday, mtwSaMoSuMo);

  const QString out = dir.File(QStringLiteral("holiday_preset.ini"));
  ASSERT_TRUE(o.ExportHolidayPreset(out));
  // The export writes every attribute of the holiday, so those missing from the preset appear with
  // their defaults.
  EXPECT_EQ(QString::fromUtf8(qvtest::ReadAll(out)),
            QStringLiteral("[Ruritania]\r\n"
                           "General=<Country=\"Ruritania\" LoadedFrom=\"Ruritania\" Move_To_Workday=\"1\">\r\n"
                           "Easter=45382\r\n"
                           "0=<order_id=\"0\" description=\"Easter Monday\" type=\"3\" "
                           "move_to_workday=\"0\" day=\"1\" day_of_week=\"1\" month=\"1\" year=\"0\">\r\n"));
  // The export is a preset the import reads back.
  TOptionsData again;
  const TMemIniFile exported(out);
  // The section is found even though its name is given in lower case here.
  ASSERT_TRUE(again.LoadHolidayList(exported, QStringLiteral("ruritania")));
  EXPECT_EQ(again.slHoliday.size(), 1u);
}

TEST(CalendarStore, CopiesKeepTheirOwnEasterList) {
  qvtest::ExpectLevel0(QStringLiteral("TOptionsData.LoadEasterList: 'bogus'"));
  TOptionsData o;
  ASSERT_TRUE(o.LoadCalendar(*IniFromText(kQvIni)));
  // The copy's holiday rules use the copy's own Easter list, not the original's.
  TOptionsData dialog(o); // the options window's copy
  dialog.slEaster.push_back({D(2026, 4, 5)});
  EXPECT_EQ(dialog.slHoliday[1].GetHolidayDateForYear(2026), D(2026, 4, 3));
  // 0 means no date, because the original's Easter list has no 2026 entry.
  EXPECT_EQ(o.slHoliday[1].GetHolidayDateForYear(2026), 0);

  // Copying back on "OK": the rules now use the target's Easter list.
  o.CopyEasterListFrom(dialog.slEaster);
  o.CopyHolidayListFrom(dialog.slHoliday);
  // After copying back, the rules point at the target's Easter list instead of the dialog copy's.
  EXPECT_EQ(o.slHoliday[1].slEaster, &o.slEaster);
  EXPECT_EQ(o.slHoliday[1].GetHolidayDateForYear(2026), D(2026, 4, 3));
  // The copied rule's readable text is kept along with its date.
  EXPECT_EQ(o.slHoliday[1].sRule, QStringLiteral("2 days before Easter Sunday"));
}

TEST(CalendarStore, ShortWorkingWeekReadsAsDaysOff) {
  TOptionsData o;
  // Only three days remain, so any weekday index past the end reads as a day off.
  o.slWorkday.resize(3);
  EXPECT_FALSE(o.GetWorkdayData(D(2024, 5, 10)).bWorkDay); // Friday, index 5
  EXPECT_TRUE(o.GetWorkdayData(D(2024, 5, 6)).bWorkDay);   // Monday, index 1
}

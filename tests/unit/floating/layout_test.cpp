// The skinned window's layout: keys and their writing rules, line formats,
// texts and the layout operations.

#include "core/inifile.h"
#include "floating/skinlayout.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

namespace {

// Calls BuildFormat last, after the separators, defaults and groups it reads are set; the tests
// below call it again after each change they want to see in slFormat.
TSkinnedLayout Layout(const QStringList &groups) {
  TSkinnedLayout l;
  l.sSystemDateSeparator = QStringLiteral("/");
  l.sSystemTimeSeparator = QStringLiteral(":");
  l.SetDefaults(TSkinnedKindDefaults());
  l.slLoaded = groups;
  l.BuildFormat();
  return l;
}

// One data group: full days, a space, hours, the time separator and minutes.
const QString kDays = QStringLiteral("<group_type=\"data\"><type=\"FD\"><type=\"space\"><type=\"H\">"
                                     "<type=\"time_separator\"><type=\"Min\">");

TEST(SkinnedLayout, BuildsFormatsWithCaptionsAboveOrBelow) {
  TSkinnedLayout l = Layout({QStringLiteral("<group_type=\"caption\">"), kDays,
                             QStringLiteral("<group_type=\"unknown\"><type=\"H\">")});
  // Three groups give three formats: the caption group gives an empty Letter line, the data group
  // gives a Sign line of upper-case captions above its Number line of lower-case keys, and the
  // unknown group gives nothing.
  ASSERT_EQ(l.slFormat.size(), 3);
  EXPECT_EQ(l.slFormat[0], (TLineFormat{QString(), TLineType::Letter}));
  // Digit masks follow the widths, five 9s for FD and two each for H and Min; with the system time
  // separator the format holds '/', while the location line keeps ':' and has no masks.
  EXPECT_EQ(l.slFormat[1],
            (TLineFormat{QStringLiteral("\"DAY\"99999 \"HOUR\"99/\"MIN\"99"), TLineType::Sign}));
  EXPECT_EQ(l.slFormat[2],
            (TLineFormat{QStringLiteral("\"fd\"99999 \"h\"99/\"min\"99"), TLineType::Number}));
  EXPECT_EQ(l.slFormatLocation[2], QStringLiteral("\"fd\" \"h\":\"min\""));

  // With captions below, the Number line comes before the Sign line, and a non-system separator
  // such as '.' is written into the format itself.
  l.bCaptionTop = false;
  l.sTimeSeparator = QStringLiteral(".");
  l.bTimeSystem = false;
  l.BuildFormat();
  EXPECT_EQ(l.slFormat[1].iType, TLineType::Number);
  EXPECT_EQ(l.slFormat[1].sFormat, QStringLiteral("\"fd\"99999 \"h\"99.\"min\"99"));
  EXPECT_EQ(l.slFormat[2].iType, TLineType::Sign);
  // Hidden captions drop the Sign line, leaving the caption line and the Number line.
  l.bCaptionVisible = false;
  l.BuildFormat();
  EXPECT_EQ(l.slFormat.size(), 2);
}

TEST(SkinnedLayout, TextsPadCutAndReplaceEveryKey) {
  TSkinnedLayout l = Layout({QStringLiteral("<group_type=\"caption\">"), kDays,
                             QStringLiteral("<group_type=\"data\"><type=\"D\"><type=\"ampm\">")});
  TIntervalRecord ir;
  ir.iDayFull = 123;
  ir.iHour = 5;
  ir.iMin = 7;
  ir.iDay = 123;
  ir.sAMPM = QStringLiteral("pm");
  QStringList t = l.DisposeData(ir, QStringLiteral("Tea"));
  // Five texts: the title, then a Sign text and a Number text for each of the two data groups.
  ASSERT_EQ(t.size(), 5);
  EXPECT_EQ(t[0], QStringLiteral("Tea"));
  // FD 123 is padded to width 5 with the default fill '0', giving 00123; hours 5 and minutes 7
  // become 05 and 07, joined by the system ':'.
  EXPECT_EQ(t[2], QStringLiteral("00123 05:07"));
  EXPECT_EQ(t[4], QStringLiteral("1|pm")); // width 2 with 123: "1" and the overflow mark
  l.sFILL_NUMBER_WITH = QStringLiteral(" ");
  t = l.DisposeData(ir, QString());
  // With a space fill the same values give "  123", " 5" and " 7".
  EXPECT_EQ(t[2], QStringLiteral("  123  5: 7"));
  // Width 0 neither pads nor cuts the value.
  EXPECT_EQ(l.FormatValue(1234567, 0), QStringLiteral("1234567"));
}

TEST(SkinnedLayout, KeysRoundTripWithTheirWritingRules) {
  qvtest::TempDir dir;
  const QString file = dir.File("countdown.ini");
  // Six groups, so that a group5 key is written and can later be removed.
  TSkinnedLayout l = Layout({kDays, kDays, kDays, kDays, kDays, kDays});
  l.sFILL_NUMBER_WITH = QStringLiteral(" ");
  l.sCaption[int(TDataKey::H)] = QStringLiteral("Std");
  l.iWidth[int(TDataKey::FD)] = 3;
  l.sSkin = QStringLiteral("Plain Dark");
  l.iEffect = 46;
  {
    // The in-memory file is written by UpdateFile and dropped at the end of the block, before the
    // TIniFile below reads the file.
    TMemIniFile ini(file);
    ASSERT_TRUE(l.SaveToIni(ini, QStringLiteral("cd_1"), {}));
    ASSERT_TRUE(ini.UpdateFile());
  }
  TIniFile ini(file);
  EXPECT_EQ(ini.ReadString("cd_1", "FILL_NUMBER_WITH", "x"), QStringLiteral(" "));
  EXPECT_FALSE(ini.ValueExists("cd_1", "CAPTION_D")); // default: not written
  EXPECT_FALSE(ini.ValueExists("cd_1", "WIDTH_H"));
  EXPECT_FALSE(ini.ValueExists("cd_1", "DateSeparator"));
  // group5 holds a group's text, not a number, so ReadInteger returns the default 0; ValueExists
  // shows that the key was written.
  EXPECT_EQ(ini.ReadInteger("cd_1", "group5", 0), 0);
  EXPECT_TRUE(ini.ValueExists("cd_1", "group5"));

  // Starts with no groups, so slLoaded can only match by being read from the file.
  TSkinnedLayout back = Layout({});
  ASSERT_TRUE(back.LoadFromIni(ini, QStringLiteral("cd_1"), {}));
  EXPECT_EQ(back.slLoaded, l.slLoaded);
  EXPECT_EQ(back.sFILL_NUMBER_WITH, QStringLiteral(" "));
  EXPECT_EQ(back.sCaption[int(TDataKey::H)], QStringLiteral("Std"));
  EXPECT_EQ(back.iWidth[int(TDataKey::FD)], 3);
  EXPECT_EQ(back.sSkin, QStringLiteral("Plain Dark"));
  EXPECT_EQ(back.iEffect, 46);

  // The layout shrinks to two groups: the keys group2 to group5 go; a caption
  // set back to its default goes too.
  back.slLoaded = back.slLoaded.mid(0, 2);
  back.sCaption[int(TDataKey::H)] = QStringLiteral("hour");
  // Saving again over the same section removes the keys that this layout no longer writes.
  ASSERT_TRUE(back.SaveToIni(ini, QStringLiteral("cd_1"), {}));
  EXPECT_TRUE(ini.ValueExists("cd_1", "group1"));
  for (const char *k : {"group2", "group3", "group4", "group5", "CAPTION_H"})
    EXPECT_FALSE(ini.ValueExists("cd_1", k)) << k;

  // An empty fill character means a space; a missing section gives defaults.
  ini.WriteString("cd_1", "FILL_NUMBER_WITH", "");
  back.LoadFromIni(ini, QStringLiteral("cd_1"), {});
  EXPECT_EQ(back.sFILL_NUMBER_WITH, QStringLiteral(" "));
  // A missing section returns false and resets the fields, taking the title from the given list
  // and the fill from its default "0".
  EXPECT_FALSE(back.LoadFromIni(ini, QStringLiteral("cd_9"), {QStringLiteral("Countdown")}));
  EXPECT_EQ(back.sTitle, QStringLiteral("Countdown"));
  EXPECT_EQ(back.sFILL_NUMBER_WITH, QStringLiteral("0"));
}

TEST(SkinnedLayout, LayoutOperations) {
  TSkinnedLayout l = Layout({QStringLiteral("<group_type=\"caption\">")});
  // Data into the title line goes into a new data group after it.
  EXPECT_EQ(l.InsertData(0, 0, QStringLiteral("h")), QPoint(0, 1));
  // A position past the end appends, so "MIN" lands at index 1 after H and is stored as Min, just
  // as "h" is stored as H.
  EXPECT_EQ(l.InsertData(5, 1, QStringLiteral("MIN")), QPoint(1, 1));
  EXPECT_EQ(l.InsertData(0, 1, QStringLiteral("time_separator")), QPoint(0, 1));
  EXPECT_EQ(l.InsertData(0, -1, QStringLiteral("s")), QPoint(0, 2)); // new group at the end
  // A line that does not exist or an unknown key gives (-1, -1).
  EXPECT_EQ(l.InsertData(0, 9, QStringLiteral("s")), QPoint(-1, -1));
  EXPECT_EQ(l.InsertData(0, 0, QStringLiteral("nonsense")), QPoint(-1, -1));
  EXPECT_EQ(l.slLoaded[1], QStringLiteral("<group_type=\"data\"><type=\"time_separator\">"
                                          "<type=\"H\"><type=\"Min\">"));
  // Moving item 0 to position 9 puts the separator last, at index 2, where DeleteData finds it and
  // returns its text.
  l.MoveData(0, 1, 9, 1);
  EXPECT_EQ(l.DeleteData(2, 1), QStringLiteral("<type=\"time_separator\">"));
  // Out-of-range positions and lines give an empty string.
  EXPECT_EQ(l.DeleteData(7, 1), QString());
  EXPECT_EQ(l.GetTitlePos(), 0);
  // The title moves from the first of the three lines to the last.
  l.MoveLine(0, 2);
  EXPECT_EQ(l.GetTitlePos(), 2);
  // DeleteTitles removes both the title added here and the moved one.
  l.AddTitle();
  l.DeleteTitles();
  EXPECT_EQ(l.GetTitlePos(), -1);
  // A new Letter line is a caption group; DeleteLine returns the removed group's text.
  EXPECT_EQ(l.InsertLine(1, TLineType::Letter), QPoint(-1, 1));
  EXPECT_EQ(l.DeleteLine(1), QStringLiteral("<group_type=\"caption\">"));
  EXPECT_EQ(l.DeleteLine(7), QString());
  l.DeleteAll();
  EXPECT_TRUE(l.slLoaded.isEmpty());
}

TEST(SkinnedLayout, EditorTexts) {
  TSkinnedLayout l = Layout({});
  // The default effect's name; a number that has no effect gives the placeholder text.
  EXPECT_EQ(l.EffectToString(), QStringLiteral("Metamorphose"));
  l.iEffect = 99;
  EXPECT_EQ(l.EffectToString(), QStringLiteral("<no effect defined>"));
  l.bTimeSystem = false;
  l.sTimeSeparator = QStringLiteral(".");
  // The date separator still comes from the system value "/".
  EXPECT_EQ(l.SeparatorToString(),
            QStringLiteral("Time separator: '.'   Date separator: '/'"));
  l.sFILL_NUMBER_WITH = QStringLiteral(" ");
  EXPECT_EQ(l.NumberToString(), QStringLiteral("Complete numbers with space"));
}

} // namespace

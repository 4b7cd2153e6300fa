// The script shortcuts of "qv.ini" (section "ScriptHotKeys").

#include "core/inifile.h"
#include "options_support.h"
#include "settings/optionsdata.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

namespace {

// Gives each test a reader whose content is exactly the text passed in; the file name points into
// a folder that is not expected to exist, so only SetText supplies what the reader holds.
std::unique_ptr<TMemIniFile> Ini(const char *text) {
  auto ini = std::make_unique<TMemIniFile>(QStringLiteral("/nonexistent/qv-options-test.ini"));
  ini->SetText(QByteArray(text));
  return ini;
}

// kA has all three fields set. kB has no comment and shortcut 0, which is what a line without a
// "HotKey" attribute loads as.
const TScriptHotKey kA(QStringLiteral("stopwatch, first, start"), QStringLiteral("Go"), 16461);
const TScriptHotKey kB(QStringLiteral("timer, all, pause"), QString(), 0);

} // namespace

// Keys "7", "first" and "0" come back in file order, not sorted by name. The third line shows two
// conversions: HotKey "x" is not a number and loads as 0, and the entity &#34; in the script
// becomes a double quote.
TEST(ScriptHotKeys, LoadTakesEveryKeyInFileOrderWhateverItsName) {
  auto ini = Ini("[ScriptHotKeys]\r\n"
                 "7=<HotKey=\"16461\" Script=\"stopwatch, first, start\" Comment=\"Go\">\r\n"
                 "first=<Script=\"timer, all, pause\">\r\n"
                 "0=<HotKey=\"x\" Script=\"say &#34;hi&#34;\" Comment=\"\">\r\n");
  TOptionsData o;
  ASSERT_TRUE(o.LoadScriptHotKeyList(*ini));
  ASSERT_EQ(o.listScriptHotKey.size(), 3u);
  EXPECT_EQ(o.listScriptHotKey[0], kA);
  EXPECT_EQ(o.listScriptHotKey[1], kB); // no "HotKey": no shortcut
  EXPECT_EQ(o.listScriptHotKey[2].iHotKey, 0);
  EXPECT_EQ(o.listScriptHotKey[2].sScript, QStringLiteral("say \"hi\""));

  // The list operation appends; a whole load replaces what an earlier one read.
  ASSERT_TRUE(o.LoadScriptHotKeyList(*ini));
  // LoadScriptHotKeyList does not clear first, so a second call on the same three lines gives 3 +
  // 3 = 6 entries.
  EXPECT_EQ(o.listScriptHotKey.size(), 6u);
  // The whole Load starts from an empty list, so the count is back to three.
  ASSERT_TRUE(o.Load(*ini));
  EXPECT_EQ(o.listScriptHotKey.size(), 3u);
}

TEST(ScriptHotKeys, SaveRenumbersFromZeroAndReadsBack) {
  auto ini = Ini("[ScriptHotKeys]\r\n5=<HotKey=\"1\" Script=\"old\">\r\n9=<Script=\"older\">\r\n");
  TOptionsData o;
  o.listScriptHotKey = {kA, kB};
  ASSERT_TRUE(o.SaveScriptHotKeyList(*ini));
  // The old keys "5" and "9" are gone: the save rewrites the section, numbering the two entries
  // from zero.
  EXPECT_EQ(ini->ReadSection(QStringLiteral("ScriptHotKeys")), QStringList({"0", "1"}));
  EXPECT_EQ(ini->ReadString(QStringLiteral("ScriptHotKeys"), QStringLiteral("0"), QString()),
            QStringLiteral("<HotKey=\"16461\" Script=\"stopwatch, first, start\" Comment=\"Go\">"));

  // The whole save writes the shortcuts too, and an empty list leaves an empty section.
  TOptionsData back;
  ASSERT_TRUE(o.Save(*ini));
  ASSERT_TRUE(back.Load(*ini));
  EXPECT_EQ(back.listScriptHotKey, o.listScriptHotKey);
  back.listScriptHotKey.clear();
  // With an empty list the section holds no keys afterwards.
  ASSERT_TRUE(back.Save(*ini));
  EXPECT_TRUE(ini->ReadSection(QStringLiteral("ScriptHotKeys")).isEmpty());
}

TEST(ScriptHotKeys, ScriptWithADoubleQuoteIsCutThereWhenReadBack) {
  auto ini = Ini("");
  TOptionsData o;
  o.listScriptHotKey = {TScriptHotKey(QStringLiteral("say \"hi\" twice"), QString(), 5)};
  ASSERT_TRUE(o.SaveScriptHotKeyList(*ini));
  TOptionsData back;
  ASSERT_TRUE(back.LoadScriptHotKeyList(*ini));
  ASSERT_EQ(back.listScriptHotKey.size(), 1u);
  // The quote in the script is written as it is, so on reading the value ends at that quote and
  // only "say " remains.
  EXPECT_EQ(back.listScriptHotKey[0].sScript, QStringLiteral("say "));
  // Only the Script attribute is cut; the HotKey attribute still reads as 5.
  EXPECT_EQ(back.listScriptHotKey[0].iHotKey, 5);
}

TEST(ScriptHotKeys, CopyReplacesTheTargetAndCopiesFollowTheOptions) {
  TScriptHotKeyList target = {kB, kB, kB};
  // The copy replaces the target's contents: the three kB entries become kA, kB rather than five
  // entries.
  TOptionsData::CopyScriptHotKeyList({kA, kB}, target);
  EXPECT_EQ(target, (TScriptHotKeyList{kA, kB}));
  // Copying a list onto itself leaves its two entries in place.
  TOptionsData::CopyScriptHotKeyList(target, target); // onto itself: unchanged
  EXPECT_EQ(target, (TScriptHotKeyList{kA, kB}));
  TOptionsData::ClearObjectsList(target);
  EXPECT_TRUE(target.empty());

  TOptionsData o;
  o.listScriptHotKey = {kA};
  TOptionsData copy(o);
  // The copy constructor gives the copy its own list entries, so changing the copy's shortcut
  // leaves the original's 16461.
  copy.listScriptHotKey[0].iHotKey = 1;
  EXPECT_EQ(o.listScriptHotKey[0].iHotKey, kA.iHotKey);
  TOptionsData assigned;
  assigned = o;
  EXPECT_EQ(assigned.listScriptHotKey, o.listScriptHotKey);
}

// The section "options" of "qv.ini".

#include "settings/optionsdata.h"

#include "app/global.h"
#include "settings_support.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

using settingstest::IniFromText;

namespace {

// The exact key order a full save produces in the options section; the in-memory save test expects
// it without LogLevel, while the qv.ini written through the services object must match it
// unchanged.
const QStringList kKeyOrder = {
    "SoundEnable", "TaskbarButton", "ConfirmClose", "StayOnTop", "DragOutScreen", "Transparency",
    "TransparencyCoeff", "MsgStayOnTop", "MsgShowTaskbarButton", "MsgTransparency",
    "MsgTransparencyCoeff", "MsgPositionType", "AutoSynch", "SynchEvery", "SyncheveryType",
    "AutoApply", "ApplyMinSecOnly", "MainWindowAccessType", "HideQVIconTrayClock",
    "HideQVIconFloatingWindow", "ShowQuickTask", "MinimizeInSysTray", "ShowTrayIcon",
    "TrayIcoActionType", "TrayIcoActionClickType", "TrayClock", "ShortcutsEnabled", "HotKey_0",
    "HotKey_1", "HotKey_2", "HotKey_3", "HotKey_4", "HotKey_5", "HotKey_6", "HotKey_7", "HotKey_8",
    "HotKey_9", "LogLevel", "RefreshAuctionDetails", "RefreshAuctionDetailsEvery",
    "AuctionNotifyBefore", "DisableAuctionOnEnd", "ShowAuctionBasket", "AuctionBasketTransparent",
    "AuctionBasketTransparencyCoeff", "AuctionProxy", "AuctionProxyServer", "AuctionProxyPort",
    "sAuctionProxyUser"};

// Every option away from its default.
TOptionsData Changed() {
  // Some values sit at edges that Load treats specially, such as -1 for the tray clock and the
  // basket coefficient, which ReadingRules shows are kept on reading; a round trip that dropped or
  // swapped a key would break the equality checks.
  TOptionsData o;
  o.bSoundEnable = false;
  o.bTaskbarButton = o.bConfirmClose = true;
  o.bStayOnTop = false;
  o.bDragOutScreen = o.bTransparency = true;
  o.iTransparencyCoeff = 20;
  o.bMsgStayOnTop = false;
  o.bMsgShowTaskbarButton = o.bMsgTransparency = true;
  o.iMsgTransparencyCoeff = 255;
  o.iMsgPositionType = 4;
  o.bAutoSynch = true;
  o.iSynchEvery = 9999;
  o.iSyncheveryType = 0;
  o.bAutoApply = o.bApplyMinSecOnly = true;
  o.iMainWindowAccessType = 0;
  o.bHideQVIconTrayClock = o.bHideQVIconFloatingWindow = true;
  o.bShowQuickTask = false;
  o.bMinimizeInSysTray = true;
  o.bShowTrayIcon = false;
  o.iTrayIcoActionType = 0;
  o.iTrayIcoActionClickType = 2;
  o.iTrayClock = -1;
  o.bShortcutsEnabled = true;
  // HotKey_9 becomes 0x1000 + 9 = 0x1009, which the save test expects written as the decimal text
  // 4105.
  for (int i = 0; i < 10; ++i)
    o.arHotKey[size_t(i)] = 0x1000 + i;
  o.bRefreshAuctionDetails = false;
  o.iRefreshAuctionDetailsEvery = 10000;
  o.iAuctionNotifyBefore = 1;
  o.bDisableAuctionOnEnd = false;
  o.bShowAuctionBasket = o.bAuctionBasketTransparent = true;
  o.iAuctionBasketTransparencyCoeff = -1;
  o.bAuctionProxy = true;
  o.sAuctionProxyServer = QStringLiteral("proxy.example");
  o.iAuctionProxyPort = 3128;
  o.sAuctionProxyUser = QStringLiteral("user");
  return o;
}

} // namespace

TEST(OptionKeys, MissingFileGivesEveryDefault) {
  TOptionsData o = Changed();
  // A holiday is added first so the test also proves that loading an empty INI empties the holiday
  // list rather than keeping earlier entries.
  o.slHoliday.emplace_back(QStringLiteral("<description=\"x\">"));
  EXPECT_TRUE(o.Load(*IniFromText("")));
  // Compares only the TOptionValues base with a default-constructed one; the checks after it pin a
  // few literal defaults.
  EXPECT_EQ(static_cast<const TOptionValues &>(o), TOptionValues());
  EXPECT_TRUE(o.bSoundEnable);
  EXPECT_EQ(o.iTransparencyCoeff, 155);
  EXPECT_EQ(o.iRefreshAuctionDetailsEvery, 30);
  EXPECT_TRUE(o.slHoliday.empty());
  // Seven workday entries exist even though the INI has no Workdays section, and entry 1 is a
  // working day.
  ASSERT_EQ(o.slWorkday.size(), 7u);
  EXPECT_TRUE(o.slWorkday[1].bWorkDay);
}

TEST(OptionKeys, SaveWritesEveryKeyInOrderAndReadsBack) {
  const TOptionsData o = Changed();
  // The INI already holds two keys that Save does not write; they keep their place at the top and
  // the written keys follow them.
  auto ini = IniFromText("[options]\r\nNewVer=45000\r\nsAuctionProxyPassword=616263\r\n");
  ASSERT_TRUE(o.Save(*ini));
  QStringList expected = kKeyOrder;
  expected.removeAll(QStringLiteral("LogLevel")); // no services object here
  // Keys of other owners stay where they were.
  expected.prepend(QStringLiteral("sAuctionProxyPassword"));
  // Prepended last, so NewVer comes first, as in the seeded text.
  expected.prepend(QStringLiteral("NewVer"));
  EXPECT_EQ(ini->ReadSection(QStringLiteral("options")), expected);
  // Booleans are written as the text 0 or 1.
  EXPECT_EQ(ini->ReadString(QStringLiteral("options"), QStringLiteral("SoundEnable"), QString()),
            QStringLiteral("0"));
  EXPECT_EQ(ini->ReadString(QStringLiteral("options"), QStringLiteral("HotKey_9"), QString()),
            QStringLiteral("4105"));
  // Save also writes the workday calendar to its own section.
  EXPECT_TRUE(ini->SectionExists(QStringLiteral("Workdays")));

  TOptionsData back;
  ASSERT_TRUE(back.Load(*ini));
  EXPECT_EQ(static_cast<const TOptionValues &>(back), static_cast<const TOptionValues &>(o));
}

TEST(OptionKeys, ReadingRules) {
  TOptionsData o;
  // SynchEvery=0 reads as 1, MsgPositionType=5 as 1 and AuctionNotifyBefore=10001 as 10; a value
  // prefixed with $ is read as hexadecimal, so $41 gives 0x41.
  ASSERT_TRUE(o.Load(*IniFromText("[options]\r\n"
                                  "SoundEnable=0\r\nStayOnTop=0\r\nTransparency=5\r\n"
                                  "TransparencyCoeff=19\r\nMsgTransparencyCoeff=abc\r\n"
                                  "MsgPositionType=5\r\nSynchEvery=0\r\nTrayIcoActionType=2\r\n"
                                  "AuctionBasketTransparencyCoeff=-1\r\nTrayClock=-1\r\n"
                                  "AuctionNotifyBefore=10001\r\nHotKey_3=$41\r\n")));
  EXPECT_FALSE(o.bSoundEnable);
  EXPECT_FALSE(o.bStayOnTop);
  EXPECT_TRUE(o.bTransparency);              // any non-zero number is true
  EXPECT_EQ(o.iTransparencyCoeff, 155);      // below its range: the default
  EXPECT_EQ(o.iMsgTransparencyCoeff, 155);   // not a number: the default
  EXPECT_EQ(o.iMsgPositionType, 1);
  EXPECT_EQ(o.iSynchEvery, 1);
  EXPECT_EQ(o.iTrayIcoActionType, 2);
  EXPECT_EQ(o.iAuctionBasketTransparencyCoeff, -1); // a stored -1 stays -1
  EXPECT_EQ(o.iTrayClock, -1);
  EXPECT_EQ(o.iAuctionNotifyBefore, 10);
  EXPECT_EQ(o.arHotKey[3], 0x41);
}

TEST(OptionKeys, SynchronisationPeriod) {
  TOptionsData o;
  o.iSynchEvery = 3;
  o.iSyncheveryType = 0;
  // Type 0 counts hours, giving 3 / 24 = 0.125 of a day; type 1 counts days, giving 3.0.
  EXPECT_NEAR(o.GetSynchPeriod(), 3.0 / 24, 1e-12);
  o.iSyncheveryType = 1;
  EXPECT_NEAR(o.GetSynchPeriod(), 3.0, 1e-12);
}

TEST(OptionKeys, QvIniOfTheServicesObject) {
  qvtest::TempDir dir;
  TformGlobal global;
  // The global is swapped in and restored before any ASSERT, since a failing ASSERT returns early
  // and would otherwise leave formGlobal pointing at the destroyed local.
  TformGlobal *previous = formGlobal;
  formGlobal = &global;
  global.sDataFolder = dir.Path();
  // LogLevel is taken from the services object, so the file must hold 4.
  global.iLogLevel = 4;
  TOptionsData o = Changed();
  o.slEaster = {{45382}};
  // Without an INI argument Save writes qv.ini in sDataFolder, and Init reads it back from there.
  const bool saved = o.Save();
  TOptionsData back;
  const bool loaded = back.Init();
  formGlobal = previous;

  ASSERT_TRUE(saved);
  ASSERT_TRUE(loaded);
  const TMemIniFile ini(dir.File(QStringLiteral("qv.ini")));
  EXPECT_EQ(ini.ReadSection(QStringLiteral("options")), kKeyOrder);
  EXPECT_EQ(ini.ReadInteger(QStringLiteral("options"), QStringLiteral("LogLevel"), 0), 4);
  EXPECT_EQ(static_cast<const TOptionValues &>(back), static_cast<const TOptionValues &>(o));
  EXPECT_EQ(back.slEaster, o.slEaster);
}

TEST(OptionKeys, NoServicesObjectCannotLoadOrSave) {
  qvtest::ExpectLevel0(QStringLiteral("no services object"));
  settingstest::LogCapture log;
  // Requires that no earlier test left a services object installed.
  ASSERT_EQ(formGlobal, nullptr);
  TOptionsData o;
  EXPECT_FALSE(o.Load());
  EXPECT_FALSE(o.Save());
  // Load reports the missing services object with this prefix in the log.
  EXPECT_TRUE(log.Contains(QStringLiteral("TOptionsData.Load: ")));
}

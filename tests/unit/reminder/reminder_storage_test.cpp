// Storing a reminder: every key of its section, hand-written files, its rule
// sections, copies, erasing, the single-key writers, ResetPeriodical.

#include "unit/reminder/reminder_support.h"

#include <gtest/gtest.h>

using namespace remtest;

namespace {

// Frozen clock instant for every test here. The ResetPeriodical cases derive their expected start
// from it, e.g. the "defined time" case expects only its time of day, qv::Frac(kNow).
const TDateTime kNow = DT(2024, 5, 10, 14, 30, 0);

// Each test gets a frozen clock, test services whose reminder ini path Ini() returns, a host that
// records window events such as "countdown:save 2", and a log capture that the failure test
// searches.
class ReminderStorage : public ::testing::Test {
protected:
  TFixedClock clock{kNow};
  TTestServices services;
  TRecordingHost host;
  TLogCapture log;

  QString Ini() const { return services.ReminderIni(); }
  void WriteIni(const QByteArray &text) { qvtest::WriteAll(Ini(), text); }
  // Passing nullptr as the ini makes Load read the file at Ini(). A failed load records a test
  // failure but the object is still returned. With bLoadAll true, Load also creates the countdown
  // window and the actions, as LoadAllCreatesTheWindowsThatASaveNeeds checks.
  std::unique_ptr<TReminder> LoadFromFile(int id, bool bLoadAll = false) {
    auto r = std::make_unique<TReminder>();
    EXPECT_EQ(r->Load(id, nullptr, bLoadAll), TOpResult::Done);
    return r;
  }
};

// A kind that turns every slot default round, as countdowns and auctions do.
class TOtherKind : public TReminder {
public:
  // Calling SetDefault here, inside this constructor, dispatches to the overrides below. A fresh
  // object still shows bMessageActive true and its countdown on; the overridden message default
  // only shows when a bare section is loaded.
  TOtherKind() { SetDefault(); }
  bool GetDefaultRemindBeforeMessageActive() const override { return true; }
  bool GetDefaultRunActionActive() const override { return true; }
  bool GetDefaultReminderCountDownActive() const override { return true; }
  bool GetDefaultReminderMessageActive() const override { return false; }
};

// Saves one reminder with every field changed from its default, then checks both the raw text in
// the file and a reload. Add() gives a second rule next to the default one, so two rule sections
// are expected.
TEST_F(ReminderStorage, EveryKeyRoundTripsAndIsStoredAsWritten) {
  TReminder r;
  r.bObjectActive = false;
  r.iOrderID = 7;
  r.bMultiReminder = true;
  // Multi-line texts are stored on one line joined by "#13", so these three lines become
  // "first#13second line#13third".
  r.slMessage = {QStringLiteral("first"), QStringLiteral("second line"), QStringLiteral("third")};
  r.bMessageActive = false;
  r.slRemindBeforeMessage = {QStringLiteral("soon")};
  r.bRemindBeforeMessageActive = true;
  r.slRepeatAfterMessage = {QStringLiteral("again"), QStringLiteral("and again")};
  r.bRepeatAfterMessageActive = true;
  r.bCountDownActive = false;
  r.bPlaySoundActive = true;
  // A sound file under the program folder is stored relative to it as "..\Sound\bell.wav" and
  // comes back as this full path on load.
  r.sSoundFile = services.global.sProgramFolder + QStringLiteral("Sound/bell.wav");
  r.bRunActionActive = true;
  r.Add()->rtReminderType = rtDay;
  // Index 1 selects the added rule. ReminderSingleID then stores that rule's object id, which is
  // only assigned by the save.
  r.iItemIndexSingleID = 1;
  ASSERT_EQ(r.Save(), TOpResult::Done);
  ASSERT_EQ(r.iObjectID, 1);
  ASSERT_EQ(RuleSectionsOf(Ini(), 1).size(), 2);

  const struct {
    const char *key;
    QString stored;
  } keys[] = {
      {"OrderID", QStringLiteral("7")},
      {"MultiReminder", QStringLiteral("1")},
      {"ReminderMessage", QStringLiteral("first#13second line#13third")},
      {"ReminderMessageActive", QStringLiteral("0")},
      {"RemindBeforeMessage", QStringLiteral("soon")},
      {"RemindBeforeMessageActive", QStringLiteral("1")},
      {"RepeatAfterMessage", QStringLiteral("again#13and again")},
      {"RepeatAfterMessageActive", QStringLiteral("1")},
      {"ReminderCountDownActive", QStringLiteral("0")},
      {"PlaySoundActive", QStringLiteral("1")},
      {"SoundFile", QStringLiteral("..\\Sound\\bell.wav")},
      {"RunActionActive", QStringLiteral("1")},
      {"ReminderSingleID", QString::number(r.ReminderItemList[1]->iObjectID)},
      {"ItemIndexSingleID", QStringLiteral("1")},
  };
  for (const auto &k : keys)
    EXPECT_EQ(Read(Ini(), QStringLiteral("1"), QLatin1String(k.key)), k.stored) << k.key;
  // bObjectActive=false is written as ObjectActive=0 into every rule section; the reminder's own
  // section has no such key in the list above.
  for (const QString &s : RuleSectionsOf(Ini(), 1))
    EXPECT_EQ(Read(Ini(), s, QStringLiteral("ObjectActive")), "0") << s;

  auto back = LoadFromFile(1);
  EXPECT_EQ(back->iObjectID, 1);
  EXPECT_FALSE(back->bObjectActive);
  EXPECT_EQ(back->iOrderID, 7);
  EXPECT_TRUE(back->bMultiReminder);
  EXPECT_EQ(back->slMessage, r.slMessage);
  EXPECT_FALSE(back->bMessageActive);
  EXPECT_EQ(back->slRemindBeforeMessage, r.slRemindBeforeMessage);
  EXPECT_TRUE(back->bRemindBeforeMessageActive);
  EXPECT_EQ(back->slRepeatAfterMessage, r.slRepeatAfterMessage);
  EXPECT_TRUE(back->bRepeatAfterMessageActive);
  EXPECT_FALSE(back->bCountDownActive);
  EXPECT_TRUE(back->bPlaySoundActive);
  EXPECT_EQ(back->sSoundFile, r.sSoundFile);
  EXPECT_TRUE(back->bRunActionActive);
  ASSERT_EQ(back->ReminderItemList.size(), 2u);
  EXPECT_EQ(back->ReminderItemList[1]->rtReminderType, rtDay);
  EXPECT_EQ(back->iItemIndexSingleID, 1);
  // On load, iReminderItemID is the object id of the rule that ItemIndexSingleID selects.
  EXPECT_EQ(back->iReminderItemID, r.ReminderItemList[1]->iObjectID);
}

// A section with no keys gives OrderID equal to the id (4), default switches, and one default rule
// that exists in memory but not yet in the file.
TEST_F(ReminderStorage, BareSectionLoadsTheDefaultsAndKeepsItsDefaultRule) {
  WriteIni("[4]\r\n");
  auto r = LoadFromFile(4);
  EXPECT_EQ(r->iOrderID, 4); // the id
  EXPECT_FALSE(r->bMultiReminder);
  EXPECT_TRUE(r->slMessage.isEmpty());
  EXPECT_TRUE(r->bMessageActive);
  EXPECT_FALSE(r->bRemindBeforeMessageActive);
  EXPECT_FALSE(r->bRepeatAfterMessageActive);
  EXPECT_FALSE(r->bCountDownActive);
  EXPECT_FALSE(r->bPlaySoundActive);
  EXPECT_TRUE(r->sSoundFile.isEmpty());
  EXPECT_FALSE(r->bRunActionActive);
  EXPECT_TRUE(r->bObjectActive);
  ASSERT_EQ(r->ReminderItemList.size(), 1u);
  EXPECT_EQ(r->sIniFile, Ini());
  EXPECT_EQ(r->ReminderItemList[0]->sIniFile, Ini());

  // The default rule is stored with the next save and comes back.
  ASSERT_EQ(r->Save(), TOpResult::Done);
  const QStringList rules = RuleSectionsOf(Ini(), 4);
  ASSERT_EQ(rules.size(), 1);
  auto back = LoadFromFile(4);
  ASSERT_EQ(back->ReminderItemList.size(), 1u);
  // Rule sections are named "r_" plus the rule's object id.
  EXPECT_EQ(QStringLiteral("r_") + QString::number(back->ReminderItemList[0]->iObjectID), rules[0]);
  EXPECT_EQ(back->iReminderItemID, back->ReminderItemList[0]->iObjectID);
}

// "fresh" comes from the constructor, while "loaded" reads the defaults through the overridden
// getters. That is why bMessageActive differs between the two objects.
TEST_F(ReminderStorage, DerivedKindsChangeTheDefaultsThroughTheirSlots) {
  TOtherKind fresh;
  EXPECT_TRUE(fresh.bRemindBeforeMessageActive);
  EXPECT_TRUE(fresh.bRunActionActive);
  EXPECT_TRUE(fresh.bCountDownActive); // a new object always starts with its countdown on
  EXPECT_TRUE(fresh.bMessageActive);
  EXPECT_EQ(fresh.ReminderItemList.size(), 1u);

  WriteIni("[2]\r\n");
  TOtherKind loaded;
  ASSERT_EQ(loaded.Load(2, nullptr, false), TOpResult::Done);
  EXPECT_TRUE(loaded.bRemindBeforeMessageActive);
  EXPECT_TRUE(loaded.bRunActionActive);
  EXPECT_TRUE(loaded.bCountDownActive);
  EXPECT_FALSE(loaded.bMessageActive);
}

// Rules belong to reminder 3 by ParentObjectID, not by section name. r_2 has parent 4 and is
// skipped, "[R_5]" with an upper-case R still counts, and the rules keep file order, 9 before 5.
// The msg_, cd_ and action_ sections are not rules.
TEST_F(ReminderStorage, HandWrittenFileGivesTheReminderItsOwnRulesInFileOrder) {
  const struct {
    const char *singleID;
    int index;
    int selectedID;
  } cases[] = {
      {"9", 0, 9},
      {"5", 1, 5},
      {"42", 0, 9}, // names no rule: the first rule is the selected one
  };
  // Each case rewrites the whole file, so no case sees another case's data.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.singleID);
    WriteIni(QByteArray("[3]\r\nReminderMessage=a#13b#13c\r\nReminderSingleID=") + c.singleID +
             "\r\n[r_9]\r\nObjectID=9\r\nObjectActive=0\r\nParentObjectID=3\r\nReminderType=5\r\n"
             "[r_2]\r\nObjectID=2\r\nParentObjectID=4\r\n"
             "[R_5]\r\nObjectID=5\r\nParentObjectID=3\r\n"
             "[msg_3]\r\nWidth=1\r\n[cd_3]\r\nLeft=1\r\n[action_3]\r\nActionType=1\r\n");
    auto r = LoadFromFile(3);
    ASSERT_EQ(r->ReminderItemList.size(), 2u);
    EXPECT_EQ(r->ReminderItemList[0]->iObjectID, 9);
    EXPECT_EQ(r->ReminderItemList[0]->rtReminderType, rtDay);
    EXPECT_EQ(r->ReminderItemList[1]->iObjectID, 5);
    // The reminder section has no active flag, so bObjectActive comes from the first rule's
    // ObjectActive=0.
    EXPECT_FALSE(r->bObjectActive); // from the first rule
    EXPECT_EQ(r->slMessage, QStringList({"a", "b", "c"}));
    EXPECT_EQ(r->iItemIndexSingleID, c.index);
    EXPECT_EQ(r->iReminderItemID, c.selectedID);
  }
}

// The file already holds reminder 8 with rule r_1. The new reminder gets id 9, which is 1 plus the
// largest numeric section 8, and its three rule ids avoid 1.
TEST_F(ReminderStorage, SaveRewritesTheRuleSectionsAndLeavesOtherReminders) {
  WriteIni("[8]\r\nOrderID=0\r\n[r_1]\r\nObjectID=1\r\nParentObjectID=8\r\n");
  TReminder r;
  r.Add();
  r.Add();
  r.iItemIndexSingleID = 2;
  ASSERT_EQ(r.Save(), TOpResult::Done);
  EXPECT_EQ(r.iObjectID, 9); // 1 + the largest numeric section
  const QStringList before = RuleSectionsOf(Ini(), 9);
  ASSERT_EQ(before.size(), 3);
  EXPECT_FALSE(before.contains(QStringLiteral("r_1"))); // rule ids are not reused

  // Deleting the third rule and saving again drops its section from the file. ItemIndexSingleID
  // was 2, which is now past the two remaining rules, so it is reset to 0 and ReminderSingleID
  // follows the first rule.
  ASSERT_EQ(r.Delete(2), TOpResult::Done);
  ASSERT_EQ(r.Save(), TOpResult::Done);
  EXPECT_EQ(RuleSectionsOf(Ini(), 9), before.mid(0, 2));
  EXPECT_EQ(RuleSectionsOf(Ini(), 8), QStringList({"r_1"}));
  // The selected index no longer exists: the first rule is selected.
  EXPECT_EQ(Read(Ini(), "9", "ItemIndexSingleID"), "0");
  EXPECT_EQ(Read(Ini(), "9", "ReminderSingleID"), before[0].mid(2));
}

// Delete returns Nothing for the only rule and for indices below 0 or at or past the size. With
// three rules, 3 and 4 are out.
TEST_F(ReminderStorage, DeleteRefusesTheLastRuleAndIndexesOutsideTheList) {
  TReminder r;
  EXPECT_EQ(r.Delete(0), TOpResult::Nothing); // only rule
  r.Add();
  r.Add();
  for (int bad : {-1, 3, 4})
    EXPECT_EQ(r.Delete(bad), TOpResult::Nothing) << bad;
  EXPECT_EQ(r.ReminderItemList.size(), 3u);

  TReminderItem *second = r.ReminderItemList[1].get();
  r.ReminderItemRun = second;
  r.ReminderItemDisplay = second;
  // Both pointers aim at the deleted rule, and Delete sets both to null so neither is left
  // dangling.
  EXPECT_EQ(r.Delete(1), TOpResult::Done);
  EXPECT_EQ(r.ReminderItemList.size(), 2u);
  EXPECT_EQ(r.ReminderItemRun, nullptr);
  EXPECT_EQ(r.ReminderItemDisplay, nullptr);
}

// SaveAsNew writes a copy under new reminder and rule ids and returns the new id. This object
// switches to id 2, while reminder 1's sections stay as they were.
TEST_F(ReminderStorage, SaveAsNewCopiesEverythingUnderFreshIds) {
  TReminder r;
  r.slMessage = {QStringLiteral("copy me")};
  r.Add();
  r.bRunActionActive = true;
  ASSERT_EQ(r.Save(), TOpResult::Done);
  // Actions, message window and countdown window as the list's copy has them.
  r.EnableDisableAction(false);
  r.ReminderAction->AddApp()->sApplication = QStringLiteral("/bin/true");
  r.CreateMessage();
  ASSERT_TRUE(r.CreateCountDown());
  ASSERT_EQ(r.Save(), TOpResult::Done);
  const QStringList oldRules = RuleSectionsOf(Ini(), 1);
  // Clearing the recorded events leaves only what SaveAsNew triggers for the Only() check below.
  host.events.clear();

  EXPECT_EQ(r.SaveAsNew(), 2);
  EXPECT_EQ(r.iObjectID, 2);
  const QStringList newRules = RuleSectionsOf(Ini(), 2);
  ASSERT_EQ(newRules.size(), 2);
  for (const QString &s : newRules)
    EXPECT_FALSE(oldRules.contains(s)) << s;
  EXPECT_EQ(RuleSectionsOf(Ini(), 1), oldRules); // the original stays as it was
  EXPECT_EQ(Read(Ini(), "2", "ReminderMessage"), "copy me");
  EXPECT_EQ(Read(Ini(), "2", "ReminderSingleID"), newRules[0].mid(2));
  EXPECT_EQ(Read(Ini(), "action_2", "app0"), Read(Ini(), "action_1", "app0"));
  // The actions are re-parented to the new reminder id.
  EXPECT_EQ(r.ReminderAction->iParentID, 2);
  // The countdown window moves before it is saved under the new id.
  EXPECT_EQ(host.Only({"countdown:shift", "countdown:save", "message:save"}),
            QStringList({"countdown:shift", "countdown:save 2", "message:save 2"}));
}

// Two reminders are saved as ids 1 and 2, each with two rule sections. Single-key writes then add
// cd_, msg_ and action_ sections for both.
TEST_F(ReminderStorage, EraseRemovesEverySectionOfTheReminderOnly) {
  TReminder keep;
  keep.Add();
  ASSERT_EQ(keep.Save(), TOpResult::Done);
  TReminder gone;
  gone.Add();
  ASSERT_EQ(gone.Save(), TOpResult::Done);
  TIniFile ini(Ini());
  for (const char *prefix : {"cd_", "msg_", "action_"}) {
    ini.WriteString(QLatin1String(prefix) + "1", "x", "1");
    ini.WriteString(QLatin1String(prefix) + "2", "x", "1");
  }
  // A rule removed from memory but still in the file goes too.
  gone.Delete(1);

  // Delete(1) above only removed the rule in memory. Erase still removes its section from the
  // file, leaving no r_ section whose parent is 2.
  EXPECT_TRUE(gone.Erase());
  TMemIniFile after(Ini());
  for (const char *s : {"2", "cd_2", "msg_2", "action_2"})
    EXPECT_FALSE(after.SectionExists(QLatin1String(s))) << s;
  EXPECT_TRUE(RuleSectionsOf(Ini(), 2).isEmpty());
  for (const char *s : {"1", "cd_1", "msg_1", "action_1"})
    EXPECT_TRUE(after.SectionExists(QLatin1String(s))) << s;
  EXPECT_EQ(RuleSectionsOf(Ini(), 1).size(), 2);
}

// Each setter writes only its own key to the saved reminder's section at once, and only on a
// change. The "current" values match what the save left: message on by default, countdown set off,
// sound and action off by default.
TEST_F(ReminderStorage, SettersWriteTheirKeyAtOnceAndOnlyOnChange) {
  TReminder r;
  r.Add();
  r.bCountDownActive = false;
  ASSERT_EQ(r.Save(), TOpResult::Done);
  struct Setter {
    const char *key;
    std::function<void(bool)> set;
    bool current;
  };
  const Setter setters[] = {
      {"ReminderMessageActive", [&](bool b) { r.SetReminderMessageActive(b); }, true},
      {"ReminderCountDownActive", [&](bool b) { r.SetReminderCountDownActive(b); }, false},
      {"PlaySoundActive", [&](bool b) { r.SetPlaySoundActive(b); }, false},
      {"RunActionActive", [&](bool b) { r.SetRunActionActive(b); }, false},
  };
  for (const Setter &s : setters) {
    SCOPED_TRACE(s.key);
    // Deleting the key first means that "<missing>" afterwards proves the unchanged call wrote
    // nothing.
    TIniFile(Ini()).DeleteKey("1", QLatin1String(s.key));
    s.set(s.current); // unchanged: nothing written
    EXPECT_EQ(Read(Ini(), "1", QLatin1String(s.key)), "<missing>");
    s.set(!s.current);
    EXPECT_EQ(Read(Ini(), "1", QLatin1String(s.key)), s.current ? "0" : "1");
  }
  // The switches that own something create it: the countdown window and the actions.
  EXPECT_NE(r.FloatingForm, nullptr);
  // ReminderAction is dereferenced below, so a null here must stop the test.
  ASSERT_NE(r.ReminderAction, nullptr);
  EXPECT_TRUE(r.ReminderAction->bRunActionActive);

  // SetOrderID writes OrderID to the reminder's section, while SetRemindIn writes RemindIn to
  // every rule section.
  r.SetOrderID(12);
  EXPECT_EQ(Read(Ini(), "1", "OrderID"), "12");
  r.SetRemindIn(DT(2024, 5, 10, 15, 0, 0));
  for (const QString &s : RuleSectionsOf(Ini(), 1))
    EXPECT_TRUE(SameInstant(TMemIniFile(Ini()).ReadDateTime(s, "RemindIn", 0), DT(2024, 5, 10, 15)));
}

// After EnableDisableCountDown(false) the countdown window exists. Switching the reminder off
// writes ObjectActive=0 to every rule and frees the window, which the host logs as
// "countdown:free". Switching it back on writes 1 and creates the window again.
TEST_F(ReminderStorage, DisablingWritesEveryRuleAndClosesTheCountdownWindow) {
  TReminder r;
  r.Add();
  ASSERT_EQ(r.Save(), TOpResult::Done);
  r.EnableDisableCountDown(false);
  ASSERT_NE(r.FloatingForm, nullptr);

  r.SwitchReminderActive();
  EXPECT_FALSE(r.bObjectActive);
  for (const QString &s : RuleSectionsOf(Ini(), 1))
    EXPECT_EQ(Read(Ini(), s, "ObjectActive"), "0") << s;
  EXPECT_EQ(r.FloatingForm, nullptr);
  EXPECT_TRUE(host.events.contains("countdown:free"));

  r.SwitchReminderActive();
  for (const QString &s : RuleSectionsOf(Ini(), 1))
    EXPECT_EQ(Read(Ini(), s, "ObjectActive"), "1") << s;
  EXPECT_NE(r.FloatingForm, nullptr);
}

// A reminder that was never saved keeps object id 0. Its setters change only memory: the ini file
// is not created, and the rule's id stays 0.
TEST_F(ReminderStorage, AReminderNeverSavedWritesNothing) {
  TReminder r;
  r.SetReminderActive(false);
  r.SetPlaySoundActive(true);
  r.SetOrderID(3);
  r.SetRemindIn(kNow);
  EXPECT_FALSE(QFileInfo::exists(Ini()));
  EXPECT_FALSE(r.bObjectActive);
  EXPECT_TRUE(r.bPlaySoundActive);
  EXPECT_EQ(r.ReminderItemList[0]->iObjectID, 0);
}

// Both switches are off in the file. A plain load then leaves the window and the actions null.
// With bLoadAll both are created: the actions take RunActionActive=0, and the host sees
// "countdown:init 5".
TEST_F(ReminderStorage, LoadAllCreatesTheWindowsThatASaveNeeds) {
  WriteIni("[5]\r\nReminderCountDownActive=0\r\nRunActionActive=0\r\n");
  auto plain = LoadFromFile(5, false);
  EXPECT_EQ(plain->FloatingForm, nullptr);
  EXPECT_EQ(plain->ReminderAction, nullptr);
  auto all = LoadFromFile(5, true);
  EXPECT_NE(all->FloatingForm, nullptr);
  ASSERT_NE(all->ReminderAction, nullptr);
  EXPECT_FALSE(all->ReminderAction->bRunActionActive);
  EXPECT_TRUE(host.events.contains("countdown:init 5"));
}

// In these cases the chosen rule is the first one that is neither rtOnce nor rtMoon and starts at
// a defined date-time or a defined time. Its StartEventTime becomes kNow, or only kNow's time of
// day for seDefinedTime. The return value tells whether any rule was reset.
TEST_F(ReminderStorage, ResetPeriodicalRestartsTheFirstPeriodicRuleFromNow) {
  struct Case {
    const char *name;
    std::vector<std::pair<TReminderType, TStartEvent>> rules;
    int expectIndex; // -1: no rule qualifies
    TDateTime expectStart;
  };
  const Case cases[] = {
      {"defined date-time",
       {{rtOnce, seDefinedDateTime}, {rtMoon, seDefinedDateTime}, {rtDay, seDefinedDateTime}},
       2,
       kNow},
      {"defined time", {{rtHour, seMidnight}, {rtWeek, seDefinedTime}}, 1, qv::Frac(kNow)},
      {"none", {{rtOnce, seDefinedDateTime}, {rtDay, seMidnight}}, -1, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(Ini());
    TReminder r;
    // Dropping the default rule makes expectIndex count only the case's own rules.
    r.ReminderItemList.clear();
    for (const auto &[type, event] : c.rules) {
      TReminderItem *rule = r.Add();
      rule->rtReminderType = type;
      rule->seStartEventType = event;
      // A start in 2020 makes the reset visible as a change to kNow.
      rule->dtStartEventTime = DT(2020, 1, 1, 8);
    }
    ASSERT_EQ(r.Save(), TOpResult::Done);
    EXPECT_EQ(r.ResetPeriodical(), c.expectIndex >= 0);
    if (c.expectIndex < 0)
      continue;
    // Saved and reloaded (the engine then counts on from that start).
    const TReminderItem &rule = *r.ReminderItemList[size_t(c.expectIndex)];
    // Reading from the file checks that the new start was saved, not only changed in memory.
    EXPECT_TRUE(SameInstant(
        TMemIniFile(Ini()).ReadDateTime(QStringLiteral("r_") + QString::number(rule.iObjectID),
                                        "StartEventTime", 0),
        c.expectStart));
  }
}

TEST_F(ReminderStorage, ClearHistoryEmptiesEveryRule) {
  TReminder r;
  r.Add();
  for (const auto &rule : r.ReminderItemList)
    rule->slHistory << QStringLiteral("a") << QStringLiteral("b");
  r.ClearHistory();
  for (const auto &rule : r.ReminderItemList)
    EXPECT_TRUE(rule->slHistory.isEmpty());
}

// An empty ini path makes Save fail and log under "TReminder.Save". A path that is a folder makes
// both Save and Erase fail, with Erase logging under "TReminder.Erase". The ExpectLevel0 calls
// declare the level-0 log lines these failures produce.
TEST_F(ReminderStorage, FailuresAreLoggedUnderTheOperation) {
  qvtest::ExpectLevel0(QStringLiteral("TMemIniFile.UpdateFile: "));
  qvtest::ExpectLevel0(QStringLiteral("TReminder.Save: cannot write"));
  qvtest::ExpectLevel0(QStringLiteral("TMemIniFile.Reload: "));
  TReminder r;
  r.sIniFile.clear();
  EXPECT_EQ(r.Save(), TOpResult::Failed);
  EXPECT_TRUE(log.Contains(QStringLiteral("0 TReminder.Save: ")));
  // A file that is a folder cannot be written.
  r.sIniFile = services.dir.Path();
  EXPECT_EQ(r.Save(), TOpResult::Failed);
  EXPECT_FALSE(r.Erase());
  EXPECT_TRUE(log.Contains(QStringLiteral("0 TReminder.Erase: ")));
}

} // namespace

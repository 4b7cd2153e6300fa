// The reminder's tick: firing order, which text is shown, snooze, the rule the
// countdown shows, the next-run text, the window requests and the title.

#include "schedule/interval.h"
#include "unit/reminder/reminder_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>

using namespace remtest;

namespace {

// Three seconds before kDue, so the first ticks run before the rule is due.
const TDateTime kStart = DT(2024, 5, 10, 14, 29, 57);
const TDateTime kDue = DT(2024, 5, 10, 14, 30, 0);

class ReminderTick : public ::testing::Test {
protected:
  // Members are built in declaration order, so the fake clock is in place before services, host
  // and system actions, and it is torn down last.
  TFixedClock clock{kStart};
  TTestServices services;
  TRecordingHost host;
  TRecordingSystemActions system;
  TLogCapture log;

  // A once rule at dtRun.
  static void MakeOnce(TReminderItem &rule, TDateTime dtRun) {
    rule.rtReminderType = rtOnce;
    rule.dtRunDateTime = dtRun;
  }
  // Ticks once a second from the clock's instant to dtUntil (inclusive); the
  // clock stops one second after the last tick.
  void TickUntil(TReminder &r, TDateTime dtUntil) {
    // The extra millisecond keeps a tick that lands exactly on dtUntil. From kStart to kDue this
    // ticks at :57, :58, :59 and 14:30:00, leaving the clock at 14:30:01.
    while (qv::Now() <= dtUntil + qv::OneMSec) {
      r.Execute();
      clock.clock.Advance(1000);
    }
  }
  // Saves r and loads it back the way the list does.
  std::unique_ptr<TReminder> Reload(TReminder &r) {
    // Saving writes the reminder's file so the fresh object reads it under the same id.
    EXPECT_EQ(r.Save(), TOpResult::Done);
    auto loaded = std::make_unique<TReminder>();
    EXPECT_EQ(loaded->Load(r.iObjectID, nullptr, false), TOpResult::Done);
    return loaded;
  }
};

TEST_F(ReminderTick, ADueRuleFiresOnceWithSkinMessageSoundActionsInOrder) {
  TReminder r;
  MakeOnce(*r.ReminderItemList[0], kDue);
  r.slMessage = {QStringLiteral("Take a break"), QStringLiteral("now")};
  r.bPlaySoundActive = true;
  r.sSoundFile = QStringLiteral("/sounds/bell.wav");
  r.bRunActionActive = true;
  ASSERT_EQ(r.Save(), TOpResult::Done);
  {
    // Scoped so the local action list is saved and gone before the reminder is loaded, so the
    // loaded actions can only come from the file.
    TReminderAction actions;
    actions.Init(r.iObjectID, r.sIniFile, true);
    actions.AddApp()->sApplication = QStringLiteral("/bin/true");
    ASSERT_EQ(actions.Save(r.iObjectID), TOpResult::Done);
  }
  auto loaded = std::make_unique<TReminder>();
  ASSERT_EQ(loaded->Load(r.iObjectID, nullptr, false), TOpResult::Done);
  // Drops requests made during setup, so only those from ticking are compared.
  host.events.clear();

  // Ticks from 14:29:57 to 14:30:05 inclusive: nine ticks.
  TickUntil(*loaded, kDue + 5 * qv::OneSecond);

  // Only prefixes whose relative order matters are kept: the skin change comes first, then the
  // message, the sound and the action.
  EXPECT_EQ(host.Only({"countdown:skin", "message:", "sound:", "program:"}),
            QStringList({"countdown:skin", "message:create", "message:init 1 reminder.ini",
                         "message:display Take a break\nnow", "sound:/sounds/bell.wav",
                         "program:/bin/true||in=|state=1"}));
  const TReminderItem &rule = *loaded->ReminderItemList[0];
  EXPECT_EQ(rule.slHistory.size(), 1);
  EXPECT_EQ(rule.iRunCount, 1);
  EXPECT_TRUE(SameInstant(rule.dtLastRun, kDue));
  // The run is in the file at once.
  EXPECT_TRUE(SameInstant(TMemIniFile(loaded->sIniFile)
                              .ReadDateTime(QStringLiteral("r_") + QString::number(rule.iObjectID),
                                            "LastRun", 0),
                          kDue));
  // The countdown window was refreshed on every tick.
  ASSERT_NE(host.countdown, nullptr);
  // One refresh per tick: 14:29:57 to 14:30:05 is nine ticks.
  EXPECT_EQ(host.countdown->iDisplays, 9);
}

TEST_F(ReminderTick, SwitchesDecideWhatAFiringDoes) {
  struct Case {
    bool message, sound, soundOption, actions;
    QStringList expected;
  };
  // The second case asks for a sound but the host reports sounds off, so only the message fires;
  // the last turns everything off and expects no request.
  const Case cases[] = {
      {false, true, true, false, {"sound:bell"}},
      {true, true, false, false, {"message:display hi"}}, // sounds are off in the options
      {false, false, false, true, {"program:/bin/true||in=|state=1"}},
      {false, false, true, false, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.expected.join(','));
    // Reset each case, since the previous case's ticking moved the clock past kDue.
    clock.Set(kStart);
    host.events.clear();
    host.bSoundEnabled = c.soundOption;
    TReminder r;
    MakeOnce(*r.ReminderItemList[0], kDue);
    r.slMessage = {QStringLiteral("hi")};
    r.bMessageActive = c.message;
    r.bPlaySoundActive = c.sound;
    r.sSoundFile = QStringLiteral("bell");
    r.bRunActionActive = c.actions;
    r.EnableDisableAction(false);
    // The action list may be absent after EnableDisableAction, so the application is added only
    // when it exists.
    if (r.ReminderAction)
      r.ReminderAction->AddApp()->sApplication = QStringLiteral("/bin/true");
    TickUntil(r, kDue);
    EXPECT_EQ(host.Only({"message:display", "sound:", "program:"}), c.expected);
  }
}

TEST_F(ReminderTick, ADisabledReminderDoesNotTick) {
  TReminder r;
  MakeOnce(*r.ReminderItemList[0], kDue);
  r.bObjectActive = false;
  r.ReminderItemList[0]->bObjectActive = false;
  TickUntil(r, kDue + qv::OneSecond);
  EXPECT_TRUE(host.Only({"message:", "sound:", "countdown:skin"}).isEmpty());
  EXPECT_EQ(r.ReminderItemList[0]->iRunCount, 0);
  // bFirstExecute still set shows the tick never reached the rule.
  EXPECT_TRUE(r.ReminderItemList[0]->bFirstExecute);
}

TEST_F(ReminderTick, AStoredValueOutOfRangeIsLoggedOnceUntilItChanges) {
  qvtest::ExpectLevel0(QStringLiteral("is not a valid date-time value"));
  auto levelZero = [this] { return log.lines.filter(QRegularExpression(QStringLiteral("^0 "))); };
  // Writes the ini text raw, so the out-of-range RunDateTime reaches Load as written.
  auto store = [this](const char *sRunDateTime) {
    qvtest::WriteAll(services.ReminderIni(),
                     QByteArray("[1]\r\nReminderMessage=x\r\nReminderMessageActive=1\r\n"
                                "[r_1]\r\nParentObjectID=1\r\nObjectActive=1\r\nReminderType=1\r\n"
                                "RunDateTime=") +
                         sRunDateTime + "\r\n");
  };
  store("-1e9");
  TReminder r;
  ASSERT_EQ(r.Load(1, nullptr, false), TOpResult::Done);
  TickUntil(r, kStart + 5 * qv::OneSecond);
  // Six ticks with the bad value, yet only one level-0 line.
  ASSERT_EQ(levelZero().size(), 1) << log.lines.join(u'\n').toStdString();
  EXPECT_TRUE(levelZero()[0].contains(QStringLiteral("rule 1: ")));
  EXPECT_TRUE(levelZero()[0].contains(QStringLiteral("-1e+09")));

  // Another wrong value is a new fault: logged once more.
  store("1e12");
  ASSERT_EQ(r.Load(1, nullptr, false), TOpResult::Done);
  TickUntil(r, kStart + 10 * qv::OneSecond);
  ASSERT_EQ(levelZero().size(), 2) << log.lines.join(u'\n').toStdString();
  EXPECT_TRUE(levelZero()[1].contains(QStringLiteral("1e+12")));
  // Neither bad rule may lead to a message.
  EXPECT_TRUE(host.Only({"message:"}).isEmpty());
}

TEST_F(ReminderTick, OnlyTheSelectedRuleRunsWithoutMultipleRules) {
  TReminder r;
  MakeOnce(*r.ReminderItemList[0], kDue);
  MakeOnce(*r.Add(), kDue);
  // Both rules are due at kDue; in single-rule mode only the one at index 1 may fire.
  r.iItemIndexSingleID = 1;
  auto loaded = Reload(r);
  TickUntil(*loaded, kDue);
  EXPECT_EQ(loaded->ReminderItemList[0]->iRunCount, 1); // counted for the other's run only
  EXPECT_TRUE(loaded->ReminderItemList[0]->slHistory.isEmpty());
  EXPECT_EQ(loaded->ReminderItemList[1]->slHistory.size(), 1);
}

TEST_F(ReminderTick, TwoRulesInOneTickShowOneMessageChosenByTheMainRun) {
  // A remind-before run of one rule and a main run of another, both due at kDue.
  for (const bool mainFirst : {true, false}) {
    SCOPED_TRACE(mainFirst ? "main rule first" : "remind-before rule first");
    clock.Set(kStart);
    host.events.clear();
    TReminder r;
    r.bMultiReminder = true;
    r.slMessage = {QStringLiteral("main text")};
    r.slRemindBeforeMessage = {QStringLiteral("early text")};
    r.bRemindBeforeMessageActive = true;
    TReminderItem &a = *r.ReminderItemList[0];
    TReminderItem &b = *r.Add();
    TReminderItem &mainRule = mainFirst ? a : b;
    TReminderItem &earlyRule = mainFirst ? b : a;
    MakeOnce(mainRule, kDue);
    // Its main run is an hour after kDue and it reminds one hour before, so its remind-before run
    // falls on the same tick as the other rule's main run.
    MakeOnce(earlyRule, kDue + qv::OneHour);
    earlyRule.bRemindBeforeActive = true;
    earlyRule.rtRemindBeforeType = rtHour;
    earlyRule.iRemindBeforeTime = 1;

    TickUntil(r, kDue);
    // One message, with the main text, whichever rule comes first in the list.
    EXPECT_EQ(host.Only({"message:display"}), QStringList({"message:display main text"}));
    EXPECT_EQ(r.ReminderItemRun, &mainRule);
    EXPECT_EQ(earlyRule.rrtLastRunType, rrtRemindBefore);
    // Each rule counts its own run and the other's.
    EXPECT_EQ(a.iRunCount, 2);
    EXPECT_EQ(b.iRunCount, 2);
  }
}

TEST_F(ReminderTick, TheMessageTextFollowsTheKindOfRun) {
  struct Case {
    TReminderRunType kind;
    bool mainActive;
    bool ownActive;
    const char *ownText;
    const char *expected;
  };
  const Case cases[] = {
      {rrtMain, true, true, "own", "main"},
      {rrtMain, false, true, "own", ""},
      {rrtRemindBefore, true, true, "own", "own"},
      {rrtRemindBefore, true, true, "   ", "main"}, // blank own text: the main text
      {rrtRemindBefore, true, false, "own", "main"},
      {rrtRemindBefore, false, false, "own", ""},
      {rrtRepeatAfter, true, true, "own", "own"},
      {rrtRepeatAfter, false, true, "", ""},
  };
  TReminder r;
  QString text;
  // With no rule run yet there is no text to give.
  EXPECT_FALSE(r.GetMessage(text)); // nothing fired
  r.slMessage = {QStringLiteral("main")};
  r.ReminderItemRun = r.ReminderItemList[0].get();
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.expected) + " " + c.ownText);
    r.ReminderItemRun->rrtLastRunType = c.kind;
    r.bMessageActive = c.mainActive;
    // Both own texts and switches are set alike, so one table covers remind-before and
    // repeat-after runs.
    r.slRemindBeforeMessage = r.slRepeatAfterMessage = {QLatin1String(c.ownText)};
    r.bRemindBeforeMessageActive = r.bRepeatAfterMessageActive = c.ownActive;
    ASSERT_TRUE(r.GetMessage(text));
    EXPECT_EQ(text, QLatin1String(c.expected));
  }
}

TEST_F(ReminderTick, SnoozeFromTheMessageWindowRemindsAgainAtThatInstant) {
  TReminder r;
  MakeOnce(*r.ReminderItemList[0], kDue);
  r.slMessage = {QStringLiteral("again?")};
  auto loaded = Reload(r);
  TickUntil(*loaded, kDue);
  ASSERT_NE(host.message, nullptr);
  const TDateTime snooze = kDue + 5 * qv::OneMinute;
  // A copy, as in the window-request test, since the command may change the window.
  const TMessageCallBack send = host.message->callBack;
  // Snoozes to 14:35:00, five minutes after the first firing.
  send(TMessageCommand::RemindIn, snooze);
  const QString ruleSection = QStringLiteral("r_") + QString::number(loaded->ReminderItemList[0]->iObjectID);
  // The snooze instant is written to the rule's section at once, not only on the next save.
  EXPECT_TRUE(SameInstant(TMemIniFile(loaded->sIniFile).ReadDateTime(ruleSection, "RemindIn", 0), snooze));

  // Ticks on to 14:35:02, past the snooze instant.
  TickUntil(*loaded, snooze + 2 * qv::OneSecond);
  EXPECT_EQ(host.Only({"message:display"}).size(), 2);
  EXPECT_EQ(host.Only({"message:create"}).size(), 1); // the open window is reused
  EXPECT_EQ(loaded->ReminderItemList[0]->slHistory.size(), 2);
}

TEST_F(ReminderTick, TheCountdownShowsTheNearestRuleAheadElseTheLatestBehind) {
  const TDateTime now = kDue;
  struct Case {
    const char *name;
    std::vector<TDateTime> nextMain;
    std::vector<bool> enabled;
    int singleIndex; // -1: multiple rules
    int expected;    // -1: none
  };
  const Case cases[] = {
      {"nearest ahead", {now + 2, now + 3 * qv::OneHour, now - qv::OneHour}, {}, -1, 1},
      {"at now counts as ahead", {now + 1, now}, {}, -1, 1},
      {"none ahead: latest behind", {now - 2, now - qv::OneHour, now - 3}, {}, -1, 1},
      {"disabled rules do not count", {now + 1, now + 2}, {false, true}, -1, 1},
      {"single rule", {now + 1, now + 2}, {}, 1, 1},
      {"nothing enabled", {now + 1}, {false}, -1, -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TReminder r;
    // Cleared so only this case's rules exist; ids start at 10 so that singleIndex + 10 names the
    // rule in single-rule mode.
    r.ReminderItemList.clear();
    for (size_t i = 0; i < c.nextMain.size(); ++i) {
      TReminderItem *rule = r.Add();
      rule->iObjectID = int(i) + 10;
      rule->dtNextMainRun = c.nextMain[i];
      rule->bObjectActive = c.enabled.empty() || c.enabled[i];
    }
    r.bMultiReminder = c.singleIndex < 0;
    if (c.singleIndex >= 0)
      r.iReminderItemID = c.singleIndex + 10;
    TReminderItem *shown = r.GetReminderCountDownDisplay(now);
    EXPECT_EQ(shown, c.expected < 0 ? nullptr : r.ReminderItemList[size_t(c.expected)].get());
  }
}

TEST_F(ReminderTick, ShowCountDownTitleAndStopOnZero) {
  TReminder r;
  r.slMessage = {QStringLiteral("Dentist"), QStringLiteral("at nine")};
  TReminderItem &rule = *r.ReminderItemList[0];
  MakeOnce(rule, kDue);
  rule.dtNextMainRun = kDue;
  // Fills the rule's interval for a one-hour span ending at the run.
  GetDateTimeInterval(rule.irDateTimeInterval, kDue - qv::OneHour, kDue);
  r.EnableDisableCountDown(false);
  ASSERT_NE(host.countdown, nullptr);
  TFakeCountdownWindow &w = *host.countdown;

  // One hour before the run the window shows one hour, under the window's own title.
  EXPECT_EQ(r.ShowCountDown(kDue - qv::OneHour), TOpResult::Done);
  EXPECT_EQ(w.sShownTitle, "Countdown");
  EXPECT_EQ(w.irShown.iHour, 1);
  EXPECT_EQ(r.ReminderItemDisplay, &rule);

  w.iTitleType = 1; // the message is the title
  r.ShowCountDown(kDue + qv::OneHour);
  EXPECT_EQ(w.sShownTitle, "Dentist at nine");
  EXPECT_EQ(w.irShown.iHour, 1); // counts up from the passed run

  w.bStopOnZero = true;
  // With stop-on-zero set, a passed run shows zero, and the reminder's own interval is zeroed too.
  r.ShowCountDown(kDue + qv::OneHour);
  EXPECT_EQ(w.irShown.iHour, 0);
  EXPECT_EQ(w.irShown.iSecFull, 0);
  EXPECT_EQ(r.irDateTimeInterval.iHourFull, 0);

  r.bCountDownActive = false;
  const int displays = w.iDisplays;
  // With the countdown off nothing is drawn and the call reports Nothing.
  EXPECT_EQ(r.ShowCountDown(kDue), TOpResult::Nothing);
  EXPECT_EQ(w.iDisplays, displays);
}

TEST_F(ReminderTick, NextRunTextComesFromTheRuleThatRunsNext) {
  const TDateTime now = kDue;
  TReminder r;
  int runType = 0;
  QString text;
  // With the reminder and its rule disabled, the text is "disabled" and the run type is 1.
  r.bObjectActive = false;
  r.ReminderItemList[0]->bObjectActive = false;
  r.NextRunToString(runType, text, now);
  EXPECT_EQ(text, "disabled");
  EXPECT_EQ(runType, 1);

  r.ReminderItemList.clear();
  r.bMultiReminder = true;
  // A past main run, a repeat-after run in two hours and a remind-before run in one hour; the
  // nearest one ahead, at index 2, must give the text and type.
  const TDateTime next[] = {now - qv::OneHour, now + 2 * qv::OneHour, now + qv::OneHour};
  const TReminderRunType kinds[] = {rrtMain, rrtRepeatAfter, rrtRemindBefore};
  for (int i = 0; i < 3; ++i) {
    TReminderItem *rule = r.Add();
    rule->dtNextRun = next[i];
    rule->rrtNextRunType = kinds[i];
  }
  r.NextRunToString(runType, text, now);
  EXPECT_EQ(text, r.ReminderItemList[2]->NextRunToString(now));
  EXPECT_EQ(runType, int(rrtRemindBefore));
}

TEST_F(ReminderTick, RequestsFromTheMessageWindow) {
  struct Case {
    int op;
    QList<int> ownerOps;
    QStringList hostEvents;
  };
  // Each window command number maps to the owner requests it raises and the host events it causes.
  const Case cases[] = {
      {1, {1}, {}},  {2, {2}, {}},  {3, {3}, {}},         {5, {}, {"sound:stop"}},
      {6, {2}, {}},  {7, {2}, {}},  {8, {4}, {}},         {9, {4}, {}},
      {10, {}, {"message:free"}}, {11, {5}, {}}, {12, {}, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.op);
    TReminder r;
    QList<int> ownerOps;
    r.InitReminderCallBack([&](TObjectRequest op, TReminder *who) {
      EXPECT_EQ(who, &r);
      ownerOps << int(op);
    });
    r.CreateMessage();
    host.events.clear();
    // A copy: the window may be freed while its request runs.
    const TMessageCallBack send = host.message->callBack;
    send(TMessageCommand(c.op), 0);
    EXPECT_EQ(ownerOps, c.ownerOps);
    EXPECT_EQ(host.Only({"sound:", "message:free"}), c.hostEvents);
    // Command 2 disables the reminder, 6 turns off the countdown, 7 the message and 10 frees the
    // message window; every other command leaves all four as they were.
    EXPECT_EQ(r.bObjectActive, c.op != 2);
    EXPECT_EQ(r.bCountDownActive, c.op != 6);
    EXPECT_EQ(r.bMessageActive, c.op != 7);
    EXPECT_EQ(r.ReminderMessage == nullptr, c.op == 10);
  }
}

TEST_F(ReminderTick, RequestsFromTheCountdownWindowNeedAnOwner) {
  TReminder r;
  r.bRunActionActive = true;
  r.EnableDisableAction(false);
  r.ReminderAction->AddApp()->sApplication = QStringLiteral("/bin/true");
  r.EnableDisableCountDown(false);
  ASSERT_NE(host.countdown, nullptr);
  TFloatingCallBack send = host.countdown->callBack;

  send(TWindowCommand(2)); // no owner yet: ignored
  // Without an owner, even running the actions is ignored.
  send(TWindowCommand(10));
  EXPECT_TRUE(r.bObjectActive);
  EXPECT_TRUE(host.Only({"program:"}).isEmpty());

  QList<int> ownerOps;
  r.InitReminderCallBack([&](TObjectRequest op, TReminder *) { ownerOps << int(op); });
  send(TWindowCommand(10)); // run the actions
  EXPECT_EQ(host.Only({"program:"}).size(), 1);
  send(TWindowCommand(4)); // not used by the countdown window
  send(TWindowCommand(8));
  send(TWindowCommand(2));
  // Command 10 runs the actions itself, 4 does nothing, and only 8 and 2 reach the owner, as
  // requests 4 and 2.
  EXPECT_EQ(ownerOps, QList<int>({4, 2}));
  EXPECT_FALSE(r.bObjectActive);
  EXPECT_EQ(r.FloatingForm, nullptr); // disabling closed the window
}

TEST_F(ReminderTick, DisplayTitle) {
  TReminder r;
  const struct {
    QStringList lines;
    int count;
    const char *expected;
  } cases[] = {
      {{"abc", "def"}, 4, "abcd"},
      {{"abc", "def"}, 40, "abcdef"},
      {{"  ", ""}, 40, "<...>"},
      {{}, 40, "<...>"},
  };
  for (const auto &c : cases) {
    r.slMessage = c.lines;
    EXPECT_EQ(r.GetDisplayTitle(c.count), QLatin1String(c.expected));
  }
}

TEST_F(ReminderTick, MorphOnlyWhileShowingACountdown) {
  TReminder r;
  r.EnableDisableCountDown(false);
  // Morphing needs a countdown already shown; a fresh window gets no morph request.
  r.ShowCountDownMorph(); // nothing displayed yet
  EXPECT_TRUE(host.Only({"countdown:morph"}).isEmpty());
  r.ShowCountDown(kStart);
  r.ShowCountDownMorph();
  EXPECT_EQ(host.Only({"countdown:morph"}).size(), 1);
}

} // namespace

// A minutely reminder while the computer sleeps through three occurrences: the
// wake-up catches them up with one message, and the next occurrence runs on its
// second. This holds just as well when the data folder cannot be written, so
// that the run cannot be stored.
TEST_F(ReminderTick, OccurrencesMissedInASleepAreCaughtUpOnce) {
  for (const bool bWritable : {true, false}) {
    SCOPED_TRACE(bWritable ? "writable" : "cannot be written");
    if (!bWritable) {
      // Both level-0 lines are expected in this case, since every attempt to store a run fails.
      qvtest::ExpectLevel0(QStringLiteral("TReminderLoad.SaveLast"));
      qvtest::ExpectLevel0(QStringLiteral("TMemIniFile.UpdateFile: "));
    }
    clock.Set(kStart);
    TReminder r;
    auto &rule = *r.ReminderItemList[0];
    rule.rtReminderType = rtMinute;
    rule.iRepeatEvery = 1;
    rule.seStartEventType = seDefinedDateTime;
    rule.dtStartEventTime = DT(2024, 5, 10, 14, 0, 0);
    // Fires every minute from 14:00; the ticks below show the first firing at 14:30.
    rule.dtLastEdited = DT(2024, 5, 10, 14, 29, 0);
    r.slMessage = {QStringLiteral("stretch")};
    ASSERT_EQ(r.Save(), TOpResult::Done);
    auto loaded = std::make_unique<TReminder>();
    ASSERT_EQ(loaded->Load(r.iObjectID, nullptr, false), TOpResult::Done);
    if (!bWritable) {
      // A file in a folder that does not exist, so every save of the reminder or its rules fails.
      const QString gone = QDir::tempPath() + QStringLiteral("/qv-no-such-folder/reminder.ini");
      loaded->sIniFile = gone;
      for (const auto &x : loaded->ReminderItemList)
        x->sIniFile = gone;
    }
    host.events.clear();
    // From 14:29:57 to 14:31:30: firings at 14:30 and 14:31.
    TickUntil(*loaded, DT(2024, 5, 10, 14, 31, 30));
    EXPECT_EQ(host.Only({"message:display"}).size(), 2); // 14:30 and 14:31
    clock.Set(DT(2024, 5, 10, 14, 34, 6));              // wakes up after 14:32, 14:33, 14:34
    host.events.clear();
    // Three missed minutes, yet one catch-up message.
    TickUntil(*loaded, DT(2024, 5, 10, 14, 34, 59));
    EXPECT_EQ(host.Only({"message:display"}).size(), 1);
    host.events.clear();
    // 14:35 then runs on its own second as usual.
    TickUntil(*loaded, DT(2024, 5, 10, 14, 35, 30));
    EXPECT_EQ(host.Only({"message:display"}).size(), 1);
    // 2 before the sleep + 1 catch-up + 1 at 14:35 = 4 runs in the history.
    EXPECT_EQ(loaded->ReminderItemList[0]->slHistory.size(), 4);
  }
}

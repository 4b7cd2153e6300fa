// Writing a rule: the full save and its round trip, id allocation, the
// single-key writers, erasing, and writes that fail.

#include "core/inifile.h"
#include "schedule/reminderitem.h"
#include "support/testsupport.h"
#include "unit/persist/rulesupport.h"

#include <QDir>
#include <functional>
#include <gtest/gtest.h>

using namespace ruletest;

namespace {

// Now is 2024-05-10 14:30 on the fake clock, which is day 45422 plus a fraction.
const TDateTime kNow = DT(2024, 5, 10, 14, 30, 0);

// The keys in the order a full save writes them. ReadSection returns them in file order, so the
// comparison also checks the order.
const QStringList kSaveOrder = {
    "ObjectID", "ObjectActive", "ParentObjectID", "StartRun", "RunCount", "LastRun",
    "LastRunType", "LastMainRun", "LastEdited", "ReminderType", "RemindBeforeActive",
    "RemindBeforeTime", "RepeatAfterActive", "RepeatAfterTime", "RemindIn", "RunDateTime",
    "RepeatEvery", "ArDOW", "Minute", "Month", "DOM", "DOMType", "MoonType", "RemindBeforeType",
    "RepeatAfterType", "TimeBoundActive", "TimeBound", "StopDateTimeRun", "StopTimeRun",
    "RunWithin", "StopCount", "StartEventType", "StartEventTime"};

// A rule whose every stored field differs from its default.
void FillRule(TReminderItem &r) {
  r.bObjectActive = false;
  r.dtStartRun = 45400.25;
  r.iRunCount = 7;
  r.dtLastRun = 45420.375;
  r.rrtLastRunType = rrtRepeatAfter;
  r.dtLastMainRun = 45420.125;
  r.dtLastEdited = 45421.5;
  r.rtReminderType = rtWeek;
  r.bRemindBeforeActive = true;
  r.iRemindBeforeTime = 2;
  r.bRepeatAfterActive = true;
  r.iRepeatAfterTime = 15;
  r.dtRemindIn = 45422.75;
  // The time fractions here and below are exact binary fractions (.4375 is 10:30, 0.75 is 18:00),
  // so writing them as decimal text and reading them back gives the same doubles.
  r.dtRunDateTime = 45000.4375;
  r.iRepeatEvery = 2;
  // The array is cleared first so that only days 1 and 7 are set, which saves as "1,7".
  r.ClearArrayDOW();
  r.arDOW[1] = 1;
  r.arDOW[7] = 1;
  r.iMinute = 5;
  r.iMonth = 11;
  r.iDOM = 3;
  r.iDOMType = 2;
  r.mtMoonType = mtFullMoon;
  r.rtRemindBeforeType = rtMinute;
  r.rtRepeatAfterType = rtWeek;
  r.bTimeBoundActive = true;
  r.tbTimeBound = tbRunWithin;
  r.dtStopDateTimeRun = 45500.5;
  r.dtStopTimeRun = 0.75;
  r.iRunWithin = 24;
  r.iStopCount = 9;
  // A fixed start instant: other start events are recomputed by the load.
  r.seStartEventType = seDefinedDateTime;
  r.dtStartEventTime = 45383.25;
}

// Compares the fields a save writes. The date-times use EXPECT_DOUBLE_EQ, which the exact
// fractions chosen in FillRule can meet after a text round trip.
void ExpectSameStoredFields(const TReminderItem &a, const TReminderItem &b) {
  EXPECT_EQ(a.iObjectID, b.iObjectID);
  EXPECT_EQ(a.bObjectActive, b.bObjectActive);
  EXPECT_EQ(a.iRunCount, b.iRunCount);
  EXPECT_EQ(a.rrtLastRunType, b.rrtLastRunType);
  EXPECT_EQ(a.rtReminderType, b.rtReminderType);
  EXPECT_EQ(a.bRemindBeforeActive, b.bRemindBeforeActive);
  EXPECT_EQ(a.iRemindBeforeTime, b.iRemindBeforeTime);
  EXPECT_EQ(a.bRepeatAfterActive, b.bRepeatAfterActive);
  EXPECT_EQ(a.iRepeatAfterTime, b.iRepeatAfterTime);
  EXPECT_EQ(a.iRepeatEvery, b.iRepeatEvery);
  EXPECT_EQ(a.arDOW, b.arDOW);
  EXPECT_EQ(a.iMinute, b.iMinute);
  EXPECT_EQ(a.iMonth, b.iMonth);
  EXPECT_EQ(a.iDOM, b.iDOM);
  EXPECT_EQ(a.iDOMType, b.iDOMType);
  EXPECT_EQ(a.mtMoonType, b.mtMoonType);
  EXPECT_EQ(a.rtRemindBeforeType, b.rtRemindBeforeType);
  EXPECT_EQ(a.rtRepeatAfterType, b.rtRepeatAfterType);
  EXPECT_EQ(a.bTimeBoundActive, b.bTimeBoundActive);
  EXPECT_EQ(a.tbTimeBound, b.tbTimeBound);
  EXPECT_EQ(a.iRunWithin, b.iRunWithin);
  EXPECT_EQ(a.iStopCount, b.iStopCount);
  EXPECT_EQ(a.seStartEventType, b.seStartEventType);
  const std::pair<TDateTime, TDateTime> times[] = {
      {a.dtStartRun, b.dtStartRun},         {a.dtLastRun, b.dtLastRun},
      {a.dtLastMainRun, b.dtLastMainRun},   {a.dtLastEdited, b.dtLastEdited},
      {a.dtRemindIn, b.dtRemindIn},         {a.dtRunDateTime, b.dtRunDateTime},
      {a.dtStopDateTimeRun, b.dtStopDateTimeRun}, {a.dtStopTimeRun, b.dtStopTimeRun},
      {a.dtStartEventTime, b.dtStartEventTime}};
  for (const auto &t : times)
    EXPECT_DOUBLE_EQ(t.first, t.second);
}

class RuleSave : public ::testing::Test {
protected:
  FixedClock clock{kNow};
  qvtest::TempDir dir;
  // The file member is initialised from dir, so dir must be declared before it.
  QString file = dir.File(QStringLiteral("reminder.ini"));
  // Resets the decimal separator the tests change, so a later test does not inherit ',' or '.'.
  ~RuleSave() override { qv::SetDecimalSeparator(QChar()); }

  void Write(const QByteArray &text) { qvtest::WriteAll(file, text); }
  // Opens the file again for each read so that it sees what is on disk. "<missing>" tells an
  // absent key apart from an empty value.
  QString Value(const QString &section, const QString &key) const {
    return TMemIniFile(file).ReadString(section, key, QStringLiteral("<missing>"));
  }
};

TEST_F(RuleSave, RoundTripKeepsEveryKeyUnderEitherDecimalSeparator) {
  // The save writes dates with the current separator and the load reads either one, so the round
  // trip must hold under both.
  for (const QChar sep : {QChar(u'.'), QChar(u',')}) {
    SCOPED_TRACE(QString(sep).toStdString());
    qv::SetDecimalSeparator(sep);
    // Rule ids are allocated from the "r_" sections only.
    Write("[r_3]\r\nObjectID=3\r\n[r_10]\r\nObjectID=10\r\n[15]\r\nOrderID=0\r\n[msg_20]\r\nX=1\r\n");
    TReminderItem rule;
    rule.sIniFile = file;
    FillRule(rule);
    // The argument 7 becomes ParentObjectID. The new id is one above the highest "r_" section:
    // with r_3 and r_10 it is 11, and "[15]" and "[msg_20]" are ignored.
    ASSERT_EQ(rule.Save(7), TOpResult::Done);
    EXPECT_EQ(rule.iObjectID, 11);

    const TMemIniFile ini(file);
    EXPECT_EQ(ini.ReadSection(QStringLiteral("r_11")), kSaveOrder);
    EXPECT_EQ(ini.ReadString("r_11", "ObjectID", ""), "11");
    EXPECT_EQ(ini.ReadString("r_11", "ParentObjectID", ""), "7");
    EXPECT_EQ(ini.ReadString("r_11", "RunWithin", ""), "24");
    EXPECT_EQ(ini.ReadString("r_11", "ArDOW", ""), "1,7");
    // 45420.375 is written with the separator set for this pass, for example "45420,375" under
    // ','.
    EXPECT_EQ(ini.ReadString("r_11", "LastRun", ""), QStringLiteral("45420") + sep + "375");

    TReminderItem back;
    ASSERT_EQ(back.Load(11, &ini), TOpResult::Done);
    ExpectSameStoredFields(back, rule);
  }
}

// A rule that already has an id rewrites its own section in place. A key the rule does not know
// ("Extra") survives, and no second section appears.
TEST_F(RuleSave, SaveKeepsAnExistingIdAndUpdatesItsSection) {
  Write("[r_4]\r\nObjectID=4\r\nRunCount=1\r\nExtra=kept\r\n");
  TReminderItem rule;
  rule.sIniFile = file;
  rule.iObjectID = 4;
  rule.iRunCount = 3;
  ASSERT_EQ(rule.Save(2), TOpResult::Done);
  EXPECT_EQ(rule.iObjectID, 4);
  EXPECT_EQ(Value("r_4", "RunCount"), "3");
  EXPECT_EQ(Value("r_4", "Extra"), "kept");
  EXPECT_EQ(TMemIniFile(file).ReadSections(), QStringList{"r_4"});
}

TEST_F(RuleSave, SingleKeyWritersWriteOnlyTheirKeysAndAllocateAnId) {
  struct Case {
    const char *name;
    std::function<void(TReminderItem &)> write;
    QStringList keys;
    QStringList values;
  } cases[] = {
      {"SaveRemindIn", [](TReminderItem &r) { r.dtRemindIn = 45422.5; r.SaveRemindIn(); },
       {"RemindIn"}, {"45422.5"}},
      {"SaveLastRun",
       [](TReminderItem &r) {
         r.dtLastRun = 45422.25;
         r.rrtLastRunType = rrtRemindBefore;
         r.dtLastMainRun = 45421.25;
         r.SaveLastRun();
       },
       {"LastRun", "LastRunType", "LastMainRun"}, {"45422.25", "2", "45421.25"}},
      {"SaveLastEdited", [](TReminderItem &r) { r.SaveLastEdited(45422.125); },
       {"LastEdited"}, {"45422.125"}},
      {"SaveObjectActive", [](TReminderItem &r) { r.bObjectActive = false; r.SaveObjectActive(); },
       {"ObjectActive"}, {"0"}},
  };
  // With '.' fixed as the separator, the expected texts below match exactly.
  qv::SetDecimalSeparator(u'.');
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts again from the same one-section file.
    Write("[r_3]\r\nObjectID=3\r\nRunCount=9\r\n");

    // A rule with an id updates its own section and nothing else.
    TReminderItem known;
    known.sIniFile = file;
    known.iObjectID = 3;
    c.write(known);
    for (int i = 0; i < c.keys.size(); ++i)
      EXPECT_EQ(Value("r_3", c.keys[i]), c.values[i]);
    // RunCount=9 is untouched, so a single-key writer replaces only its own keys.
    EXPECT_EQ(Value("r_3", "RunCount"), "9");

    // A rule without one gets the next free id first.
    TReminderItem fresh;
    fresh.sIniFile = file;
    c.write(fresh);
    // The fresh rule gets 4, one above the only existing id, 3.
    EXPECT_EQ(fresh.iObjectID, 4);
    // The new section holds just the writer's keys, without even an ObjectID key.
    EXPECT_EQ(TMemIniFile(file).ReadSection(QStringLiteral("r_4")), c.keys);
  }
  // The last edit is written, not taken over.
  TReminderItem rule;
  rule.sIniFile = file;
  rule.dtLastEdited = 45000;
  // The given instant is written to the file, but the rule's own dtLastEdited stays 45000.
  rule.SaveLastEdited(45422.125);
  EXPECT_EQ(rule.dtLastEdited, 45000);
}

TEST_F(RuleSave, FailedWritesAreLoggedAndReported) {
  qvtest::ExpectLevel0(QStringLiteral("TMemIniFile.UpdateFile: "));
  LogCapture log;
  TReminderItem rule;
  // The folder does not exist, so every write to this file fails.
  rule.sIniFile = dir.File(QStringLiteral("missing/folder/reminder.ini"));
  rule.iObjectID = 5;
  EXPECT_EQ(rule.Save(1), TOpResult::Failed);
  rule.SaveRemindIn();
  rule.SaveLastRun();
  rule.SaveLastEdited(kNow);
  rule.SaveObjectActive();
  // Each writer reports its failure at level 0 under its own name. Only Save returns a result to
  // check.
  for (const char *method : {"Save", "SaveRemindIn", "SaveLastRun", "SaveLastEdited", "SaveObjectActive"})
    EXPECT_TRUE(log.Contains(QStringLiteral("0 TReminderLoad.") + QLatin1String(method) + ": "))
        << method;
  // No failed write leaves a file behind.
  EXPECT_FALSE(QFileInfo::exists(rule.sIniFile));
}

TEST_F(RuleSave, RuleWhoseFileCannotBeWrittenKeepsRunning) {
  qvtest::ExpectLevel0(QStringLiteral("TMemIniFile.UpdateFile: "));
  LogCapture log;
  TReminderItem rule;
  rule.sIniFile = dir.File(QStringLiteral("missing/reminder.ini"));
  rule.iObjectID = 5;
  // A once rule due exactly now, last edited a day earlier.
  rule.rtReminderType = rtOnce;
  rule.dtRunDateTime = kNow;
  rule.dtLastEdited = kNow - 1;

  // Execute returns Done although storing the last run fails. The run is still counted and
  // recorded in memory.
  ASSERT_EQ(rule.Execute(kNow), TOpResult::Done); // runs although the last run cannot be stored
  EXPECT_DOUBLE_EQ(rule.dtLastRun, kNow);
  EXPECT_EQ(rule.iRunCount, 1);
  // Both SaveLastRun and SaveLastEdited were tried during Execute and logged their failures.
  EXPECT_TRUE(log.Contains(QStringLiteral("0 TReminderLoad.SaveLastRun: ")));
  EXPECT_TRUE(log.Contains(QStringLiteral("0 TReminderLoad.SaveLastEdited: ")));
  EXPECT_EQ(rule.slHistory.size(), 1);
  // The following ticks go on normally and do not run the once rule again.
  for (int s = 1; s <= 3; ++s)
    EXPECT_EQ(rule.Execute(kNow + s * qv::OneSecond), TOpResult::Nothing);
  // The three later ticks each return Nothing, and the count stays 1.
  EXPECT_EQ(rule.iRunCount, 1);
}

TEST_F(RuleSave, EraseRemovesOnlyTheRuleSection) {
  qvtest::ExpectLevel0(QStringLiteral("TIniFile.EraseSection: "));
  Write("[r_3]\r\nObjectID=3\r\n[r_4]\r\nObjectID=4\r\n");
  TReminderItem rule;
  rule.sIniFile = file;
  rule.iObjectID = 3;
  // Only section r_3 goes; r_4 is left as it was.
  EXPECT_TRUE(rule.Erase());
  EXPECT_EQ(TMemIniFile(file).ReadSections(), QStringList{"r_4"});

  LogCapture log;
  QDir(dir.Path()).mkdir(QStringLiteral("adir"));
  // The path names a folder, not a file, so the erase fails, returns false and logs at level 0.
  rule.sIniFile = dir.File(QStringLiteral("adir"));
  EXPECT_FALSE(rule.Erase());
  EXPECT_TRUE(log.Contains(QStringLiteral("0 TReminderLoad.Erase: ")));
}

} // namespace

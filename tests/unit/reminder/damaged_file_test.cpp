// A damaged reminder file: truncated, rule sections without their reminder,
// garbage values, duplicate sections and binary junk. Loading it the way the
// list does (every numeric section through TReminder::Load) takes what it can
// and logs what it skips; saving one reminder afterwards keeps every other
// section of the file, the ones nobody could read included.

#include "unit/reminder/reminder_support.h"

#include <QMap>
#include <gtest/gtest.h>

using namespace remtest;

namespace {

const TDateTime kNow = DT(2024, 5, 10, 14, 30, 0);

// Reminder 1 is sound; reminder 2 has garbage values and a rule whose
// "LastRun" is no date; r_30 names a reminder that does not exist; "[1]" comes
// twice; junk lines (a NUL, control characters, a line without "=") sit between
// sections; reminder 3 ends in a header cut off before its "]" and a key cut
// off before its "=".
const QByteArray kDamaged = QByteArray(
                                "[1]\r\n"
                                "OrderID=0\r\n"
                                "ReminderMessage=first\r\n"
                                "ReminderSingleID=10\r\n"
                                "[r_10]\r\n"
                                "ObjectID=10\r\n"
                                "ParentObjectID=1\r\n"
                                "ReminderType=5\r\n"
                                "RunDateTime=45400.375\r\n"
                                "RepeatEvery=x7\r\n"
                                "StartEventTime=45000\r\n"
                                "[2]\r\n"
                                "OrderID=abc\r\n"
                                "MultiReminder=yes\r\n"
                                "ReminderMessage=second\r\n"
                                "[r_20]\r\n"
                                "ObjectID=20\r\n"
                                "ParentObjectID=2\r\n"
                                "StartRun=0\r\n"
                                "RunCount=many\r\n"
                                "LastRun=not a date\r\n"
                                "ReminderType=4\r\n"
                                "RunDateTime=45400.5\r\n"
                                "RepeatEvery=3\r\n"
                                "ArDOW=2,4\r\n"
                                "[r_30]\r\n"
                                "ObjectID=30\r\n"
                                "ParentObjectID=99\r\n"
                                "ReminderType=2\r\n"
                                "RunDateTime=45500\r\n"
                                "[1]\r\n"
                                "ReminderMessage=the duplicate\r\n") +
                            QByteArray("\x01\x02\x00\x7f junk\r\n", 11) +
                            QByteArray("just some words\r\n"
                                       "[msg_2]\r\n"
                                       "Width=300\r\n"
                                       "[3]\r\n"
                                       "OrderID=2\r\n"
                                       "ReminderMessage=third, truncated\r\n"
                                       "[r_40\r\n"
                                       "ObjectID=40\r\n"
                                       "ParentObjectID=3\r\n"
                                       "Remind");

using TSnapshot = QMap<QString, QStringList>; // section -> "key=value" in file order

TSnapshot Snapshot(const QString &file) {
  TMemIniFile ini(file);
  TSnapshot out;
  for (const QString &section : ini.ReadSections()) {
    QStringList keys;
    for (const QString &key : ini.ReadSection(section))
      keys << key + u'=' + ini.ReadString(section, key, QString());
    out.insert(section, keys);
  }
  return out;
}

QList<QByteArray> Lines(const QByteArray &bytes) {
  QList<QByteArray> lines = bytes.split('\n');
  for (QByteArray &l : lines)
    if (l.endsWith('\r'))
      l.chop(1);
  return lines;
}

class DamagedReminderFile : public ::testing::Test {
protected:
  TFixedClock clock{kNow};
  TTestServices services;
  TRecordingHost host;
  TLogCapture log;

  QString Ini() const { return services.ReminderIni(); }

  // What the list does at start: one reminder per section whose name is a
  // positive decimal number, all read from one in-memory copy of the file.
  std::vector<std::unique_ptr<TReminder>> LoadAll() {
    std::vector<std::unique_ptr<TReminder>> out;
    const TMemIniFile ini(Ini());
    for (const QString &section : ini.ReadSections()) {
      bool ok = false;
      const int id = section.toInt(&ok, 10);
      if (!ok || id <= 0)
        continue;
      auto r = std::make_unique<TReminder>();
      if (r->Load(id, &ini, false) == TOpResult::Done)
        out.push_back(std::move(r));
    }
    return out;
  }

  static TReminder *Find(const std::vector<std::unique_ptr<TReminder>> &list, int id) {
    for (const auto &r : list)
      if (r->iObjectID == id)
        return r.get();
    return nullptr;
  }

  static QList<int> RuleIDs(const TReminder &r) {
    QList<int> ids;
    for (const auto &rule : r.ReminderItemList)
      ids << rule->iObjectID;
    return ids;
  }
};

TEST_F(DamagedReminderFile, LoadsWhatItCanAndLogsWhatItSkipped) {
  qvtest::WriteAll(Ini(), kDamaged);
  const auto list = LoadAll();

  ASSERT_EQ(list.size(), 3u);
  TReminder *first = Find(list, 1);
  TReminder *second = Find(list, 2);
  TReminder *third = Find(list, 3);
  ASSERT_TRUE(first && second && third);

  // The first "[1]" counts; its sound rule loads, a garbage number takes the default.
  EXPECT_EQ(first->slMessage, QStringList{QStringLiteral("first")});
  ASSERT_EQ(RuleIDs(*first), QList<int>{10});
  const TReminderItem &rule10 = *first->ReminderItemList.front();
  EXPECT_EQ(rule10.rtReminderType, rtDay);
  EXPECT_EQ(rule10.dtRunDateTime, 45400.375);
  EXPECT_EQ(rule10.iRepeatEvery, 1);

  // Garbage numbers in the reminder's own section take their defaults.
  EXPECT_EQ(second->iOrderID, 2);
  EXPECT_FALSE(second->bMultiReminder);
  EXPECT_EQ(second->slMessage, QStringList{QStringLiteral("second")});
  // The rule whose "LastRun" is no date is not run with made-up values: the
  // reminder holds a stand-in rule for its editor, runs nothing until it is
  // edited, and both are logged.
  ASSERT_EQ(second->ReminderItemList.size(), 1u);
  EXPECT_NE(second->ReminderItemList.front()->iObjectID, 20);
  EXPECT_TRUE(second->IsDamaged());
  EXPECT_EQ(second->NextDue(qv::Now()), qv::NeverDue);
  EXPECT_TRUE(log.Contains(QStringLiteral("0 TReminderLoad.Load: \"not a date\"")));
  EXPECT_TRUE(log.Contains(QStringLiteral("0 TReminder.Load: rule section r_20")));

  // A header cut off before its "]" is no section: reminder 3 has no rule
  // section and gets one default rule.
  EXPECT_EQ(third->slMessage, QStringList{QStringLiteral("third, truncated")});
  ASSERT_EQ(third->ReminderItemList.size(), 1u);
  EXPECT_LE(third->ReminderItemList.front()->iObjectID, 0);

  // The rule of a reminder that does not exist belongs to nobody.
  for (const auto &r : list)
    EXPECT_FALSE(RuleIDs(*r).contains(30)) << "reminder " << r->iObjectID;
}

TEST_F(DamagedReminderFile, SavingOneReminderKeepsEveryOtherLineOfTheFile) {
  qvtest::ExpectLevel0(QStringLiteral("TReminderLoad.Load: \"not a date\""));
  qvtest::ExpectLevel0(QStringLiteral("TReminder.Load: rule section"));
  qvtest::WriteAll(Ini(), kDamaged);
  const TSnapshot before = Snapshot(Ini());
  const auto list = LoadAll();
  TReminder *first = Find(list, 1);
  ASSERT_TRUE(first);
  first->slMessage = {QStringLiteral("first, edited")};
  ASSERT_EQ(first->Save(), TOpResult::Done);

  const TSnapshot after = Snapshot(Ini());
  EXPECT_EQ(after.value(QStringLiteral("1")).filter(QStringLiteral("ReminderMessage=")),
            QStringList{QStringLiteral("ReminderMessage=first, edited")});
  for (auto it = before.cbegin(); it != before.cend(); ++it)
    if (it.key() != QStringLiteral("1") && it.key() != QStringLiteral("r_10"))
      EXPECT_EQ(after.value(it.key()), it.value()) << "section " << it.key();

  // Line by line, everything outside the saved reminder's sections is still
  // there, in its order: the duplicate "[1]", the junk, the cut-off header and
  // the cut-off key included.
  const QList<QByteArray> newLines = Lines(qvtest::ReadAll(Ini()));
  qsizetype at = 0;
  bool inSaved = false;
  int headersOfOne = 0;
  for (const QByteArray &line : Lines(kDamaged)) {
    if (line.startsWith('[') && line.endsWith(']')) {
      headersOfOne += line == "[1]";
      inSaved = (line == "[1]" && headersOfOne == 1) || line == "[r_10]";
    }
    if (inSaved)
      continue;
    while (at < newLines.size() && newLines[at] != line)
      ++at;
    ASSERT_LT(at, newLines.size()) << "lost line: " << line.toStdString();
    ++at;
  }
}

TEST_F(DamagedReminderFile, SavingTheReminderWithAnUnreadableRuleKeepsThatRuleSection) {
  qvtest::ExpectLevel0(QStringLiteral("TReminderLoad.Load: \"not a date\""));
  qvtest::ExpectLevel0(QStringLiteral("TReminder.Load: rule section"));
  qvtest::WriteAll(Ini(), kDamaged);
  const QStringList damagedRule = Snapshot(Ini()).value(QStringLiteral("r_20"));
  ASSERT_FALSE(damagedRule.isEmpty());

  // Twice, so that a second load and save neither loses it nor piles up rules.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    const auto list = LoadAll();
    TReminder *second = Find(list, 2);
    ASSERT_TRUE(second);
    ASSERT_EQ(second->Save(), TOpResult::Done);
    EXPECT_EQ(Snapshot(Ini()).value(QStringLiteral("r_20")), damagedRule);
    const QStringList rules = RuleSectionsOf(Ini(), 2);
    EXPECT_EQ(rules.size(), 2) << rules.join(u' ').toStdString();
    EXPECT_TRUE(rules.contains(QStringLiteral("r_20")));
  }

  // Deleting the reminder takes the unreadable rule with it.
  auto list = LoadAll();
  ASSERT_TRUE(Find(list, 2));
  ASSERT_TRUE(Find(list, 2)->Erase());
  EXPECT_TRUE(RuleSectionsOf(Ini(), 2).isEmpty());
  EXPECT_FALSE(TMemIniFile(Ini()).SectionExists(QStringLiteral("r_20")));
}

// A sound file cut off at many points (mid-line, mid-section, mid-header):
// every cut loads without harm, and saving the first reminder keeps every
// section of the other reminders, and its own rules it could not read, as the
// cut file had them.
TEST_F(DamagedReminderFile, FileCutAnywhereLoadsAndSavingKeepsWhatItCouldNotRead) {
  qvtest::ExpectLevel0(QStringLiteral("TReminderLoad."));
  qvtest::ExpectLevel0(QStringLiteral("TReminder.Load: rule section"));
  const QByteArray whole = "[1]\r\nOrderID=0\r\nMultiReminder=1\r\nReminderMessage=one#13two\r\n"
                           "[r_11]\r\nObjectID=11\r\nParentObjectID=1\r\nReminderType=5\r\n"
                           "RunDateTime=45400.375\r\nStartEventTime=45000.25\r\n"
                           "[r_12]\r\nObjectID=12\r\nParentObjectID=1\r\nReminderType=4\r\n"
                           "ArDOW=2,4,6\r\nRunDateTime=45400.5\r\nStopDateTimeRun=45600\r\n"
                           "[cd_1]\r\nLeft=10\r\nTop=20\r\n"
                           "[2]\r\nOrderID=1\r\nReminderMessage=three\r\nSoundFile=..\\Sound\\a.wav\r\n"
                           "[r_21]\r\nObjectID=21\r\nParentObjectID=2\r\nReminderType=3\r\n"
                           "DOM=15\r\nRunDateTime=45401.75\r\nLastRun=45390.75\r\n"
                           "[action_2]\r\nCount=1\r\nType0=4\r\n"
                           "[msg_2]\r\nWidth=300\r\n";
  for (qsizetype cut = 1; cut < whole.size(); cut += 3) {
    SCOPED_TRACE(cut);
    const QByteArray damaged = whole.left(cut);
    qvtest::WriteAll(Ini(), damaged);
    const TSnapshot before = Snapshot(Ini());
    const auto list = LoadAll();
    if (list.empty())
      continue;
    TReminder &saved = *list.front();
    const QList<int> loadedRules = RuleIDs(saved);
    ASSERT_EQ(saved.Save(), TOpResult::Done);

    const TSnapshot after = Snapshot(Ini());
    const QString own = QString::number(saved.iObjectID);
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
      const QString &section = it.key();
      if (section == own || section == QStringLiteral("cd_") + own)
        continue;
      if (section.startsWith(QStringLiteral("r_")) && loadedRules.contains(section.mid(2).toInt()))
        continue;
      EXPECT_EQ(after.value(section), it.value()) << "section " << section;
    }
  }
}

// A junk line with bytes that are no UTF-8 makes the whole file read as
// Windows-1252; written back as UTF-8, every other reminder's non-ASCII text
// turns into different characters.
TEST_F(DamagedReminderFile, JunkBytesDoNotChangeTheTextsOfOtherReminders) {
  const QByteArray file = "[1]\r\nReminderMessage=one\r\n\xff\xfe\x80 junk\r\n"
                          "[2]\r\nReminderMessage=Caf\xc3\xa9 \xe2\x82\xac\r\n";
  qvtest::WriteAll(Ini(), file);
  const auto list = LoadAll();
  ASSERT_EQ(list.size(), 2u);
  ASSERT_EQ(list.front()->Save(), TOpResult::Done);
  EXPECT_TRUE(qvtest::ReadAll(Ini()).contains("ReminderMessage=Caf\xc3\xa9 \xe2\x82\xac"))
      << qvtest::ReadAll(Ini()).toStdString();
}

} // namespace

namespace {

// Data files that are no INI file at all, in the running program's data
// folder: the first read keeps a copy, tells the user where it is and leaves
// a clean file, so that what is saved next is not appended after the junk.
TEST(DamagedDataFile, NoIniFileIsKeptAsACopyReportedAndReplacedByACleanFile) {
  TFixedClock clock{kNow};
  qvtest::TempDir program, root;
  const QString folder = root.Path() + QStringLiteral("user/");
  QDir().mkpath(folder);
  QByteArray junk;
  for (int i = 0; i < 4096; ++i)
    junk += char((i * 7919 + 13) % 256);
  const struct {
    const char *name;
    QByteArray content;
  } files[] = {
      {"reminder.ini", junk},
      {"timer.ini", junk},
      {"forms.ini", "some notes\r\nwithout a single section\r\n"},
  };
  for (const auto &f : files)
    qvtest::WriteAll(folder + QLatin1String(f.name), f.content);

  TformGlobal *previous = formGlobal;
  {
    TformGlobal global;
    formGlobal = &global;
    QStringList shown;
    global.fShowMessage = [&shown](const QString &m) { shown << m; };
    TFolderSources sources;
    sources.sProgramFolder = program.Path();
    ASSERT_TRUE(global.Init({QStringLiteral("-datafolder"), folder}, sources));

    // The reminder list loads the file, then a new reminder is saved.
    EXPECT_TRUE(TMemIniFile(global.GetReminderIni()).ReadSections().isEmpty());
    TReminder r;
    r.slMessage = {QStringLiteral("after the damage")};
    ASSERT_EQ(r.Save(), TOpResult::Done);
    // The other files through the single-key and the in-memory paths.
    EXPECT_TRUE(TIniFile(global.GetTimerIni()).WriteString("1", "Name", "tea"));
    TMemIniFile forms(global.GetFormsIni());
    forms.WriteInteger(QStringLiteral("QuorvantManager"), QStringLiteral("Width"), 640);
    EXPECT_TRUE(forms.UpdateFile());
    global.DeInit();
    formGlobal = previous;

    ASSERT_EQ(shown.size(), 3) << shown.join(u'\n').toStdString();
    for (const auto &f : files) {
      SCOPED_TRACE(f.name);
      const QString file = folder + QLatin1String(f.name);
      const QString copy = file + QStringLiteral(".damaged-2024-05-10_14-30-00");
      EXPECT_EQ(qvtest::ReadAll(copy), f.content);
      const QByteArray now = qvtest::ReadAll(file);
      EXPECT_TRUE(now.startsWith('[')) << now.toStdString();
      EXPECT_FALSE(now.contains('\0'));
      EXPECT_EQ(shown.filter(file).size(), 1);
      EXPECT_EQ(shown.filter(copy).size(), 1);
    }
    EXPECT_EQ(Read(folder + QStringLiteral("reminder.ini"), QStringLiteral("1"),
                   QStringLiteral("ReminderMessage")),
              QStringLiteral("after the damage"));
    EXPECT_EQ(Read(folder + QStringLiteral("timer.ini"), QStringLiteral("1"), QStringLiteral("Name")),
              QStringLiteral("tea"));
  }
  // Once clean, a file is not touched again.
  EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.damaged-*")}).size(), 3);
}

} // namespace

// The reminder list: loading a hand-written reminder file, the rows' texts and
// icons, the check boxes, the switches written at once, copy, delete and move
// with their order ids, the one-second tick, the command messages, the
// reminders' requests and the history window.

#include "objects/reminder/ui/reminderhistory.h"
#include "objects/reminder/ui/reminderlist.h"
#include "objects/reminder/ui/message.h"
#include "objects/reminder/ui/reminderhost_ui.h"
#include "core/inifile.h"
#include "core/secondticker.h"
#include "support/testsupport.h"
#include "unit/reminder/reminder_support.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QTest>
#include "objects/ui/stateicons.h"
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace remtest;

namespace {

const TDateTime kStart = DT(2024, 5, 10, 14, 29, 57);
const TDateTime kDue = DT(2024, 5, 10, 14, 30, 0);

QString Num(TDateTime v) { return QString::number(v, 'f', 10); }

// A reminder section and its one once rule, as a user or an older version wrote them.
QString ReminderText(int id, int order, const QString &message, bool bActive, int ruleID,
                     TDateTime dtRun, const QString &extra = QString()) {
  return QStringLiteral("[%1]\r\nOrderID=%2\r\nReminderMessage=%3\r\nReminderMessageActive=1\r\n"
                        "ReminderCountDownActive=0\r\nReminderSingleID=%4\r\n%5"
                        "[r_%4]\r\nParentObjectID=%1\r\nObjectActive=%6\r\nReminderType=1\r\n"
                        "RunDateTime=%7\r\n")
      .arg(id)
      .arg(order)
      .arg(message)
      .arg(ruleID)
      .arg(extra)
      .arg(bActive ? 1 : 0)
      .arg(Num(dtRun));
}

class ReminderListTest : public ::testing::Test {
protected:
  TFixedClock clock{kStart};
  TTestServices services;
  TRecordingHost host;
  TLogCapture log;
  std::unique_ptr<TformReminderList> list;
  QStringList questions;
  bool bAnswer = true;
  int iDialogs = 0;

  ReminderListTest() { ReminderListServices() = {}; }
  ~ReminderListTest() override {
    list.reset();
    ReminderListServices() = {};
  }

  void Write(const QString &text) { qvtest::WriteAll(services.ReminderIni(), text.toUtf8()); }

  TformReminderList &Load() {
    list = std::make_unique<TformReminderList>();
    list->AskQuestion = [this](const QString &q) {
      questions << q;
      return bAnswer;
    };
    list->ExecDialog = [this](QDialog &) { return ++iDialogs, 0; };
    list->LoadList();
    return *list;
  }

  QString Key(const QString &section, const QString &key) {
    return Read(services.ReminderIni(), section, key);
  }
  QStringList Titles() const {
    QStringList out;
    for (int row = 0; row < list->RowCount(); ++row)
      out << list->CellText(row, TformReminderList::colTitle);
    return out;
  }
  QStringList Orders() {
    QStringList out;
    for (int row = 0; row < list->RowCount(); ++row)
      out << Key(QString::number(list->ReminderAt(row)->iObjectID), QStringLiteral("OrderID"));
    return out;
  }
  // The state icons of a row: "1" on, "0" off, "-" blank.
  QString Icons(int row) const {
    QString out;
    for (int col = TformReminderList::colEnabled; col < TformReminderList::colCount; ++col) {
      const QIcon icon = list->CellIcon(row, col);
      const auto state = TStateIcon(col - TformReminderList::colEnabled);
      if (icon.isNull())
        out += u'-';
      else if (icon.cacheKey() == StateIcon(state, true).cacheKey())
        out += u'1';
      else if (icon.cacheKey() == StateIcon(state, false).cacheKey())
        out += u'0';
      else
        out += u'?';
    }
    return out;
  }
  // The check boxes: checked as "1"/"0", a disabled box in brackets.
  QString Boxes() const {
    QString out;
    for (QCheckBox *cb : {list->cbEnableReminder, list->cbShowMessage, list->cbShowCountdown,
                          list->cbEnableSound, list->cbEnableActions}) {
      const QChar c = cb->isChecked() ? u'1' : u'0';
      out += cb->isEnabled() ? QString(c) : QStringLiteral("(") + c + u')';
    }
    return out;
  }
};

TEST_F(ReminderListTest, LoadsOnlyTheReminderSectionsInOrderAndRenumbersThem) {
  Write(QStringLiteral("[msg_3]\r\nWidth=300\r\n[cd_3]\r\nLeft=10\r\n[abc]\r\nX=1\r\n") +
        ReminderText(3, 5, QStringLiteral("Water the plants"), true, 7, kDue,
                     QStringLiteral("PlaySoundActive=1\r\n")) +
        ReminderText(1, 9, QStringLiteral("Call Bob#13today"), false, 2, kDue) +
        QStringLiteral("[action_1]\r\nCount=0\r\n[-4]\r\nOrderID=0\r\n"));
  Load();

  ASSERT_EQ(list->RowCount(), 2);
  EXPECT_EQ(list->ReminderAt(0)->iObjectID, 3);
  EXPECT_EQ(list->ReminderAt(1)->iObjectID, 1);
  ASSERT_EQ(list->ReminderAt(0)->ReminderItemList.size(), 1u);
  EXPECT_EQ(list->ReminderAt(0)->ReminderItemList[0]->iObjectID, 7);
  // The lines of a message are joined without a separator.
  EXPECT_EQ(Titles(), QStringList({"Water the plants", "Call Bobtoday"}));
  EXPECT_EQ(list->CellText(1, TformReminderList::colNextRun),
            ResStr(rsDisabled));
  // Renumbered in row order, written at once.
  EXPECT_EQ(Orders(), QStringList({"0", "1"}));
  // Enabled, message on, countdown off, sound on, actions off; a disabled
  // reminder shows only its enabled state.
  EXPECT_EQ(Icons(0), QStringLiteral("11010"));
  EXPECT_EQ(Icons(1), QStringLiteral("0----"));

  // The first row is selected and the check boxes mirror it.
  EXPECT_EQ(list->SelectedReminder(), list->ReminderAt(0));
  EXPECT_EQ(Boxes(), QStringLiteral("11010"));
  list->SelectRow(1);
  EXPECT_EQ(Boxes(), QStringLiteral("0(1)(0)(0)(0)"));
}

TEST_F(ReminderListTest, SwitchesWriteAtOnceAndNeedAnEnabledReminder) {
  Write(ReminderText(3, 0, QStringLiteral("Stretch"), true, 7, kDue));
  Load();
  TReminder *r = list->ReminderAt(0);

  list->cbEnableReminder->click();
  EXPECT_FALSE(r->bObjectActive);
  EXPECT_EQ(Key("r_7", "ObjectActive"), "0");
  EXPECT_EQ(Icons(0), QStringLiteral("0----"));
  EXPECT_EQ(Boxes(), QStringLiteral("0(1)(0)(0)(0)"));

  // The message column of a disabled reminder changes nothing.
  list->SwitchColumn(0, TformReminderList::colMessage);
  EXPECT_TRUE(r->bMessageActive);
  EXPECT_EQ(Key("3", "ReminderMessageActive"), "1");

  list->SwitchColumn(0, TformReminderList::colEnabled);
  EXPECT_EQ(Key("r_7", "ObjectActive"), "1");
  const struct {
    QCheckBox *box;
    int column;
    const char *key;
    const char *icons;
  } cases[] = {
      {list->cbShowMessage, TformReminderList::colMessage, "ReminderMessageActive", "10000"},
      {list->cbShowCountdown, TformReminderList::colCountdown, "ReminderCountDownActive", "10100"},
      {list->cbEnableSound, TformReminderList::colSound, "PlaySoundActive", "10110"},
      {list->cbEnableActions, TformReminderList::colActions, "RunActionActive", "10111"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.key);
    const QString before = Key("3", c.key);
    c.box->click();
    EXPECT_NE(Key("3", c.key), before);
    EXPECT_EQ(Icons(0), QLatin1String(c.icons));
    EXPECT_EQ(c.box->isChecked(), Key("3", c.key) == "1");
  }
  // A click on a column of the row is the same switch.
  list->SwitchColumn(0, TformReminderList::colSound);
  EXPECT_EQ(Key("3", "PlaySoundActive"), "0");
  EXPECT_FALSE(list->cbEnableSound->isChecked());
}

TEST_F(ReminderListTest, MoveCopyAndDeleteKeepTheOrderIdsInTheFile) {
  Write(ReminderText(1, 0, "A", true, 11, kDue) + ReminderText(2, 1, "B", true, 12, kDue) +
        ReminderText(3, 2, "C", true, 13, kDue));
  Load();

  // Up on the first row and down on the last change nothing.
  list->SelectRow(0);
  EXPECT_FALSE(list->btUp->isEnabled());
  list->ReminderMoveUp();
  list->SelectRow(2);
  EXPECT_FALSE(list->btDown->isEnabled());
  list->ReminderMoveDown();
  EXPECT_EQ(Titles(), QStringList({"A", "B", "C"}));
  EXPECT_EQ(Orders(), QStringList({"0", "1", "2"}));

  list->SelectRow(0);
  list->ReminderMoveDown();
  EXPECT_EQ(Titles(), QStringList({"B", "A", "C"}));
  EXPECT_EQ(Orders(), QStringList({"0", "1", "2"}));
  EXPECT_EQ(list->SelectedReminder()->GetDisplayTitle(40), "A");

  // The copy: fresh ids, its own rule, its message window's section, right below.
  list->ReminderCopy();
  EXPECT_EQ(Titles(), QStringList({"B", "A", "A", "C"}));
  EXPECT_EQ(Orders(), QStringList({"0", "1", "2", "3"}));
  TReminder *copy = list->SelectedReminder();
  EXPECT_EQ(list->RowOf(copy), 2);
  EXPECT_EQ(copy->iObjectID, 4);
  EXPECT_EQ(RuleSectionsOf(services.ReminderIni(), 4).size(), 1);
  EXPECT_EQ(RuleSectionsOf(services.ReminderIni(), 1), QStringList({"r_11"}));
  EXPECT_EQ(Key("msg_4", "Width"), "298");

  // Delete asks first; "Cancel" keeps everything.
  list->SelectRow(1);
  bAnswer = false;
  list->ReminderDeleteSelected();
  EXPECT_EQ(questions, QStringList({"Do you want to delete selected reminder\n\"A\"?"}));
  EXPECT_EQ(list->RowCount(), 4);
  EXPECT_EQ(Key("1", "OrderID"), "1");

  bAnswer = true;
  list->ReminderDeleteSelected();
  EXPECT_EQ(Titles(), QStringList({"B", "A", "C"}));
  EXPECT_EQ(list->SelectedReminder(), copy); // the row now at the same place
  EXPECT_EQ(Key("1", "OrderID"), "<missing>");
  EXPECT_TRUE(RuleSectionsOf(services.ReminderIni(), 1).isEmpty());
  EXPECT_EQ(Orders(), QStringList({"0", "1", "2"}));

  // Deleting the last row selects the row above.
  list->SelectRow(2);
  list->ReminderDeleteSelected();
  EXPECT_EQ(list->RowOf(list->SelectedReminder()), 1);

  list->LoadList();
  EXPECT_EQ(Titles(), QStringList({"B", "A"}));
  EXPECT_EQ(Orders(), QStringList({"0", "1"}));
}

TEST_F(ReminderListTest, TheTickFiresADueReminderExactlyOnce) {
  Write(ReminderText(3, 0, "Tea", true, 7, kDue,
                     "PlaySoundActive=1\r\nSoundFile=/sounds/bell.wav\r\n"));
  Load();
  list->Init();
  list->DeInit(); // the test ticks by hand
  EXPECT_FALSE(list->TimerExecute->IsActive());
  const QString before = list->CellText(0, TformReminderList::colNextRun);
  EXPECT_EQ(before, qv::DateTimeToStr(kDue));

  for (int i = 0; i < 8; ++i) {
    clock.clock.Advance(1000);
    list->TimerExecuteTimer();
  }
  EXPECT_EQ(host.Only({"message:display", "sound:"}),
            QStringList({"message:display Tea", "sound:/sounds/bell.wav"}));
  TReminder *r = list->ReminderAt(0);
  EXPECT_EQ(r->ReminderItemList[0]->slHistory.size(), 1);
  EXPECT_FALSE(Key("r_7", "LastRun").isEmpty());
  // The row shows the rule's new next run (a once rule has none).
  EXPECT_EQ(list->CellText(0, TformReminderList::colNextRun), ResStr(rsNeverOccurs));
}

TEST_F(ReminderListTest, CommandMessagesAndEditorAvailability) {
  Write(ReminderText(3, 0, "Tea", true, 7, kDue) + ReminderText(4, 1, "Cake", true, 8, kDue));
  Load();
  TReminder *r = list->ReminderAt(0);

  // Without an editor "Add..." and "Edit" are disabled and their commands do nothing.
  EXPECT_FALSE(list->btAdd->isEnabled());
  EXPECT_FALSE(list->btEdit->isEnabled());
  list->ExecuteCommand(TListCommand::Add, -1);
  list->ExecuteCommand(TListCommand::Edit, 3);
  EXPECT_EQ(list->RowCount(), 2);

  // Command 1 refreshes the row from the reminder; unknown ids and commands do nothing.
  r->slMessage = {QStringLiteral("Coffee")};
  list->ExecuteCommand(TListCommand::Refresh, 99);
  list->ExecuteCommand(TListCommand(7), 3);
  EXPECT_EQ(Titles(), QStringList({"Tea", "Cake"}));
  list->ExecuteCommand(TListCommand::Refresh, 3);
  EXPECT_EQ(Titles(), QStringList({"Coffee", "Cake"}));

  // An editor that saves what it is given (as the real one saves its copy).
  QStringList edits;
  ReminderListServices().EditReminder = [&](TReminder &Reminder, int iMode, QWidget *) {
    edits << QStringLiteral("%1/%2").arg(Reminder.iObjectID).arg(iMode);
    if (Reminder.iObjectID == 0)
      Reminder.iOrderID = 0; // an editor's fresh copy knows nothing of the list
    Reminder.slMessage = {QStringLiteral("Edited %1").arg(edits.size())};
    return Reminder.Save() == TOpResult::Done;
  };
  list->LoadList();
  EXPECT_TRUE(list->btAdd->isEnabled());
  EXPECT_TRUE(list->btEdit->isEnabled());
  list->ExecuteCommand(TListCommand::Edit, 42);
  EXPECT_TRUE(edits.isEmpty());
  list->ExecuteCommand(TListCommand::Edit, 3);
  EXPECT_EQ(edits, QStringList({"3/1"}));
  EXPECT_EQ(Titles(), QStringList({"Edited 1", "Cake"}));

  // Command 2 is "Add...", whatever the id; the new reminder goes to the end.
  list->ExecuteCommand(TListCommand::Add, 2147483647);
  EXPECT_EQ(edits, QStringList({"3/1", "0/1"}));
  EXPECT_EQ(Titles(), QStringList({"Edited 1", "Cake", "Edited 2"}));
  EXPECT_EQ(Orders(), QStringList({"0", "1", "2"}));
  EXPECT_EQ(list->RowOf(list->SelectedReminder()), 2);
}

TEST_F(ReminderListTest, RequestsFromTheMessageWindow) {
  Write(ReminderText(3, 0, "Tea", true, 7, kDue) + ReminderText(4, 1, "Cake", true, 8, kDue));
  Load();
  TReminder *r = list->ReminderAt(0);
  r->ShowMessage();
  ASSERT_NE(host.message, nullptr);

  // "Disable reminder": the reminder is switched off and its row follows.
  host.message->callBack(TMessageCommand::Disable, 0);
  EXPECT_EQ(Icons(0), QStringLiteral("0----"));
  EXPECT_EQ(Key("r_7", "ObjectActive"), "0");

  // "History" opens the history window.
  host.message->callBack(TMessageCommand::History, 0);
  EXPECT_EQ(iDialogs, 1);

  // "Delete reminder": asked, erased, and the list reloaded. The reminder that
  // asked is freed only after its request has returned.
  host.message->callBack(TMessageCommand::Delete, 0);
  ASSERT_EQ(questions.size(), 1);
  EXPECT_EQ(Titles(), QStringList({"Cake"}));
  EXPECT_EQ(Key("3", "OrderID"), "<missing>");
  EXPECT_EQ(Key("4", "OrderID"), "0");
  EXPECT_FALSE(host.events.contains("message:free"));
  QCoreApplication::processEvents();
  EXPECT_TRUE(host.events.contains("message:free"));

  // "Stop Sound" in the list's menu.
  list->mnStopSound->trigger();
  EXPECT_EQ(host.events.last(), "sound:stop");
}

TEST_F(ReminderListTest, HistoryWindowListsTheRulesInUseWithTheirRuns) {
  Write(ReminderText(3, 0, "Tea", true, 7, kDue, "MultiReminder=1\r\n") +
        QStringLiteral("[r_8]\r\nParentObjectID=3\r\nObjectActive=1\r\nReminderType=1\r\n"
                       "RunDateTime=%1\r\n")
            .arg(Num(kDue + 3 * qv::OneSecond)));
  Load();
  for (int i = 0; i < 10; ++i) {
    list->TimerExecuteTimer();
    clock.clock.Advance(1000);
  }
  TReminder *r = list->ReminderAt(0);
  ASSERT_EQ(r->ReminderItemList.size(), 2u);
  ASSERT_EQ(r->ReminderItemList[0]->slHistory.size(), 1);

  {
    TformReminderHistory history(r);
    EXPECT_EQ(history.windowTitle(), "History");
    ASSERT_EQ(history.tvHistory->topLevelItemCount(), 2);
    for (int i = 0; i < 2; ++i) {
      QTreeWidgetItem *node = history.tvHistory->topLevelItem(i);
      const TReminderItem &rule = *r->ReminderItemList[size_t(i)];
      EXPECT_EQ(node->text(0), rule.ReminderRulesToString());
      ASSERT_EQ(node->childCount(), rule.slHistory.size());
      EXPECT_EQ(node->child(0)->text(0), rule.slHistory[0]);
    }
    EXPECT_FALSE(history.TimerRefresh->isActive());
  }
  {
    // With one rule selected only that rule is listed.
    r->bMultiReminder = false;
    r->iReminderItemID = 8;
    TformReminderHistory single(r);
    ASSERT_EQ(single.tvHistory->topLevelItemCount(), 1);
    EXPECT_EQ(single.tvHistory->topLevelItem(0)->text(0),
              r->ReminderItemList[1]->ReminderRulesToString());
    EXPECT_EQ(single.tvHistory->topLevelItem(0)->childCount(), 1);

    // "Clear" empties the history of every rule, listed or not.
    single.btClear->click();
    EXPECT_EQ(single.tvHistory->topLevelItem(0)->childCount(), 0);
    EXPECT_TRUE(r->ReminderItemList[0]->slHistory.isEmpty());
    EXPECT_TRUE(r->ReminderItemList[1]->slHistory.isEmpty());
  }
}

} // namespace

// "Copy" carries every section of the original, whether its parts are switched
// on or off: the actions, the countdown window's and the message window's
// settings. The window sections keep what the windows themselves rewrite.
TEST_F(ReminderListTest, CopyCarriesEverySectionOfTheOriginal) {
  const struct {
    const char *name;
    bool bOn;
  } cases[] = {{"switched off", false}, {"switched on", true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const QString on = c.bOn ? QStringLiteral("1") : QStringLiteral("0");
    Write(ReminderText(1, 0, "Tea", true, 11, kDue,
                       "RunActionActive=" + on + "\r\nPlaySoundActive=" + on + "\r\n")
              .replace("ReminderCountDownActive=0", "ReminderCountDownActive=" + on) +
          "[action_1]\r\nActionType=1\r\nShutdownPCType=2\r\nForceToClose=1\r\n"
          "app0=<comment=\"tea\" app=\"/usr/bin/true\" param=\"-x\" start_in=\"/tmp\" "
          "window_state=\"1\" >\r\n"
          "[cd_1]\r\nSkin=Plain\r\nTitleType=1\r\nLeft=40\r\n"
          "[msg_1]\r\nColor=255\r\nFontName=Serif\r\n");
    Load();
    list->SelectRow(0);
    list->ReminderCopy();
    ASSERT_EQ(list->RowCount(), 2);
    const QString copy = QString::number(list->SelectedReminder()->iObjectID);
    ASSERT_NE(copy, "1");
    for (const auto &[section, key] : std::vector<std::pair<QString, QString>>{
             {"action_", "ActionType"}, {"action_", "ShutdownPCType"}, {"action_", "ForceToClose"},
             {"action_", "app0"}, {"cd_", "Skin"}, {"cd_", "TitleType"}, {"msg_", "Color"},
             {"msg_", "FontName"}})
      EXPECT_EQ(Key(section + copy, key), Key(section + "1", key)) << section.toStdString()
                                                                   << key.toStdString();
    // The original is untouched.
    EXPECT_TRUE(Key("action_1", "app0").contains("/usr/bin/true"));
    EXPECT_EQ(Key("cd_1", "Left"), "40");
    list.reset();
  }
}

// A reminder whose rule cannot be read runs nothing: not at the first tick,
// not after a restart, and nothing is written for it (no made-up rule, no
// orphan section); its row says it is damaged and why.
TEST_F(ReminderListTest, AReminderWithADamagedRuleRunsNothingAndSaysSo) {
  qvtest::ExpectLevel0(QStringLiteral("TReminderLoad.Load: \"not a date\""));
  qvtest::ExpectLevel0(QStringLiteral("TReminder.Load: rule section r_7"));
  Write(ReminderText(3, 0, "Broken", true, 7, kStart - 1,
                     "PlaySoundActive=1\r\nSoundFile=/sounds/bell.wav\r\n") +
        "LastRun=not a date\r\n" + ReminderText(4, 1, "Fine", true, 8, kDue));
  const QByteArray before = qvtest::ReadAll(services.ReminderIni());
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start);
    Load();
    list->Init();
    list->DeInit(); // the test ticks by hand
    for (int i = 0; i < 5; ++i) {
      clock.clock.Advance(1000);
      list->TimerExecuteTimer();
    }
    // The fine reminder beside it runs once, at the first start.
    EXPECT_EQ(host.Only({"message:display", "sound:"}),
              start == 0 ? QStringList({"message:display Fine"}) : QStringList());
    host.events.clear();
    EXPECT_EQ(list->CellText(0, TformReminderList::colNextRun),
              "Damaged: edit the reminder to repair it");
    const QString tip = list->Model->data(list->Model->index(0, TformReminderList::colTitle),
                                          Qt::ToolTipRole)
                            .toString();
    EXPECT_TRUE(tip.contains("r_7")) << tip.toStdString();
    EXPECT_EQ(RuleSectionsOf(services.ReminderIni(), 3), QStringList({"r_7"}));
    EXPECT_EQ(Key("r_7", "LastRun"), "not a date");
    // Nothing but the fine reminder's run was written.
    QByteArray now = qvtest::ReadAll(services.ReminderIni());
    EXPECT_EQ(now.left(now.indexOf("[4]")), before.left(before.indexOf("[4]")));
    EXPECT_EQ(TMemIniFile(services.ReminderIni()).ReadSections().size(), 4);
    clock.clock.Advance(1000);
    list.reset();
  }
}

namespace {

// The data folder and its files cannot be written while this lives (as root:
// the process acts as "nobody", for whom the permissions count).
class TUnwritableFolder {
public:
  TUnwritableFolder(const QString &sFolder, const QString &sFile) : folder(sFolder), file(sFile) {
    QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                      QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    if (::geteuid() == 0)
      if (const passwd *pw = ::getpwnam("nobody"))
        bSwitched = ::seteuid(pw->pw_uid) == 0;
  }
  ~TUnwritableFolder() {
    if (bSwitched)
      (void)::seteuid(0);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
  }
  TUnwritableFolder(const TUnwritableFolder &) = delete;
  TUnwritableFolder &operator=(const TUnwritableFolder &) = delete;

private:
  QString folder, file;
  bool bSwitched = false;
};

} // namespace

// A switch that cannot be written is not shown as switched either: the box,
// the row and the reminder keep the state that is in the file.
TEST_F(ReminderListTest, ASwitchThatCannotBeWrittenKeepsItsState) {
  qvtest::ExpectLevel0(QStringLiteral("TReminderLoad.SaveObjectActive"));
  qvtest::ExpectLevel0(QStringLiteral("TReminder.SaveKey: cannot write"));
  qvtest::ExpectLevel0(QStringLiteral("TMemIniFile.UpdateFile: "));
  qvtest::ExpectLevel0(QStringLiteral("TIniFile.WriteString: "));
  Write(ReminderText(3, 0, QStringLiteral("Stretch"), true, 7, kDue));
  Load();
  TReminder *r = list->ReminderAt(0);
  const QByteArray stored = qvtest::ReadAll(services.ReminderIni());
  const QString icons = Icons(0), boxes = Boxes();
  {
    TUnwritableFolder locked(services.dir.Path(), services.ReminderIni());
    ASSERT_FALSE(QFile(services.ReminderIni()).open(QIODevice::Append)) << "the folder is writable";
    for (QCheckBox *box : {list->cbEnableReminder, list->cbShowMessage, list->cbShowCountdown,
                           list->cbEnableSound, list->cbEnableActions}) {
      SCOPED_TRACE(box->objectName().toStdString());
      box->click();
      QCoreApplication::processEvents();
      EXPECT_EQ(Icons(0), icons);
      EXPECT_EQ(Boxes(), boxes);
    }
    list->SwitchColumn(0, TformReminderList::colEnabled);
    EXPECT_TRUE(r->bObjectActive);
    // The user is told once, in plain words, which folder cannot be written.
    const auto told = log.Starting(QStringLiteral("Quorvant cannot write to the folder \"") +
                                   QDir::toNativeSeparators(QFileInfo(services.ReminderIni()).absolutePath()) +
                                   QStringLiteral("\" ("));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].bShown);
    EXPECT_TRUE(told[0].sText.contains(QStringLiteral("Permission denied")));
    EXPECT_TRUE(r->ReminderItemList.front()->bObjectActive);
    EXPECT_TRUE(r->bMessageActive);
  }
  EXPECT_EQ(qvtest::ReadAll(services.ReminderIni()), stored);
}

// Deleting a reminder from its (real) message window leaves nothing of it in
// the file: its window's section is not written back as the window closes,
// and a new reminder that gets the same id starts from the defaults.
TEST_F(ReminderListTest, DeletingFromTheMessageWindowLeavesNothingBehind) {
  TReminderHostUI ui;
  SetReminderHost(&ui);
  Write(ReminderText(3, 0, "Tea", true, 7, kDue) + ReminderText(4, 1, "Cake", true, 8, kDue) +
        "[msg_3]\r\nLeft=300\r\nTop=200\r\n");
  Load();
  TReminder *r = list->ReminderAt(0);
  r->ShowMessage();
  auto *window = dynamic_cast<TformMessage *>(r->ReminderMessage);
  ASSERT_NE(window, nullptr);
  window->move(333, 222);
  window->mnDeleteReminder->trigger();
  for (int i = 0; i < 3; ++i)
    QCoreApplication::sendPostedEvents(nullptr, 0);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Titles(), QStringList({"Cake"}));
  const TMemIniFile ini(services.ReminderIni());
  for (const QString &section : ini.ReadSections())
    EXPECT_FALSE(section.endsWith(QStringLiteral("3"))) << section.toStdString();
  list.reset();
  SetReminderHost(&host);
}

// The list's keys: Enter opens the selected row, Delete deletes it (asking
// first); the context menu shows the keys of its entries.
TEST_F(ReminderListTest, EnterOpensAndDeleteDeletesTheSelectedRow) {
  Write(ReminderText(3, 0, "Tea", true, 7, kDue) + ReminderText(4, 1, "Cake", true, 8, kDue));
  QStringList edits;
  ReminderListServices().EditReminder = [&](TReminder &Reminder, int iMode, QWidget *) {
    edits << QStringLiteral("%1/%2").arg(Reminder.iObjectID).arg(iMode);
    return false;
  };
  Load();
  list->show();
  list->SelectRow(1);
  list->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(list.get()));
  QTreeView *rows = list->lvData;
  rows->setFocus();
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter})
    QTest::keyClick(rows, key);
  EXPECT_EQ(edits, QStringList({"4/1", "4/1"}));
  QTest::keyClick(rows, Qt::Key_Delete);
  EXPECT_EQ(questions.size(), 1);
  EXPECT_EQ(Titles(), QStringList({"Tea"}));
  EXPECT_EQ(list->mnDelete->shortcut(), QKeySequence(Qt::Key_Delete));
  EXPECT_EQ(list->mnEdit->shortcut(), QKeySequence(Qt::Key_Return));
  for (QAction *a : {list->mnAdd, list->mnEdit, list->mnDelete, list->mnMoveUp, list->mnMoveDown})
    EXPECT_TRUE(a->isShortcutVisibleInContextMenu()) << a->text().toStdString();
}

// The reminder editor driven as a user would: kinds, rule fields, several
// rules, the rule details dialog, the time presets, OK, Apply and Cancel, and
// what reaches the reminder file.

#include "core/datetime.h"
#include "app/global.h"
#include "settings/optionsdata.h"
#include "core/inifile.h"
#include "core/resourcestrings.h"
#include "objects/reminder/reminder.h"
#include "objects/reminder/ui/actionedit.h"
#include "schedule/ui/addtime.h"
#include "objects/reminder/ui/beforeafter.h"
#include "objects/reminder/ui/messageedit.h"
#include "schedule/ui/newtime.h"
#include "schedule/ui/nextrun.h"
#include "objects/reminder/ui/reminderedit.h"
#include "schedule/nextruns.h"
#include "support/testsupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include "support/guisupport.h"
#include <memory>

namespace {

using qvtest::OnModal;

// Builds a QTime with seconds defaulting to zero, so the rule times in these tests read as whole
// minutes.
QTime T(int h, int m, int s = 0) { return QTime(h, m, s); }

// Each test gets its own temporary data folder, a fake clock fixed at 10:00 on Tuesday 10 March
// 2026, and the path of reminder.ini inside that folder; every date check below is measured from
// that instant.
class ReminderEditTest : public ::testing::Test {
protected:
  void SetUp() override {
    // A TformGlobal is created only when none exists yet; `own` keeps it alive for the test and
    // destroys it with the fixture.
    if (!formGlobal)
      own = std::make_unique<TformGlobal>();
    // The previous data folder is kept so TearDown can put it back, because the temporary folder
    // is deleted with `dir` after the test.
    oldDataFolder = formGlobal->sDataFolder;
    formGlobal->sDataFolder = dir.Path();
    // A fixed "now" makes the time presets, the next-run text and "never occurs" give the same
    // answer on every run.
    clock.SetLocal(qv::EncodeDateTime(2026, 3, 10, 10, 0, 0)); // a Tuesday
    sFile = dir.File(QStringLiteral("reminder.ini"));
  }
  void TearDown() override { formGlobal->sDataFolder = oldDataFolder; }

  // A stored reminder with one daily rule at 09:00 (and a fraction of a second,
  // as a rule made from the clock has) that has run this morning.
  int StoreDailyWithHistory() {
    // The rule's run time carries 0.7 s on top of 09:00, and both last-run stamps are set to 09:00
    // today, so a test can tell whether a save cleared the history or kept it.
    TReminder r;
    r.sIniFile = sFile;
    r.slMessage = {QStringLiteral("Stand up")};
    TReminderItem &rule = *r.ReminderItemList.front();
    rule.sIniFile = sFile;
    rule.rtReminderType = rtDay;
    rule.dtRunDateTime = qv::EncodeDateTime(2026, 3, 1, 9, 0, 0) + 0.7 * qv::OneSecond;
    rule.dtLastRun = rule.dtLastMainRun = qv::EncodeDateTime(2026, 3, 10, 9, 0, 0);
    rule.dtStartRun = qv::EncodeDateTime(2026, 3, 1, 9, 0, 0);
    // The returned ID is assigned by Save; callers pass it to Load or Reload.
    EXPECT_EQ(r.Save(), TOpResult::Done);
    return r.iObjectID;
  }

  // Reads the reminder back into a fresh object, so assertions see what reached the file rather
  // than the editor's in-memory state.
  std::unique_ptr<TReminder> Reload(int iID) {
    auto r = std::make_unique<TReminder>();
    r->sIniFile = sFile;
    EXPECT_EQ(r->Load(iID, nullptr, false), TOpResult::Done);
    return r;
  }

  qvtest::TempDir dir;
  std::unique_ptr<TformGlobal> own;
  QString oldDataFolder;
  qv::TFakeClock clock;
  // Declared after `clock`, so it is constructed after the fake clock and destroyed before it, and
  // the fake clock stays installed for the whole test.
  qv::TScopedClock scoped{&clock};
  QString sFile;
};

// One editor builds three rules of different kinds, confirms with OK, and then checks the file
// both through a reload and through a second editor.
TEST_F(ReminderEditTest, BuildsOnceWeeklyAndMonthlyRulesThatReloadUnchanged) {
  TReminder live;
  live.sIniFile = sFile;
  TformReminderEdit ed;
  ed.Init(&live, 1);
  // A new reminder starts with exactly one rule, and that rule is the one the form edits first.
  ASSERT_EQ(ed.Reminder->ReminderItemList.size(), 1u);

  // Rule 1: once, on 20 March at 14:30.
  ed.frRule->sbOnce->click();
  ed.frRule->deDate->setDate(QDate(2026, 3, 20));
  ed.frRule->teTime->setTime(T(14, 30));
  ed.frAlerts->mmMessage->setPlainText(QStringLiteral("Dentist\nbring card"));
  // The once kind shows the date row and hides the "every N" row.
  EXPECT_TRUE(ed.frRule->rowOn->isVisibleTo(&ed));
  EXPECT_FALSE(ed.frRule->rowEvery->isVisibleTo(&ed));

  // Rule 2: every 2 weeks on Monday and Friday at 09:15, reminded 30 minutes before.
  ed.frRule->cbMultiReminder->click();
  ASSERT_TRUE(ed.frRule->wRules->isVisibleTo(&ed));
  ed.frRule->btAddRule->click();
  ASSERT_EQ(ed.frRule->lvRules->count(), 2);
  ed.frRule->sbWeek->click();
  EXPECT_TRUE(ed.frRule->rowWeekdays->isVisibleTo(&ed));
  ed.frRule->seRepeatEvery->setValue(2);
  // The unit label next to the repeat count follows the kind that was chosen: weeks for the week
  // kind.
  EXPECT_EQ(ed.frRule->lbEveryUnit->text(), ResStr(rsWeeks));
  ed.frRule->teTime->setTime(T(9, 15));
  // sbDOW is indexed 1 to 7, with 1 being Sunday; here 2 is Monday and 6 is Friday.
  ed.frRule->sbDOW[2]->click();
  ed.frRule->sbDOW[6]->click();
  ed.frRule->sbDOW[1]->click(); // Sunday, the default day, off again
  // OnModal arms a handler for the next modal dialog of that type. Dereferencing its result tells
  // whether the handler ran, which proves the dialog appeared.
  auto before = OnModal<TformReminderEditBeforeAfter>([](TformReminderEditBeforeAfter *d) {
    EXPECT_EQ(d->pcPages->currentWidget(), d->tsRemindBefore);
    d->seRemindBefore->setValue(30);
    d->cbRemindBeforeUnit->setCurrentIndex(0); // minutes
    d->btOK->click();
  });
  ed.frRule->cbRemindBefore->click(); // the first opening shows the rule details
  EXPECT_TRUE(*before);

  // Rule 3: monthly on the last Friday at 17:00, until the end of the year.
  ed.frRule->btAddRule->click();
  ed.frRule->sbMonth->click();
  EXPECT_TRUE(ed.frRule->cbDOMType->isVisibleTo(&ed));
  EXPECT_FALSE(ed.frRule->cbMonth->isVisibleTo(&ed));
  ed.frRule->teTime->setTime(T(17, 0));
  // Day 5 with day type 6 means the last Friday. The reload below checks it against 27 March,
  // which is the fourth and last Friday of March 2026.
  ed.frRule->seDOM->setValue(5);
  ed.frRule->cbDOMType->setCurrentIndex(6); // Friday
  // On the time-bound box, the details dialog opens on its time-bounds page instead of the
  // remind-before page.
  auto bounds = OnModal<TformReminderEditBeforeAfter>([](TformReminderEditBeforeAfter *d) {
    EXPECT_EQ(d->pcPages->currentWidget(), d->tsTimeBounds);
    d->rbRunUntil->click();
    d->deStopDate->setDate(QDate(2026, 12, 31));
    d->teStopTime->setTime(QTime(23, 0));
    d->btOK->click();
  });
  ed.frRule->cbTimeBound->click();
  EXPECT_TRUE(*bounds);
  // Ticking the box again after the first opening does not open the dialog.
  ed.frRule->cbTimeBound->click();
  ed.frRule->cbTimeBound->click();
  EXPECT_TRUE(ed.frRule->cbTimeBound->isChecked());

  // OK saves the edited copy to the file and gives the live reminder its new object ID.
  ed.btOK->click();
  EXPECT_EQ(ed.result(), QDialog::Accepted);
  ASSERT_GT(live.iObjectID, 0);

  auto r = Reload(live.iObjectID);
  EXPECT_TRUE(r->bMultiReminder);
  EXPECT_EQ(r->slMessage, QStringList({QStringLiteral("Dentist"), QStringLiteral("bring card")}));
  ASSERT_EQ(r->ReminderItemList.size(), 3u);
  const TReminderItem &once = *r->ReminderItemList[0];
  EXPECT_EQ(once.rtReminderType, rtOnce);
  // TimeInPrecision compares within the rule's own precision, not as exact doubles, so rounding in
  // the stored value does not fail the check.
  EXPECT_TRUE(once.TimeInPrecision(once.dtRunDateTime, qv::EncodeDateTime(2026, 3, 20, 14, 30, 0)));
  const TReminderItem &weekly = *r->ReminderItemList[1];
  EXPECT_EQ(weekly.rtReminderType, rtWeek);
  EXPECT_EQ(weekly.iRepeatEvery, 2);
  // TArray_DOW starts all zero, so this expects only Monday and Friday; Sunday was cleared again
  // by the third click.
  TArray_DOW days;
  days[2] = days[6] = 1;
  EXPECT_EQ(weekly.arDOW, days);
  EXPECT_TRUE(weekly.bRemindBeforeActive);
  EXPECT_EQ(weekly.iRemindBeforeTime, 30);
  EXPECT_EQ(weekly.rtRemindBeforeType, rtMinute);
  const TReminderItem &monthly = *r->ReminderItemList[2];
  EXPECT_EQ(monthly.rtReminderType, rtMonth);
  EXPECT_EQ(monthly.iDOM, 5);
  EXPECT_EQ(monthly.iDOMType, 6);
  EXPECT_TRUE(monthly.bTimeBoundActive);
  EXPECT_EQ(monthly.tbTimeBound, tbRunUntil);
  EXPECT_TRUE(monthly.TimeInPrecision(monthly.dtStopDateTimeRun,
                                      qv::EncodeDateTime(2026, 12, 31, 23, 0, 0)));
  // March 2026 has four Fridays: the last one is the 27th.
  const QList<TNextRun> runs = GetNextRuns(monthly, qv::Now(), 1);
  ASSERT_FALSE(runs.isEmpty());
  EXPECT_TRUE(monthly.TimeInPrecision(runs[0].dtRun, qv::EncodeDateTime(2026, 3, 27, 17, 0, 0)));

  // A second editor shows the same rules as the first wrote them.
  TformReminderEdit again;
  // A second editor opened on the same live reminder shows the rules loaded into the form just as
  // they were saved.
  again.Init(&live, 1);
  EXPECT_EQ(again.frRule->lvRules->count(), 3);
  // SelectRule loads rule 1 into the form fields that the following checks read.
  again.SelectRule(1);
  EXPECT_TRUE(again.frRule->sbWeek->isChecked());
  EXPECT_EQ(again.frRule->teTime->time(), T(9, 15));
  EXPECT_TRUE(again.frRule->sbDOW[2]->isChecked() && again.frRule->sbDOW[6]->isChecked());
  EXPECT_FALSE(again.frRule->sbDOW[1]->isChecked());
  EXPECT_TRUE(again.frRule->cbRemindBefore->isChecked());
  again.SelectRule(2);
  EXPECT_EQ(again.frRule->cbDOMType->currentIndex(), 6);
  EXPECT_EQ(again.frRule->seDOM->value(), 5);
}

// The file bytes are taken before editing. After a kind change, an added rule, a disabled reminder
// and Cancel, both the file and the live message must be unchanged, so the edits only touched the
// editor's copy.
TEST_F(ReminderEditTest, CancelAfterEditsLeavesTheFileUntouched) {
  const int id = StoreDailyWithHistory();
  const QByteArray stored = qvtest::ReadAll(sFile);
  TReminder live;
  live.sIniFile = sFile;
  ASSERT_EQ(live.Load(id, nullptr, false), TOpResult::Done);

  TformReminderEdit ed;
  ed.Init(&live, 1);
  ed.frRule->teTime->setTime(T(11, 45));
  ed.frAlerts->mmMessage->setPlainText(QStringLiteral("changed"));
  ed.frRule->sbWeek->click();
  ed.frRule->cbMultiReminder->click();
  ed.frRule->btAddRule->click();
  ed.frRule->sbMoon->click();
  ed.cbEnableReminder->click();
  ed.btCancel->click();
  EXPECT_EQ(ed.result(), QDialog::Rejected);
  EXPECT_EQ(qvtest::ReadAll(sFile), stored);
  EXPECT_EQ(live.slMessage, QStringList({QStringLiteral("Stand up")}));
}

// With "StayOnTop" on, the desktop windows step back below the editor while it
// is open and come back on top when it closes.
TEST_F(ReminderEditTest, StayOnTopWindowsStepBackWhileTheEditorIsOpen) {
  ASSERT_TRUE(formGlobal->OptionsData);
  // The option is saved here and written back at the end of the test, because formGlobal outlives
  // this test.
  const bool bOption = formGlobal->OptionsData->bStayOnTop;
  formGlobal->OptionsData->bStayOnTop = true;
  formGlobal->StayOnTop.bStayOnTop = true;
  TReminder live;
  live.sIniFile = sFile;
  bool bSeen = false;
  // The handler runs while the editor is modal: at that point the stay-on-top flag must be off and
  // the cancel counter must be 1.
  OnModal<TformReminderEdit>([&bSeen](TformReminderEdit *ed) {
    bSeen = true;
    EXPECT_FALSE(formGlobal->StayOnTop.bStayOnTop);
    EXPECT_EQ(formGlobal->StayOnTop.iStayOnTopCancel, 1);
    ed->btCancel->click();
  });
  // EditReminder shows the editor modally and returns its dialog result. Once it has closed, the
  // flag is back on and the counter is back at 0.
  EXPECT_EQ(EditReminder(nullptr, &live, true, 0), QDialog::Rejected);
  EXPECT_TRUE(bSeen);
  EXPECT_TRUE(formGlobal->StayOnTop.bStayOnTop);
  EXPECT_EQ(formGlobal->StayOnTop.iStayOnTopCancel, 0);
  formGlobal->OptionsData->bStayOnTop = bOption;
}

// Which edits of a stored daily rule reset its run history.
TEST_F(ReminderEditTest, OnlyScheduleEditsResetTheRunHistory) {
  // Each case names itself for SCOPED_TRACE, makes one edit, and states whether saving must clear
  // both last-run stamps.
  struct Case {
    const char *name;
    std::function<void(TformReminderEdit &)> edit;
    bool bReset;
  };
  const Case cases[] = {
      {"message", [](TformReminderEdit &e) { e.frAlerts->mmMessage->setPlainText(QStringLiteral("Walk")); }, false},
      {"remind-before switch", [](TformReminderEdit &e) {
         // Clearing bRemindBeforeFirst lets the click only toggle the box, without opening the
         // details dialog for which no handler is armed.
         e.frRule->ReminderItemCurrent->bRemindBeforeFirst = false;
         e.frRule->cbRemindBefore->click();
       }, false},
      {"time of day", [](TformReminderEdit &e) { e.frRule->teTime->setTime(T(9, 30)); }, true},
      {"every N", [](TformReminderEdit &e) { e.frRule->seRepeatEvery->setValue(2); }, true},
      {"kind", [](TformReminderEdit &e) { e.frRule->sbWeek->click(); }, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The file is removed for each case, so every edit starts from the same stored reminder and
    // history.
    QFile::remove(sFile);
    const int id = StoreDailyWithHistory();
    TReminder live;
    live.sIniFile = sFile;
    ASSERT_EQ(live.Load(id, nullptr, false), TOpResult::Done);
    TformReminderEdit ed;
    ed.Init(&live, 1);
    c.edit(ed);
    ed.btOK->click();
    auto r = Reload(id);
    const TReminderItem &rule = *r->ReminderItemList.front();
    // A schedule edit sets both stamps to 0; the other edits keep the 09:00 stamps written by
    // StoreDailyWithHistory.
    if (c.bReset) {
      EXPECT_EQ(rule.dtLastRun, 0);
      EXPECT_EQ(rule.dtLastMainRun, 0);
    } else {
      EXPECT_EQ(rule.dtLastRun, qv::EncodeDateTime(2026, 3, 10, 9, 0, 0));
      EXPECT_EQ(rule.dtLastMainRun, qv::EncodeDateTime(2026, 3, 10, 9, 0, 0));
    }
  }
}

TEST_F(ReminderEditTest, WeekdaysRulesApplyAndNeverOccurs) {
  TReminder live;
  live.sIniFile = sFile;
  int refreshed = 0;
  // The callback counts Refresh requests, so the test can show that Apply refreshes the live
  // reminder exactly once.
  live.InitReminderCallBack(
      [&](TObjectRequest op, TReminder *) { refreshed += op == TObjectRequest::Refresh; });
  TformReminderEdit ed;
  ed.Init(&live, 1);

  // The last selected weekday cannot be unselected.
  ed.frRule->sbWeek->click();
  // Every checked day is clicked off in turn; the last one refuses, which leaves exactly one day
  // selected.
  for (int d = 1; d <= 7; ++d)
    if (ed.frRule->sbDOW[size_t(d)]->isChecked())
      ed.frRule->sbDOW[size_t(d)]->click();
  int selected = 0;
  for (int d = 1; d <= 7; ++d)
    selected += ed.frRule->sbDOW[size_t(d)]->isChecked();
  EXPECT_EQ(selected, 1);

  // Deleting the only rule is refused without a question.
  ed.frRule->cbMultiReminder->click();
  ed.frRule->btDeleteRule->click(); // disabled
  // The button is disabled with a single rule, and calling DeleteRule directly also keeps the
  // rule. No message box handler is armed here.
  ed.DeleteRule();
  EXPECT_EQ(ed.Reminder->ReminderItemList.size(), 1u);

  // Copy takes the form's schedule and the rule's details; Delete asks first.
  ed.frRule->ReminderItemCurrent->bRemindBeforeActive = true;
  ed.frRule->ReminderItemCurrent->iRemindBeforeTime = 7;
  ed.ShowReminderItem();
  ed.frRule->btCopyRule->click();
  ASSERT_EQ(ed.Reminder->ReminderItemList.size(), 2u);
  EXPECT_EQ(ed.frRule->ReminderItemCurrent, ed.Reminder->ReminderItemList[1].get());
  EXPECT_EQ(ed.frRule->ReminderItemCurrent->rtReminderType, rtWeek);
  EXPECT_EQ(ed.frRule->ReminderItemCurrent->iRemindBeforeTime, 7);
  // Cancel in the confirmation keeps both rules; the next delete, answered with OK, removes one
  // from both the list and the list widget.
  auto cancel = OnModal<QMessageBox>([](QMessageBox *m) { m->button(QMessageBox::Cancel)->click(); });
  ed.frRule->btDeleteRule->click();
  EXPECT_TRUE(*cancel);
  EXPECT_EQ(ed.Reminder->ReminderItemList.size(), 2u);
  auto ok = OnModal<QMessageBox>([](QMessageBox *m) { m->button(QMessageBox::Ok)->click(); });
  ed.frRule->btDeleteRule->click();
  EXPECT_TRUE(*ok);
  EXPECT_EQ(ed.Reminder->ReminderItemList.size(), 1u);
  EXPECT_EQ(ed.frRule->lvRules->count(), 1);

  // A once rule in the past never occurs.
  ed.frRule->sbOnce->click();
  // 9 March is before the fake now of 10 March, so the once rule has no run left; 11 March gives
  // it one.
  ed.frRule->deDate->setDate(QDate(2026, 3, 9));
  EXPECT_EQ(ed.frRule->btNextRun->text(), ResStr(rsNeverOccurs));
  ed.frRule->deDate->setDate(QDate(2026, 3, 11));
  EXPECT_NE(ed.frRule->btNextRun->text(), ResStr(rsNeverOccurs));

  // The next-runs window follows the selected rule; Esc closes it.
  ed.frRule->btNextRun->click();
  ASSERT_NE(ed.frRule->formNextRun, nullptr);
  EXPECT_TRUE(ed.frRule->formNextRun->isVisible());
  EXPECT_EQ(ed.frRule->formNextRun->ReminderItem, ed.frRule->ReminderItemCurrent);
  // The once rule with its remind-before 7 hours earlier.
  ASSERT_EQ(ed.frRule->formNextRun->lvRuns->count(), 2);
  EXPECT_EQ(ed.frRule->formNextRun->lvRuns->item(1)->text(),
            qv::DateTimeToStr(ed.frRule->ReminderItemCurrent->dtRunDateTime));
  // Adding a rule retargets the open window to the new rule at index 1.
  ed.frRule->btAddRule->click();
  EXPECT_EQ(ed.frRule->formNextRun->ReminderItem, ed.Reminder->ReminderItemList[1].get());
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // Escape sent straight to the window hides it; the window object stays alive, so isVisible can
  // still be asked.
  QApplication::sendEvent(ed.frRule->formNextRun, &esc);
  EXPECT_FALSE(ed.frRule->formNextRun->isVisible());
  // Rule 0 is selected again before Apply, so the message change below is made with the first rule
  // in the form.
  ed.SelectRule(0);

  // Apply saves and refreshes the live reminder; Cancel afterwards still answers OK.
  ed.frAlerts->mmMessage->setPlainText(QStringLiteral("applied"));
  // Apply saves, assigns an ID, copies the message to the live reminder and sends one Refresh.
  // After that, Cancel reports Accepted because a save already took place.
  ed.btApply->click();
  EXPECT_GT(live.iObjectID, 0);
  EXPECT_EQ(live.slMessage, QStringList({QStringLiteral("applied")}));
  EXPECT_EQ(refreshed, 1);
  ed.btCancel->click();
  EXPECT_EQ(ed.result(), QDialog::Accepted);
}

TEST_F(ReminderEditTest, TimePresetsFromTheGlobalFile) {
  const QString ini = dir.File(QStringLiteral("qv.ini"));
  // The minute and hour presets have explicit values. The day preset has only a note, so its count
  // falls back to 1, as the third submenu shows.
  qvtest::WriteAll(ini, "[add_time_menu]\r\nminute_0=<value=\"5\">\r\nhour_0=<value=\"1\">\r\n"
                        "day_0=<note=\"x\">\r\n");
  TReminder live;
  live.sIniFile = sFile;
  TformReminderEdit ed;
  ed.Init(&live, 1);
  // The editor finds qv.ini in the fixture's data folder and uses it as its preset file.
  ASSERT_EQ(ed.frRule->sPresetIniFile, ini);

  // Lists the entry texts of submenu iSub of the preset menu. Submenus 0 to 2 hold minutes, hours
  // and days here, and submenu 3 is empty.
  auto entries = [&](int iSub) {
    QStringList texts;
    QMenu *sub = ed.frRule->mnTimePresets->actions()[iSub]->menu();
    for (QAction *a : sub->actions())
      texts << a->text();
    return texts;
  };
  EXPECT_EQ(entries(0), QStringList({QStringLiteral("in 5 minutes")}));
  EXPECT_EQ(entries(1), QStringList({QStringLiteral("in 1 hour")}));
  EXPECT_EQ(entries(2), QStringList({QStringLiteral("in 1 day")})); // no count: 1
  EXPECT_TRUE(entries(3).isEmpty());

  ed.frRule->sbOnce->click();
  // The first minute preset adds 5 minutes to the fake now of 10:00. The form shows 10:05 on the
  // same date, and the rule's run time follows it.
  ed.frRule->mnTimePresets->actions()[0]->menu()->actions()[0]->trigger();
  EXPECT_EQ(ed.frRule->deDate->date(), QDate(2026, 3, 10));
  EXPECT_EQ(ed.frRule->teTime->time(), T(10, 5));
  EXPECT_TRUE(ed.frRule->ReminderItemCurrent->TimeInPrecision(ed.frRule->ReminderItemCurrent->dtRunDateTime,
                                                      qv::EncodeDateTime(2026, 3, 10, 10, 5, 0)));

  // The preset editor writes a unit's presets back in list order.
  TformReminderAddTimeEdit presets(ini);
  // The preset editor opens on minutes, which list the single 5-minute preset.
  EXPECT_TRUE(presets.btMinutes->isChecked());
  ASSERT_EQ(presets.lvPresets->count(), 1);
  // The new-time dialog starts at a count of 1; 45 updates its preview text, and OK appends it
  // after 5.
  auto add = OnModal<TformNewTime>([](TformNewTime *d) {
    EXPECT_EQ(d->seCount->value(), 1);
    d->seCount->setValue(45);
    EXPECT_EQ(d->lbText->text(), QStringLiteral("in 45 minutes"));
    d->btOK->click();
  });
  presets.btAdd->click();
  EXPECT_TRUE(*add);
  EXPECT_EQ(ReadTimePresets(ini, rtMinute), QList<int>({5, 45}));
  // With row 0 (5 minutes) selected, Ctrl+Delete asks first. After OK only 45 is left, saved under
  // minute_0 after the untouched hour and day keys.
  presets.lvPresets->setCurrentRow(0);
  auto confirm = OnModal<QMessageBox>([](QMessageBox *m) {
    EXPECT_EQ(m->text(), QStringLiteral("Do you really want to delete\n\"in 5 minutes\"?"));
    m->button(QMessageBox::Ok)->click();
  });
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::ControlModifier);
  QApplication::sendEvent(&presets, &del);
  EXPECT_TRUE(*confirm);
  TMemIniFile check(ini);
  EXPECT_EQ(check.ReadSection(QStringLiteral("add_time_menu")),
            QStringList({QStringLiteral("hour_0"), QStringLiteral("day_0"), QStringLiteral("minute_0")}));
  EXPECT_EQ(check.ReadString(QStringLiteral("add_time_menu"), QStringLiteral("minute_0"), QString()),
            QStringLiteral("<value=\"45\">"));
  // SelectUnit switches the list to the hour presets and checks the matching unit button.
  presets.SelectUnit(rtHour);
  EXPECT_TRUE(presets.btHours->isChecked());
  EXPECT_EQ(presets.lvPresets->item(0)->text(), QStringLiteral("in 1 hour"));
}

TEST_F(ReminderEditTest, MessageLookAndActionsReachTheFileOnlyOnOK) {
  const int id = StoreDailyWithHistory();
  TReminder live;
  live.sIniFile = sFile;
  ASSERT_EQ(live.Load(id, nullptr, false), TOpResult::Done);
  // The message look and the actions are stored in sections named after the reminder ID.
  const QString section = QStringLiteral("msg_") + QString::number(id);
  const QString action = QStringLiteral("action_") + QString::number(id);
  auto editLook = [](TformReminderMessageEdit *m) {
    m->edTitleText->setText(QStringLiteral("Look here"));
    m->btOK->click();
  };
  auto systemAction = [](TformReminderActionEdit *a) {
    a->cbEnableActions->setChecked(true);
    a->rbShutdownPC->click();
    a->btOK->click();
  };
  // The Cancel pass runs first and the OK pass second. Each pass compares against a fresh snapshot
  // of the file.
  for (bool bSave : {false, true}) {
    SCOPED_TRACE(bSave ? "OK" : "Cancel");
    const QByteArray stored = qvtest::ReadAll(sFile);
    TformReminderEdit ed;
    ed.Init(&live, 1);
    auto look = OnModal<TformReminderMessageEdit>(editLook);
    ed.frAlerts->btEditMessage->click();
    EXPECT_TRUE(*look);
    auto actions = OnModal<TformReminderActionEdit>(systemAction);
    // Ticking actions on, then pressing the actions button, opens the action editor armed above.
    ed.frAlerts->cbEnableActions->click();
    ed.frAlerts->btActions->click(); // a loaded rule has no first opening
    EXPECT_TRUE(*actions);
    EXPECT_TRUE(ed.frAlerts->cbEnableActions->isChecked());
    (bSave ? ed.btOK : ed.btCancel)->click();
    const TMemIniFile ini(sFile);
    if (!bSave) {
      // After Cancel the file must be byte-identical, even though both dialogs were confirmed with
      // OK.
      EXPECT_EQ(qvtest::ReadAll(sFile), stored);
      continue;
    }
    EXPECT_EQ(ini.ReadString(section, QStringLiteral("Message_Title_Text"), QString()),
              QStringLiteral("Look here"));
    auto r = Reload(id);
    EXPECT_TRUE(r->bRunActionActive);
    // ReminderAction is built from the loaded settings before its type is checked.
    r->CreateAction();
    EXPECT_EQ(r->ReminderAction->atActionType, TReminderAction::atShutdownPC);
    EXPECT_TRUE(ini.SectionExists(action));
  }
  // The temporary look is gone with the editors.
  const TMemIniFile tmp(formGlobal->GetTmpFilePath());
  EXPECT_FALSE(tmp.SectionExists(section));
}

TEST(ReminderEditDefaults, ProgramFolderQvIniHasThePresets) {
  // The shipped qv.ini in the source tree must give 8 preset entries: minutes 5, 10, 15 and 30,
  // with a week entry last.
  const QList<TTimePreset> menu = ReadTimePresetMenu(QStringLiteral(QV_SOURCE_DIR "/data/qv.ini"));
  ASSERT_EQ(menu.size(), 8);
  EXPECT_EQ(ReadTimePresets(QStringLiteral(QV_SOURCE_DIR "/data/qv.ini"), rtMinute),
            QList<int>({5, 10, 15, 30}));
  EXPECT_EQ(menu.back().rtUnit, rtWeek);
}

} // namespace

namespace {

// The stored run of reminder iID's first rule, as "hh:nn:ss.zzz".
QString StoredRun(const QString &sFile, int iID) {
  // Loads the reminder and formats its first rule's run time with milliseconds, so any fraction of
  // a second left in storage shows up.
  TReminder r;
  r.sIniFile = sFile;
  EXPECT_EQ(r.Load(iID, nullptr, false), TOpResult::Done);
  return qv::ToQTime(r.ReminderItemList.front()->dtRunDateTime).toString(QStringLiteral("HH:mm:ss.zzz"));
}

} // namespace

// Times the user sets are whole seconds: a new reminder opened at 10:00:00.740
// and set with the keys to 09:00 is stored as 09:00:00.000 and so fires on the
// second shown; the time it shows unchanged is stored without the fraction too.
TEST_F(ReminderEditTest, TimesSetByTheUserAreWholeSeconds) {
  const struct {
    const char *name;
    bool bKeys; // one hour down with the arrow key in the hour field
    QString stored;
  } cases[] = {
      {"set with the keys", true, QStringLiteral("09:00:00.000")},
      {"left as shown", false, QStringLiteral("10:00:00.000")},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(sFile);
    // The clock has 740 ms past 10:00. A whole-second result in both cases shows that this
    // fraction is dropped before saving.
    clock.SetLocal(qv::EncodeDateTime(2026, 3, 10, 10, 0, 0) + 740 * qv::OneMSec);
    TReminder live;
    live.sIniFile = sFile;
    live.slMessage = {QStringLiteral("Call")};
    TformReminderEdit ed;
    ed.Init(&live, 1);
    // The editor is shown so that the time field can take focus and receive the key click.
    ed.show();
    ed.frRule->sbOnce->click();
    if (c.bKeys) {
      QTimeEdit *t = ed.frRule->teTime;
      t->setFocus();
      t->setCurrentSection(QDateTimeEdit::HourSection);
      // Down in the hour section moves 10:00:00 to 09:00:00.
      QTest::keyClick(t, Qt::Key_Down);
      ASSERT_EQ(t->time().toString(QStringLiteral("HH:mm:ss")), QStringLiteral("09:00:00"));
    }
    ed.btOK->click();
    ASSERT_GT(live.iObjectID, 0);
    EXPECT_EQ(StoredRun(sFile, live.iObjectID), c.stored);
  }
}

// A reminder whose rule could not be read is repaired by editing it: the rules
// confirmed in the editor replace the damaged section, and it runs again.
TEST_F(ReminderEditTest, EditingADamagedReminderReplacesTheRuleThatCouldNotBeRead) {
  // Both log lines are registered as expected, since loading the damaged rule reports them.
  qvtest::ExpectLevel0(QStringLiteral("TReminderLoad.Load: \"not a date\""));
  qvtest::ExpectLevel0(QStringLiteral("TReminder.Load: rule section r_9"));
  // Reminder 5 points at rule section r_9, whose LastRun cannot be parsed as a date.
  qvtest::WriteAll(sFile, "[5]\r\nOrderID=0\r\nReminderMessage=Broken\r\nReminderSingleID=9\r\n"
                          "[r_9]\r\nObjectID=9\r\nParentObjectID=5\r\nReminderType=1\r\n"
                          "RunDateTime=46000.5\r\nLastRun=not a date\r\n");
  TReminder live;
  live.sIniFile = sFile;
  // Loading still succeeds but marks the reminder damaged.
  ASSERT_EQ(live.Load(5, nullptr, false), TOpResult::Done);
  ASSERT_TRUE(live.IsDamaged());
  TformReminderEdit ed;
  ed.Init(&live, 1);
  ed.frRule->sbOnce->click();
  ed.frRule->teTime->setTime(T(11, 45));
  // OK saves the rule confirmed in the form in place of r_9. After the reload the reminder is not
  // damaged, has one rule at 11:45 and a next due time.
  ed.btOK->click();
  const TMemIniFile ini(sFile);
  EXPECT_FALSE(ini.SectionExists(QStringLiteral("r_9")));
  auto r = Reload(5);
  EXPECT_FALSE(r->IsDamaged());
  ASSERT_EQ(r->ReminderItemList.size(), 1u);
  EXPECT_EQ(qv::ToQTime(r->ReminderItemList.front()->dtRunDateTime), T(11, 45));
  EXPECT_NE(r->NextDue(qv::Now()), qv::NeverDue);
}

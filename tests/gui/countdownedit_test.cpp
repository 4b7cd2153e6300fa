// The countdown editor driven as a user would: a simple countdown to a date,
// an advanced one with two rules, the effect dialog, OK, Apply and Cancel,
// and what reaches "countdown.ini".

#include "core/inifile.h"
#include "floating/ui/countdownform.h"
#include "floating/ui/countdownpage.h"
#include "objects/countdown/countdown.h"
#include "objects/countdown/ui/countdownedit.h"
#include "support/guisupport.h"
#include "unit/reminder/reminder_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using namespace remtest;

class CountdownEditTest : public ::testing::Test {
protected:
  QString File() const { return services.global.GetCountdownIni(); }
  std::unique_ptr<TCountdown> Reload(int iID) {
    auto c = std::make_unique<TCountdown>();
    EXPECT_EQ(c->Load(iID, nullptr, false), TOpResult::Done);
    return c;
  }
  // A countdown made through the editor: to 6 May 14:30, titled "Exam".
  int MakeSimple(TCountdown &live) {
    TformCountdownEdit ed;
    ed.Init(&live, 1);
    ed.edTitle->setText(QStringLiteral("Exam"));
    ed.deCountTill->setDate(QDate(2026, 5, 6));
    ed.teCountTill->setTime(QTime(14, 30));
    ed.frCountdown->cbStopOnZero->click();
    ed.frCountdown->cbFormat->setCurrentIndex(4); // Hours:Minutes:Seconds
    ed.btOK->click();
    EXPECT_EQ(ed.result(), QDialog::Accepted);
    return live.iObjectID;
  }

  TTestServices services;
  TFixedClock clock{DT(2026, 5, 4, 9, 0, 0)}; // a Monday
};

TEST_F(CountdownEditTest, SimpleCountdownIsSavedAndOpensAgainTheSame) {
  TCountdown live;
  {
    TformCountdownEdit ed;
    ed.Init(&live, 1);
    EXPECT_EQ(ed.pcMain->currentWidget(), ed.tsCountdown);
    EXPECT_TRUE(ed.pnSimple->isVisibleTo(&ed));
    EXPECT_FALSE(ed.pnAdvanced->isVisibleTo(&ed));
    EXPECT_EQ(ed.windowTitle(), QStringLiteral("Countdown Settings"));
    // The message follows the title while it is copied.
    EXPECT_TRUE(ed.frAlerts->cbCopyMsgFromTitle->isChecked());
    ed.edTitle->setText(QStringLiteral("Exam"));
    EXPECT_EQ(ed.frAlerts->mmMessage->toPlainText(), QStringLiteral("Exam"));
    // The date on the countdown tab is the rule's.
    ed.deCountTill->setDate(QDate(2026, 5, 6));
    ed.teCountTill->setTime(QTime(14, 30));
    EXPECT_EQ(ed.frRule->deDate->date(), QDate(2026, 5, 6));
    ed.frCountdown->cbStopOnZero->click();
    ed.frCountdown->cbFormat->setCurrentIndex(4);
    // The preview shows the window as it is set: one caption line and one number line.
    ASSERT_FALSE(ed.frCountdown->lbPreview->pixmap().isNull());
    EXPECT_EQ(ed.CountdownCopy->Layout.slFormat.size(), 3); // title, captions, numbers
    ed.frCountdown->cbShowTitle->click();
    EXPECT_EQ(ed.CountdownCopy->Layout.slFormat.size(), 2);
    ed.frCountdown->cbShowTitle->click();
    ed.btOK->click();
    EXPECT_EQ(ed.result(), QDialog::Accepted);
  }
  const int id = live.iObjectID;
  ASSERT_GT(id, 0);

  const QString s = QString::number(id), cd = TCountdown::WindowSection(id);
  EXPECT_EQ(Read(File(), s, "CopyMsgFromTitle"), "1");
  EXPECT_EQ(Read(File(), s, "ReminderMessage"), "Exam");
  EXPECT_EQ(Read(File(), cd, "Title"), "Exam");
  EXPECT_EQ(Read(File(), cd, "StopOnZero"), "1");
  EXPECT_EQ(Read(File(), cd, "CountDownTitleType"), "2");
  EXPECT_EQ(Read(File(), cd, "FormatID"), "5");
  EXPECT_EQ(Read(File(), cd, "group0"), "<group_type=\"caption\">");
  EXPECT_EQ(Read(File(), cd, "group1"), "<group_type=\"data\"><type=\"FH\"><type=\"time_separator\">"
                                        "<type=\"Min\"><type=\"time_separator\"><type=\"S\">");

  auto back = Reload(id);
  ASSERT_EQ(back->ReminderItemList.size(), 1u);
  const TReminderItem &rule = *back->ReminderItemList[0];
  EXPECT_EQ(rule.rtReminderType, rtOnce);
  EXPECT_TRUE(rule.TimeInPrecision(rule.dtRunDateTime, DT(2026, 5, 6, 14, 30, 0)));
  EXPECT_TRUE(rule.TimeInPrecision(rule.dtNextMainRun, DT(2026, 5, 6, 14, 30, 0)));
  EXPECT_EQ(back->GetDisplayTitle(40), QStringLiteral("Exam"));

  TformCountdownEdit again;
  again.Init(back.get(), 1);
  EXPECT_EQ(again.edTitle->text(), QStringLiteral("Exam"));
  EXPECT_TRUE(again.frCountdown->cbStopOnZero->isChecked());
  EXPECT_EQ(again.frCountdown->cbFormat->currentIndex(), 4);
  EXPECT_TRUE(again.frCountdown->cbShowTitle->isChecked());
  EXPECT_EQ(again.deCountTill->date(), QDate(2026, 5, 6));
  EXPECT_EQ(again.teCountTill->time(), QTime(14, 30));
}

TEST_F(CountdownEditTest, AdvancedCountdownWithTwoRules) {
  TCountdown live;
  {
    TformCountdownEdit ed;
    ed.Init(&live, 2);
    EXPECT_EQ(ed.pcMain->currentWidget(), ed.tsReminder);
    // Rule 1: daily at 08:30.
    ed.frRule->sbDay->click();
    ed.frRule->teTime->setTime(QTime(8, 30));
    // Rule 2: weekly on Monday and Friday at 17:00.
    ed.frRule->cbMultiReminder->click();
    ed.frRule->btAddRule->click();
    ASSERT_EQ(ed.frRule->lvRules->count(), 2);
    ed.frRule->sbWeek->click();
    ed.frRule->teTime->setTime(QTime(17, 0));
    ed.frRule->sbDOW[2]->click();
    ed.frRule->sbDOW[6]->click();
    ed.frRule->sbDOW[1]->click();
    // The countdown tab now names the rules instead of a date.
    ed.pcMain->setCurrentWidget(ed.tsCountdown);
    EXPECT_FALSE(ed.pnSimple->isVisibleTo(&ed));
    EXPECT_TRUE(ed.pnAdvanced->isVisibleTo(&ed));
    EXPECT_FALSE(ed.lbAdvancedRules->text().isEmpty());
    ed.btEditRules->click();
    EXPECT_EQ(ed.pcMain->currentWidget(), ed.tsReminder);
    ed.edTitle->setText(QStringLiteral("Stand-up"));
    ed.btOK->click();
  }
  auto back = Reload(live.iObjectID);
  EXPECT_TRUE(back->bMultiReminder);
  ASSERT_EQ(back->ReminderItemList.size(), 2u);
  const TReminderItem &daily = *back->ReminderItemList[0];
  EXPECT_EQ(daily.rtReminderType, rtDay);
  EXPECT_TRUE(daily.TimeInPrecision(daily.dtNextMainRun, DT(2026, 5, 5, 8, 30, 0)));
  const TReminderItem &weekly = *back->ReminderItemList[1];
  EXPECT_EQ(weekly.rtReminderType, rtWeek);
  TArray_DOW days;
  days[2] = days[6] = 1;
  EXPECT_EQ(weekly.arDOW, days);
  EXPECT_TRUE(weekly.TimeInPrecision(weekly.dtNextMainRun, DT(2026, 5, 4, 17, 0, 0)));
  // The window counts to the nearer of the two: today at 17:00.
  EXPECT_EQ(back->GetReminderCountDownDisplay(qv::Now()), &weekly);
  EXPECT_EQ(back->slMessage, QStringList{"Stand-up"});
}

TEST_F(CountdownEditTest, CancelLeavesTheFileAsItWasApplyBeforeCancelStillCounts) {
  TCountdown live;
  const int id = MakeSimple(live);
  const QByteArray before = qvtest::ReadAll(File());
  {
    TformCountdownEdit ed;
    ed.Init(&live, 1);
    ed.edTitle->setText(QStringLiteral("Changed"));
    ed.frCountdown->cbFormat->setCurrentIndex(0);
    ed.frCountdown->cbSkinRandom->click();
    ed.deCountTill->setDate(QDate(2026, 6, 1));
    ed.pcMain->setCurrentWidget(ed.tsReminder);
    ed.frRule->sbDay->click();
    ed.btCancel->click();
    EXPECT_EQ(ed.result(), QDialog::Rejected);
  }
  EXPECT_EQ(qvtest::ReadAll(File()), before);
  // Nothing of the editor's copies stays in the temporary file.
  const TMemIniFile tmp(services.global.GetTmpFilePath());
  EXPECT_FALSE(tmp.SectionExists(QStringLiteral("msg_%1").arg(id)));
  EXPECT_FALSE(tmp.SectionExists(TCountdown::WindowSection(id)));

  TformCountdownEdit ed;
  ed.Init(&live, 1);
  ed.edTitle->setText(QStringLiteral("Applied"));
  ed.btApply->click();
  EXPECT_EQ(live.GetDisplayTitle(40), QStringLiteral("Applied")); // the live countdown reloaded
  ed.btCancel->click();
  EXPECT_EQ(ed.result(), QDialog::Accepted);
}

TEST_F(CountdownEditTest, LookChangesKeepThePastRunADateChangeRecordsTheNewOne) {
  TCountdown live;
  const int id = MakeSimple(live);
  clock.Set(DT(2026, 5, 7, 9, 0, 0)); // the date has passed and the rule has run
  {
    auto c = Reload(id);
    TReminderItem &rule = *c->ReminderItemList[0];
    rule.dtLastRun = rule.dtLastMainRun = DT(2026, 5, 6, 14, 30, 0);
    ASSERT_EQ(c->Save(), TOpResult::Done);
  }
  {
    TformCountdownEdit ed;
    ed.Init(&live, 1);
    ed.edTitle->setText(QStringLiteral("Exam (over)"));
    ed.frCountdown->cbTransparent->click();
    ed.btOK->click();
  }
  EXPECT_TRUE(SameInstant(Reload(id)->ReminderItemList[0]->dtLastRun, DT(2026, 5, 6, 14, 30, 0)));
  {
    TformCountdownEdit ed;
    ed.Init(&live, 1);
    ed.deCountTill->setDate(QDate(2026, 5, 5));
    ed.btOK->click();
  }
  // A new date in the past counts as run, so that it does not fire as missed.
  const auto back = Reload(id);
  EXPECT_TRUE(SameInstant(back->ReminderItemList[0]->dtLastRun, DT(2026, 5, 5, 14, 30, 0)))
      << qv::DateTimeToStr(back->ReminderItemList[0]->dtLastRun).toStdString() << " run "
      << qv::DateTimeToStr(back->ReminderItemList[0]->dtRunDateTime).toStdString();
}

// The look is the shared window page's, with the window switch and the
// title choice left out (the title is the tab's own row): the effect chosen
// there is saved with the window, and the look stays editable while the
// countdown's window is switched off.
TEST_F(CountdownEditTest, ThePageEditsTheLookTheChosenEffectIsSaved) {
  TCountdown live;
  const int id = MakeSimple(live);
  {
    auto c = Reload(id);
    c->bCountDownActive = false;
    ASSERT_EQ(c->Save(), TOpResult::Done);
  }
  TformCountdownEdit ed;
  ed.Init(&live, 1);
  TframeCountdownPage &page = *ed.frCountdown;
  EXPECT_FALSE(page.cbShowCountdown->isVisibleTo(&ed));
  EXPECT_FALSE(page.edTitle->isVisibleTo(&ed));
  EXPECT_FALSE(page.rbTitleOwn->isVisibleTo(&ed));
  EXPECT_TRUE(page.cbSkin->isEnabled());
  EXPECT_TRUE(page.btSelectSkin->isEnabled());
  EXPECT_FALSE(page.cbEffectList->isEnabled());
  page.cbEffect->click();
  ASSERT_TRUE(page.cbEffectList->isEnabled());
  page.cbEffectList->setCurrentIndex(page.cbEffectList->count() - 1);
  const int iChosen = page.cbEffectList->currentData().toInt();
  ed.edTitle->setText(QStringLiteral("Exam, later"));
  ed.btOK->click();
  const QString cd = TCountdown::WindowSection(id);
  EXPECT_EQ(Read(File(), cd, "EffectActive"), "1");
  EXPECT_EQ(Read(File(), cd, "Effect"), QString::number(iChosen));
  EXPECT_EQ(Read(File(), cd, "Title"), "Exam, later");
  EXPECT_EQ(Read(File(), cd, "CountDownTitleType"), "2");
  EXPECT_EQ(Read(File(), QString::number(id), "ReminderCountDownActive"), "0");
}

} // namespace

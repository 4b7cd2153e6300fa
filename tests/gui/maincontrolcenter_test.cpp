// The Main Window: its pages, its placement in "forms.ini", closing with and
// without confirmation, the close confirmation's count-down, the script queue
// while the pages load, the command messages, and the Quick Task window.

#include "core/inifile.h"
#include "core/resourcestrings.h"
#include "app/ui/commandmessages.h"
#include "app/ui/mainwindow.h"
#include "objects/reminder/ui/reminderkind.h"
#include "objects/reminder/ui/reminderlist.h"
#include "core/secondticker.h"
#include "objects/ui/kindregistry.h"
#include "scripting/ui/maincontrolcenter.h"
#include "scripting/ui/msgclose.h"
#include "scripting/ui/quicktask.h"
#include "settings/optionsdata.h"
#include "support/testsupport.h"
#include "unit/reminder/reminder_support.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QGuiApplication>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace remtest;

namespace {

// The destructor clears the registered kinds and the reminder list services, so the next test
// starts with none of them.
class MainControlCenterTest : public ::testing::Test {
protected:
  // The Main Window builds a page for every kind the program registered.
  MainControlCenterTest() { RegisterReminderKind(); }
  ~MainControlCenterTest() override {
    ClearObjectKinds();
    ReminderListServices() = {};
  }
  // services provides the global form whose forms.ini and global ini are read by the helpers
  // below.
  TTestServices services;
  TLogCapture log;

  TOptionsData &Options() { return *services.global.OptionsData; }
  // Reads a key from the main window's section of forms.ini, as text.
  QString FormsKey(const char *key) {
    return Read(services.global.GetFormsIni(), QStringLiteral("QuorvantManager"), QLatin1String(key));
  }
  QString OptionKey(const char *key) {
    return Read(services.global.GetGlobalIni(), QStringLiteral("options"), QLatin1String(key));
  }
};

// Only the reminder kind is registered, so only its page and its toolbar action exist.
TEST_F(MainControlCenterTest, OnlyThePagesThatExistAreShown) {
  TformMainControlCenter center;
  // Instance() points at the center constructed here.
  EXPECT_EQ(TformMainControlCenter::Instance(), &center);
  EXPECT_TRUE(center.HasPage(mpReminders));
  for (int mode : {mpClocks, mpStopwatches, mpTimers, mpStickers, mpAuctionWatch, mpWebExport,
                   mpCountdowns})
    EXPECT_FALSE(center.HasPage(mode)) << mode;
  EXPECT_TRUE(center.acReminder->isVisible());
  EXPECT_FALSE(center.acClock->isVisible());
  EXPECT_FALSE(center.acAddOns->isVisible());

  // A mode without a page changes nothing; -1 keeps the page.
  center.SelectDisplay(mpReminders);
  // mpClocks has no page, so this call is ignored, and mpKeep leaves the current page as it is;
  // the page is still the reminders page afterwards.
  center.SelectDisplay(mpClocks);
  center.SelectDisplay(mpKeep);
  EXPECT_EQ(center.CurrentPage(), mpReminders);
  EXPECT_EQ(center.pnContent->currentWidget(), center.ListPage(mpReminders));

  // A page added later gets its button and is switched to.
  QWidget *stickers = new QWidget;
  // A page added after construction makes its toolbar action visible, and triggering that action
  // switches to the page.
  center.AddPage(mpStickers, stickers, {}, {});
  EXPECT_TRUE(center.acSticker->isVisible());
  center.acSticker->trigger();
  EXPECT_EQ(center.CurrentPage(), mpStickers);
  EXPECT_EQ(center.pnContent->currentWidget(), stickers);
}

TEST_F(MainControlCenterTest, PlacementIsSavedToAndRestoredFromFormsIni) {
  // Every position below is made from the available geometry, so the checks hold whatever the
  // screen's origin and size are.
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  {
    TformMainControlCenter center;
    center.LoadPlacement(); // nothing stored: the default size, centred
    // 721×367 is both the default size and the minimum size.
    EXPECT_EQ(center.size(), QSize(721, 367));
    EXPECT_EQ(center.geometry().center(), screen.center());
    EXPECT_EQ(center.minimumSize(), QSize(721, 367));

    center.setGeometry(QRect(screen.topLeft() + QPoint(20, 30), QSize(760, 400)));
    // The inner block ends here, so this center is destroyed before forms.ini is read below.
    center.SavePlacement();
  }
  EXPECT_EQ(FormsKey("Width"), "760");
  EXPECT_EQ(FormsKey("Height"), "400");
  EXPECT_EQ(FormsKey("Maximized"), "0");
  {
    TformMainControlCenter center;
    center.LoadPlacement();
    EXPECT_EQ(center.geometry(), QRect(screen.topLeft() + QPoint(20, 30), QSize(760, 400)));

    // Hiding the window stores where it is.
    center.show();
    center.setGeometry(QRect(screen.topLeft() + QPoint(40, 50), QSize(730, 380)));
    // Hiding writes the placement by itself, with no SavePlacement call.
    center.hide();
    EXPECT_EQ(FormsKey("Left"), QString::number(screen.left() + 40));
    EXPECT_EQ(FormsKey("Width"), "730");
  }
  // A place that no screen shows any more, or a size smaller than allowed, is not taken.
  TIniFile forms(services.global.GetFormsIni());
  // Left is 5000 pixels past the right edge of the screen, so the stored place is refused and the
  // window is centred.
  forms.WriteInteger("QuorvantManager", "Left", screen.right() + 5000);
  TformMainControlCenter lost;
  lost.LoadPlacement();
  EXPECT_EQ(lost.geometry().center(), screen.center());
  // Left is set back on screen first, so only the too-small width (100, below the 721 minimum) is
  // refused here.
  forms.WriteInteger("QuorvantManager", "Left", screen.left());
  forms.WriteInteger("QuorvantManager", "Width", 100);
  lost.LoadPlacement();
  EXPECT_EQ(lost.width(), 721);
  // A place partly off the screen (a monitor or scale change) comes back whole.
  const struct {
    const char *name;
    QRect stored;
  } cases[] = {
      {"off the right", QRect(screen.right() - 100, screen.top() + 10, 740, 380)},
      {"above and left", QRect(screen.left() - 300, screen.top() - 200, 740, 380)},
      {"larger than the screen", QRect(screen.left() + 10, screen.top() + 10, screen.width() + 400,
                                       screen.height() + 300)},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    forms.WriteInteger("QuorvantManager", "Left", c.stored.left());
    forms.WriteInteger("QuorvantManager", "Top", c.stored.top());
    forms.WriteInteger("QuorvantManager", "Width", c.stored.width());
    forms.WriteInteger("QuorvantManager", "Height", c.stored.height());
    TformMainControlCenter moved;
    moved.LoadPlacement();
    // contains() on the whole rectangle means every edge is inside the available area, not just
    // some part of the window.
    EXPECT_TRUE(screen.contains(moved.geometry()))
        << moved.geometry().x() << "," << moved.geometry().y() << " " << moved.width() << "x"
        << moved.height();
  }
}

TEST_F(MainControlCenterTest, CloseConfirmationCountsDownAndAnswersOkAtZero) {
  Options().bConfirmClose = true;
  TformMsgClose dialog;
  EXPECT_EQ(dialog.lbQuestion->text(), "Do you want to close Quorvant?");
  EXPECT_TRUE(dialog.lbQuestion->font().bold());
  EXPECT_TRUE(dialog.lbCount->font().bold());
  EXPECT_EQ(dialog.TimerClose->interval(), 1000);
  EXPECT_FALSE(dialog.cbDoNotDisplay->isChecked());
  // shown starts with the label's initial text, taken before any tick.
  QStringList shown{dialog.lbCount->text()};
  // Each call stands for one second of the timer. The loop stops once the dialog is accepted, and
  // after at most 16 ticks. The 17 texts expected are the initial "15" plus 16 ticks: the first
  // tick still shows 15, and the sixteenth shows 0, which accepts the dialog and stops the timer.
  for (int tick = 0; tick < 16 && dialog.result() != QDialog::Accepted; ++tick) {
    dialog.TimerCloseTimer();
    shown << dialog.lbCount->text();
  }
  EXPECT_EQ(shown, QStringList({"15", "15", "14", "13", "12", "11", "10", "9", "8", "7", "6",
                                "5", "4", "3", "2", "1", "0"}));
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_FALSE(dialog.TimerClose->isActive());
  // The box was left alone: the option is not touched.
  EXPECT_EQ(OptionKey("ConfirmClose"), "<missing>");

  TformMsgClose again;
  again.cbDoNotDisplay->setChecked(true);
  // A ticked box stores the option as off and writes "0", even when the answer is Cancel.
  again.reject();
  EXPECT_FALSE(Options().bConfirmClose);
  EXPECT_EQ(OptionKey("ConfirmClose"), "0");
}

TEST_F(MainControlCenterTest, ClosingAsksWhenConfirmedAndEndsTheProgramOnlyWithTaskbarButton) {
  TformMainControlCenter center;
  int asked = 0, ended = 0;
  bool bAnswer = false;
  // The comma expression counts the question and then gives back the case's answer, so no real
  // dialog opens and the program does not really end.
  center.ConfirmClose = [&] { return ++asked, bAnswer; };
  center.EndProgram = [&] { ++ended; };

  const struct {
    bool bConfirm, bTaskbar, bAnswer, bSessionEnd;
    int asked, ended;
    bool bVisible;
  } cases[] = {
      {false, false, false, false, 0, 0, false}, // closes to the tray
      {true, false, false, false, 1, 0, true},   // "Cancel" keeps it open
      {true, false, true, false, 1, 0, false},
      {false, true, false, false, 0, 1, false}, // the window is the program
      {true, true, true, false, 1, 1, false},
      {true, true, false, true, 0, 1, false}, // the session ends: no question
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(QStringLiteral("confirm %1 taskbar %2 answer %3 session end %4")
                     .arg(c.bConfirm).arg(c.bTaskbar).arg(c.bAnswer).arg(c.bSessionEnd));
    Options().bConfirmClose = c.bConfirm;
    Options().bTaskbarButton = c.bTaskbar;
    bAnswer = c.bAnswer;
    // Reset for each case, so every case starts with the close question allowed.
    center.bDoNotShowCloseQuery = false;
    if (c.bSessionEnd)
      center.QueryEndSession();
    // The counters are cleared after QueryEndSession, so only the close() below is counted.
    asked = ended = 0;
    center.ShowOnPage(mpKeep);
    // The close button is hidden exactly when the window has its own taskbar button.
    EXPECT_EQ(center.btClose->isHidden(), c.bTaskbar);
    center.close();
    // Work that close() posts runs here, before the counters are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(ended, c.ended);
    EXPECT_EQ(center.isVisible(), c.bVisible);
    // Hiding here makes each case start from a hidden window.
    center.hide();
  }
  EXPECT_TRUE(log.Contains("WM_QUERYENDSESSION"));
}

TEST_F(MainControlCenterTest, ScriptsArrivingWhileThePagesLoadRunOnceAfterwards) {
  TformMainControlCenter center;
  QStringList steps;
  // bManual is printed as 0 or 1, so the expected strings read "…12 0".
  center.ScriptRunner = [&](const QString &sScript, int iObjectID, bool bManual) {
    steps << QStringLiteral("run %1 %2 %3").arg(sScript).arg(iObjectID).arg(bManual);
  };
  center.AddPage(mpStickers, new QWidget, [&] {
    steps << "load stickers";
    // This call comes while the pages are loading. It is queued, not run, and the queued run
    // reaches the runner with bManual false, even though true was passed here.
    center.RunScript("stopwatch, 1, start", 12, true);
  }, {});
  center.AddPage(mpClocks, new QWidget, [&] { steps << "load clocks"; }, {});
  // Init calls the page loaders in the order the pages were added, and only after that runs the
  // queued scripts.
  center.Init();
  EXPECT_EQ(steps, QStringList({"load stickers", "load clocks", "run stopwatch, 1, start 12 0"}));
  EXPECT_TRUE(center.slScriptQueue.isEmpty());
  EXPECT_TRUE(log.Contains("3 Script postponed: stopwatch, 1, start"));
  EXPECT_EQ(center.CurrentPage(), mpReminders);

  // Once Init has finished, a script runs straight away and keeps its bManual value.
  center.RunScript("timer, 2, reset", 0, true);
  EXPECT_EQ(steps.last(), "run timer, 2, reset 0 1");
}

TEST_F(MainControlCenterTest, TheProgramsMainWindowTakesTheCommandMessages) {
  // The reminder with ID 5 has one active child. The ini file has to exist before the center is
  // built, so the list loads that one row.
  qvtest::WriteAll(services.ReminderIni(),
                   "[5]\r\nReminderMessage=Tea\r\nReminderCountDownActive=0\r\n"
                   "[r_1]\r\nParentObjectID=5\r\nObjectActive=1\r\nReminderType=1\r\n");
  TformMain main;
  // Creates the single center and registers the main window's command handlers that are checked
  // below.
  InitMainControlCenter();
  TformMainControlCenter *center = TformMainControlCenter::Instance();
  ASSERT_NE(center, nullptr);
  EXPECT_TRUE(main.HasCommandHandler(cmReminder));
  EXPECT_TRUE(main.HasCommandHandler(cmShowMainControlCenter));
  ASSERT_EQ(center->ListPage(mpReminders)->RowCount(), 1);
  EXPECT_TRUE(center->ListPage(mpReminders)->TimerExecute->IsActive());
  EXPECT_FALSE(center->isVisible());

  // 2350 shows the window on the page.
  PostMainMessage(cmShowMainControlCenter, mpReminders, -1);
  QCoreApplication::processEvents();
  EXPECT_TRUE(center->isVisible());
  EXPECT_EQ(center->CurrentPage(), mpReminders);

  // 2341 reaches the list: command 1 refreshes the reminder's row.
  TReminder *r = static_cast<TformReminderList *>(center->ListPage(mpReminders))->GetReminderByID(5);
  r->slMessage = {QStringLiteral("Green tea")};
  // The arguments are the reminder's ID and command 1. The row text changes only after the posted
  // message has been handled.
  PostMainMessage(cmReminder, 5, 1);
  QCoreApplication::processEvents();
  EXPECT_EQ(center->ListPage(mpReminders)->CellText(0, 0), "Green tea");

  // The QPointer turns null when DeInitMainControlCenter deletes the center.
  QPointer<TformMainControlCenter> gone(center);
  DeInitMainControlCenter();
  EXPECT_TRUE(gone.isNull());
  EXPECT_EQ(TformMainControlCenter::Instance(), nullptr);
  EXPECT_FALSE(main.HasCommandHandler(cmReminder));
  EXPECT_FALSE(main.HasCommandHandler(cmShowMainControlCenter));
}

TEST_F(MainControlCenterTest, QuickTaskOpensPagesAndStoresItsOption) {
  TformMain main;
  std::vector<qintptr> pages;
  // The handler records the page argument that the quick task posts, instead of opening a page.
  main.SetCommandHandler(cmShowMainControlCenter, [&](qintptr w, qintptr) {
    pages.push_back(w);
    return qintptr(1);
  });
  TformMainControlCenter center;
  Options().bShowQuickTask = true;
  // A second call returns the window already open rather than making another.
  QPointer<TFormQuickTask> quick = TFormQuickTask::ShowQuickTask();
  ASSERT_FALSE(quick.isNull());
  EXPECT_EQ(TFormQuickTask::ShowQuickTask(), quick.data()); // one window at a time
  EXPECT_EQ(quick->windowTitle(), "Quorvant Quick Task");
  EXPECT_EQ(quick->btKinds[0]->text(), ResStr(322) + ":\n" + ResStr(702));
  EXPECT_EQ(quick->btKinds[6]->text(), ResStr(375) + ":\n" + ResStr(702));
  // Only the kinds the Main Window has a page for can be chosen.
  EXPECT_TRUE(quick->btKinds[0]->isEnabled());
  for (size_t i = 1; i < quick->btKinds.size(); ++i)
    EXPECT_FALSE(quick->btKinds[i]->isEnabled()) << i;
  EXPECT_FALSE(quick->btWebExport->isEnabled());
  EXPECT_TRUE(quick->cbShowNextRun->isChecked());

  quick->btKinds[0]->click();
  // The click only posts the command; the handler runs when the event loop processes it, and
  // receives page 0.
  EXPECT_TRUE(pages.empty()) << "the page is posted, not opened inside the click";
  QCoreApplication::processEvents();
  EXPECT_EQ(pages, std::vector<qintptr>({0}));

  // Unticking stores the option at once.
  quick->cbShowNextRun->click();
  EXPECT_FALSE(Options().bShowQuickTask);
  EXPECT_EQ(OptionKey("ShowQuickTask"), "0");

  // Closing stores it too, and frees the window.
  Options().bShowQuickTask = true;
  quick->btClose->click();
  EXPECT_FALSE(Options().bShowQuickTask);
  // The window is deleted later, so the QPointer becomes null only once deferred deletes have been
  // processed.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(quick.isNull());
  EXPECT_EQ(TFormQuickTask::Current(), nullptr);
}

} // namespace

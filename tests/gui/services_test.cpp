/*
 * Exercises the global services object's GUI helpers inside a Qt test application. It covers modal
 * prompts for passwords, colours, files, the About box and system info, plus stay-on-top handling,
 * window activation, menu copying, list-view helpers, monitor tables, combobox texts, and handing
 * help pages, links and programs to the desktop. A modal dialog blocks the call that opens it, so
 * each test arms WhenModal before that call, and the polling timer then drives the dialog from
 * inside its event loop. The GuiServices fixture points the program folder at the source tree's
 * data directory and turns the stay-on-top option on, then restores both afterwards.
 * GuiServicesDesktop also points PATH and XDG_DATA_HOME at a temporary directory that holds a fake
 * MIME query tool, a recording script and a desktop entry, so the arguments a launched browser or
 * program receives can be read back from a file.
 */
#include "app/global.h"
#include "core/resourcestrings.h"
#include "app/services_model.h"
#include "app/ui/services.h"
#include "settings/optionsdata.h"
#include "support/guisupport.h"
#include "support/testsupport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QKeyEvent>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {


// Runs an action on the modal window of type T as soon as it is shown; gives
// up (closing whatever modal window is open) after five seconds.
template <class T> void WhenModal(std::function<void(T *)> action) {
  // The timer has no parent because it must outlive this function. It deletes itself with
  // deleteLater once it either finds the window or gives up.
  auto *timer = new QTimer;
  // The counter is shared so that every copy of the lambda updates the same value; 500 ticks of 10
  // ms each give the five-second limit.
  auto ticks = std::make_shared<int>(0);
  timer->setInterval(10);
  // The slot runs from the event loop, so it fires while the dialog's blocking exec is spinning
  // inside the call under test.
  QObject::connect(timer, &QTimer::timeout, [timer, ticks, action] {
    QWidget *modal = QApplication::activeModalWidget();
    // qobject_cast yields null both when no modal widget is active and when the active one has
    // another type, so polling continues until a window of type T appears.
    if (auto *w = qobject_cast<T *>(modal)) {
      // The timer is stopped before the action runs, so a nested modal loop started by the action
      // cannot re-enter this lambda.
      timer->stop();
      timer->deleteLater();
      action(w);
    } else if (++*ticks > 500) {
      timer->stop();
      timer->deleteLater();
      // ADD_FAILURE records a failure without ending the test. Rejecting a leftover QDialog lets
      // the blocked call return instead of hanging the run.
      ADD_FAILURE() << "the expected modal window did not appear";
      if (auto *d = qobject_cast<QDialog *>(modal))
        d->reject();
    }
  });
  timer->start();
}

// Logs every line while it lives.
struct TCapture : qvtest::TLogCapture {
  TCapture() : qvtest::TLogCapture(Plain) {}
};

// Receives what the services hand to the desktop's "open".
class TUrlCatcher : public QObject {
  Q_OBJECT
public:
  // Routes each of the three schemes to the slot named Open, so QDesktopServices::openUrl delivers
  // URLs here instead of starting a real handler.
  TUrlCatcher() {
    for (const char *scheme : {"file", "https", "mailto"})
      QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "Open");
  }
  // The handlers are removed before the object is destroyed, so later openUrl calls do not target
  // a dead receiver.
  ~TUrlCatcher() override {
    for (const char *scheme : {"file", "https", "mailto"})
      QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
  }
  // URLs are kept in arrival order, and the tests index into that order.
  QList<QUrl> urls;
public Q_SLOTS:
  void Open(const QUrl &url) { urls.append(url); }
};

// Fixture shared by all services tests. It gives each test the same program folder and stay-on-top
// starting state.
class GuiServices : public ::testing::Test {
protected:
  // A TformGlobal is created only when no global instance exists yet, and it is held in own.
  void SetUp() override {
    if (!formGlobal)
      own = std::make_unique<TformGlobal>();
    oldProgramFolder = formGlobal->sProgramFolder;
    // The Help pages under this data folder are the ones the help tests expect to find.
    formGlobal->sProgramFolder = QStringLiteral(QV_SOURCE_DIR "/data/");
    // The option is on and the StayOnTop state is reset, so every test starts without any
    // cancellation nesting.
    formGlobal->OptionsData->bStayOnTop = true;
    formGlobal->StayOnTop.Reset();
  }
  void TearDown() override {
    formGlobal->sProgramFolder = oldProgramFolder;
    formGlobal->StayOnTop.Reset();
    // Undoes SetResStr overrides, such as the language code set in the quick-start test.
    ResetResStrings();
  }
  TGlobalServices &S() { return GlobalServices(); }

  // Set only when SetUp created the global form; destroying the fixture then destroys that form
  // too.
  std::unique_ptr<TformGlobal> own;
  QString oldProgramFolder;
};

TEST_F(GuiServices, PasswordPromptReturnsTheTypedTextOrNothing) {
  WhenModal<TformEnterPassword>([](TformEnterPassword *d) {
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Auction Watch"));
    EXPECT_EQ(d->lbText->text(), QStringLiteral("Enter password for the Proxy server"));
    EXPECT_EQ(d->edPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(d->btOK->text(), QStringLiteral("OK"));
    EXPECT_EQ(d->btCancel->text(), QStringLiteral("Cancel"));
    // The password contains a space and double quotes, to show the text comes back exactly as
    // typed.
    d->edPassword->setText(QStringLiteral("s3cret \"x\""));
    d->btOK->click();
  });
  // GetEnterPassword blocks in the dialog until the queued action clicks OK.
  EXPECT_EQ(S().GetEnterPassword(QStringLiteral("Auction Watch"),
                                 QStringLiteral("Enter password for the Proxy server")),
            QStringLiteral("s3cret \"x\""));

  WhenModal<TformEnterPassword>([](TformEnterPassword *d) {
    d->edPassword->setText(QStringLiteral("typed"));
    // Escape rejects the dialog, so the typed text must be discarded and an empty string returned.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(d, &esc);
  });
  EXPECT_EQ(S().GetEnterPassword(QStringLiteral("c"), QStringLiteral("t")), QString());
}

TEST_F(GuiServices, ColourDialogStartsAtTheColourAndAnswersOneOrTwo) {
  const int iInit = 0x00AEAEFF; // red 255, green 174, blue 174
  WhenModal<QColorDialog>([](QColorDialog *d) {
    EXPECT_EQ(d->currentColor(), QColor(255, 174, 174));
    // The starting colour is also placed in custom colour slot 0.
    EXPECT_EQ(QColorDialog::customColor(0), QColor(255, 174, 174));
    d->setCurrentColor(QColor(10, 20, 30));
    d->accept();
  });
  // -1 is a sentinel that shows whether SelectColor wrote the output.
  int iResult = -1;
  EXPECT_EQ(S().SelectColor(iInit, iResult), TDialogChoice::Confirmed);
  // Red goes in the low byte, green in the next and blue above, the same layout as iInit: 10 +
  // 20*256 + 30*65536 = 1971210.
  EXPECT_EQ(iResult, 10 | (20 << 8) | (30 << 16));

  WhenModal<QColorDialog>([](QColorDialog *d) { d->reject(); });
  iResult = -1;
  // A cancel must leave the output untouched, so the sentinel survives.
  EXPECT_EQ(S().SelectColor(iInit, iResult), TDialogChoice::Cancelled);
  EXPECT_EQ(iResult, -1);
}

TEST_F(GuiServices, FileDialogsUseTheKindsFiltersAndTheDefaultSuffix) {
  qvtest::TempDir dir;
  const QString sound = dir.File(QStringLiteral("bell.wav"));
  // The file must exist, because the dialog is in ExistingFile mode and opens in the file's folder
  // with the file preselected.
  qvtest::WriteAll(sound, "RIFF");
  WhenModal<QFileDialog>([&](QFileDialog *d) {
    // Kind 3 selects one filter set, and the dialog must show exactly that list.
    EXPECT_EQ(d->nameFilters(), FileDialogFilter(3).slFilters);
    EXPECT_EQ(QDir(d->directory()).absolutePath(), QDir(dir.Path()).absolutePath());
    EXPECT_EQ(d->fileMode(), QFileDialog::ExistingFile);
    static_cast<QDialog *>(d)->accept(); // with the preselected file
  });
  EXPECT_EQ(S().OpenFile(sound, 3), sound);

  WhenModal<QFileDialog>([](QFileDialog *d) {
    EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptSave);
    // Looks up the dialog's own file-name editor by object name. If it is absent, ASSERT ends only
    // this lambda.
    auto *name = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("logs.zip")); // the proposed name
    name->setText(QStringLiteral("backup"));
    static_cast<QDialog *>(d)->accept();
  });
  // The typed name has no suffix, so kind 4's default suffix makes it backup.zip in the starting
  // folder.
  EXPECT_EQ(S().SaveFile(dir.Path(), QStringLiteral("logs.zip"), 4), dir.File(QStringLiteral("backup.zip")));

  WhenModal<QFileDialog>([](QFileDialog *d) {
    EXPECT_EQ(d->fileMode(), QFileDialog::Directory);
    d->reject();
  });
  // Cancelling the folder dialog yields an empty string, not the starting path.
  EXPECT_EQ(S().OpenFolder(dir.Path()), QString());
}

TEST_F(GuiServices, AboutShowsTheVersionAndItsSystemInfoCopiesTheLines) {
  int iReapply = 0;
  // Counts ApplyStayOnTopOptions emissions while the About window and the system-info window are
  // open.
  const auto c = QObject::connect(&S(), &TGlobalServices::ApplyStayOnTopOptions, [&iReapply] { ++iReapply; });
  // Held in a std::function so the outer lambda can copy it into the nested WhenModal.
  std::function<void(TformSystemInfo *)> onInfo = [](TformSystemInfo *info) {
    EXPECT_EQ(info->Lines().size(), 3);
    EXPECT_TRUE(info->mmInfo->toPlainText().contains(QStringLiteral("Application Path: ")));
    info->btCopy->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), info->Lines().join(u'\n'));
    // Still one nesting level: the About window's.
    EXPECT_EQ(formGlobal->StayOnTop.iStayOnTopCancel, 2);
    info->btOK->click();
  };
  WhenModal<TformAbout>([onInfo](TformAbout *about) {
    EXPECT_TRUE(about->lbVersion->text().endsWith(QStringLiteral("3.65")));
    EXPECT_TRUE(about->lbWeb->text().contains(QStringLiteral("https://quorvant.example/")));
    EXPECT_TRUE(about->lbMail->text().contains(QStringLiteral("mailto:support@quorvant.example")));
    // While About is open, stay-on-top is cancelled for the floating windows.
    EXPECT_FALSE(formGlobal->StayOnTop.bStayOnTop); // the floating windows step back
    // Armed before the link is activated, because the system-info dialog's exec blocks inside that
    // signal emission.
    WhenModal<TformSystemInfo>([onInfo, about](TformSystemInfo *info) {
      onInfo(info);
      // About is closed through a zero-delay timer, so it happens after the system-info loop has
      // returned and not inside it.
      QTimer::singleShot(0, about, [about] { about->btOK->click(); });
    });
    // Emitting the label's signal directly stands in for clicking the link.
    Q_EMIT about->lbSystemInfo->linkActivated(QStringLiteral("#systeminfo"));
  });
  S().ShowAbout();
  // After ShowAbout returns, the flag is back and the nesting count is zero.
  EXPECT_TRUE(formGlobal->StayOnTop.bStayOnTop);
  EXPECT_EQ(formGlobal->StayOnTop.iStayOnTopCancel, 0);
  EXPECT_EQ(iReapply, 2); // stepped back once, came back once
  // S() is shared across tests and the lambda captures a local, so the connection must not outlive
  // this test.
  QObject::disconnect(c);
}

TEST_F(GuiServices, StayOnTopFollowsTheSwitchAndTheOption) {
  QWidget form;
  form.setObjectName(QStringLiteral("TformTestFloat"));
  form.setGeometry(40, 50, 120, 80);
  form.show();
  // Waits for the window to be visible first, so the checks after SetStayOnTop really test that
  // the window stays shown.
  qvtest::WaitUntil([&] { return form.isVisible(); });
  const QRect before = form.geometry();
  TCapture log;
  S().SetStayOnTop(&form);
  EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(form.isVisible());
  // Changing window flags hides a Qt window, so these checks confirm SetStayOnTop shows it again
  // at the same place.
  EXPECT_EQ(form.geometry(), before);
  EXPECT_TRUE(log.HasPrefix(QStringLiteral("TformGlobal.SetStayOnTop: stay on top applied to TformTestFloat")));

  // After a cancellation, the same call clears the hint and activates the window instead.
  S().AppCancelStayOnTop();
  S().SetStayOnTop(&form);
  EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(form.isActiveWindow());
  EXPECT_TRUE(log.HasPrefix(QStringLiteral("TformGlobal.SetStayOnTop: stay on top cancelled TformTestFloat")));
  // Re-applies stay-on-top, so the nesting count is back to zero before the option is tested.
  S().AppApplyStayOnTop();

  // With the option off, the hint stays off even without any cancellation.
  formGlobal->OptionsData->bStayOnTop = false;
  S().SetStayOnTop(&form);
  EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(GuiServices, ForegroundAndKeepFocus) {
  QWidget first, second;
  first.show();
  EXPECT_TRUE(S().ForceForegroundWindow(&first));
  // Starting minimized checks that ForceForegroundWindow restores the window as well as activating
  // it.
  second.showMinimized();
  EXPECT_TRUE(S().ForceForegroundWindow(&second));
  EXPECT_FALSE(second.isMinimized());
  EXPECT_TRUE(second.isActiveWindow());

  QWidget quiet;
  auto *child = new QLabel(QStringLiteral("child"), &quiet);
  // The child label must be shown together with its parent.
  S().ShowFormKeepFocus(&quiet);
  EXPECT_TRUE(quiet.isVisible());
  EXPECT_TRUE(child->isVisible());
  // (The offscreen platform activates every window it shows, so only the
  // restored attribute can be checked here.)
  EXPECT_FALSE(quiet.testAttribute(Qt::WA_ShowWithoutActivating));
}

TEST_F(GuiServices, CheckIfModalDialogFindsOpenModalWindows) {
  EXPECT_FALSE(S().CheckIfModalDialog());
  QDialog dialog;
  dialog.setModal(true);
  dialog.show();
  EXPECT_TRUE(S().CheckIfModalDialog());
  // Once the dialog is hidden, no modal widget remains and the check returns false.
  dialog.hide();
  EXPECT_FALSE(S().CheckIfModalDialog());
}

TEST_F(GuiServices, AddMainMenuCopiesTheTreeAndTriggersTheOriginals) {
  QMenu source;
  QAction *a = source.addAction(QStringLiteral("&Alpha"));
  a->setShortcut(QKeySequence(QStringLiteral("Ctrl+M")));
  a->setCheckable(true);
  a->setChecked(true);
  a->setData(42);
  a->setToolTip(QStringLiteral("hint"));
  QAction *hidden = source.addAction(QStringLiteral("Hidden"));
  hidden->setVisible(false);
  source.addSeparator();
  QMenu *sub = source.addMenu(QStringLiteral("Sub"));
  QAction *b = sub->addAction(QStringLiteral("Beta"));
  int iBeta = 0;
  QObject::connect(b, &QAction::triggered, [&iBeta] { ++iBeta; });

  QMenu target;
  // The existing entry must be kept, so the copies start at index 1: own entry, Alpha, Hidden,
  // separator and Sub make five.
  target.addAction(QStringLiteral("own entry"));
  S().AddMainMenu(&target, &source);
  const QList<QAction *> copied = target.actions();
  ASSERT_EQ(copied.size(), 5);
  EXPECT_EQ(copied[1]->text(), QStringLiteral("&Alpha"));
  EXPECT_EQ(copied[1]->shortcut(), QKeySequence(QStringLiteral("Ctrl+M")));
  EXPECT_TRUE(copied[1]->isChecked());
  EXPECT_EQ(copied[1]->data().toInt(), 42);
  EXPECT_EQ(copied[1]->toolTip(), QStringLiteral("hint"));
  // The hidden action is copied too, but it stays hidden.
  EXPECT_FALSE(copied[2]->isVisible());
  EXPECT_TRUE(copied[3]->isSeparator());
  ASSERT_NE(copied[4]->menu(), nullptr);
  ASSERT_EQ(copied[4]->menu()->actions().size(), 1);
  // Triggering the copy must reach the original action, which is what iBeta counts.
  copied[4]->menu()->actions()[0]->trigger();
  EXPECT_EQ(iBeta, 1);
}

TEST_F(GuiServices, PopupMenuOpensBelowTheButton) {
  QWidget window;
  auto *button = new QPushButton(QStringLiteral("Menu"), &window);
  button->move(30, 20);
  window.setGeometry(100, 100, 300, 200);
  window.show();
  QMenu menu;
  menu.addAction(QStringLiteral("one"));
  S().ShowPopupMenuForButton(button, &menu);
  // The popup may appear only after events are processed, so the test waits for it.
  qvtest::WaitUntil([&] { return menu.isVisible(); });
  EXPECT_TRUE(menu.isVisible());
  // The menu's top-left corner sits at the button's bottom-left corner in global coordinates.
  EXPECT_EQ(menu.pos(), button->mapToGlobal(QPoint(0, button->height())));
  menu.hide();
}

TEST_F(GuiServices, ListHelpersSelectAfterDeleteAndFindCells) {
  QTreeWidget list;
  list.setColumnCount(3);
  for (int i = 0; i < 5; ++i) {
    auto *item = new QTreeWidgetItem(&list, {QStringLiteral("row %1").arg(i)});
    // AddSubItems fills columns 1 and 2, so row 2's column 2 reads b2.
    TGlobalServices::AddSubItems(item, {QStringLiteral("a%1").arg(i), QStringLiteral("b%1").arg(i)});
  }
  EXPECT_EQ(list.topLevelItem(2)->text(2), QStringLiteral("b2"));
  TGlobalServices::AddSubItemImage(list.topLevelItem(2), 1, QApplication::style()->standardIcon(QStyle::SP_FileIcon));
  EXPECT_FALSE(list.topLevelItem(2)->icon(1).isNull());

  // Deleting the last of five rows leaves rows 0 to 3. Asking for index 4 then selects the new
  // last row, 3.
  delete list.topLevelItem(4);
  TGlobalServices::SetSelectedAfterDelete(&list, 4);
  EXPECT_EQ(list.currentIndex().row(), 3);
  EXPECT_EQ(list.selectedItems(), QList<QTreeWidgetItem *>{list.topLevelItem(3)});

  list.resize(400, 300);
  list.show();
  qvtest::WaitUntil([&] { return list.isVisible(); });
  // visualRect is in viewport coordinates, the same space as the point passed to
  // GetListViewRowColumn.
  const QRect cell = list.visualRect(list.model()->index(2, 1));
  int iRow = -1, iColumn = -1;
  EXPECT_TRUE(TGlobalServices::GetListViewRowColumn(&list, cell.center(), iRow, iColumn));
  EXPECT_EQ(iRow, 2);
  EXPECT_EQ(iColumn, 1);
  // The point lies below the four remaining rows, so no cell is hit and the call returns false.
  EXPECT_FALSE(TGlobalServices::GetListViewRowColumn(&list, QPoint(5, 290), iRow, iColumn));

  // One row is left, selected and focused, and then deleted. SetSelectedAfterDelete thus faces an
  // empty list and must select nothing.
  while (list.topLevelItemCount() > 1)
    delete list.topLevelItem(0);
  TGlobalServices::SetSelectedFocused(&list, 0);
  delete list.topLevelItem(0);
  TGlobalServices::SetSelectedAfterDelete(&list, 0);
  EXPECT_TRUE(list.selectedItems().isEmpty());
}

TEST_F(GuiServices, MonitorTableComesFromTheScreens) {
  int iChanged = 0;
  const auto c = QObject::connect(&S(), &TGlobalServices::MonitorsChanged, [&iChanged] { ++iChanged; });
  // Building the table emits MonitorsChanged exactly once.
  S().InitMonitor();
  QObject::disconnect(c);
  EXPECT_EQ(iChanged, 1);
  const QList<QScreen *> screens = QGuiApplication::screens();
  ASSERT_EQ(formGlobal->Monitors.Monitor.size(), screens.size());
  EXPECT_EQ(formGlobal->Monitors.Monitor[0].WorkareaRect, screens[0]->availableGeometry());
  QWidget form;
  // The form lies on the first screen, so the work area comes from availableGeometry and the size
  // from the full geometry.
  form.setGeometry(10, 10, 50, 50);
  EXPECT_EQ(S().GetCurrMonitorWorkArea(&form), screens[0]->availableGeometry());
  EXPECT_EQ(S().GetCurrMonitorSize(&form), screens[0]->geometry());
}

TEST_F(GuiServices, ADisplayChangeRebuildsTheTableOnce) {
  // Init builds the table and follows screen changes; DeInit clears the table again.
  S().Init();
  ASSERT_FALSE(formGlobal->Monitors.Monitor.isEmpty());
  // The table is cleared first, so its size afterwards can only come from a rebuild.
  formGlobal->Monitors.Clear();
  int iChanged = 0;
  const auto c = QObject::connect(&S(), &TGlobalServices::MonitorsChanged, [&iChanged] { ++iChanged; });
  QScreen *screen = QGuiApplication::primaryScreen();
  // Emitting both screen signals by hand stands in for a real display change.
  Q_EMIT screen->availableGeometryChanged(screen->availableGeometry());
  Q_EMIT screen->geometryChanged(screen->geometry());
  qvtest::WaitUntil([&] { return iChanged > 0; });
  // Processing events after the first rebuild gives any second rebuild a chance to run, so a count
  // of 1 shows the two changes were merged.
  QCoreApplication::processEvents();
  EXPECT_EQ(iChanged, 1); // both changes in one rebuild
  EXPECT_EQ(formGlobal->Monitors.Monitor.size(), QGuiApplication::screens().size());
  QObject::disconnect(c);
  S().DeInit();
  EXPECT_TRUE(formGlobal->Monitors.Monitor.isEmpty());
}

TEST_F(GuiServices, ComboboxTexts) {
  QComboBox box;
  box.addItems({QStringLiteral("dd/mm/yyyy"), QStringLiteral("hh:nn")});
  // The slash and colon are replaced with the system's date and time separators.
  TGlobalServices::SetSystemSeparator(&box);
  EXPECT_EQ(box.itemText(0), QStringLiteral("dd") + SystemDateSeparator() + QStringLiteral("mm") +
                                 SystemDateSeparator() + QStringLiteral("yyyy"));
  EXPECT_EQ(box.itemText(1), QStringLiteral("hh") + SystemTimeSeparator() + QStringLiteral("nn"));

  // Fills the box with eight entries.
  TGlobalServices::SetFormat185(&box, 1);
  EXPECT_EQ(box.count(), 8);
  box.setCurrentIndex(5);
  // The second call refills the texts but keeps index 5, the user's choice.
  TGlobalServices::SetFormat185(&box, 1); // after a language change: same choice
  EXPECT_EQ(box.currentIndex(), 5);
  EXPECT_EQ(box.itemText(0), QStringLiteral("Years/Months/Days Hours:Minutes:Seconds"));
}

TEST_F(GuiServices, HelpAndLinksGoToTheDesktop) {
  TUrlCatcher catcher;
  TCapture log;
  // Context 100 maps to clocks.html and 340 to a page with the fragment files; no context opens
  // index.html.
  EXPECT_TRUE(S().ShowHelp(100));
  EXPECT_TRUE(S().ShowHelp(340));
  EXPECT_TRUE(S().ShowHelp());
  ASSERT_EQ(catcher.urls.size(), 3);
  EXPECT_EQ(catcher.urls[0], QUrl::fromLocalFile(QStringLiteral(QV_SOURCE_DIR "/data/Help/clocks.html")));
  EXPECT_EQ(catcher.urls[1].fragment(), QStringLiteral("files"));
  EXPECT_TRUE(catcher.urls[2].path().endsWith(QStringLiteral("/Help/index.html")));

  // With false, links go to QDesktopServices. A local path becomes a file URL, and an empty link
  // returns false without opening anything, so five URLs are caught in total.
  EXPECT_TRUE(S().OpenLink(QStringLiteral("https://a.example/x?y=1"), false));
  EXPECT_TRUE(S().OpenLink(QStringLiteral(QV_SOURCE_DIR "/data/Help"), false));
  EXPECT_FALSE(S().OpenLink(QString(), false));
  ASSERT_EQ(catcher.urls.size(), 5);
  EXPECT_EQ(catcher.urls[3], QUrl(QStringLiteral("https://a.example/x?y=1")));
  EXPECT_EQ(catcher.urls[4], QUrl::fromLocalFile(QStringLiteral(QV_SOURCE_DIR "/data/Help")));
  EXPECT_TRUE(log.HasPrefix(QStringLiteral("OpenLink: https://a.example/x?y=1")));

  // When the page is missing, ShowHelp returns false and logs the full path it tried.
  formGlobal->sProgramFolder = QStringLiteral("/nonexistent/");
  EXPECT_FALSE(S().ShowHelp(100));
  EXPECT_TRUE(log.HasPrefix(QStringLiteral("TformGlobal.ShowHelp: help page not found: /nonexistent/Help/clocks.html")));
}

// A desktop whose browser is a script that writes down its arguments.
class GuiServicesDesktop : public GuiServices {
protected:
  void SetUp() override {
    GuiServices::SetUp();
    // Saved so TearDown can restore the real environment.
    oldPath = qgetenv("PATH");
    oldDataHome = qgetenv("XDG_DATA_HOME");
    QDir(dir.Path()).mkpath(QStringLiteral("bin"));
    QDir(dir.Path()).mkpath(QStringLiteral("share/applications"));
    // The fake xdg-mime names the desktop entry written below as the default browser.
    Script(QStringLiteral("bin/xdg-mime"), "#!/bin/sh\necho qv-browser.desktop\n");
    // The recorder writes its working directory and then each argument in brackets to a temporary
    // file and renames it, so Recorded never reads a half-written file.
    Script(QStringLiteral("bin/qvrecord"),
           "#!/bin/sh\n{ pwd; for a in \"$@\"; do echo \"[$a]\"; done; } > \"$0.out.tmp\"\n"
           "mv \"$0.out.tmp\" \"$0.out\"\n");
    // The link replaces %u as a single argument after --new-window.
    qvtest::WriteAll(dir.File(QStringLiteral("share/applications/qv-browser.desktop")),
                     "[Desktop Entry]\nName=Recorder\nExec=qvrecord --new-window %u\n");
    // The temporary bin goes first, so the fake tools shadow the real ones.
    qputenv("PATH", dir.File(QStringLiteral("bin")).toUtf8() + ':' + oldPath);
    qputenv("XDG_DATA_HOME", dir.File(QStringLiteral("share")).toUtf8());
  }
  void TearDown() override {
    qputenv("PATH", oldPath);
    // An empty saved value is treated as unset, and the variable is removed again.
    if (oldDataHome.isEmpty())
      qunsetenv("XDG_DATA_HOME");
    else
      qputenv("XDG_DATA_HOME", oldDataHome);
    GuiServices::TearDown();
  }
  // Owner read, write and execute permissions make the script runnable.
  void Script(const QString &name, const QByteArray &text) {
    qvtest::WriteAll(dir.File(name), text);
    QFile(dir.File(name)).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  // What the recording program was started with (waits for it).
  QStringList Recorded() {
    const QString out = dir.File(QStringLiteral("bin/qvrecord.out"));
    // The call under test can return before the script finishes, so the test waits for the renamed
    // output.
    qvtest::WaitUntil([&] { return QFileInfo::exists(out); });
    QStringList lines = QString::fromUtf8(qvtest::ReadAll(out)).split(u'\n', Qt::SkipEmptyParts);
    // Removing the file makes the next Recorded wait for a fresh run.
    QFile::remove(out);
    return lines;
  }

  qvtest::TempDir dir;
  QByteArray oldPath, oldDataHome;
};

TEST_F(GuiServicesDesktop, NewWindowLinksGoToTheBrowserAsOneArgument) {
  // The link is full of shell metacharacters. It must arrive as one argument, and none of its
  // parts may be executed.
  const QString link = QStringLiteral("https://a.example/?q=$(touch pwned);b&c `id`");
  TCapture log;
  EXPECT_TRUE(S().OpenLink(link, true));
  // Expected lines: the working directory, --new-window, and the link.
  const QStringList got = Recorded();
  ASSERT_EQ(got.size(), 3) << got.join(u'|').toStdString();
  EXPECT_EQ(got[1], QStringLiteral("[--new-window]"));
  // The brackets are stripped and the values compared as QUrl, so differences in percent-encoding
  // do not matter.
  EXPECT_EQ(QUrl(got[2].mid(1, got[2].size() - 2)), QUrl(link));
  EXPECT_TRUE(log.HasPrefix(QStringLiteral("DefaultBrowser: ") + dir.File(QStringLiteral("bin/qvrecord"))));
  // No marker file in the current folder shows the command substitution did not run.
  EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath(QStringLiteral("pwned"))));

  // The quick-start page, the same way.
  SetResStr(4, QStringLiteral("fr"));
  // The URL carries the overridden language code, the version and the tray argument.
  EXPECT_TRUE(S().ShowQuickstart(QStringLiteral("tray")));
  EXPECT_EQ(Recorded().value(2),
            QStringLiteral("[https://quorvant.example/welcome/welcome-qv-fr.php?ver=3.65&a=tray]"));
}

TEST_F(GuiServicesDesktop, ProgramsStartWithoutAShell) {
  const QString program = dir.File(QStringLiteral("bin/qvrecord"));
  QDir(dir.Path()).mkpath(QStringLiteral("work"));
  // Double quotes group words, but the substitution and the semicolon stay plain text, as the
  // expected list shows.
  EXPECT_TRUE(S().ShellOpen(program, QStringLiteral("one \"two three\" $(touch PWNED);x"),
                            dir.File(QStringLiteral("work")), 1));
  // Compared in canonical form, so symbolic links in the temporary path do not cause a mismatch.
  EXPECT_EQ(Recorded(), (QStringList{QDir(dir.File(QStringLiteral("work"))).canonicalPath(),
                                     QStringLiteral("[one]"), QStringLiteral("[two three]"),
                                     QStringLiteral("[$(touch]"), QStringLiteral("[PWNED);x]")}));
  EXPECT_FALSE(QFileInfo::exists(dir.File(QStringLiteral("work/PWNED"))));

  // A program found by its name on the search path.
  EXPECT_TRUE(S().ShellOpen(QStringLiteral("qvrecord"), QStringLiteral("--flag"), dir.Path()));
  // A bare program name is found through the PATH set in SetUp.
  EXPECT_EQ(Recorded().value(1), QStringLiteral("[--flag]"));

  TCapture log;
  // A missing program makes ShellOpen return false and log the path it could not start.
  EXPECT_FALSE(S().ShellOpen(dir.File(QStringLiteral("no/such/program")), QString(), QString()));
  EXPECT_TRUE(log.HasPrefix(QStringLiteral("TformGlobal.ShellOpen: cannot start ")));
}

TEST_F(GuiServicesDesktop, DateTimeSettingsWithoutAToolTellTheUser) {
  qvtest::ExpectLevel0(QStringLiteral("TformGlobal.RunControlPanelApplet: no settings"));
  // PATH holds only the temporary bin, so no real settings tool can be found.
  qputenv("PATH", dir.File(QStringLiteral("bin")).toUtf8());
  TCapture log;
  // No WhenModal is armed here, so this applet must fail without showing a message box.
  EXPECT_FALSE(S().RunControlPanelApplet(QStringLiteral("main.cpl")));
  // For the date-and-time applet, the message box shows the manual command on more than one line.
  WhenModal<QMessageBox>([](QMessageBox *box) {
    EXPECT_TRUE(box->text().contains(QStringLiteral("timedatectl set-time")));
    EXPECT_TRUE(box->text().contains(u'\n'));
    box->accept();
  });
  EXPECT_FALSE(S().RunControlPanelApplet(QStringLiteral("TIMEDATE.CPL")));
  EXPECT_TRUE(log.HasPrefix(QStringLiteral("TformGlobal.RunControlPanelApplet: no date and time settings found")));
}


// "Help" with no browser set up says so, and where the help pages are,
// instead of doing nothing.
TEST_F(GuiServicesDesktop, HelpWithoutABrowserTellsTheUser) {
  // xdg-mime prints nothing and the desktop entry is empty, so no browser can be resolved.
  Script(QStringLiteral("bin/xdg-mime"), "#!/bin/sh\nexit 0\n");
  qvtest::WriteAll(dir.File(QStringLiteral("share/applications/qv-browser.desktop")), "");
  // The catcher confirms that ShowHelp does not fall back to openUrl.
  TUrlCatcher catcher;
  QString told;
  WhenModal<QMessageBox>([&told](QMessageBox *box) {
    told = box->text();
    box->accept();
  });
  EXPECT_FALSE(S().ShowHelp(100));
  EXPECT_TRUE(catcher.urls.isEmpty());
  EXPECT_TRUE(told.startsWith(QStringLiteral("No web browser is set up"))) << told.toStdString();
  // The message includes the help folder, so the user can open the pages by hand.
  EXPECT_TRUE(told.contains(QStringLiteral(QV_SOURCE_DIR "/data/Help"))) << told.toStdString();
}

} // namespace

#include "services_test.moc"

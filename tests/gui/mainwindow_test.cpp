/*
 * Exercises the tray-resident main window and the services around it. The tests cover command
 * messages that are posted and run later by the event loop, the single-instance channel between
 * two starts, and the tray menu with its per-kind entries. They also cover language switching,
 * tray clicks and icon hiding, the options dialog, global and script hotkeys, session and display
 * events, the floating-window registry, X11 key mapping and a logind watch on a private bus. The
 * MainWindow fixture gives a TformMain temporary folders, a fake hotkey backend whose presses go
 * straight back into WMHotkey, a tray icon and a recorder of the display modes sent through
 * cmShowMainControlCenter. A kind counts as present once a handler for its command message is set,
 * so tests set handlers before refreshing the menu with aboutToShow.
 */
#include "objects/reminder/ui/reminderlist.h"
#include "settings/ui/formoptions.h"
#include <QPushButton>
#include "core/inifile.h"
#include "app/translator.h"
#include "app/ui/appicon.h"
#include "app/ui/commandmessages.h"
#include "app/ui/mainwindow.h"
#include "app/ui/singleinstance.h"
#include "floating/ui/floatingregistry.h"
#include "platform/hotkeys.h"
#include "platform/linux/sessionwatch.h"
#include "platform/linux/x11hotkeys.h"
#include "settings/optionsdata.h"
#include "settings/scripthotkey.h"
#include "support/guisupport.h"
#include "support/testsupport.h"

#include <QAction>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QElapsedTimer>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <X11/keysym.h>
#include <future>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <thread>


// Two handlers record what arrives. PostMainMessage returns true at once, even for a number that
// no handler takes, and nothing runs until the event loop turns.
TEST(CommandMessages, PostedMessagesArriveAsynchronouslyInOrder) {
  TformMain main;
  EXPECT_EQ(main.windowTitle(), QStringLiteral("Quorvant3Main"));
  std::vector<std::tuple<int, qintptr, qintptr>> seen;
  for (int msg : {cmReminder, cmTimer})
    main.SetCommandHandler(msg, [&seen, msg](qintptr w, qintptr l) {
      seen.emplace_back(msg, w, l);
      return 1;
    });
  ASSERT_TRUE(PostMainMessage(cmReminder, 12, 0));
  ASSERT_TRUE(PostMainMessage(cmTimer, 3, 2));
  ASSERT_TRUE(PostMainMessage(2340, 1, 1)); // unused number: ignored
  EXPECT_TRUE(seen.empty()) << "a post must not run inside the sender";
  // Both posts run here in posting order; the third number reaches no handler and adds nothing.
  QCoreApplication::processEvents();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], std::make_tuple(int(cmReminder), qintptr(12), qintptr(0)));
  EXPECT_EQ(seen[1], std::make_tuple(int(cmTimer), qintptr(3), qintptr(2)));
}

TEST(CommandMessages, NoMainWindowMeansTheMessageIsLost) {
  // No TformMain exists in this test, so Instance is null and a post reports false instead of
  // queueing.
  EXPECT_EQ(TformMain::Instance(), nullptr);
  EXPECT_FALSE(PostMainMessage(cmReminder, 1, 0));
}

TEST(CommandMessages, FormFreeDestroysOnlyAWindowThatExists) {
  TformMain main;
  QPointer<QWidget> form = new QWidget;
  form->show();
  EXPECT_EQ(main.HandleMessage(cmFormFree, 0, -1), 0); // wParam 0 does nothing
  EXPECT_FALSE(form.isNull());
  // The post carries the widget's address. The widget survives until processEvents runs the
  // message, and then it is destroyed.
  PostMainMessage(cmFormFree, reinterpret_cast<qintptr>(form.data()), -1);
  EXPECT_FALSE(form.isNull());
  QCoreApplication::processEvents();
  EXPECT_TRUE(form.isNull());
  // A reference to a window that is gone already is ignored, not dereferenced.
  QWidget stale;
  const qintptr gone = reinterpret_cast<qintptr>(&stale) + 1;
  // Answers 1, unlike the 0 given for a zero wParam above.
  EXPECT_EQ(main.HandleMessage(cmFormFree, gone, -1), 1);
}

TEST(SingleInstance, SecondStartHandsRestoreToTheFirst) {
  qvtest::TempDir runtime;
  qputenv("XDG_RUNTIME_DIR", runtime.Path().toUtf8());
  qputenv("DISPLAY", ":quorvant-test");
  std::vector<int> received;
  TSingleInstance first;
  // The first start finds no channel and becomes First; its handler records each message id it is
  // sent.
  ASSERT_EQ(first.Start([&received](int m, qintptr, qintptr) {
    received.push_back(m);
    return qintptr(1);
  }),
            TSingleInstance::TStart::First);
  // The second instance runs in another thread here; it blocks until answered.
  auto second = std::async(std::launch::async, [] {
    // Its own TSingleInstance in its own thread; its handler answers 0.
    TSingleInstance other;
    return other.Start([](int, qintptr, qintptr) { return qintptr(0); });
  });
  // The test thread polls until the second's Start has returned; meanwhile the first takes the
  // second's message.
  qvtest::WaitUntil([&] { return second.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; });
  ASSERT_EQ(second.get(), TSingleInstance::TStart::Second);
  // The second start sends exactly one message, cmAppRestore, before it reports Second.
  EXPECT_EQ(received, std::vector<int>{cmAppRestore});
}

TEST(SingleInstance, ASecondStartWaitsForAFirstThatIsBusyStartingAndNeverRunsBesideIt) {
  qvtest::TempDir runtime;
  qputenv("XDG_RUNTIME_DIR", runtime.Path().toUtf8());
  qputenv("DISPLAY", ":quorvant-test3");
  std::vector<int> received;
  auto first = std::make_unique<TSingleInstance>();
  ASSERT_EQ(first->Start([&received](int m, qintptr, qintptr) {
    received.push_back(m);
    return qintptr(1);
  }),
            TSingleInstance::TStart::First);
  auto second = std::async(std::launch::async, [] {
    TSingleInstance other;
    return other.Start([](int, qintptr, qintptr) { return qintptr(0); });
  });
  // The first is busy loading its objects: no event runs for longer than a
  // second start ever waited before giving up.
  std::this_thread::sleep_for(std::chrono::seconds(4));
  // Even after four seconds without events, the second start still ends as Second once the first
  // answers.
  EXPECT_TRUE(qvtest::WaitUntil([&] { return second.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; }, 15000));
  ASSERT_EQ(second.get(), TSingleInstance::TStart::Second);
  EXPECT_EQ(received, std::vector<int>{cmAppRestore});

  // A start that finds a first which ends before it answers is the first itself.
  auto third = std::async(std::launch::async, [] {
    auto other = std::make_unique<TSingleInstance>();
    const auto result = other->Start([](int, qintptr, qintptr) { return qintptr(1); });
    return result;
  });
  // While this thread blocks on the future the first answers nothing, so after 500 ms the third
  // still has no result.
  EXPECT_EQ(third.wait_for(std::chrono::milliseconds(500)), std::future_status::timeout);
  // Destroying the first frees the channel, and the waiting third takes it over as First.
  first.reset();
  EXPECT_EQ(third.get(), TSingleInstance::TStart::First);
  // The third sent no message to the first before it ended.
  EXPECT_EQ(received, std::vector<int>{cmAppRestore});
}

TEST(SingleInstance, StaleSocketOfACrashedInstanceIsTakenOver) {
  qvtest::TempDir runtime;
  qputenv("XDG_RUNTIME_DIR", runtime.Path().toUtf8());
  qputenv("DISPLAY", ":quorvant-test2");
  // A plain file sits where the channel socket belongs; Start still returns First over it.
  qvtest::WriteAll(TSingleInstance::ChannelPath(), "not a socket");
  TSingleInstance first;
  EXPECT_EQ(first.Start([](int, qintptr, qintptr) { return qintptr(1); }), TSingleInstance::TStart::First);
}

// --- the main window with its options, tray menu, hotkeys and notifications ----------------

namespace {

// Shortcut codes combine modifier flags with a virtual key; these three feed the hotkey tests.
constexpr int kCtrlAltR = scCtrl | scAlt | 0x52;
// Written as a plain number; SplitShortCut below turns it into key 0x4D with the control modifier.
constexpr int kCtrlM = 16461;
constexpr int kShiftF5 = scShift | 0x74;

// A hotkey backend that remembers what is registered and refuses chosen shortcuts.
class TFakeHotKeys : public THotKeys {
public:
  // Any earlier registration of the ID is dropped first, so a refused change leaves the ID
  // unregistered rather than on its old key. Refusal is looked up by the combined shortcut code.
  bool Register(int iID, int iKey, unsigned uModifiers) override {
    registered.erase(iID);
    if (refused.count(MakeShortCut(iKey, uModifiers)))
      return false;
    registered[iID] = {iKey, uModifiers};
    return true;
  }
  // Every release is recorded, even of an ID that was never registered, so the tests can check
  // that each ID got released.
  void Unregister(int iID) override {
    registered.erase(iID);
    released.push_back(iID);
  }
  // Raises a press through the base class, which reaches the callback given to SetOnPressed.
  void Press(int iID) const { Pressed(iID); }
  // ID to key and modifiers for every live registration.
  std::map<int, THotKeyParts> registered;
  // Shortcut codes that Register refuses.
  std::set<int> refused;
  std::vector<int> released;
};

using TLogCapture = qvtest::TLogCapture;

// Creates the parent folders first, since Lang/ under the program folder does not exist yet.
void WriteLanguage(const QString &sFile, const QByteArray &content) {
  QDir().mkpath(QFileInfo(sFile).path());
  qvtest::WriteAll(sFile, content);
}

class MainWindow : public ::testing::Test {
protected:
  void SetUp() override {
    GlobalTranslator().Init(QString(), QString());
    global.sProgramFolder = dir.File(QStringLiteral("program/"));
    global.sDataFolder = dir.File(QStringLiteral("data/"));
    QDir().mkpath(global.sProgramFolder);
    QDir().mkpath(global.sDataFolder);
    main = std::make_unique<TformMain>();
    main->bWatchSystem = false;
    hotkeys = new TFakeHotKeys;
    // main owns the backend through HotKeys, so the raw hotkeys pointer stays valid only while
    // main lives.
    main->HotKeys.reset(hotkeys);
    hotkeys->SetOnPressed([this](int iID) { main->WMHotkey(iID); });
    // Parented to main, so the icon is freed with the window.
    main->RxTrayIcon = new QSystemTrayIcon(AppIcon(), main.get());
    // The Main Window takes its display modes through message 2350.
    main->SetCommandHandler(cmShowMainControlCenter, [this](qintptr w, qintptr) {
      modes.push_back(int(w));
      return qintptr(1);
    });
    // Lines logged while the window was built are dropped, so each test sees only its own.
    log.Clear();
  }
  void TearDown() override {
    // The registry is a process-wide singleton that holds pointers to this test's widgets, so it
    // is emptied before the next test meets it. The translator goes back to no language for the
    // same reason.
    TFloatingRegistry::Instance().Clear();
    GlobalTranslator().Init(QString(), QString());
  }
  TOptionsData &Options() { return *global.OptionsData; }

  qvtest::TempDir dir;
  TformGlobal global;
  TLogCapture log;
  // Declared after global and log, so the window is destroyed before either of them.
  std::unique_ptr<TformMain> main;
  TFakeHotKeys *hotkeys = nullptr;
  std::vector<int> modes;
};

} // namespace

TEST_F(MainWindow, MenuVariantFollowsMainWindowAccessType) {
  // Access type 0 shows the single Main Window entry; 1 and 2 show the six per-kind entries
  // instead.
  for (int iAccess : {0, 1, 2}) {
    SCOPED_TRACE(iAccess);
    Options().iMainWindowAccessType = iAccess;
    main->ApplyOptions();
    EXPECT_EQ(main->mnMainWindow->isVisible(), iAccess == 0);
    for (QAction *a : {main->mnMyReminders, main->mnMyCountdowns, main->mnMyClocks,
                       main->mnMyStopwatches, main->mnMyTimers, main->mnMyStickers})
      EXPECT_EQ(a->isVisible(), iAccess != 0) << a->text();
  }
  // The "My ..." entries open the Main Window on their page, the tools entries
  // too, once the kinds are there (their lists take their messages).
  for (int msg : {cmReminder, cmCountdown, cmClock, cmStopwatch, cmTimer, cmSticker, cmAuction})
    main->SetCommandHandler(msg, [](qintptr, qintptr) { return qintptr(1); });
  // aboutToShow refreshes which entries are enabled, now that every kind has a handler.
  main->PopupMenu->aboutToShow();
  modes.clear();
  for (QAction *a : {main->mnMyReminders, main->mnMyCountdowns, main->mnMyClocks,
                     main->mnMyStopwatches, main->mnMyTimers, main->mnMyStickers,
                     main->mnAuctionTimeWatch, main->mnCountdownWebExport, main->mnMainWindow})
    a->trigger();
  // Modes follow trigger order: reminders 0, countdowns 7, clocks 1, stopwatches 2, timers 3,
  // stickers 4, auction watch 5 and web export 6, with -1 for the Main Window entry.
  EXPECT_EQ(modes, (std::vector<int>{0, 7, 1, 2, 3, 4, 5, 6, -1}));
}

TEST_F(MainWindow, EntriesOfAbsentWindowsAreDisabledUntilTheyArrive) {
  TformMain bare; // no Main Window, no services
  bare.PopupMenu->aboutToShow();
  for (QAction *a : {bare.mnMainWindow, bare.mnMyReminders, bare.mnOptions, bare.mnQuickTask,
                     bare.mnSynchronizeTime, bare.mnAbout, bare.mnCheckForNewVersion,
                     bare.mnBackupSettings, bare.mnRestoreSettings, bare.mnPrepareBugReport})
    EXPECT_FALSE(a->isEnabled()) << a->text();
  // Hide/Restore and Close stay usable with nothing behind them, and the bug-report send entry is
  // hidden.
  EXPECT_TRUE(bare.mnHideRestore->isEnabled());
  EXPECT_FALSE(bare.mnAddReminder->isEnabled()) << "no reminder list yet";
  EXPECT_TRUE(bare.mnClose->isEnabled());
  EXPECT_FALSE(bare.mnSendBugReport->isVisible());

  bool bAbout = false;
  bare.Hooks.ShowAbout = [&] { bAbout = true; };
  // With the Main Window's message handled and an About hook set, About is enabled, but the
  // reminder page also needs cmReminder to be taken.
  bare.SetCommandHandler(cmShowMainControlCenter, [](qintptr, qintptr) { return qintptr(1); });
  bare.PopupMenu->aboutToShow();
  EXPECT_FALSE(bare.mnMyReminders->isEnabled()) << "the Main Window has no reminder page yet";
  EXPECT_TRUE(bare.mnAbout->isEnabled());
  // A kind is offered once its list takes its message; the kinds not there
  // stay disabled.
  bare.SetCommandHandler(cmReminder, [](qintptr, qintptr) { return qintptr(1); });
  bare.PopupMenu->aboutToShow();
  EXPECT_TRUE(bare.mnMyReminders->isEnabled());
  EXPECT_TRUE(bare.mnAddReminder->isEnabled());
  for (QAction *a : {bare.mnMyClocks, bare.mnAddClock, bare.mnAuctionTimeWatch})
    EXPECT_FALSE(a->isEnabled()) << a->text();
  // The About entry calls the ShowAbout hook.
  bare.mnAbout->trigger();
  EXPECT_TRUE(bAbout);
}

// Each Add entry posts its kind's message with wParam -1 and lParam 2, and processEvents delivers
// the posts in menu order.
TEST_F(MainWindow, QuickAddPostsCommandTwoWithIdMinusOneToTheList) {
  std::vector<std::tuple<int, qintptr, qintptr>> seen;
  const std::pair<QAction *, int> entries[] = {
      {main->mnAddReminder, cmReminder}, {main->mnAddCountdown, cmCountdown},
      {main->mnAddClock, cmClock},       {main->mnAddStopwatch, cmStopwatch},
      {main->mnAddTimer, cmTimer},       {main->mnAddSticker, cmSticker}};
  for (const auto &[action, msg] : entries)
    main->SetCommandHandler(msg, [&seen, m = msg](qintptr w, qintptr l) {
      seen.emplace_back(m, w, l);
      return qintptr(1);
    });
  for (const auto &[action, msg] : entries)
    action->trigger();
  EXPECT_TRUE(seen.empty()) << "the command is posted, not run inside the menu";
  QCoreApplication::processEvents();
  ASSERT_EQ(seen.size(), 6u);
  for (size_t i = 0; i < 6; ++i)
    EXPECT_EQ(seen[i], std::make_tuple(entries[i].second, qintptr(-1), qintptr(2)));
}

TEST_F(MainWindow, HelpAndLanguageKeepTheirEnglishNameWhenTranslated) {
  qvtest::ExpectLevel0(QStringLiteral("Word not found"));
  EXPECT_EQ(main->mnHelp->title(), QStringLiteral("Help"));
  EXPECT_EQ(main->mnLanguage->title(), QStringLiteral("Language"));
  // Language files live under Lang/ in the program folder; word 2 is the name the language menu
  // shows.
  const QString lang = dir.File(QStringLiteral("program/Lang/"));
  WriteLanguage(lang + QStringLiteral("english.txt"), "2=English\n");
  WriteLanguage(lang + QStringLiteral("german.txt"),
                "2=Deutsch\n7=Sprache\n296=Verbergen/Wiederherstellen\n309=Hilfe\n");
  WriteLanguage(lang + QStringLiteral("plain.txt"), "2=Plain\n7=Language\n309=Help\n");
  main->LoadLangMenu();
  main->SwitchLanguage(QStringLiteral("german.txt"));
  // A translated Help or Language title gets the English word in brackets after it.
  EXPECT_EQ(main->mnHelp->title(), QStringLiteral("Hilfe (Help)"));
  EXPECT_EQ(main->mnLanguage->title(), QStringLiteral("Sprache (Language)"));
  EXPECT_EQ(main->mnHideRestore->text(), QStringLiteral("Verbergen/Wiederherstellen"));
  // A language that keeps the English words gets no suffix.
  main->SwitchLanguage(QStringLiteral("plain.txt"));
  EXPECT_EQ(main->mnHelp->title(), QStringLiteral("Help"));
  EXPECT_EQ(main->mnLanguage->title(), QStringLiteral("Language"));
}

TEST_F(MainWindow, ShippedLanguagesRetranslateEveryOpenWindowAtOnce) {
  // The shipped language files, with the tray menu, the options window and the
  // reminder list open: one switch changes all of them, and back.
  global.sProgramFolder = QStringLiteral(QV_SOURCE_DIR "/data/");
  TformOptions options(*global.OptionsData);
  options.show();
  TformReminderList list;
  list.show();
  struct Case {
    const char *file;
    QString tray, options, add;
  } cases[] = {
      {"german.txt", QStringLiteral("Ausblenden/Wiederherstellen"), QStringLiteral("Optionen"),
       QStringLiteral("&Hinzufügen...")},
      {"russian.txt", QStringLiteral("Скрыть/Восстановить"), QStringLiteral("Настройки"),
       QStringLiteral("&Добавить...")},
      {"english.txt", QStringLiteral("Hide/Restore"), QStringLiteral("Options"),
       QStringLiteral("&Add...")},
  };
  // english.txt comes last, so the windows end in English.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.file);
    main->SwitchLanguage(QString::fromLatin1(c.file));
    EXPECT_EQ(main->mnHideRestore->text(), c.tray);
    EXPECT_EQ(options.windowTitle(), c.options);
    EXPECT_EQ(list.btAdd->text(), c.add);
  }
}

TEST_F(MainWindow, LanguageSwitchStoresTheFileAndEnglishAsEmpty) {
  qvtest::ExpectLevel0(QStringLiteral("Word not found"));
  const QString lang = dir.File(QStringLiteral("program/Lang/"));
  WriteLanguage(lang + QStringLiteral("English.txt"), "2=English\n");
  WriteLanguage(lang + QStringLiteral("german.txt"), "2=Deutsch\n296=Verbergen\n");
  main->LoadLangMenu();
  // The language entries as shown, with the checked one marked by *, leaving out separators and
  // the More entry.
  const auto captions = [&] {
    QStringList list;
    for (QAction *a : main->mnLanguage->actions())
      if (!a->isSeparator() && a != main->mnLanguageMore)
        list << a->text() + (a->isChecked() ? QStringLiteral("*") : QString());
    return list;
  };
  // With English.txt present the menu shows, and with no language stored English is the checked
  // entry.
  EXPECT_TRUE(main->mnLanguage->menuAction()->isVisible());
  EXPECT_EQ(captions(), (QStringList{QStringLiteral("English*"), QStringLiteral("Deutsch")}));

  const auto stored = [&] {
    return TMemIniFile(global.GetGlobalIni())
        .ReadString(QStringLiteral("options"), QStringLiteral("Language"), QStringLiteral("<none>"));
  };
  main->SwitchLanguage(QStringLiteral("german.txt"));
  EXPECT_EQ(stored(), QStringLiteral("german.txt"));
  EXPECT_EQ(global.sLangFile, QStringLiteral("german.txt"));
  EXPECT_EQ(captions(), (QStringList{QStringLiteral("English"), QStringLiteral("Deutsch*")}));
  EXPECT_EQ(main->mnHideRestore->text(), QStringLiteral("Verbergen"));

  // English, in any letter case, is stored as no language.
  main->SwitchLanguage(QStringLiteral("English.txt"));
  EXPECT_EQ(stored(), QString());
  EXPECT_EQ(main->mnHideRestore->text(), QStringLiteral("Hide/Restore"));
  EXPECT_EQ(captions(), (QStringList{QStringLiteral("English*"), QStringLiteral("Deutsch")}));

  // Message 2335 reloads the current language file after it changed on disk.
  WriteLanguage(lang + QStringLiteral("german.txt"), "2=Deutsch\n296=Ausblenden\n");
  // Switching first makes german.txt current; the file is then rewritten, so only a reload can
  // bring in the new word.
  main->SwitchLanguage(QStringLiteral("german.txt"));
  WriteLanguage(lang + QStringLiteral("german.txt"), "2=Deutsch\n296=Neu geladen\n");
  // cmReloadLanguage answers 1 and reads the current file again.
  EXPECT_EQ(main->HandleMessage(cmReloadLanguage, 0, 0), 1);
  EXPECT_EQ(main->mnHideRestore->text(), QStringLiteral("Neu geladen"));

  // Without "english.txt" the language menu is hidden.
  QFile::remove(lang + QStringLiteral("English.txt"));
  // The language menu is built again and is shown only while the English file exists.
  main->LoadLangMenu();
  EXPECT_FALSE(main->mnLanguage->menuAction()->isVisible());
}

TEST_F(MainWindow, TrayClicksCarryOutTheirOptions) {
  struct TCase {
    int iClick, iDouble;
    QSystemTrayIcon::ActivationReason reason;
    std::vector<int> expectModes;
    bool bExpectVisible;
  };
  // Each row sets the click type and the double-click action, fires one activation, and expects
  // the display modes asked for and the visibility afterwards. With 0 and 0 nothing happens, and a
  // context activation does nothing either.
  const TCase cases[] = {
      {1, 2, QSystemTrayIcon::Trigger, {-1}, true},
      {1, 2, QSystemTrayIcon::DoubleClick, {}, false},
      {2, 1, QSystemTrayIcon::MiddleClick, {}, false},
      {2, 1, QSystemTrayIcon::DoubleClick, {-1}, true},
      {0, 0, QSystemTrayIcon::Trigger, {}, true},
      {0, 0, QSystemTrayIcon::DoubleClick, {}, true},
      {1, 1, QSystemTrayIcon::Context, {}, true},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(int(&c - cases));
    Options().iTrayIcoActionClickType = c.iClick;
    Options().iTrayIcoActionType = c.iDouble;
    Options().iMainWindowAccessType = 1; // the "Main Window" entry is hidden: it still works
    main->ApplyOptions();
    // Reset in every row, so a row that hides the application does not decide the next one.
    main->bAppVisible = true;
    modes.clear();
    main->TrayIconActivated(c.reason);
    EXPECT_EQ(modes, c.expectModes);
    EXPECT_EQ(main->bAppVisible, c.bExpectVisible);
  }
}

// Hide/Restore flips bAppVisible and shows or hides every registered floating window with it,
// keeping the registry's shown flags in step. cmAppRestore shows them again from the hidden state
// and answers 1.
TEST_F(MainWindow, HideRestoreTogglesTheFloatingWindows) {
  QWidget a, b;
  TFloatingRegistry &registry = TFloatingRegistry::Instance();
  registry.AddForm(&a);
  registry.AddForm(&b);
  a.show();
  b.show();
  main->mnHideRestore->trigger();
  EXPECT_FALSE(main->bAppVisible);
  EXPECT_FALSE(a.isVisible());
  EXPECT_FALSE(b.isVisible());
  EXPECT_FALSE(registry.IsFormVisible(&a));
  main->mnHideRestore->trigger();
  EXPECT_TRUE(main->bAppVisible);
  EXPECT_TRUE(a.isVisible());
  EXPECT_TRUE(registry.IsFormVisible(&b));
  // The restore message shows them whatever the state was.
  main->mnHideRestore->trigger();
  EXPECT_EQ(main->HandleMessage(cmAppRestore, 0, 0), 1);
  EXPECT_TRUE(main->bAppVisible);
  EXPECT_TRUE(a.isVisible());
}

// The icon hides when the tray-clock option is set and the tray clock is active, or when the
// floating-window option is set and a floating window is visible. For example, the third row, with
// both tray-clock values true, hides it, while the second, option on but clock inactive, keeps it.
TEST_F(MainWindow, TrayIconHidesOnlyWhenSomethingElseStandsForIt) {
  QWidget floating;
  TFloatingRegistry::Instance().AddForm(&floating);
  bool bTrayClock = false;
  main->Hooks.TrayClockActive = [&] { return bTrayClock; };
  struct TCase {
    bool bHideTrayClock, bTrayClockActive, bHideFloating, bFloatingVisible, bExpectShown;
  };
  const TCase cases[] = {
      {false, true, false, true, true},  {true, false, false, false, true},
      {true, true, false, false, false}, {false, false, true, false, true},
      {false, false, true, true, false}, {true, true, true, true, false},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(int(&c - cases));
    Options().bHideQVIconTrayClock = c.bHideTrayClock;
    Options().bHideQVIconFloatingWindow = c.bHideFloating;
    bTrayClock = c.bTrayClockActive;
    floating.setVisible(c.bFloatingVisible);
    // Taken before the call, to tell whether this row changes the state.
    const bool bBefore = main->RxTrayIcon->isVisible();
    log.Clear();
    main->ShowHideTrayIcon();
    EXPECT_EQ(main->RxTrayIcon->isVisible(), c.bExpectShown);
    // Logged only when the state changes.
    const auto lines = log.Starting(QStringLiteral("ShowHideTrayIcon: "));
    if (bBefore == c.bExpectShown) {
      EXPECT_TRUE(lines.empty());
    } else {
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_EQ(lines[0].sText,
                QStringLiteral("ShowHideTrayIcon: ") + (c.bExpectShown ? "True" : "False"));
      // Level 3, with True or False giving the new state.
      EXPECT_EQ(lines[0].iLevel, 3);
    }
  }
  // While the program closes the icon is left alone.
  Options().bHideQVIconFloatingWindow = false;
  global.bClosing = true;
  main->ShowHideTrayIcon();
  // The last row left the icon hidden. With bClosing set it stays hidden, although no option asks
  // for that any more.
  EXPECT_FALSE(main->RxTrayIcon->isVisible());
  global.bClosing = false;
}

// The page is wParam's low seven bits: 0x81 gives 1, 0x85 gives 5, 3 stays 3 and 0x106 gives 6.
// Each call answers 1.
TEST_F(MainWindow, OptionsMessageOpensThePageOfItsLowSevenBits) {
  std::vector<int> pages;
  bool bConfirm = false;
  // The hook stands in for the dialog. Returning false is a cancel; returning true is a confirm
  // after the hook has changed the options.
  main->Hooks.ShowOptionsDialog = [&](QWidget *parent, int iPage) {
    EXPECT_EQ(parent, main.get());
    pages.push_back(iPage);
    if (bConfirm) {
      Options().iMainWindowAccessType = 0;
      Options().bShortcutsEnabled = true;
      Options().arHotKey[0] = kCtrlAltR;
    }
    return bConfirm;
  };
  for (qintptr w : {qintptr(0x81), qintptr(0x85), qintptr(3), qintptr(0x106)})
    EXPECT_EQ(main->HandleMessage(cmShowOptions, w, -1), 1);
  EXPECT_EQ(pages, (std::vector<int>{1, 5, 3, 6}));
  // Cancelled: nothing saved, applied or registered.
  EXPECT_FALSE(QFileInfo::exists(global.GetGlobalIni()));
  EXPECT_TRUE(hotkeys->registered.empty());

  bConfirm = true;
  main->PopupMenu->aboutToShow();
  ASSERT_TRUE(main->mnOptions->isEnabled());
  // Confirming saves the options to the global ini and applies them. Access type 0 then shows the
  // Main Window entry, and hotkey 0 is registered with kCtrlAltR split into key and modifiers.
  main->mnOptions->trigger(); // the menu entry opens page 1
  EXPECT_EQ(pages.back(), 1);
  EXPECT_EQ(TMemIniFile(global.GetGlobalIni())
                .ReadInteger(QStringLiteral("options"), QStringLiteral("MainWindowAccessType"), -1),
            0);
  EXPECT_TRUE(main->mnMainWindow->isVisible());
  ASSERT_EQ(hotkeys->registered.count(0), 1u);
  EXPECT_EQ(hotkeys->registered[0], SplitShortCut(kCtrlAltR));

  // Confirmed with shortcuts switched off: everything is released.
  main->Hooks.ShowOptionsDialog = [&](QWidget *, int) {
    Options().bShortcutsEnabled = false;
    return true;
  };
  // ShowOptions takes the same path as the menu entry.
  main->ShowOptions(1);
  EXPECT_TRUE(hotkeys->registered.empty());
}

TEST_F(MainWindow, MessagesWithoutTheirWindowDoNothing) {
  // Messages of kinds with no handler, and two further numbers, answer 0 and log a level 4 line
  // naming the number.
  for (int msg : {int(cmReminder), int(cmSticker), int(cmStopwatch), int(cmTimer), int(cmClock),
                  int(cmAuction), int(cmCountdown), 2337, 2348}) {
    log.Clear();
    EXPECT_EQ(main->HandleMessage(msg, 5, 0), 0) << msg;
    EXPECT_TRUE(log.HasExactly(QStringLiteral("HandleMessage: nobody takes message ") + QString::number(msg),
                        4));
  }
  // Without an options window the options message is only logged.
  EXPECT_EQ(main->HandleMessage(cmShowOptions, 1, -1), 1);
  EXPECT_TRUE(log.HasExactly(QStringLiteral("ShowOptions: the options window is not available"), 3));
}

TEST_F(MainWindow, HotKeysRegisterEachShortcutAndLogTheRefusedOne) {
  // SplitShortCut and MakeShortCut convert between one shortcut code and a key with its modifier
  // flags, in both directions.
  EXPECT_EQ(SplitShortCut(kCtrlM), (THotKeyParts{0x4D, hkmControl}));
  EXPECT_EQ(SplitShortCut(scShift | scCtrl | scAlt | 0x70),
            (THotKeyParts{0x70, hkmShift | hkmControl | hkmAlt}));
  EXPECT_EQ(MakeShortCut(0x4D, hkmControl), kCtrlM);

  // The array index is the hotkey ID, and entries of 0 register nothing.
  Options().arHotKey = {kCtrlAltR, kCtrlM, 0, kShiftF5, 0, 0, 0, 0, 0, scAlt | 0x39};
  // Hotkey 1 is refused, logged once at level 2 with its ID and code, and left out. The others are
  // registered, including 9 with its Alt flag.
  hotkeys->refused = {kCtrlM};
  main->SetHotKeys();
  EXPECT_TRUE(log.HasExactly(QStringLiteral("Unable to assign hotkey (1): 16461"), 2));
  EXPECT_EQ(log.Starting(QStringLiteral("Unable to assign hotkey")).size(), 1u);
  EXPECT_EQ(hotkeys->registered,
            (std::map<int, THotKeyParts>{{0, SplitShortCut(kCtrlAltR)},
                                         {3, SplitShortCut(kShiftF5)},
                                         {9, {0x39, hkmAlt}}}));
  // Registering again replaces a changed shortcut; 0 only releases the ID.
  main->SetGlobalHotKey(3, kCtrlAltR | scShift);
  EXPECT_EQ(hotkeys->registered[3], SplitShortCut(kCtrlAltR | scShift));
  main->SetGlobalHotKey(9, 0);
  EXPECT_EQ(hotkeys->registered.count(9), 0u);
  // ClearHotKeys releases each of the IDs 0 to 9, whether registered or not.
  main->ClearHotKeys();
  EXPECT_TRUE(hotkeys->registered.empty());
  for (int id = 0; id < 10; ++id)
    EXPECT_NE(std::find(hotkeys->released.begin(), hotkeys->released.end(), id),
              hotkeys->released.end());
}

// Every kind, the auction watch included, gets a handler so that its hotkey is enabled after
// aboutToShow. Then IDs 0 to 9 are each pressed once.
TEST_F(MainWindow, PressedHotkeysCarryOutTheirFunction) {
  std::vector<std::pair<int, qintptr>> posted;
  for (int msg : {int(cmReminder), int(cmCountdown), int(cmClock), int(cmStopwatch), int(cmTimer),
                  int(cmSticker)})
    main->SetCommandHandler(msg, [&posted, msg](qintptr w, qintptr l) {
      EXPECT_EQ(l, 2);
      posted.emplace_back(msg, w);
      return qintptr(1);
    });
  main->SetCommandHandler(cmAuction, [](qintptr, qintptr) { return qintptr(1); });
  bool bSync = false;
  main->Hooks.SynchronizeTime = [&] { bSync = true; };
  main->PopupMenu->aboutToShow();
  for (int id = 0; id <= 9; ++id)
    hotkeys->Press(id);
  hotkeys->Press(100); // no script hotkeys: nothing but the log line
  // The kinds' commands are posted, so they arrive only here.
  QCoreApplication::processEvents();
  EXPECT_FALSE(main->bAppVisible);
  // Taken together, the ten IDs hide the application, open the Main Window (-1) and mode 5,
  // synchronize the time, and post each kind's message with wParam -1 and lParam 2.
  EXPECT_EQ(modes, (std::vector<int>{-1, 5}));
  EXPECT_TRUE(bSync);
  EXPECT_EQ(posted, (std::vector<std::pair<int, qintptr>>{{cmReminder, -1},
                                                         {cmCountdown, -1},
                                                         {cmClock, -1},
                                                         {cmStopwatch, -1},
                                                         {cmTimer, -1},
                                                         {cmSticker, -1}}));
  // Each press, known or not, is logged at level 3 with its ID.
  for (int id : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 100})
    EXPECT_TRUE(log.HasExactly(QStringLiteral("WMHotkey: ") + QString::number(id), 3)) << id;
}

TEST_F(MainWindow, ScriptHotkeysFollowTheListAndRemovedOnesAreReleased) {
  auto &list = Options().listScriptHotKey;
  for (int i = 0; i < 5; ++i)
    list.emplace_back(QStringLiteral("stopwatch,1,start"), QString(), scCtrl | scAlt | (0x31 + i));
  list[2].iHotKey = 0; // a binding without a shortcut registers nothing
  Options().bShortcutsEnabled = true;
  main->SetHotKeys();
  EXPECT_EQ(hotkeys->registered.count(100), 1u);
  EXPECT_EQ(hotkeys->registered.count(102), 0u);
  EXPECT_EQ(hotkeys->registered[104], SplitShortCut(scCtrl | scAlt | 0x35));

  // A pressed script hotkey runs its script; one beyond the list does nothing.
  std::vector<int> runs;
  main->Hooks.RunScriptHotKey = [&](int i) { runs.push_back(i); };
  // 101 runs binding 1; 105 lies past the five bindings and runs nothing.
  hotkeys->Press(101);
  hotkeys->Press(105);
  EXPECT_EQ(runs, (std::vector<int>{1}));

  // The options dialog removes the last two bindings and switches hotkeys off:
  // everything is released, 103 and 104 included.
  main->Hooks.ShowOptionsDialog = [&](QWidget *, int) {
    // Shrinking the list drops bindings 3 and 4. Their IDs 103 and 104 must still be released,
    // although they are no longer in the list.
    list.resize(3);
    Options().bShortcutsEnabled = false;
    return true;
  };
  // Cleared so that only the releases caused by ShowOptions count.
  hotkeys->released.clear();
  main->ShowOptions(5);
  EXPECT_TRUE(hotkeys->registered.empty());
  for (int id : {100, 101, 102, 103, 104})
    EXPECT_NE(std::find(hotkeys->released.begin(), hotkeys->released.end(), id),
              hotkeys->released.end())
        << id;

  // With hotkeys on, removed bindings do not keep their keys either.
  list.resize(5, TScriptHotKey(QString(), QString(), scShift | 0x70));
  // The two bindings added by resize get keys of their own instead of the shared default.
  list[3].iHotKey = scShift | 0x71;
  list[4].iHotKey = scShift | 0x72;
  Options().bShortcutsEnabled = true;
  main->SetHotKeys();
  ASSERT_EQ(hotkeys->registered.count(104), 1u);
  main->Hooks.ShowOptionsDialog = [&](QWidget *, int) {
    list.resize(3);
    return true;
  };
  // Shortcuts stay on this time: 103 and 104 go, while binding 0 keeps ID 100.
  main->ShowOptions(5);
  EXPECT_EQ(hotkeys->registered.count(103), 0u);
  EXPECT_EQ(hotkeys->registered.count(104), 0u);
  EXPECT_EQ(hotkeys->registered.count(100), 1u);
}

TEST_F(MainWindow, CancelledSessionEndOnlyLogs) {
  int iClosed = 0;
  // The Close entry's trigger is counted, to see whether a shutdown goes through it.
  QObject::connect(main->mnClose, &QAction::triggered, [&] { ++iClosed; });
  // false: a shutdown that does not go ahead logs one level 1 line and closes nothing.
  main->WMEndSession(false);
  EXPECT_EQ(iClosed, 0);
  ASSERT_EQ(log.all.size(), 1u) << log.all.front().sText << " / " << log.all.back().sText;
  EXPECT_EQ(log.all.front().sText, QStringLiteral("System shutdown: False"));
  EXPECT_EQ(log.all.front().iLevel, 1);
  log.Clear();
  // true triggers Close exactly once.
  main->WMEndSession(true);
  EXPECT_EQ(iClosed, 1);
  EXPECT_TRUE(log.HasExactly(QStringLiteral("System shutdown: True"), 1));
}

TEST_F(MainWindow, LogOnAndUnlockResetTheLogOnTime) {
  // The fake clock replaces the time source for this test only, so the login time set below can be
  // compared exactly.
  qv::TFakeClock clock;
  qv::TScopedClock scoped(&clock);
  clock.SetLocal(qv::EncodeDateTime(2024, 3, 1, 9, 30));
  const TDateTime dtBefore = global.dtUserLogin = qv::EncodeDate(2024, 2, 1);
  // Lock and console disconnect only log at level 4, with the code's number and the session, and
  // leave the login time as it was.
  main->WMSessionChange(TSessionCode::SessionLock, QStringLiteral("c2"));
  main->WMSessionChange(TSessionCode::ConsoleDisconnect, QStringLiteral("c2"));
  EXPECT_EQ(global.dtUserLogin, dtBefore);
  EXPECT_TRUE(log.HasExactly(QStringLiteral("WindowsSessionChange (7). Session:c2"), 4));
  EXPECT_TRUE(log.HasExactly(QStringLiteral("WindowsSessionChange (2). Session:c2"), 4));
  // Console connect and unlock set the login time to the clock's now and log a level 3 User login
  // line.
  for (TSessionCode code : {TSessionCode::ConsoleConnect, TSessionCode::SessionUnlock}) {
    global.dtUserLogin = dtBefore;
    main->WMSessionChange(code, QStringLiteral("c2"));
    EXPECT_DOUBLE_EQ(global.dtUserLogin, qv::EncodeDateTime(2024, 3, 1, 9, 30));
    EXPECT_TRUE(log.HasExactly(QStringLiteral("WindowsSessionChange (") + QString::number(int(code)) +
                            QStringLiteral(") - User login. Session:c2"),
                        3));
  }
}

TEST_F(MainWindow, DisplayChangeReReadsMonitorsAndMovesFloatingWindows) {
  int iMonitors = 0, iMoves = 0;
  // A display change calls InitMonitor once and each registered floating window's move callback
  // once. A setting change does both again, each with its own single level 3 line.
  main->Hooks.InitMonitor = [&] { ++iMonitors; };
  QWidget floating;
  TFloatingRegistry::Instance().AddForm(&floating, [&] { ++iMoves; });
  main->WMDisplayChange();
  ASSERT_EQ(log.all.size(), 1u); // a display change is not logged as a setting change too
  EXPECT_TRUE(log.HasExactly(QStringLiteral("WMDisplayChange"), 3));
  EXPECT_EQ(iMonitors, 1);
  EXPECT_EQ(iMoves, 1);
  log.Clear();
  main->WMSettingChange();
  ASSERT_EQ(log.all.size(), 1u);
  EXPECT_TRUE(log.HasExactly(QStringLiteral("WMSettingChange"), 3));
  EXPECT_EQ(iMonitors, 2);
  EXPECT_EQ(iMoves, 2);
}

TEST(FloatingRegistry, KeepsLiveWindowsOnceWithTheirShownFlag) {
  TFloatingRegistry &registry = TFloatingRegistry::Instance();
  // The registry is shared by the whole process, so the test empties it first and last and removes
  // its change callback at the end.
  registry.Clear();
  int iChanged = 0;
  registry.SetOnChanged([&] { ++iChanged; });
  QWidget a;
  auto *b = new QWidget;
  registry.AddForm(&a);
  // A second AddForm of the same widget changes nothing: two widgets give two change
  // notifications.
  registry.AddForm(&a);
  registry.AddForm(b);
  EXPECT_EQ(iChanged, 2);
  EXPECT_EQ(registry.Forms(), (QList<QWidget *>{&a, b}));
  EXPECT_FALSE(registry.AnyFormVisible());
  registry.ShowHideFloatingForms(true);
  EXPECT_TRUE(a.isVisible() && b->isVisible());
  delete b; // a window that is gone drops out
  EXPECT_EQ(registry.Forms(), (QList<QWidget *>{&a}));
  // Hiding clears each form's shown flag, so no form counts as visible.
  registry.ShowHideFloatingForms(false);
  EXPECT_FALSE(registry.IsFormVisible(&a));
  EXPECT_FALSE(registry.AnyFormVisible());
  registry.DeleteForm(&a);
  EXPECT_FALSE(registry.Contains(&a));
  registry.SetOnChanged({});
  registry.Clear();
}

TEST(X11HotKeys, VirtualKeysMapToKeySyms) {
  // Virtual key codes against the keysyms of X11/keysym.h: letters map to the lower-case keysym,
  // and 0xFF and 0 have no keysym, so they map to 0.
  const std::pair<int, unsigned long> cases[] = {
      {0x41, XK_a},       {0x5A, XK_z},          {0x30, XK_0},        {0x39, XK_9},
      {0x70, XK_F1},      {0x87, XK_F24},        {0x60, XK_KP_0},     {0x6B, XK_KP_Add},
      {0x20, XK_space},   {0x0D, XK_Return},     {0x2E, XK_Delete},   {0x25, XK_Left},
      {0xBA, XK_semicolon}, {0xDE, XK_apostrophe}, {0x1B, XK_Escape},   {0xFF, 0},
      {0x00, 0},
  };
  for (const auto &[vk, keysym] : cases)
    EXPECT_EQ(TX11HotKeys::VirtualKeyToKeySym(vk), keysym) << vk;
  // Without a display every registration is refused, not pretended.
  TX11HotKeys none("unix:99999");
  // The backend reports the missing display before any registration is tried.
  EXPECT_FALSE(none.IsConnected());
  EXPECT_FALSE(none.Register(0, 0x52, hkmControl));
}

// Init with -datafolder reads qv.ini from the temporary data folder: log level 4, German, access
// type 0 and two hotkeys.
TEST(MainWindowStart, InitAppliesOptionsRegistersHotkeysAndDeInitReleasesThem) {
  qvtest::TempDir dir;
  const QString program = dir.File(QStringLiteral("program/"));
  const QString data = dir.File(QStringLiteral("data/"));
  WriteLanguage(program + QStringLiteral("Lang/english.txt"), "2=English\n");
  WriteLanguage(program + QStringLiteral("Lang/german.txt"), "2=Deutsch\n296=Verbergen\n");
  QDir().mkpath(data);
  qvtest::WriteAll(data + QStringLiteral("qv.ini"),
                   "[options]\nLogLevel=4\nLanguage=german.txt\nMainWindowAccessType=0\n"
                   "ShortcutsEnabled=1\nHotKey_0=" +
                       QByteArray::number(kCtrlAltR) + "\nHotKey_4=" + QByteArray::number(kCtrlM) +
                       "\n");
  TformGlobal global;
  {
    TformMain main;
    main.bWatchSystem = false;
    auto *hotkeys = new TFakeHotKeys;
    main.HotKeys.reset(hotkeys);
    TFolderSources folders;
    folders.sProgramFolder = program;
    main.Init({QStringLiteral("-datafolder"), data}, folders);
    EXPECT_TRUE(main.bFirstLoad);
    EXPECT_TRUE(main.mnMainWindow->isVisible());
    EXPECT_FALSE(main.mnMyReminders->isVisible());
    // The German word 296 reaches the tray menu, and with Lang/english.txt present the language
    // menu shows.
    EXPECT_EQ(main.mnHideRestore->text(), QStringLiteral("Verbergen"));
    EXPECT_TRUE(main.mnLanguage->menuAction()->isVisible());
    ASSERT_NE(main.RxTrayIcon, nullptr);
    EXPECT_TRUE(main.RxTrayIcon->isVisible());
    EXPECT_EQ(main.RxTrayIcon->contextMenu(), main.PopupMenu);
    // HotKey_0 and HotKey_4 from the ini are registered under IDs 0 and 4.
    EXPECT_EQ(hotkeys->registered, (std::map<int, THotKeyParts>{{0, SplitShortCut(kCtrlAltR)},
                                                                {4, SplitShortCut(kCtrlM)}}));
    // A pressed hotkey reaches the window.
    hotkeys->Press(0);
    // Pressing ID 0 leaves the application hidden.
    EXPECT_FALSE(main.bAppVisible);
    // DeInit releases every hotkey while the window still exists.
    main.DeInit();
    EXPECT_TRUE(hotkeys->registered.empty());
  }
  // After the window is gone, closing has been logged to Log/system.txt in the data folder.
  const QByteArray log = qvtest::ReadAll(data + QStringLiteral("Log/system.txt"));
  EXPECT_TRUE(log.contains("Quorvant closed: ")) << log.toStdString();
  // Init switched the process-wide translator to German; it is reset so that later tests start in
  // English.
  GlobalTranslator().Init(QString(), QString());
}

// logind on a private bus: a connection of the test owns its name and sends
// its signals; the watch hears them as it would hear the system's.
TEST(SessionWatch, FollowsLogindSignals) {
  // The test runs only where dbus-daemon is installed.
  const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
  if (daemon.isEmpty())
    GTEST_SKIP() << "dbus-daemon is not installed";
  QProcess bus;
  // A private session bus; --print-address=1 writes its address to stdout, and the first line read
  // is that address.
  bus.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                     QStringLiteral("--print-address=1")});
  ASSERT_TRUE(bus.waitForReadyRead(10000));
  const QString address = QString::fromUtf8(bus.readLine()).trimmed();
  {
    // Two named connections: fake owns the logind name and sends its signals, and watched is the
    // one the watch listens on.
    QDBusConnection fake = QDBusConnection::connectToBus(address, QStringLiteral("fake-logind"));
    ASSERT_TRUE(fake.isConnected());
    ASSERT_TRUE(fake.registerService(QStringLiteral("org.freedesktop.login1")));
    QDBusConnection watched = QDBusConnection::connectToBus(address, QStringLiteral("watched"));

    std::vector<bool> ends;
    std::vector<std::pair<TSessionCode, QString>> changes;
    int iResumes = 0;
    TSessionWatch watch;
    watch.SetOnSessionEnd([&](bool b) { ends.push_back(b); });
    watch.SetOnSessionChange(
        [&](TSessionCode code, const QString &s) { changes.emplace_back(code, s); });
    watch.SetOnResumed([&] { ++iResumes; });
    const QString path = QStringLiteral("/org/freedesktop/login1/session/c7");
    ASSERT_TRUE(watch.StartLogind(watched, path));
    // The session ID is the last part of the session's object path, c7 here.
    EXPECT_EQ(watch.SessionID(), QStringLiteral("c7"));

    const auto send = [&](const QString &p, const QString &iface, const QString &name,
                          const QVariantList &args) {
      QDBusMessage m = QDBusMessage::createSignal(p, iface, name);
      m.setArguments(args);
      ASSERT_TRUE(fake.send(m));
    };
    const QString session = QStringLiteral("org.freedesktop.login1.Session");
    // Sent in order: Lock and Unlock on c7, Active true and IdleHint true as property changes, an
    // Unlock on c8, sleep and wake, and shutdown false then true.
    send(path, session, QStringLiteral("Lock"), {});
    send(path, session, QStringLiteral("Unlock"), {});
    send(path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"),
         {session, QVariantMap{{QStringLiteral("Active"), true}}, QStringList()});
    send(path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"),
         {session, QVariantMap{{QStringLiteral("IdleHint"), true}}, QStringList()});
    // Another session's unlock is not ours.
    send(QStringLiteral("/org/freedesktop/login1/session/c8"), session, QStringLiteral("Unlock"), {});
    const QString manager = QStringLiteral("org.freedesktop.login1.Manager");
    // Going to sleep needs nothing; waking up is told.
    send(QStringLiteral("/org/freedesktop/login1"), manager, QStringLiteral("PrepareForSleep"),
         {true});
    send(QStringLiteral("/org/freedesktop/login1"), manager, QStringLiteral("PrepareForSleep"),
         {false});
    send(QStringLiteral("/org/freedesktop/login1"), manager, QStringLiteral("PrepareForShutdown"),
         {false});
    send(QStringLiteral("/org/freedesktop/login1"), manager, QStringLiteral("PrepareForShutdown"),
         {true});
    // The two shutdown signals come last, so the wait ends once both have arrived; processEvents
    // then takes anything still queued.
    qvtest::WaitUntil([&] { return ends.size() >= 2; });
    QCoreApplication::processEvents();
    // PrepareForShutdown reports its argument as it is, and only the wake from sleep counts as a
    // resume.
    EXPECT_EQ(ends, (std::vector<bool>{false, true}));
    EXPECT_EQ(iResumes, 1);
    // Only this session's lock, unlock and Active change are passed on; IdleHint and c8's unlock
    // are dropped.
    EXPECT_EQ(changes, (std::vector<std::pair<TSessionCode, QString>>{
                           {TSessionCode::SessionLock, QStringLiteral("c7")},
                           {TSessionCode::SessionUnlock, QStringLiteral("c7")},
                           {TSessionCode::ConsoleConnect, QStringLiteral("c7")}}));
    // Stopped while the watched connection is still open.
    watch.Stop();
  }
  // The named connections are removed only after the scope has ended, once no QDBusConnection
  // object in the test still uses them.
  QDBusConnection::disconnectFromBus(QStringLiteral("fake-logind"));
  QDBusConnection::disconnectFromBus(QStringLiteral("watched"));
  // The bus goes last, killed and then reaped.
  bus.kill();
  bus.waitForFinished();
}

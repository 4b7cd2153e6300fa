// The reminder's actions: the "action_" section, the summary text, the run list
// (links, documents, programs, scripts) and the system actions.

#include "objects/reminder/reminderaction.h"
#include "unit/reminder/reminder_support.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

using namespace remtest;

namespace {

// Each test gets its own services, a recording host, recording system actions and a log capture;
// the tests read host.events for start requests, system.calls for platform calls and log for
// logged errors.
class ReminderActions : public ::testing::Test {
protected:
  TTestServices services;
  TRecordingHost host;
  TRecordingSystemActions system;
  TLogCapture log;

  // The reminder settings file of the test services; every Init, Save and Read below goes through
  // this path.
  QString Ini() const { return services.ReminderIni(); }
  // The window state defaults to 1, so a short call such as App("x") matches an entry that sets
  // only its application.
  static TApplicationParams App(const QString &app, const QString &params = QString(),
                                const QString &startIn = QString(), int state = 1,
                                const QString &comment = QString()) {
    TApplicationParams p;
    p.sApplication = app;
    p.sParams = params;
    p.sStartIn = startIn;
    p.iWindowState = state;
    p.sComment = comment;
    return p;
  }
  // A file in the temporary folder with the given first bytes and permissions.
  QString MakeFile(const QString &name, const QByteArray &content, bool executable) {
    const QString path = services.dir.File(name);
    qvtest::WriteAll(path, content);
    // Only the owner gets read and write, plus execute when asked; the run-list test shows that a
    // file with the bit but no program content still opens as a document.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner |
                                    (executable ? QFile::ExeOwner : QFile::Permissions()));
    return path;
  }
};

TEST_F(ReminderActions, SectionRoundTripsAndEntriesAreStoredAsAttributeText) {
  TReminderAction a;
  // The third Init argument becomes bRunActionActive, as b shows after Init(…, false); Init also
  // reads the action_5 section, which is how b gets the saved values back.
  a.Init(5, Ini(), true);
  a.atActionType = TReminderAction::atShutdownPC;
  a.stShutdownPCType = TReminderAction::stLogOff;
  a.bForceToClose = true;
  *a.AddApp() = App(QStringLiteral("/usr/bin/editor"), QStringLiteral("-n"),
                    QStringLiteral("/tmp"), 6, QStringLiteral("notes"));
  // Quoted parameters are common; they must read back whole.
  *a.AddApp() = App(QStringLiteral("/usr/bin/viewer"), QStringLiteral("\"My File.txt\" -x"),
                    QString(), 3, QStringLiteral("say \"hi\" & go"));
  *a.AddApp() = App(QStringLiteral("script://stopwatch, 1, start"));
  ASSERT_EQ(a.Save(5), TOpResult::Done);

  // Save writes each entry as one attribute string in the order comment, app, param, start_in,
  // window_state, each value quoted and followed by a blank before the closing bracket.
  EXPECT_EQ(Read(Ini(), "action_5", "app0"),
            "<comment=\"notes\" app=\"/usr/bin/editor\" param=\"-n\" start_in=\"/tmp\" "
            "window_state=\"6\" >");
  // The settings are stored as numbers: atShutdownPC is 2, stLogOff is 3 and the set flag is 1.
  EXPECT_EQ(Read(Ini(), "action_5", "ActionType"), "2");
  EXPECT_EQ(Read(Ini(), "action_5", "ShutdownPCType"), "3");
  EXPECT_EQ(Read(Ini(), "action_5", "ForceToClose"), "1");

  TReminderAction b;
  b.Init(5, Ini(), false);
  EXPECT_EQ(b.iParentID, 5);
  EXPECT_FALSE(b.bRunActionActive);
  EXPECT_EQ(b.atActionType, TReminderAction::atShutdownPC);
  EXPECT_EQ(b.stShutdownPCType, TReminderAction::stLogOff);
  EXPECT_TRUE(b.bForceToClose);
  // The quoted parameter and the comment with quotes and an ampersand must survive the write and
  // the read, which the per-index comparison checks; the streamed index names a failing entry.
  ASSERT_EQ(b.AppCount(), 3);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(*b.GetApp(i), *a.GetApp(i)) << i;
  // Indexes outside 0 to AppCount() - 1, on either side, give nullptr instead of an entry.
  EXPECT_EQ(b.GetApp(3), nullptr);
  EXPECT_EQ(b.GetApp(-1), nullptr);
}

TEST_F(ReminderActions, HandWrittenSectionDefaultsAndOddKeys) {
  // The entries load in the order the file lists them (first, second, third): the empty app0
  // yields no entry, and the key Other is skipped while MyApp is read.
  qvtest::WriteAll(Ini(), "[action_2]\r\n"
                          "app3=<app=\"first\">\r\n"
                          "app0=\r\n"
                          "MyApp=<comment=\"c\" app=\"second\" window_state=\"zz\" param=\"p\">\r\n"
                          "Other=<app=\"not an entry\">\r\n"
                          "app9=<app=\"third\" start_in=\"/srv\" window_state=\"3\">\r\n");
  TReminderAction a;
  a.Init(2, Ini(), true);
  // Missing settings: the defaults of a new object.
  EXPECT_EQ(a.atActionType, TReminderAction::atRunApplications);
  EXPECT_EQ(a.stShutdownPCType, TReminderAction::stTurnOffMonitor);
  EXPECT_FALSE(a.bForceToClose);
  // A missing or unreadable window_state ("zz") reads as 2, and a missing param or start_in reads
  // as an empty string.
  ASSERT_EQ(a.AppCount(), 3);
  EXPECT_EQ(*a.GetApp(0), App("first", "", "", 2));
  EXPECT_EQ(*a.GetApp(1), App("second", "p", "", 2, "c"));
  EXPECT_EQ(*a.GetApp(2), App("third", "", "/srv", 3));

  // A load keeps the current settings where the file has none.
  a.atActionType = TReminderAction::atShutdownPC;
  // Load over an object that already has values: settings the file does not name stay as they are,
  // while the app list is cleared and filled again, so the count stays 3 rather than 6.
  a.bForceToClose = true;
  EXPECT_EQ(a.Load(), TOpResult::Done);
  EXPECT_EQ(a.atActionType, TReminderAction::atShutdownPC);
  EXPECT_TRUE(a.bForceToClose);
  EXPECT_EQ(a.AppCount(), 3); // rebuilt, not appended
}

TEST_F(ReminderActions, SaveReplacesTheWholeSectionAndNeedsAFile) {
  TReminderAction a;
  a.Init(1, Ini(), true);
  for (int i = 0; i < 3; ++i)
    a.AddApp()->sApplication = QStringLiteral("/bin/app") + QString::number(i);
  ASSERT_EQ(a.Save(1), TOpResult::Done);
  // Deleting index 0 twice leaves only the third program; the second Save must drop the old app1
  // and app2 keys and renumber the survivor as app0.
  a.DeleteApp(0);
  a.DeleteApp(0);
  ASSERT_EQ(a.Save(1), TOpResult::Done);
  // The section lists the three settings before the entries.
  EXPECT_EQ(TMemIniFile(Ini()).ReadSection("action_1"),
            QStringList({"ActionType", "ShutdownPCType", "ForceToClose", "app0"}));
  EXPECT_EQ(TReminderAction::StringToApp(Read(Ini(), "action_1", "app0")).sApplication, "/bin/app2");

  // Without Init the object has no settings file, so Save writes nothing and reports Nothing.
  TReminderAction noFile;
  EXPECT_EQ(noFile.Save(1), TOpResult::Nothing);
}

TEST_F(ReminderActions, SummaryText) {
  // Type 1 needs at least one entry to read "Run applications/links"; only Shut Down and Restart
  // mention forced closing; an unknown type (7) or shutdown kind (9) reads as no actions.
  const struct {
    int type, shutdown;
    bool force, withApp;
    const char *expected;
  } cases[] = {
      {1, 5, false, false, "<no actions defined>"},
      {1, 5, true, true, "Run applications/links"},
      {2, 1, true, false, "Shut Down (force applications to close)"},
      {2, 2, true, false, "Restart (force applications to close)"},
      {2, 2, false, false, "Restart"},
      {2, 3, true, false, "Log Off"},
      {2, 4, true, false, "Lock Computer"},
      {2, 5, false, false, "Turn Off Monitor"},
      {2, 9, false, false, "<no actions defined>"},
      {7, 1, false, true, "<no actions defined>"},
  };
  for (const auto &c : cases) {
    TReminderAction a;
    a.atActionType = c.type;
    a.stShutdownPCType = c.shutdown;
    a.bForceToClose = c.force;
    if (c.withApp)
      a.AddApp();
    EXPECT_EQ(a.ActionToString(), QLatin1String(c.expected)) << c.type << "/" << c.shutdown;
  }
}

TEST_F(ReminderActions, RunListStartsEverythingElseBeforeTheScripts) {
  const QString folder = services.dir.Path();
  const QString doc = MakeFile("notes.txt", "hello", false);
  const QString tool = MakeFile("tool.sh", "#!/bin/sh\n", true);
  const QString fakeExe = MakeFile("data.bin", "not a program", true); // executable bit only
  const QString trueExe = QStandardPaths::findExecutable("true");
  ASSERT_FALSE(trueExe.isEmpty());

  TReminderAction a;
  a.Init(7, Ini(), true);
  // The entries cover an http link in capitals, a program whose quoted parameters split into four
  // arguments, a document whose parameters are dropped, a relative name found in its start-in
  // folder, a file with only the execute bit, a name found on the search path, a missing file, an
  // https address passed on as a document, and a folder.
  const TApplicationParams apps[] = {
      App("script://reminder, current, disable"),
      App("HTTP://Example.com/a"),
      App(tool, "-c \"echo a b\" \"x y\" plain", folder, 3),
      App(doc, "-ignored"),
      App("tool.sh", "", folder, 6), // relative to its folder
      App(fakeExe),
      App("true", "", "", 2), // found on the search path
      App(folder + "missing.exe"),
      App("https://example.org/b"),
      App(folder), // a folder opens like a document
      App("SCRIPT://timer, 2, reset"),
  };
  for (const auto &p : apps)
    *a.AddApp() = p;

  // The missing file is logged and skipped rather than failing the run, so Execute still reports
  // Done.
  EXPECT_EQ(a.Execute(), TOpResult::Done);
  // Scripts carry the reminder's ID 7 from Init and are marked auto because Execute started them.
  EXPECT_EQ(host.events,
            QStringList({
                "link:HTTP://Example.com/a",
                "program:" + tool + "|-c|echo a b|x y|plain|in=" + folder + "|state=3",
                "document:" + doc,
                "program:" + tool + "||in=" + folder + "|state=6",
                "document:" + fakeExe,
                "program:" + trueExe + "||in=|state=2",
                "document:https://example.org/b",
                "document:" + QFileInfo(folder).absoluteFilePath(),
                "script:script://reminder, current, disable|7|auto",
                "script:SCRIPT://timer, 2, reset|7|auto",
            }));
  EXPECT_TRUE(log.Contains("0 TReminderAction.RunApp: file not found: " + folder + "missing.exe"));
}

TEST_F(ReminderActions, ExecuteDoesNothingWhileOffOrWithAnUnknownType) {
  TReminderAction a;
  a.Init(1, Ini(), false);
  a.AddApp()->sApplication = QStringLiteral("http://x");
  // Init with false leaves bRunActionActive off, so Execute starts nothing even with an entry
  // present.
  EXPECT_EQ(a.Execute(), TOpResult::Nothing);
  a.bRunActionActive = true;
  // Type 3 is neither the run list nor a system action, so nothing runs either.
  a.atActionType = 3;
  EXPECT_EQ(a.Execute(), TOpResult::Nothing);
  EXPECT_TRUE(host.events.isEmpty());
  EXPECT_TRUE(system.calls.isEmpty());
}

TEST_F(ReminderActions, TestRunsOneEntryAtOnceAndScriptsAsManual) {
  TReminderAction a;
  a.Init(4, Ini(), false); // the editor's "Test" works with actions switched off
  // RunApp with true starts one entry at once, without holding scripts back, and reports success;
  // the script is marked manual and carries ID 4.
  EXPECT_TRUE(a.RunApp(App("script://sticker, all, hide"), true));
  EXPECT_TRUE(a.RunApp(App("http://example.com"), true));
  EXPECT_EQ(host.events, QStringList({"script:script://sticker, all, hide|4|manual",
                                      "link:http://example.com"}));
}

TEST_F(ReminderActions, SystemActionsGoToThePlatform) {
  const struct {
    int type;
    bool force;
    const char *call;
  } cases[] = {
      {1, true, "PowerOff force=1"},    {1, false, "PowerOff force=0"},
      {2, true, "Reboot force=1"},      {3, true, "LogOff force=1"},
      {4, true, "LockSession force=0"}, {5, false, "MonitorOff force=0"},
  };
  // Shutdown kinds 1 to 5 map to PowerOff, Reboot, LogOff, LockSession and MonitorOff; the force
  // flag is passed for the first three, while locking reports force=0 even when bForceToClose is
  // set.
  for (const auto &c : cases) {
    system.calls.clear();
    TReminderAction a;
    a.Init(1, Ini(), true);
    a.atActionType = TReminderAction::atShutdownPC;
    a.stShutdownPCType = c.type;
    a.bForceToClose = c.force;
    EXPECT_EQ(a.Execute(), TOpResult::Done);
    EXPECT_EQ(system.calls, QStringList({QLatin1String(c.call)}));
  }
  // System actions go to the platform only; the host records no start for them.
  EXPECT_TRUE(host.events.isEmpty());

  // A refusal and an unknown type are logged.
  system.calls.clear();
  // With bAnswer false the recording platform refuses; Execute reports Failed and logs the
  // platform's error text.
  system.bAnswer = false;
  TReminderAction a;
  a.Init(1, Ini(), true);
  a.atActionType = TReminderAction::atShutdownPC;
  a.stShutdownPCType = TReminderAction::stRestart;
  EXPECT_EQ(a.Execute(), TOpResult::Failed);
  EXPECT_TRUE(log.Contains("0 TReminderAction.ShutdownPC: refused by the test"));
  // Kind 8 has no platform call, so the only recorded call is the earlier Reboot, and the failure
  // is logged with the number.
  a.stShutdownPCType = 8;
  EXPECT_EQ(a.Execute(), TOpResult::Failed);
  EXPECT_EQ(system.calls, QStringList({"Reboot force=0"}));
  EXPECT_TRUE(log.Contains("0 TReminderAction.ShutdownPC: unknown system action 8"));
}

TEST_F(ReminderActions, WithoutAPlatformEverySystemActionIsRefused) {
  // Without a registered platform SystemActions() still returns an object, one that refuses with a
  // non-empty error; the recording platform is set back at the end so the null setting does not
  // stay.
  SetSystemActions(nullptr);
  QString error;
  EXPECT_FALSE(SystemActions().PowerOff(true, error));
  EXPECT_FALSE(error.isEmpty());
  SetSystemActions(&system);
}

// The built-in host really starts the program: without a shell, with the
// parameters split like a command line (double quotes group, three double
// quotes stand for one), in the entry's folder.
TEST(ReminderHostStart, StartsTheProgramWithItsArgumentsInItsFolder) {
  // This test uses the real host instead of the fixture; the folder name holds a blank, so the
  // start-in path must reach the program whole.
  TTestServices services;
  const QString folder = services.dir.Path() + "run here/";
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString script = services.dir.File("args.sh");
  // The script writes the argument count and the first two arguments, then its working folder,
  // into out.txt in the folder it runs in; only the newline from pwd ends the file with a line
  // break.
  qvtest::WriteAll(script, "#!/bin/sh\nprintf '%s|%s|%s|' \"$#\" \"$1\" \"$2\" > out.txt\npwd -P >> out.txt\n");
  QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  TReminderAction a;
  a.Init(1, services.ReminderIni(), true);
  *a.AddApp() = TApplicationParams{QString(), script, "\"two words\" \"\"\"quoted\"\"\" $HOME;ls", folder, 1};
  ASSERT_EQ(a.Execute(), TOpResult::Done);
  QElapsedTimer wait;
  wait.start();
  QByteArray out;
  // The program runs apart from the test, so the file is polled every 20 ms for up to 10 seconds
  // until its last line is in.
  while (wait.elapsed() < 10000) {
    out = qvtest::ReadAll(folder + "out.txt");
    if (out.endsWith('\n'))
      break;
    QThread::msleep(20);
  }
  // pwd -P resolves links, so the expected folder is the canonical path; trimmed drops the final
  // newline.
  EXPECT_EQ(QString::fromUtf8(out).trimmed(),
            "3|two words|\"quoted\"|" + QDir(folder).canonicalPath());
}

} // namespace

// "quorvant --backup" and "quorvant --restore" without windows.

#include "maintenance/maintenancecommand.h"
#include "maintenance_support.h"

#include <QFileInfo>

using qvtest::ReadAll;
using qvtest::WriteAll;

namespace {
// The outcome of one in-process command run: its exit code and everything it wrote to the output
// and error streams.
struct TRun {
  int code;
  QString out;
  QString err;
};
// The streams write into local strings, so nothing reaches the console; the flushes come before
// the return because QTextStream buffers, and the strings would otherwise miss the last text.
TRun RunCommand(const QStringList &args, const QString &programFolder) {
  QString o, e;
  QTextStream out(&o), err(&e);
  TFolderSources folders;
  folders.sProgramFolder = programFolder;
  const int code = RunMaintenanceCommand(args, folders, out, err);
  out.flush();
  err.flush();
  return {code, o, e};
}
} // namespace

TEST(MaintenanceCommand, BackupAndRestoreThroughTheCommandLine) {
  // The fake-archive restore below logs a level-0 line beginning with "UnzipSettings("; naming
  // that prefix keeps the capture from failing the test.
  maint::TLogCapture log({"UnzipSettings("});
  qvtest::TempDir dir;
  const QString data = dir.Path() + "data";
  QDir().mkpath(data);
  WriteAll(data + "/qv.ini", "[options]\r\nLanguage=german.txt\r\n");
  WriteAll(data + "/timer.ini", "[1]\r\nStartValue=0,5\r\n");
  const QString archive = dir.File("backup.zip");

  // The option name is matched without regard to case ("-DataFolder" here, "-datafolder" below),
  // and it may come before or after the command.
  TRun r = RunCommand({"--backup", archive, "-DataFolder", data}, dir.Path());
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "Settings archived: " + archive + " (2 files)\n");
  EXPECT_EQ(maint::ReadZip(archive).keys(), QStringList({"qv.ini", "timer.ini"}));

  WriteAll(data + "/qv.ini", "changed");
  // Restoring over existing files first saves them in a before-restore archive under the data
  // folder's Tmp folder, and the output names that archive.
  r = RunCommand({"-datafolder", data, "--restore", archive}, dir.Path());
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(r.out.startsWith("Settings restored from \"" + archive + "\": 2 files.\n"
                               "Your previous settings were saved in: " + data + "/Tmp/before-restore-"))
      << r.out;
  EXPECT_EQ(ReadAll(data + "/qv.ini"), QByteArray("[options]\r\nLanguage=german.txt\r\n"));

  // A restore into a new, empty data folder creates it.
  const QString fresh = dir.Path() + "fresh";
  // The data folder does not exist yet; the restore creates it, and with nothing to save no line
  // about previous settings is printed.
  r = RunCommand({"--restore", archive, "-datafolder", fresh}, dir.Path());
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_FALSE(r.out.contains("previous settings"));
  EXPECT_EQ(ReadAll(fresh + "/timer.ini"), QByteArray("[1]\r\nStartValue=0,5\r\n"));

  // Failures exit non-zero with the reason and change nothing.
  WriteAll(dir.File("fake.zip"), "not an archive");
  r = RunCommand({"--restore", dir.File("fake.zip"), "-datafolder", data}, dir.Path());
  // Exit code 1 marks an archive or folder that cannot be used; the message says the settings are
  // unchanged.
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "\"" + dir.File("fake.zip") + "\" is not a ZIP archive, or it is damaged.\n"
                   "Your settings are unchanged.\n");
  r = RunCommand({"--backup", archive, "-datafolder", dir.Path() + "missing"}, dir.Path());
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.err.contains("does not exist")) << r.err;
  // A missing archive, a second archive or an unknown option each give exit code 2 and a usage
  // line on the error stream.
  for (const QStringList &bad : {QStringList{"--backup"}, QStringList{"--restore", "a.zip", "b.zip"},
                                 QStringList{"--backup", "-x", "a.zip"}}) {
    r = RunCommand(bad, dir.Path());
    EXPECT_EQ(r.code, 2) << bad.join(' ');
    EXPECT_TRUE(r.err.startsWith("usage: ")) << r.err;
  }
}

TEST(MaintenanceCommand, RestoreIsRefusedWhileAProgramHoldsTheDataFolder) {
  maint::TLogCapture log;
  qvtest::TempDir dir;
  const QString data = dir.Path() + "data/";
  QDir().mkpath(data);
  WriteAll(data + "qv.ini", "current");
  const QString archive = dir.File("backup.zip");
  ASSERT_TRUE(maint::BuildZip(archive, {{"qv.ini", "from the archive"}}));

  // Taking the lock as a running program would makes a restore fail with exit code 3, leaving
  // qv.ini as it was.
  TDataFolderLock running(data);
  ASSERT_TRUE(running.TryLock());
  TRun r = RunCommand({"--restore", archive, "-datafolder", data}, dir.Path());
  EXPECT_EQ(r.code, 3);
  EXPECT_TRUE(r.err.startsWith("Quorvant is running with the data folder \"" + data + "\"")) << r.err;
  EXPECT_EQ(ReadAll(data + "qv.ini"), QByteArray("current"));
  // A backup is fine meanwhile.
  EXPECT_EQ(RunCommand({"--backup", dir.File("b.zip"), "-datafolder", data}, dir.Path()).code, 0);

  // Once the lock is released, the same restore goes through.
  running.Unlock();
  r = RunCommand({"--restore", archive, "-datafolder", data}, dir.Path());
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(ReadAll(data + "qv.ini"), QByteArray("from the archive"));
}

/*
 * Checks the Linux autostart entry and the instance marks, partly through the log lines they
 * write. XDG_CONFIG_HOME and XDG_RUNTIME_DIR are pointed at temporary folders before the code
 * under test reads them. LogCapture collects lines at its LeveledShown setting, so tests can match
 * the level digit in front of each line. The instance marks are expected to be held while a
 * TInstanceMarks lives and free once it is destroyed.
 */
#include "core/log.h"
#include "platform/autostart.h"
#include "platform/instancelock.h"
#include "support/testsupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {
struct LogCapture : qvtest::TLogCapture {
  LogCapture() : qvtest::TLogCapture(LeveledShown) {}
};
} // namespace

TEST(Autostart, EntryIsCreatedOnceAndRemoved) {
  qvtest::TempDir config;
  // chopped(1) drops TempDir's trailing slash, so the expected entry path below has exactly one
  // slash before autostart.
  qputenv("XDG_CONFIG_HOME", config.Path().chopped(1).toUtf8());
  LogCapture log;
  const QString path = TStartupShortcut::ShortcutPath();
  EXPECT_EQ(path, config.Path() + QStringLiteral("autostart/quorvant.desktop"));
  // A fresh config folder has no entry yet.
  EXPECT_FALSE(TStartupShortcut::CheckStartupShortcut());
  ASSERT_TRUE(TStartupShortcut::SetStartupShortcut(true, QStringLiteral("Quorvant - reminder"),
                                                   QStringLiteral("/opt/my apps/quorvant"), QStringLiteral("/opt/my apps/")));
  EXPECT_TRUE(TStartupShortcut::CheckStartupShortcut());
  const QString entry = QString::fromUtf8(qvtest::ReadAll(path));
  // The program path contains a space, so the Exec line must quote it.
  EXPECT_TRUE(entry.contains(QStringLiteral("Exec=\"/opt/my apps/quorvant\"\n"))) << entry;
  EXPECT_TRUE(entry.contains(QStringLiteral("Comment=Quorvant - reminder\n")));
  EXPECT_TRUE(log.lines.contains(QStringLiteral("3 SetStartupShortcut Current User: True")));
  EXPECT_TRUE(log.lines.contains(QStringLiteral("4 Shortcut to create: ") + path));
  // The wish already matches: nothing happens.
  log.Clear();
  // An entry already exists, so enabling again with other arguments neither rewrites it nor logs
  // anything.
  EXPECT_TRUE(TStartupShortcut::SetStartupShortcut(true, QString(), QStringLiteral("/x"), QStringLiteral("/")));
  EXPECT_TRUE(log.lines.isEmpty());
  EXPECT_TRUE(TStartupShortcut::SetStartupShortcut(false, QString(), QString(), QString()));
  EXPECT_FALSE(QFileInfo::exists(path));
}

TEST(Autostart, FailureIsLoggedAndShown) {
  qvtest::TempDir dir;
  qvtest::WriteAll(dir.File(QStringLiteral("plainfile")), "x");
  // XDG_CONFIG_HOME names a plain file, so no autostart folder can be made beneath it and the
  // write fails with a level-1 line.
  qputenv("XDG_CONFIG_HOME", dir.File(QStringLiteral("plainfile")).toUtf8());
  LogCapture log;
  EXPECT_FALSE(TStartupShortcut::SetStartupShortcut(true, QString(), QStringLiteral("/x"), QStringLiteral("/")));
  EXPECT_TRUE(log.lines.contains(QStringLiteral("1! Cannot create shortcut: ") + dir.File(QStringLiteral("plainfile")) +
                                 QStringLiteral("/autostart/quorvant.desktop")))
      << log.lines.join(u'\n');
}

TEST(InstanceMarks, HeldWhileTheProgramRuns) {
  qvtest::TempDir runtime;
  qputenv("XDG_RUNTIME_DIR", runtime.Path().toUtf8());
  const QString name = QStringLiteral("QuorvantTest%1").arg(QCoreApplication::applicationPid());
  {
    TInstanceMarks marks;
    ASSERT_TRUE(marks.CreateMutexes(name));
    EXPECT_TRUE(TInstanceMarks::IsMarkHeld(TInstanceMarks::UserMarkPath(name)));
    EXPECT_TRUE(TInstanceMarks::IsMarkHeld(TInstanceMarks::GlobalMarkPath(name)));
    // A second holder (another user's instance) can hold it too.
    TInstanceMarks other;
    // A second holder of the same name in the same process also succeeds, so the marks are not
    // exclusive.
    EXPECT_TRUE(other.CreateMutexes(name));
  }
  // Once both holders are destroyed, neither mark counts as held; the global mark's file is
  // removed by hand afterwards.
  EXPECT_FALSE(TInstanceMarks::IsMarkHeld(TInstanceMarks::UserMarkPath(name)));
  EXPECT_FALSE(TInstanceMarks::IsMarkHeld(TInstanceMarks::GlobalMarkPath(name)));
  QFile::remove(TInstanceMarks::GlobalMarkPath(name));
}

TEST(InstanceMarks, ALinkPlantedInTheSharedFolderIsNotFollowed) {
  qvtest::ExpectLevel0(QStringLiteral("TformGlobal.CreateMutexes: "));
  const QString name = QStringLiteral("QuorvantLink%1").arg(QCoreApplication::applicationPid());
  qvtest::TempDir dir;
  const QString target = dir.File(QStringLiteral("victim"));
  // The global mark path is made a symbolic link to a file that does not exist. CreateMutexes must
  // refuse it, leave the target uncreated, and log a level-0 line first.
  ASSERT_TRUE(QFile::link(target, TInstanceMarks::GlobalMarkPath(name)));
  LogCapture log;
  TInstanceMarks marks;
  EXPECT_FALSE(marks.CreateMutexes(name));
  EXPECT_FALSE(QFileInfo::exists(target));
  ASSERT_FALSE(log.lines.isEmpty());
  EXPECT_TRUE(log.lines.first().startsWith(QStringLiteral("0 TformGlobal.CreateMutexes: ")));
  QFile::remove(TInstanceMarks::GlobalMarkPath(name));
}

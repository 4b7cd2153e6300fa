// The log's files: which file gets which message with which tag, the show path,
// rotation and cleanup at start, and the failures the log reports about itself.

#include "core/datetime.h"
#include "core/log.h"
#include "support/testsupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

using qvtest::ReadAll;
using qvtest::TempDir;
using qvtest::WriteAll;

namespace {

// A log in a fresh folder on a fixed day (2024-01-05 12:00:00.000, UTC), with
// the show path and the event log captured.
class LogTest : public ::testing::Test {
protected:
  // scoped is declared after clock, so it receives an already constructed fake clock. The event
  // log writer is swapped for one that records pairs of id and text. The destructor puts the
  // previous writer back, so later tests are unaffected.
  LogTest() : scoped(&clock) {
    clock.SetLocal(qv::EncodeDateTime(2024, 1, 5, 12, 0, 0));
    previousWriter = SetEventLogWriter(
        [this](int id, const QString &text) { events.push_back({id, text}); });
  }
  ~LogTest() override { SetEventLogWriter(previousWriter); }

  // The folder is given without a trailing separator, which TLog adds. Passing false leaves the
  // log without a show callback.
  std::unique_ptr<TLog> MakeLog(int level, bool withCallback = true) {
    auto log = std::make_unique<TLog>(dir.Path() + QStringLiteral("Log"), level);
    if (withCallback)
      log->SetMessageCallback([this](const QString &s) { shown.push_back(s); });
    return log;
  }
  QString LogFile(const QString &name) const { return dir.Path() + QStringLiteral("Log/") + name; }
  QString Read(const QString &name) const { return QString::fromUtf8(ReadAll(LogFile(name))); }
  // Sets a file's last write to the given number of milliseconds before the clock's now.
  void SetAge(const QString &name, qint64 ms) {
    QFile f(LogFile(name));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // The age is measured from the fake clock's time, not the real one, so it matches what the log
    // sees.
    ASSERT_TRUE(f.setFileTime(QDateTime::fromMSecsSinceEpoch(clock.UtcMSecs() - ms, QTimeZone::utc()),
                              QFileDevice::FileModificationTime));
  }

  TempDir dir;
  qv::TFakeClock clock;
  qv::TScopedClock scoped;
  TEventLogWriter previousWriter;
  std::vector<std::pair<int, QString>> events;
  QStringList shown;
};

// Index k matches sFile0 to sFile4 and expected[k]. The last two names carry the fixed day's date.
const char *const FileNames[5] = {"error.txt", "system.txt", "notify.txt", "verbose20240105.txt",
                                  "fullverbose20240105.txt"};
// Every line written at the fake time starts with this stamp.
const QString Stamp = QStringLiteral("2024-01-05 12:00:00.000: ");

// The defaults are 1048576 bytes (1 MiB) for the size limit, 15 days for cleanup and showing on.
// Creating nested folders reports nothing to the event log.
TEST_F(LogTest, CreateAddsSeparatorAndMakesFolderWithParents) {
  TLog log(dir.Path() + QStringLiteral("a/b/Log"), 2);
  EXPECT_EQ(log.sLogFolder, dir.Path() + QStringLiteral("a/b/Log/"));
  EXPECT_TRUE(QFileInfo(log.sLogFolder).isDir());
  EXPECT_EQ(log.iMaxFileSize, 1048576);
  EXPECT_EQ(log.iDeleteOlderDays, 15);
  EXPECT_TRUE(log.bShowMessage);
  EXPECT_TRUE(events.empty());
}

// A plain file stands where a folder is needed, so the folder cannot be created. The failure goes
// to the event log with id 101.
TEST_F(LogTest, FolderThatCannotBeCreatedGoesToEventLog) {
  WriteAll(dir.File(QStringLiteral("plainfile")), "x");
  const QString folder = dir.Path() + QStringLiteral("plainfile/Log/");
  TLog log(folder, 2);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].first, 101);
  EXPECT_EQ(events[0].second, QStringLiteral("Can not create Log folder: ") + folder);
}

TEST_F(LogTest, InitFilesNamesFilesWithStartDate) {
  auto log = MakeLog(2);
  log->InitFiles();
  const QString *files[5] = {&log->sFile0, &log->sFile1, &log->sFile2, &log->sFile3, &log->sFile4};
  for (int k = 0; k < 5; ++k)
    EXPECT_EQ(*files[k], LogFile(QLatin1String(FileNames[k])));
  // A run across midnight keeps the files of its start day.
  clock.Advance(86400000);
  log->AddToLog(QStringLiteral("late"), ltLevel0, false, true, false);
  EXPECT_TRUE(Read(QStringLiteral("verbose20240105.txt")).isEmpty()); // level 2: not written
  // The file names keep the start day, but the stamp follows the clock, so it shows the next day.
  EXPECT_TRUE(Read(QStringLiteral("error.txt")).startsWith(QStringLiteral("2024-01-06 12:00:00.000: late")));
}

// Which files a message reaches and with which tag, for configured levels 2, 3
// and 4 and messages of every level. An empty expectation: the file is not written.
TEST_F(LogTest, FileSelectionAndTags) {
  struct Case {
    int iLogLevel;
    int iMessageLevel;
    const char *expected[5]; // per file: nullptr = nothing, else the tag
  };
  const Case cases[] = {
      {2, 0, {"", "ERROR: ", "ERROR: ", nullptr, nullptr}},
      {2, 1, {nullptr, "", "SYSTEM: ", nullptr, nullptr}},
      {2, 2, {nullptr, nullptr, "", nullptr, nullptr}},
      {2, 3, {nullptr, nullptr, nullptr, nullptr, nullptr}},
      {2, 4, {nullptr, nullptr, nullptr, nullptr, nullptr}},
      {3, 0, {"", "ERROR: ", "ERROR: ", "ERROR: ", nullptr}},
      {3, 2, {nullptr, nullptr, "", "NOTIFY: ", nullptr}},
      {3, 3, {nullptr, nullptr, nullptr, "", nullptr}},
      {3, 4, {nullptr, nullptr, nullptr, nullptr, nullptr}},
      {4, 0, {"", "ERROR: ", "ERROR: ", "ERROR: ", "ERROR: "}},
      {4, 1, {nullptr, "", "SYSTEM: ", "SYSTEM: ", "SYSTEM: "}},
      {4, 2, {nullptr, nullptr, "", "NOTIFY: ", "NOTIFY: "}},
      {4, 3, {nullptr, nullptr, nullptr, "", ""}},
      {4, 4, {nullptr, nullptr, nullptr, nullptr, ""}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "log level " << c.iLogLevel << ", message level "
                                    << c.iMessageLevel);
    // The folder is removed for each row, so a missing file proves this row wrote nothing. MakeLog
    // creates the folder again.
    QDir(dir.Path() + QStringLiteral("Log")).removeRecursively();
    auto log = MakeLog(c.iLogLevel);
    log->InitFiles();
    // Non-ASCII text checks that the files are written as UTF-8.
    log->AddToLog(QStringLiteral("text ü"), c.iMessageLevel, false, true, false);
    for (int k = 0; k < 5; ++k) {
      SCOPED_TRACE(FileNames[k]);
      if (!c.expected[k])
        EXPECT_FALSE(QFile::exists(LogFile(QLatin1String(FileNames[k]))));
      else
        EXPECT_EQ(Read(QLatin1String(FileNames[k])),
                  Stamp + QLatin1String(c.expected[k]) + QStringLiteral("text ü\n"));
    }
  }
}

TEST_F(LogTest, LinesAreAppendedAndLineBreaksKept) {
  auto log = MakeLog(2);
  log->InitFiles();
  log->AddToLog(QStringLiteral("one"), ltLevel2, false, true, false);
  clock.Advance(5);
  // CRLF and CR become LF, and continuation lines get no stamp. The 5 ms advance shows up as
  // ".005".
  log->AddToLog(QStringLiteral("two\r\nlines\rhere"), ltLevel2, false, true, false);
  EXPECT_EQ(Read(QStringLiteral("notify.txt")),
            Stamp + QStringLiteral("one\n2024-01-05 12:00:00.005: two\nlines\nhere\n"));
}

// Milliseconds are always padded to three digits.
TEST_F(LogTest, TimeStampHasThreeDigitMilliseconds) {
  EXPECT_EQ(TLog::DateTimeMsecToStr(qv::EncodeDateTime(2024, 1, 5, 13, 4, 5, 5)),
            QStringLiteral("2024-01-05 13:04:05.005"));
  EXPECT_EQ(TLog::DateTimeMsecToStr(qv::EncodeDateTime(1999, 12, 31, 23, 59, 59, 999)),
            QStringLiteral("1999-12-31 23:59:59.999"));
}

// The show path: which messages are shown, and where they go without a callback.
TEST_F(LogTest, ShowPath) {
  struct Case {
    const char *name;
    int iLevel;
    bool bDo, bDont, bNoFile;
    bool bShown, bWritten;
  };
  const Case cases[] = {
      {"level 0 plain", 0, false, false, false, true, true},
      {"level 0 ltDontShowMessage", 0, false, true, false, false, true},
      {"level 2 plain", 2, false, false, false, false, true},
      {"level 2 ltShowMessage", 2, true, false, false, true, true},
      {"ltDontLogInFile + ltShowMessage", 2, true, false, true, true, false},
      {"ltShowMessage + ltDontShowMessage", 2, true, true, false, false, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    QDir(dir.Path() + QStringLiteral("Log")).removeRecursively();
    shown.clear();
    auto log = MakeLog(2);
    log->InitFiles();
    log->AddToLog(QStringLiteral("msg"), c.iLevel, c.bDo, c.bDont, c.bNoFile);
    EXPECT_EQ(shown, c.bShown ? QStringList{QStringLiteral("msg")} : QStringList{});
    EXPECT_EQ(QFile::exists(LogFile(QStringLiteral("notify.txt"))), c.bWritten);
  }
}

// Without a callback, a shown message goes to the event log with id 102, and only while
// SetMessageBoxShow is on.
TEST_F(LogTest, ShowWithoutCallbackGoesToEventLogOnlyWhenEnabled) {
  auto log = MakeLog(2, false);
  log->InitFiles();
  log->AddToLog(QStringLiteral("first"), ltLevel0, false, false, false);
  log->SetMessageBoxShow(false);
  log->AddToLog(QStringLiteral("second"), ltLevel0, false, false, false);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], std::make_pair(102, QStringLiteral("first")));
}

// A show callback that fails and logs its failure, whose writing fails again,
// must not loop: what arrives while the callback runs goes to the event log.
TEST_F(LogTest, ShowPathIsNotReentered) {
  auto log = MakeLog(2);
  log->InitFiles();
  // A folder named like the file makes every write to error.txt fail.
  ASSERT_TRUE(QDir().mkdir(LogFile(QStringLiteral("error.txt"))));
  int calls = 0;
  log->SetMessageCallback([&](const QString &s) {
    ++calls;
    log->AddToLog(QStringLiteral("TformGlobal.LogMessageCallBack: failed\nMessage: ") + s, ltLevel0,
                  false, true, false);
  });
  log->AddToLog(QStringLiteral("msg"), ltLevel0, false, false, false);
  EXPECT_EQ(calls, 2); // the failed write of "msg" (told once), then "msg" itself
  // The technical line of the failed write goes to the system's log, once.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].first, 102);
  EXPECT_TRUE(events[0].second.startsWith(QStringLiteral("TLog.SaveToFile: ") +
                                          LogFile(QStringLiteral("error.txt"))));
}

// bClosing stops the show path even with ltShowMessage, and nothing reaches the event log either.
// The file is still written.
TEST_F(LogTest, NothingIsShownWhileClosing) {
  auto log = MakeLog(2);
  log->InitFiles();
  log->bClosing = true;
  log->AddToLog(QStringLiteral("bye"), ltLevel0, true, false, false);
  EXPECT_TRUE(shown.isEmpty());
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(Read(QStringLiteral("error.txt")).endsWith(QStringLiteral("bye\n")));
}

// Before InitFiles, nothing is written; the folder made at construction stays empty. The message
// is reported through the callback with a fixed prefix, even though ltDontShowMessage was given.
TEST_F(LogTest, MessageBeforeInitFilesIsReportedNotWritten) {
  auto log = MakeLog(4);
  log->AddToLog(QStringLiteral("early"), ltLevel2, false, true, false);
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(shown[0], QStringLiteral("Critical EXCEPTION: (TLog.AddToLog) Log was not initialized: "
                                     "InitFiles\n\nearly"));
  EXPECT_TRUE(QDir(log->sLogFolder).isEmpty());
}

TEST_F(LogTest, UnwritableFileIsReportedAndOtherFilesStillWritten) {
  auto log = MakeLog(4);
  log->InitFiles();
  // At log level 4, a level 0 message reaches all five files. Only notify.txt fails, because a
  // folder holds its name.
  ASSERT_TRUE(QDir().mkdir(LogFile(QStringLiteral("notify.txt"))));
  log->AddToLog(QStringLiteral("boom"), ltLevel0, false, true, false);
  log->AddToLog(QStringLiteral("boom again"), ltLevel0, false, true, false);
  // The user is told once, in plain words, which folder cannot be written.
  ASSERT_EQ(shown.size(), 1);
  const QString prefix = QStringLiteral("Quorvant cannot write to the folder \"") +
                         QDir::toNativeSeparators(QFileInfo(LogFile(QStringLiteral("notify.txt"))).absolutePath()) +
                         QStringLiteral("\" (");
  EXPECT_TRUE(shown[0].startsWith(prefix)) << shown[0].toStdString();
  EXPECT_GT(shown[0].size(), prefix.size() + 2); // the system's error text follows
  ASSERT_FALSE(events.empty());
  EXPECT_TRUE(events[0].second.startsWith(QStringLiteral("TLog.SaveToFile: ") +
                                          LogFile(QStringLiteral("notify.txt"))));
  for (const char *name : {"error.txt", "system.txt", "verbose20240105.txt", "fullverbose20240105.txt"})
    EXPECT_TRUE(Read(QLatin1String(name)).contains(QStringLiteral("boom\n")) &&
                Read(QLatin1String(name)).endsWith(QStringLiteral("boom again\n")))
        << name;
}

// Rotation at start: strictly larger than the limit, to base + date + ".txt",
// with "_" added while the name is taken.
TEST_F(LogTest, RotationBySize) {
  const QString folder = dir.Path() + QStringLiteral("Log/");
  QDir().mkpath(folder);
  WriteAll(folder + QStringLiteral("error.txt"), QByteArray(1048577, 'e'));
  WriteAll(folder + QStringLiteral("error20240105.txt"), "old");
  WriteAll(folder + QStringLiteral("error20240105_.txt"), "older");
  WriteAll(folder + QStringLiteral("system.txt"), QByteArray(1048576, 's'));
  WriteAll(folder + QStringLiteral("notify.txt"), QByteArray(1048577, 'n'));
  auto log = MakeLog(2);
  log->InitFiles();

  EXPECT_FALSE(QFile::exists(folder + QStringLiteral("error.txt")));
  EXPECT_EQ(ReadAll(folder + QStringLiteral("error20240105.txt")), "old");
  EXPECT_EQ(ReadAll(folder + QStringLiteral("error20240105_.txt")), "older");
  EXPECT_EQ(QFileInfo(folder + QStringLiteral("error20240105__.txt")).size(), 1048577);
  EXPECT_EQ(QFileInfo(folder + QStringLiteral("system.txt")).size(), 1048576);
  EXPECT_FALSE(QFile::exists(folder + QStringLiteral("system20240105.txt")));
  EXPECT_FALSE(QFile::exists(folder + QStringLiteral("notify.txt")));
  EXPECT_EQ(QFileInfo(folder + QStringLiteral("notify20240105.txt")).size(), 1048577);
  EXPECT_TRUE(shown.isEmpty());
}

// With a 5-day limit, files a minute past it are deleted if the name is a base plus a date (with
// optional "_") and ".txt", or is backuplog.txt or restorelog2.txt. A file a minute short of the
// limit stays. Current files stay at any age, and so do other names and other extensions. Each
// deletion is logged to notify.txt.
TEST_F(LogTest, DeletionByAge) {
  const QString folder = dir.Path() + QStringLiteral("Log/");
  QDir().mkpath(folder);
  const qint64 Day = 86400000, Minute = 60000;
  const qint64 Old = 5 * Day + Minute, Young = 5 * Day - Minute;
  const struct {
    const char *name;
    qint64 age;
    bool bDeleted;
  } files[] = {
      {"error20231231.txt", Old, true},       {"system20231231.txt", Old, true},
      {"notify20231231_.txt", Old, true},     {"verbose20231231.txt", Old, true},
      {"fullverbose20231231.txt", Old, true}, {"backuplog.txt", Old, true},
      {"restorelog2.txt", Old, true},         {"verbose20240101.txt", Young, false},
      {"error.txt", 30 * Day, false},         {"system.txt", 30 * Day, false},
      {"errorlog.txt", Old, false},           {"other.txt", Old, false},
      {"verbose20231231.log", Old, false},
  };
  for (const auto &f : files) {
    WriteAll(folder + QLatin1String(f.name), "x");
    SetAge(QLatin1String(f.name), f.age);
  }
  auto log = MakeLog(2);
  // Set before InitFiles, because cleanup happens there.
  log->iDeleteOlderDays = 5;
  log->InitFiles();

  const QString notify = Read(QStringLiteral("notify.txt"));
  for (const auto &f : files) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(QFile::exists(folder + QLatin1String(f.name)), !f.bDeleted);
    EXPECT_EQ(notify.contains(Stamp + QStringLiteral("Deleting old log file: ") + folder +
                              QLatin1String(f.name) + u'\n'),
              f.bDeleted);
  }
  EXPECT_TRUE(shown.isEmpty());
}

TEST_F(LogTest, FailedRotationIsLoggedAsErrorWithoutBox) {
  const QString folder = dir.Path() + QStringLiteral("Log/");
  QDir().mkpath(folder);
  WriteAll(folder + QStringLiteral("error.txt"), QByteArray(100, 'e'));
  // The rotated name is taken by a link that leads nowhere: the move fails.
  ASSERT_TRUE(QFile::link(dir.Path() + QStringLiteral("missing/x.txt"),
                          folder + QStringLiteral("error20240105.txt")));
  auto log = MakeLog(2);
  // A 10-byte limit puts the 100-byte error.txt over it, so InitFiles tries to move it.
  log->iMaxFileSize = 10;
  log->InitFiles();
  EXPECT_GT(QFileInfo(folder + QStringLiteral("error.txt")).size(), 100); // not moved, line appended
  EXPECT_TRUE(Read(QStringLiteral("error.txt"))
                  .contains(Stamp + QStringLiteral("Critical EXCEPTION: (TLog.ArchiveLog) cannot rename ") +
                            folder + QStringLiteral("error.txt to ") + folder +
                            QStringLiteral("error20240105.txt: ")));
  // The failed move is logged as an error line in error.txt but shown to no one.
  EXPECT_TRUE(shown.isEmpty());
}

} // namespace

// Failed writes: the old file stays, the call reports false and logs why.
// The tests run as root, so folder permissions do not stop a write; the
// failures come from a parent that is a regular file, a target that is a
// folder, and a file-size limit (which binds root too).
#include "core/inifile.h"
#include "core/log.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {

class IniAtomic : public ::testing::Test {
protected:
  // Every write here is made to fail: its failure is logged once, at level 0,
  // without asking to be shown; the user is told in plain words which folder
  // cannot be written (shown, once while the file keeps failing).
  void TearDown() override {
    for (const qvtest::TLogCapture::TLine &l : log.all) {
      const bool bNotice = l.sText.startsWith(kNotice);
      EXPECT_EQ(l.iLevel, bNotice ? int(ltLevel1) : int(ltLevel0)) << l.sText.toStdString();
      EXPECT_EQ(l.bShown, bNotice) << l.sText.toStdString();
    }
  }

  // The technical lines (the plain notice left out).
  QStringList Technical() const {
    QStringList out;
    for (const QString &s : slLog)
      if (!s.startsWith(kNotice))
        out << s;
    return out;
  }
  bool LoggedOnce(const QString &prefix) const {
    const QStringList lines = Technical();
    return lines.size() == 1 && log.Matching(prefix).size() == 1 && lines[0].size() > prefix.size();
  }

  static constexpr const char *kNotice = "Quorvant cannot write to the folder \"";
  QStringList FolderEntries() const {
    return QDir(tmp.Path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  }

  qvtest::TempDir tmp;
  qvtest::TLogCapture log{qvtest::TLogCapture::Plain};
  QStringList &slLog = log.lines;
};

TEST_F(IniAtomic, ParentIsARegularFile) {
  const QString parent = tmp.File("plain");
  qvtest::WriteAll(parent, "not a folder");
  const QString file = parent + "/t.ini";

  TIniFile single(file);
  EXPECT_FALSE(single.WriteString("s", "k", "v"));
  EXPECT_TRUE(LoggedOnce("TIniFile.WriteString: " + file + ": ")) << slLog.join('\n').toStdString();

  log.Clear();
  TMemIniFile mem(file);
  mem.WriteString("s", "k", "v");
  EXPECT_FALSE(mem.UpdateFile());
  EXPECT_TRUE(LoggedOnce("TMemIniFile.UpdateFile: " + file + ": ")) << slLog.join('\n').toStdString();

  log.Clear();
  EXPECT_FALSE(WriteFileAtomically(file, "x"));
  EXPECT_TRUE(LoggedOnce("WriteFileAtomically: " + file + ": "));
  EXPECT_EQ(qvtest::ReadAll(parent), QByteArray("not a folder"));
}

TEST_F(IniAtomic, TargetIsAFolder) {
  qvtest::ExpectLevel0(QStringLiteral("TMemIniFile.Reload: "));
  const QString file = tmp.File("t.ini");
  ASSERT_TRUE(QDir().mkdir(file));
  ASSERT_TRUE(QDir(file).exists());
  qvtest::WriteAll(file + "/inside", "x");

  TIniFile single(file);
  EXPECT_FALSE(single.WriteString("s", "k", "v"));
  EXPECT_TRUE(LoggedOnce("TIniFile.WriteString: " + file + ": "));
  log.Clear();
  EXPECT_FALSE(single.EraseSection("s"));
  EXPECT_TRUE(LoggedOnce("TIniFile.EraseSection: " + file + ": "));

  // What could not be read is never overwritten from memory.
  log.Clear();
  TMemIniFile mem(file);
  log.Clear();
  mem.WriteString("s", "k", "v");
  EXPECT_FALSE(mem.UpdateFile());
  EXPECT_TRUE(LoggedOnce("TMemIniFile.UpdateFile: " + file + ": "));

  EXPECT_TRUE(QFileInfo(file).isDir());
  EXPECT_EQ(qvtest::ReadAll(file + "/inside"), QByteArray("x"));

  // Even when the path becomes writable, the unread content is not replaced;
  // after a successful reload it is.
  ASSERT_TRUE(QDir(file).removeRecursively());
  log.Clear();
  EXPECT_FALSE(mem.UpdateFile());
  EXPECT_TRUE(LoggedOnce("TMemIniFile.UpdateFile: " + file + ": "));
  EXPECT_FALSE(QFileInfo::exists(file));
  mem.Reload();
  mem.WriteString("s", "k", "v");
  EXPECT_TRUE(mem.UpdateFile());
  EXPECT_EQ(qvtest::ReadAll(file), QByteArray("[s]\r\nk=v\r\n"));
}

// Lowers the file-size limit for the scope; SIGXFSZ is ignored so that the
// write fails with an error instead of ending the process.
class TFileSizeLimit {
public:
  explicit TFileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved);
    oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = saved;
    lowered.rlim_cur = bytes;
    bOk = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
  }
  ~TFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
  }
  TFileSizeLimit(const TFileSizeLimit &) = delete;
  TFileSizeLimit &operator=(const TFileSizeLimit &) = delete;
  bool bOk = false;

private:
  rlimit saved{};
  void (*oldHandler)(int) = nullptr;
};

TEST_F(IniAtomic, WriteCutShortLeavesTheOldFileAndNoTemporaryFile) {
  const QString file = tmp.File("t.ini");
  const QByteArray old("[s]\r\nk=old\r\n");
  qvtest::WriteAll(file, old);
  const QString big(100000, u'x');
  {
    TFileSizeLimit limit(4096);
    ASSERT_TRUE(limit.bOk);

    TIniFile single(file);
    EXPECT_FALSE(single.WriteString("s", "k", big));
    EXPECT_TRUE(LoggedOnce("TIniFile.WriteString: " + file + ": ")) << slLog.join('\n').toStdString();

    log.Clear();
    TMemIniFile mem(file);
    mem.WriteString("s", "k", big);
    EXPECT_FALSE(mem.UpdateFile());
    EXPECT_TRUE(LoggedOnce("TMemIniFile.UpdateFile: " + file + ": "));
  }
  EXPECT_EQ(qvtest::ReadAll(file), old);
  EXPECT_EQ(FolderEntries(), QStringList{"t.ini"});
  // And with the limit gone the same write goes through.
  TIniFile single(file);
  EXPECT_TRUE(single.WriteString("s", "k", big));
  EXPECT_EQ(single.ReadString("s", "k", ""), big);
  EXPECT_EQ(FolderEntries(), QStringList{"t.ini"});
}

TEST_F(IniAtomic, MissingFolderIsAFailureNotACreation) {
  const QString file = tmp.File("no/such/folder/t.ini");
  EXPECT_FALSE(TIniFile(file).WriteString("s", "k", "v"));
  EXPECT_TRUE(LoggedOnce("TIniFile.WriteString: " + file + ": "));
  EXPECT_FALSE(QFileInfo::exists(tmp.File("no")));
}

} // namespace

/*
 * Checks the start-up work of the global object: where the data folder comes from, how new object
 * IDs are picked, and what Init creates, copies and logs. It also covers how the log level and
 * language are read, and the hand-off file written for a link passed on the command line. Each
 * test builds its own program and data folders with TempDir and passes them in through
 * TFolderSources, so no real home or install folder is touched. The GlobalInit tests call Init
 * with a -datafolder argument that points into a fresh temporary folder.
 */
#include "app/global.h"
#include "core/inifile.h"
#include "platform/handoff.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using qvtest::ReadAll;
using qvtest::TempDir;
using qvtest::WriteAll;

namespace {
// Only the program and per-user folders are filled in; the per-user default is a fixed path so the
// cases stay predictable.
TFolderSources Sources(const QString &program, const QString &perUser = QStringLiteral("/home/u/.local/share")) {
  TFolderSources f;
  f.sProgramFolder = program;
  f.sPerUserFolder = perUser;
  return f;
}
} // namespace

// Precedence shown by the cases comes first from a -datafolder argument, matched in any letter
// case, with quotes stripped, the first one winning and a trailing slash added. Next comes
// DataFolder in startup.ini's paths section, with $APPPATH$ or $EXEPATH$ replaced by the program
// folder and backslashes turned into slashes. After that comes a fixed subfolder path under the
// per-user folder, and last the program folder itself. A -datafolder with no value and an empty
// DataFolder key both fall through.
TEST(DataFolder, CommandLineStartupIniPerUserProgram) {
  TempDir program;
  struct Case {
    QStringList args;
    QByteArray startupIni; // empty: no file
    QString perUser;
    QString expected; // "<P>" stands for the program folder
  } cases[] = {
      {{QStringLiteral("-datafolder"), QStringLiteral("/srv/qv")}, "", QStringLiteral("/pu"), QStringLiteral("/srv/qv/")},
      {{QStringLiteral("x"), QStringLiteral("-DataFolder"), QStringLiteral("\"/srv/q v\"")}, "", QString(), QStringLiteral("/srv/q v/")},
      {{QStringLiteral("-DATAFOLDER"), QStringLiteral("/a/"), QStringLiteral("-datafolder"), QStringLiteral("/b")}, "", QString(), QStringLiteral("/a/")},
      {{}, "[paths]\r\nDataFolder=$APPPATH$Data\r\n", QStringLiteral("/pu"), QStringLiteral("<P>Data/")},
      {{}, "[Paths]\nDATAFOLDER = $EXEPATH$portable\\data\n", QString(), QStringLiteral("<P>portable/data/")},
      {{}, "[paths]\nDataFolder=\n", QStringLiteral("/pu"), QStringLiteral("/pu/Marrowvane/Quorvant/")},
      {{}, "", QStringLiteral("/pu"), QStringLiteral("/pu/Marrowvane/Quorvant/")},
      {{}, "", QString(), QStringLiteral("<P>")},
      {{QStringLiteral("-datafolder")}, "", QStringLiteral("/pu"), QStringLiteral("/pu/Marrowvane/Quorvant/")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.args.join(u' ') + QString::fromUtf8(c.startupIni));
    // The cases share one program folder, so each one starts without a startup.ini.
    QFile::remove(program.File(QStringLiteral("startup.ini")));
    if (!c.startupIni.isEmpty())
      WriteAll(program.File(QStringLiteral("startup.ini")), c.startupIni);
    QString expected = c.expected;
    // The program folder is only known at run time, so its marker is replaced here.
    expected.replace(QLatin1String("<P>"), program.Path());
    EXPECT_EQ(TformGlobal::ResolveDataFolder(c.args, Sources(program.Path(), c.perUser)), expected);
  }
}

// GetObjectID returns one more than the largest positive number found after the prefix in the
// section names. Sections with text, another prefix or a number of zero or below are skipped, and
// the prefix ignores letter case, so [R_4] counts for r_. An empty file gives 1 and a null ini
// gives 0.
TEST(ObjectID, NextFreeAfterTheLargestNumericSection) {
  TempDir dir;
  struct Case {
    QByteArray content;
    QString prefix;
    int expected;
  } cases[] = {
      {"", QString(), 1},
      {"[abc]\n", QString(), 1},
      {"[3]\n[7]\n[abc]\n", QString(), 8},
      {"[r_2]\n[r_10]\n[options]\n", QStringLiteral("r_"), 11},
      {"[R_4]\n[5]\n", QStringLiteral("r_"), 5},
      {"[r_2]\n[12]\n[msg_40]\n", QString(), 13},
      {"[-5]\n[0]\n", QString(), 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(QString::fromUtf8(c.content));
    WriteAll(dir.File(QStringLiteral("x.ini")), c.content);
    TMemIniFile ini(dir.File(QStringLiteral("x.ini")));
    EXPECT_EQ(TformGlobal::GetObjectID(&ini, c.prefix), c.expected);
  }
  EXPECT_EQ(TformGlobal::GetObjectID(nullptr), 0);
}

class GlobalInit : public ::testing::Test {
protected:
  TempDir program, data;
  QString Folder() const { return data.Path() + QStringLiteral("user"); }
  QStringList Args() const { return {QStringLiteral("-datafolder"), Folder()}; }
};

// A shipped ini in the program folder is copied only when the data folder lacks it. Here
// reminder.ini arrives, the user's own timer.ini is kept, and clock_qv.ini is not shipped, so it
// is not created.
TEST_F(GlobalInit, CreatesFoldersCopiesMissingDefaultsAndLogsStartAndClose) {
  WriteAll(program.File(QStringLiteral("reminder.ini")), "[1]\nName=shipped\n");
  WriteAll(program.File(QStringLiteral("timer.ini")), "[1]\nName=shipped\n");
  QDir().mkpath(Folder());
  WriteAll(Folder() + QStringLiteral("/timer.ini"), "[1]\nName=mine\n");
  {
    TformGlobal global;
    ASSERT_TRUE(global.Init(Args(), Sources(program.Path())));
    EXPECT_EQ(global.sDataFolder, Folder() + u'/');
    for (const char *sub : {"Tmp", "Export", "Log"})
      EXPECT_TRUE(QFileInfo(Folder() + u'/' + QLatin1String(sub)).isDir()) << sub;
    EXPECT_EQ(ReadAll(Folder() + QStringLiteral("/reminder.ini")), QByteArray("[1]\nName=shipped\n"));
    EXPECT_EQ(ReadAll(Folder() + QStringLiteral("/timer.ini")), QByteArray("[1]\nName=mine\n"));
    EXPECT_FALSE(QFileInfo::exists(Folder() + QStringLiteral("/clock_qv.ini")));
    EXPECT_EQ(global.iLogLevel, 2);
    // DeInit is called inside the scope so the closing line is already in system.txt when it is
    // read below.
    global.DeInit();
  }
  const QString system = QString::fromUtf8(ReadAll(Folder() + QStringLiteral("/Log/system.txt")));
  EXPECT_TRUE(system.contains(QStringLiteral(": Quorvant started: 3.65 "))) << system.toStdString();
  EXPECT_TRUE(system.contains(QStringLiteral("  ") + Folder() + QStringLiteral("/ OS:")));
  EXPECT_TRUE(system.contains(QStringLiteral(": Quorvant closed: ")));
}

// Only values from 0 to 4 are kept, so 7, -1 and text all become 2; the language file comes from
// the same options section in every case.
TEST_F(GlobalInit, LogLevelOutsideTheRangeIsUsedAsTwo) {
  for (const char *level : {"7", "-1", "x", "4", "0"}) {
    SCOPED_TRACE(level);
    QDir().mkpath(Folder());
    WriteAll(Folder() + QStringLiteral("/qv.ini"),
             QByteArray("[options]\r\nLogLevel=") + level + "\r\nLanguage=german.txt\r\n");
    TformGlobal global;
    global.Init(Args(), Sources(program.Path()));
    const int expected = QByteArray(level) == "4" ? 4 : QByteArray(level) == "0" ? 0 : 2;
    EXPECT_EQ(global.iLogLevel, expected);
    EXPECT_EQ(global.sLangFile, QStringLiteral("german.txt"));
  }
}

// After the scheme prefix, the argument splits at || into a link and a title, and xabc gives an
// empty link with the title abc. The file holds these two lines, each ended by CRLF. An argument
// without the prefix writes nothing and returns false. The file goes into the temp subfolder of
// the local folder when that subfolder exists, and into the program folder when no local folder is
// given.
TEST(HandOff, WritesTwoLinesBeforeAnythingElse) {
  TempDir local, program;
  struct Case {
    QString arg;
    QStringList lines;
  } cases[] = {
      {QStringLiteral("quorvantau:https://example.test/itm/1||Title"),
       {QStringLiteral("https://example.test/itm/1"), QStringLiteral("Title")}},
      {QStringLiteral("quorvantau:||only"), {QString(), QStringLiteral("only")}},
      {QStringLiteral("quorvantau:xabc"), {QString(), QStringLiteral("abc")}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.arg);
    EXPECT_EQ(SplitHandOff(c.arg), c.lines);
    ASSERT_TRUE(WriteHandOffFile({c.arg}, local.Path(), program.Path()));
    EXPECT_EQ(ReadAll(local.File(QStringLiteral("quorvantau.in"))),
              (c.lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
  }
  EXPECT_FALSE(WriteHandOffFile({QStringLiteral("-datafolder")}, local.Path(), program.Path()));
  QDir().mkpath(local.File(QStringLiteral("temp")));
  EXPECT_EQ(HandOffFilePath(local.Path(), program.Path()), local.File(QStringLiteral("temp/quorvantau.in")));
  EXPECT_EQ(HandOffFilePath(QString(), program.Path()), program.File(QStringLiteral("quorvantau.in")));
}

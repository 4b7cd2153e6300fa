/*
 * Tests creating temporary files, splitting desktop-entry Exec lines into argument lists, finding
 * the default browser and the command that opens a file, and listing date and time settings tools.
 * The FakeDesktop fixture puts its own bin directory in front of PATH and points XDG_DATA_HOME at
 * its own share directory, so the lookups find its scripts and its entry. TearDown restores both
 * variables.
 */
#include "app/services_model.h"
#include "platform/datetimesettings.h"
#include "services_support.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

TEST(TempFiles, UniqueFilesWithTheExtensionOptionallyDeleted) {
  TLogLines log;
  // The extension is given with and without its leading dot, and both files must end in ".html".
  const QString a = GenerateTempFileName(QStringLiteral(".html"), false);
  const QString b = GenerateTempFileName(QStringLiteral("html"), false);
  // With true the name comes back but no file stays behind, as the checks below require.
  const QString c = GenerateTempFileName(QString(), true);
  EXPECT_NE(a, b);
  for (const QString &f : {a, b}) {
    EXPECT_TRUE(QFileInfo(f).isFile()) << f;
    EXPECT_TRUE(QFileInfo(f).fileName().startsWith(QStringLiteral("TMP"))) << f;
    EXPECT_TRUE(f.endsWith(QStringLiteral(".html"))) << f;
    EXPECT_EQ(QFileInfo(f).absolutePath(), QDir(QDir::tempPath()).absolutePath());
    QFile::remove(f);
  }
  EXPECT_FALSE(c.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(c));
  // The generated name is logged with this prefix, which the browser test also uses to find its
  // own temporary file.
  EXPECT_TRUE(log.Has(QStringLiteral("GenerateTempFileName: ") + a));
}

TEST(DesktopEntries, ExecLinesAreSplitWithoutAShell) {
  // The URL holds shell metacharacters, so it must come out as one unchanged argument.
  const QString hostile = QStringLiteral("https://x.example/?q=$(touch /tmp/pwned);a&b `id` \"q\"");
  struct Case {
    const char *sExec;
    QStringList targets;
    QStringList expected;
  } cases[] = {
      {"firefox %u", {hostile}, {"firefox", hostile}},
      {"\"/opt/My Browser/browser\" --new-window %U", {"a", "b"}, {"/opt/My Browser/browser", "--new-window", "a", "b"}},
      {"viewer", {"/tmp/x y.html"}, {"viewer", "/tmp/x y.html"}},      // no field code: behind
      {"app --name=%c %i %k %f", {"t"}, {"app", "--name=Browser", "t"}}, // %i and %k dropped
      {"app --title=\"a \\\"b\\\" \\\\c\" 100%% %F", {}, {"app", "--title=a \"b\" \\c", "100%"}},
      {"  spaced   out  %u ", {"t"}, {"spaced", "out", "t"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.sExec);
    // "Browser" is the name put in for %c, as the --name=Browser case shows.
    EXPECT_EQ(DesktopExecArguments(QString::fromUtf8(c.sExec), c.targets, QStringLiteral("Browser")), c.expected);
  }
}

// A desktop whose association tool and application entry we control.
class FakeDesktop : public ::testing::Test {
protected:
  void SetUp() override {
    oldPath = qgetenv("PATH");
    oldDataHome = qgetenv("XDG_DATA_HOME");
    QDir(dir.Path()).mkpath(QStringLiteral("bin"));
    QDir(dir.Path()).mkpath(QStringLiteral("share/applications"));
    // Answers every MIME type with our test browser, and logs what it was asked.
    WriteScript(QStringLiteral("bin/xdg-mime"),
                "#!/bin/sh\necho \"$@\" >> \"" + dir.File(QStringLiteral("asked")).toUtf8() +
                    "\"\necho qv-test-browser.desktop\n");
    WriteScript(QStringLiteral("bin/qvbrowser"), "#!/bin/sh\nexit 0\n");
    qvtest::WriteAll(dir.File(QStringLiteral("share/applications/qv-test-browser.desktop")),
                     "[Desktop Entry]\nType=Application\nName=QV Test Browser\n"
                     "Exec=qvbrowser --new-window\\s--profile %u\n"
                     "[Desktop Action other]\nExec=wrong\n");
    // The fake bin comes first, so its xdg-mime is found before any installed one.
    qputenv("PATH", dir.File(QStringLiteral("bin")).toUtf8() + ':' + oldPath);
    qputenv("XDG_DATA_HOME", dir.File(QStringLiteral("share")).toUtf8());
  }
  void TearDown() override {
    qputenv("PATH", oldPath);
    // An empty saved value counts as unset, so the variable is removed instead of being left
    // empty.
    if (oldDataHome.isEmpty())
      qunsetenv("XDG_DATA_HOME");
    else
      qputenv("XDG_DATA_HOME", oldDataHome);
  }
  void WriteScript(const QString &name, const QByteArray &text) {
    qvtest::WriteAll(dir.File(name), text);
    // Without the owner's execute bit the scripts could not be run.
    QFile(dir.File(name)).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  qvtest::TempDir dir;
  QByteArray oldPath, oldDataHome;
};

TEST_F(FakeDesktop, TheBrowserIsTheApplicationForHtmlFiles) {
  TLogLines log;
  const QString program = dir.File(QStringLiteral("bin/qvbrowser"));
  EXPECT_EQ(GetDefaultBrowser(), program);
  EXPECT_TRUE(log.Has(QStringLiteral("DefaultBrowser: ") + program));
  EXPECT_TRUE(log.Has(QStringLiteral("GetExecutableForExtension: ") + program));
  // The browser is found by asking for the text/html default.
  EXPECT_TRUE(qvtest::ReadAll(dir.File(QStringLiteral("asked"))).startsWith("query default text/html"));
  // Its temporary ".html" file is gone again.
  for (const QString &line : log.Lines())
    if (line.startsWith(QStringLiteral("GenerateTempFileName: ")))
      EXPECT_FALSE(QFileInfo::exists(line.mid(22))) << line;

  // %u is replaced by the target, and the program appears as its absolute path.
  EXPECT_EQ(OpenCommandForFile(QStringLiteral("/x/page.html"), {QStringLiteral("https://a.example/")}),
            (QStringList{program, QStringLiteral("--new-window"), QStringLiteral("--profile"),
                         QStringLiteral("https://a.example/")}));
}

TEST_F(FakeDesktop, NoApplicationWhenTheEntryOrItsProgramIsMissing) {
  // The entry names a program that is not on PATH, so no command comes back.
  qvtest::WriteAll(dir.File(QStringLiteral("share/applications/qv-test-browser.desktop")),
                   "[Desktop Entry]\nExec=no-such-program-qv %u\n");
  EXPECT_TRUE(OpenCommandForFile(QStringLiteral("/x/page.html"), {}).isEmpty());
  QFile::remove(dir.File(QStringLiteral("share/applications/qv-test-browser.desktop")));
  // With no entry at all the executable is empty.
  EXPECT_EQ(GetExecutableForExtension(QStringLiteral("/x/page.html")), QString());
}

TEST(DateTimeSettings, TheDesktopsOwnToolComesFirstAndEachToolOnce) {
  // GNOME is the second name in this colon-separated list, yet its tool still comes first.
  const QList<TDateTimeTool> gnome = DateTimeSettingsCandidates(QStringLiteral("ubuntu:GNOME"));
  ASSERT_FALSE(gnome.isEmpty());
  EXPECT_EQ(gnome[0].sProgram, QStringLiteral("gnome-control-center"));
  EXPECT_EQ(gnome[0].slArguments, QStringList{QStringLiteral("datetime")});
  const QList<TDateTimeTool> kde = DateTimeSettingsCandidates(QStringLiteral("KDE"));
  EXPECT_EQ(kde[0].sProgram, QStringLiteral("kcmshell6"));
  EXPECT_EQ(kde[1].sProgram, QStringLiteral("kcmshell5"));
  // Naming KDE gives as many candidates as naming no desktop.
  EXPECT_EQ(kde.size(), DateTimeSettingsCandidates(QString()).size());
  QStringList seen;
  // Program and arguments together form the key, and no key may appear twice.
  for (const TDateTimeTool &t : DateTimeSettingsCandidates(QStringLiteral("unknown desktop"))) {
    const QString key = t.sProgram + u' ' + t.slArguments.join(u' ');
    EXPECT_FALSE(seen.contains(key)) << key;
    seen << key;
  }
}

} // namespace

/*
 * Tests the free helpers of the services layer: the row to select after a deletion, the list of
 * visible subfolders, the scale that fits one size into another, date and time separator
 * substitution, the time-format texts, file dialog filters, help pages and their links, web
 * addresses and system info lines. Several tests override resource strings with SetResStr and end
 * with ResetResStrings, so later tests see the defaults again. TLogLines is created before a call
 * whose log output is checked, because it only collects lines while it lives.
 */
#include "core/resourcestrings.h"
#include "app/services_model.h"
#include "app/webaddresses.h"
#include "services_support.h"
#include "support/testsupport.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

TEST(Lists, GetSelectedIDAfterDelete) {
  struct Case {
    // iCountAfter is the row count once the row is gone, iDeleted the index that was removed, and
    // iExpected the index to select, with -1 for no rows left. For example, five rows with index 4
    // deleted leaves four rows, so the old index is past the end and lands on 3.
    int iCountAfter, iDeleted, iExpected;
  } cases[] = {
      {4, 4, 3},  // the last of five deleted: the new last row
      {4, 1, 1},  // a middle row: the row that moved up
      {4, 0, 0},
      {0, 0, -1}, // the only row: nothing
      {3, 9, 2},  // an index past the end still lands on the last row
  };
  for (const Case &c : cases) {
    // The trace names the case, since one failing expectation would otherwise not say which row of
    // the table broke.
    SCOPED_TRACE(testing::Message() << c.iCountAfter << " rows, deleted " << c.iDeleted);
    EXPECT_EQ(GetSelectedID(c.iCountAfter, c.iDeleted), c.iExpected);
  }
}

TEST(Lists, LoadSubFolderListListsOnlyVisibleFolders) {
  qvtest::TempDir dir;
  // ".hidden" checks that hidden folders are left out, and readme.txt below checks that plain
  // files are left out.
  for (const char *sub : {"Blue", "Green Glass", ".hidden"})
    QDir(dir.Path()).mkdir(QString::fromLatin1(sub));
  qvtest::WriteAll(dir.File(QStringLiteral("readme.txt")), "x");
  // The list starts with a stale entry to show that the call replaces the contents rather than
  // appending to them.
  QStringList list = {QStringLiteral("stale")};
  EXPECT_TRUE(LoadSubFolderList(dir.Path(), &list));
  // Sorted first, because the test does not rely on the order in which the directory is listed.
  list.sort();
  EXPECT_EQ(list, (QStringList{QStringLiteral("Blue"), QStringLiteral("Green Glass")}));

  list = QStringList{QStringLiteral("stale")};
  // A folder that does not exist gives false and still clears the list.
  EXPECT_FALSE(LoadSubFolderList(dir.File(QStringLiteral("nothing here")), &list));
  EXPECT_TRUE(list.isEmpty());
  // A null list pointer is refused with false.
  EXPECT_FALSE(LoadSubFolderList(dir.Path(), nullptr));
}

TEST(Sizes, GetMultiplyCoeffIsTheLargestFittingScale) {
  // The result is the smaller of the width and height ratios: 200x100 into 100x100 gives min(0.5,
  // 1) = 0.5, and 100x50 into 300x600 gives min(3, 12) = 3.
  EXPECT_DOUBLE_EQ(GetMultiplyCoeff(QSizeF(200, 100), QSizeF(100, 100)), 0.5);
  EXPECT_DOUBLE_EQ(GetMultiplyCoeff(QSizeF(100, 50), QSizeF(300, 600)), 3.0);
  TLogLines log;
  // A zero source width gives 0 instead of a division by zero, and the case is logged with the
  // function's prefix.
  EXPECT_EQ(GetMultiplyCoeff(QSizeF(0, 50), QSizeF(300, 600)), 0.0);
  EXPECT_TRUE(log.HasPrefix(QStringLiteral("TformGlobal.GetMultiplyCoeff: ")));
}

TEST(Texts, SystemSeparatorsReplaceInOnePass) {
  // In one pass, each '/' becomes the date separator and each ':' the time separator.
  EXPECT_EQ(ApplySystemSeparators(QStringLiteral("dd/mm/yyyy hh:nn:ss"), QStringLiteral("."), QStringLiteral(":")),
            QStringLiteral("dd.mm.yyyy hh:nn:ss"));
  // Separators that are each other's characters are not replaced twice.
  EXPECT_EQ(ApplySystemSeparators(QStringLiteral("a/b:c"), QStringLiteral(":"), QStringLiteral("/")),
            QStringLiteral("a:b/c"));
  // The real separators depend on the machine's locale, so only their length of one character is
  // checked.
  EXPECT_EQ(SystemDateSeparator().size(), 1);
  EXPECT_EQ(SystemTimeSeparator().size(), 1);
}

TEST(Texts, Format185ListsTheFormatsFromTheUnitWords) {
  // With 2 the list holds the six unit-word formats. With 1 it holds the same six followed by two
  // work-time formats, as the checks below show.
  const QStringList six = GetFormat185Texts(2, QString());
  EXPECT_EQ(six, (QStringList{
                     QStringLiteral("Years/Months/Days Hours:Minutes:Seconds"),
                     QStringLiteral("Months/Days Hours:Minutes:Seconds"),
                     QStringLiteral("Weeks/Days Hours:Minutes:Seconds"),
                     QStringLiteral("Days Hours:Minutes:Seconds"),
                     QStringLiteral("Hours:Minutes:Seconds"),
                     QStringLiteral("Minutes:Seconds"),
                 }));
  const QStringList eight = GetFormat185Texts(1, QString());
  ASSERT_EQ(eight.size(), 8);
  EXPECT_EQ(eight.mid(0, 6), six);
  EXPECT_EQ(eight[6], QStringLiteral("Work days Hours:Minutes:Seconds"));
  EXPECT_EQ(eight[7], QStringLiteral("Work hours:Minutes:Seconds"));

  // Translated words; code page 2312 keeps them as they are.
  SetResStr(rsDays, QStringLiteral("tage"));
  // The translated word gets an upper-case first letter at the start of the entry ("tage" becomes
  // "Tage"), while the untranslated English words keep their form.
  EXPECT_EQ(GetFormat185Texts(2, QString())[3], QStringLiteral("Tage Hours:Minutes:Seconds"));
  // With this argument no word is capitalised, and even the English "Hours", "Minutes" and
  // "Seconds" come out in lower case.
  EXPECT_EQ(GetFormat185Texts(2, QStringLiteral("2312"))[3], QStringLiteral("tage hours:minutes:seconds"));
  // Restores the default strings so the override cannot leak into other tests.
  ResetResStrings();
}

TEST(FileDialogs, FiltersPerKind) {
  // Kind 3 lists two patterns, each in both letter cases, followed by the catch-all filter.
  const TFileDialogFilter sounds = FileDialogFilter(3);
  EXPECT_EQ(sounds.slFilters, (QStringList{QStringLiteral("Sound files (*.wav *.mp3 *.WAV *.MP3)"),
                                           QStringLiteral("All files (*)")}));
  // Sounds get no default suffix, while the archive kind below gets "zip".
  EXPECT_TRUE(sounds.sDefaultSuffix.isEmpty());
  const TFileDialogFilter zip = FileDialogFilter(4);
  EXPECT_EQ(zip.slFilters.value(0), QStringLiteral("Archive files (*.zip *.ZIP)"));
  EXPECT_EQ(zip.sDefaultSuffix, QStringLiteral("zip"));
  EXPECT_EQ(FileDialogFilter(2).slFilters.value(0), QStringLiteral("Executable files (*)"));
  // 0, 1 and the out-of-range 99 all fall back to the single catch-all filter.
  for (int kind : {0, 1, 99})
    EXPECT_EQ(FileDialogFilter(kind).slFilters, QStringList{QStringLiteral("All files (*)")}) << kind;
  SetResStr(699, QStringLiteral("Klangdateien"));
  // The overridden resource string becomes the label of the sound filter, and its patterns still
  // follow in parentheses.
  EXPECT_TRUE(FileDialogFilter(3).slFilters.value(0).startsWith(QStringLiteral("Klangdateien (")));
  ResetResStrings();
}

TEST(Help, EveryTopicHasItsPageAndEveryLinkResolves) {
  // QV_SOURCE_DIR is pasted in at compile time, so the check reads the help files from the source
  // tree.
  const QString help = QStringLiteral(QV_SOURCE_DIR "/data/Help/");
  for (const int topic : HelpTopics()) {
    const QString page = HelpPageForTopic(topic);
    SCOPED_TRACE(testing::Message() << topic << " " << page.toStdString());
    // section(u'#', 0, 0) keeps the file part before any anchor, so "webexport.html#files" checks
    // webexport.html.
    EXPECT_TRUE(QFileInfo::exists(help + page.section(u'#', 0, 0)));
    // An anchor must match an id attribute in the page, written exactly as id="name".
    if (page.contains(u'#'))
      EXPECT_TRUE(qvtest::ReadAll(help + page.section(u'#', 0, 0))
                      .contains("id=\"" + page.section(u'#', 1).toUtf8() + '"'));
  }
  // Topic 0, the unused topic 10 and the unknown 12345 all fall back to the index page.
  EXPECT_EQ(HelpPageForTopic(0), QStringLiteral("index.html"));
  EXPECT_EQ(HelpPageForTopic(10), QStringLiteral("index.html"));
  EXPECT_EQ(HelpPageForTopic(12345), QStringLiteral("index.html"));
  EXPECT_EQ(HelpPageForTopic(340), QStringLiteral("webexport.html#files"));

  // The capture stops at the first quote or '#', and the + needs at least one character, so
  // same-page links such as "#top" are not captured at all.
  const QRegularExpression link(QStringLiteral("href=\"([^\"#]+)"));
  for (const QString &file : QDir(help).entryList({QStringLiteral("*.html")})) {
    const QString text = QString::fromUtf8(qvtest::ReadAll(help + file));
    // Each target is checked relative to the help folder, and the message names both the page and
    // the broken target.
    for (auto it = link.globalMatch(text); it.hasNext();) {
      const QString target = it.next().captured(1);
      EXPECT_TRUE(QFileInfo::exists(help + target)) << file.toStdString() << " -> " << target.toStdString();
    }
  }
}

TEST(Web, AddressesComeFromOnePlaceWithTheLanguageFolder) {
  // With an empty source there is no "&a=" parameter and no language suffix.
  EXPECT_EQ(QuickstartUrl(QString()), QStringLiteral("https://quorvant.example/welcome/welcome-qv.php?ver=3.65"));
  EXPECT_EQ(ExpandWebAddress(QLatin1String(qv::web::kLanguagesPage)),
            QStringLiteral("https://quorvant.example/languages/"));
  // With this resource string set, the quickstart page gets a "-de" suffix and the site address
  // gets a "/de/" folder.
  SetResStr(4, QStringLiteral("de"));
  // The source text is percent-encoded, so its space becomes %20.
  EXPECT_EQ(QuickstartUrl(QStringLiteral("tray menu")),
            QStringLiteral("https://quorvant.example/welcome/welcome-qv-de.php?ver=3.65&a=tray%20menu"));
  EXPECT_EQ(ExpandWebAddress(QLatin1String(qv::web::kLanguagesPage)),
            QStringLiteral("https://quorvant.example/de/languages/"));
  ResetResStrings();
}

TEST(System, SystemInfoLines) {
  // Both paths come back exactly as given, including their trailing slashes.
  const QStringList lines = SystemInfoLines(QStringLiteral("/opt/quorvant/"), QStringLiteral("/home/u/data/"));
  ASSERT_EQ(lines.size(), 3);
  // Only the shape of the version is checked, digits dot digits, because the value depends on the
  // machine running the test.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^OS Version: \\d+\\.\\d+$")).match(lines[0]).hasMatch()) << lines[0];
  EXPECT_EQ(lines[1], QStringLiteral("Application Path: /opt/quorvant/"));
  EXPECT_EQ(lines[2], QStringLiteral("Data Path: /home/u/data/"));
}

} // namespace

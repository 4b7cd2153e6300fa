// Backup and restore of the data folder: the round trip byte for byte, the
// hostile archives a restore refuses without touching the data folder, and the
// undo of a restore that fails half-way.

#include "maintenance/settingsarchive.h"
#include "maintenance_support.h"

#include <QDateTime>
#include <QFileInfo>

using maint::TLogCapture;
using maint::TZipItem;
using qvtest::ReadAll;
using qvtest::WriteAll;

namespace {

// A data folder as a user has it: every kind's file, some written on Windows
// (CRLF, Windows-1252, decimal comma), one with a byte-order mark, a file that
// is not an INI file, and the program's sub-folders.
void FillDataFolder(const QString &f) {
  // The helper creates the folder itself, so tests can pass a path that does not exist yet.
  QDir().mkpath(f);
  WriteAll(f + "qv.ini", "[options]\r\nLanguage=german.txt\r\nNewVer=45800\r\n"
                         "sAuctionProxyServer=proxy.example\r\n[Holidays]\r\nGeneral=1\r\n");
  // This file starts with a UTF-8 byte-order mark and uses LF endings, so a restore that
  // re-encoded or normalised lines would fail the byte-for-byte comparison.
  WriteAll(f + "reminder.ini", "\xEF\xBB\xBF[1]\nMessage=\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82#13zweite Zeile\n"
                               "[r_1]\nLastRun=45678,5\n");
  // These bytes are single-byte Windows text, not UTF-8; they must pass through the archive
  // untouched.
  WriteAll(f + "countdown.ini", "[1]\r\nTitle=Caf\xE9 \x80 f\xFCr M\xFCller\r\nSkin=Digital\r\n");
  WriteAll(f + "clock_qv.ini", "[1]\r\nTimeZoneID=W. Europe Standard Time\r\nOffset=1,5\r\n");
  WriteAll(f + "clock_tray.ini", "[tray]\nSkin=Classic\n");
  // The decimal comma and backslash path are kept as written; nothing parses them on the way
  // through.
  WriteAll(f + "timer.ini", "[1]\r\nStartValue=0,0034722222\r\nSound=..\\Sound\\ring.wav\r\n");
  WriteAll(f + "stopwatch.ini", "[1]\nElapsed=0.25\n");
  WriteAll(f + "sticker.ini", "[1]\r\nText=Einkaufen:#13Milch#13Brot\r\nColor=8454143\r\n");
  WriteAll(f + "auction.ini", "[1]\r\nURL=https://auction.test/itm/42\r\n");
  WriteAll(f + "countdown_export.ini", "[export]\nFolder=C:\\Export\\\n");
  WriteAll(f + "scheme_msg.ini", "[Green]\r\nMessage_Title_Text=Reminder\r\n");
  WriteAll(f + "forms.ini", "[QuorvantManager]\r\nLeft=120\r\nTop=80\r\n");
  // A file that is not an INI file, which the INI-only backup leaves out and the all-files backup
  // packs.
  WriteAll(f + "notes.txt", "not a settings file\n");
  // Sub-folders and a log file that the INI-only backup never touches and a restore must leave in
  // place.
  QDir().mkpath(f + "Tmp");
  QDir().mkpath(f + "Log");
  QDir().mkpath(f + "Export");
  WriteAll(f + "Log/error.txt", "2024-01-01 log line\n");
}

// Sorted by name, which is the order QMap keys come out, so the list can be compared directly with
// the archive's keys; the twelve names match the INI-only count.
const QStringList kIniFiles{"auction.ini",  "clock_qv.ini",   "clock_tray.ini", "countdown.ini",
                            "countdown_export.ini", "forms.ini", "qv.ini",       "reminder.ini",
                            "scheme_msg.ini", "sticker.ini",   "stopwatch.ini",  "timer.ini"};

// The top-level files and folders of the data folder and everything below
// them except "Tmp", where a restore keeps its before-restore archive.
QMap<QString, QByteArray> Settings(const QString &folder) {
  QMap<QString, QByteArray> all = maint::Snapshot(folder);
  // erase returns the next iterator, so the loop only advances by hand when it keeps an entry;
  // "Tmp/" itself stays, so the folder's presence is still compared while its contents are
  // ignored.
  for (auto it = all.begin(); it != all.end();)
    it = it.key().startsWith("Tmp/") && it.key() != "Tmp/" ? all.erase(it) : std::next(it);
  return all;
}

} // namespace

TEST(SettingsArchive, RoundTripRestoresEveryFileByteForByte) {
  TLogCapture log;
  qvtest::TempDir dir;
  const QString data = dir.Path() + "data/";
  FillDataFolder(data);
  const QMap<QString, QByteArray> original = Settings(data);
  const QString archive = dir.File("settings.zip");

  // The backup holds exactly the twelve INI files, without folder names.
  ASSERT_EQ(ZipSettings(data, archive, true), 12);
  // Entry names carry no folder part, the same names as the kIniFiles list.
  const QMap<QString, QByteArray> packed = maint::ReadZip(archive);
  EXPECT_EQ(packed.keys(), kIniFiles);
  // The capture shows that ZipSettings logs its start with the archive path and its end with the
  // count.
  EXPECT_TRUE(log.Has("ZipSettings: " + archive + " ..."));
  EXPECT_TRUE(log.Has("Done: 12"));

  // The user changes things: edits one file, deletes one, adds one.
  WriteAll(data + "qv.ini", "[options]\nLanguage=\n");
  // A deleted file, which the restore must bring back from the archive.
  QFile::remove(data + "reminder.ini");
  // A file the archive does not hold, which the restore must leave alone.
  WriteAll(data + "extra.ini", "[1]\nkept=1\n");

  QString error, backup;
  // The return value is the number of restored files; the error and the before-restore archive
  // path come back through the pointers.
  ASSERT_EQ(UnzipSettings(data, archive, &error, &backup), 12) << error;
  QMap<QString, QByteArray> restored = Settings(data);
  // Files that the archive does not hold stay.
  EXPECT_EQ(restored.take("extra.ini"), QByteArray("[1]\nkept=1\n"));
  // With the extra file taken out, everything else equals the original state, including the
  // sub-folders and the log file.
  EXPECT_EQ(restored, original);

  // The settings as they were before the restore are kept in "Tmp".
  EXPECT_TRUE(backup.startsWith(data + "Tmp/before-restore-")) << backup;
  // The before-restore archive holds the folder as it was just before the restore, the non-INI
  // file included and the deleted reminder.ini absent.
  const QMap<QString, QByteArray> before = maint::ReadZip(backup);
  EXPECT_EQ(before.value("qv.ini"), QByteArray("[options]\nLanguage=\n"));
  EXPECT_EQ(before.value("extra.ini"), QByteArray("[1]\nkept=1\n"));
  EXPECT_FALSE(before.contains("reminder.ini"));
  EXPECT_TRUE(before.contains("notes.txt"));
  // Nothing of the restore's own work is left behind.
  EXPECT_EQ(QDir(data + "Tmp").entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
}

// Passing false packs every top-level regular file; the symbolic link, the sub-folders and the
// target archive itself stay out, which gives 12 INI files plus notes.txt, 13 in all.
TEST(SettingsArchive, BackupOfAllFilesLeavesOutFoldersLinksAndTheArchiveItself) {
  TLogCapture log;
  qvtest::TempDir dir;
  const QString data = dir.Path();
  FillDataFolder(data);
  QFile::link(data + "qv.ini", data + "linked.ini");
  // The target already exists inside the data folder; it is overwritten and is not packed into
  // itself.
  WriteAll(data + "old.zip", "an older archive");
  const QString archive = data + "old.zip";
  ASSERT_EQ(ZipSettings(data, archive, false), 13);
  QStringList expected = kIniFiles;
  expected << "notes.txt";
  expected.sort();
  EXPECT_EQ(maint::ReadZip(archive).keys(), expected);

  // An empty data folder gives no archive at all, and says why.
  qvtest::TempDir empty;
  QString error;
  // With no file to pack, ZipSettings returns 0, creates no archive and fills the error text.
  EXPECT_EQ(ZipSettings(empty.Path(), empty.File("x.zip"), true, &error), 0);
  EXPECT_FALSE(QFileInfo::exists(empty.File("x.zip")));
  EXPECT_FALSE(error.isEmpty());
}

TEST(SettingsArchive, HostileArchivesAreRefusedAndTheDataFolderStaysUntouched) {
  qvtest::TempDir dir;
  const QString data = dir.Path() + "data/";
  FillDataFolder(data);
  // The snapshot includes Tmp, so a refused archive must not even leave a before-restore archive
  // behind.
  const QMap<QString, QByteArray> original = maint::Snapshot(data);

  const QByteArray ini = "[options]\r\nLanguage=evil.txt\r\n";
  // 8 MiB of zeros deflate to very little, which makes a small archive that unpacks large.
  QByteArray zeros(8 * 1024 * 1024, '\0');

  struct TCase {
    const char *what;
    std::function<QByteArray()> build; // the archive's bytes
    const char *reason;                // a part of the message
  };
  // Builds the entries with libzip, returns the archive's bytes and deletes the file, so each case
  // can change the bytes before writing them as the hostile archive.
  const auto zip = [&](const QList<TZipItem> &items) {
    const QString f = dir.File("build.zip");
    EXPECT_TRUE(maint::BuildZip(f, items));
    QByteArray bytes = ReadAll(f);
    QFile::remove(f);
    return bytes;
  };
  const QList<TCase> cases{
      {"parent folder", [&] { return zip({{"qv.ini", ini}, {"../escaped.ini", ini}}); },
       "\"../escaped.ini\" is not a plain file name"},
      {"absolute path", [&] { return zip({{"/tmp/absolute.ini", ini}}); },
       "\"/tmp/absolute.ini\" is not a plain file name"},
      {"folder part", [&] { return zip({{"Log/error.txt", ini}}); },
       "\"Log/error.txt\" is not a plain file name"},
      {"Windows path", [&] { return zip({{"C:\\Windows\\win.ini", ini}}); },
       "is not a plain file name"},
      {"symbolic link",
       [&] { return zip({{"qv.ini", ini}, {"reminder.ini", "/etc/passwd", true, 0120777}}); },
       "\"reminder.ini\" is a folder, a link or a device"},
      {"device entry", [&] { return zip({{"timer.ini", "", true, 0020644}}); },
       "\"timer.ini\" is a folder, a link or a device"},
      {"directory entry", [&] { return zip({{"qv.ini", ini}, {"Export", "", false, 0, true}}); },
       "\"Export/\" is a folder, a link or a device"},
      {"file over a folder of the data folder", [&] { return zip({{"Log", ini}}); },
       "\"Log\" is a folder in the data folder"},
      {"truncated",
       [&] {
         // Cutting the last 30 bytes removes the end of the central directory, so the archive
         // cannot be opened.
         const QByteArray whole = zip({{"qv.ini", ini}, {"timer.ini", zeros.left(4096)}});
         return whole.left(whole.size() - 30);
       },
       "is not a ZIP archive, or it is damaged"},
      {"wrong CRC",
       [&] {
         // forms.ini is stored without compression, so its text lies in the archive as is;
         // changing one digit leaves the stored CRC stale and only the CRC check can catch it.
         QByteArray bytes = zip({{"qv.ini", ini}, {"forms.ini", "[QuorvantManager]\r\nLeft=1\r\n", true}});
         bytes.replace("Left=1", "Left=7");
         return bytes;
       },
       "\"forms.ini\" is damaged"},
      {"not a ZIP file", [&] { return QByteArray("[options]\r\nthis is an INI file named .zip\r\n"); },
       "is not a ZIP archive"},
      {"empty archive", [&] { return QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'); },
       "The archive holds no files."},
      {"inflates past its stated size",
       [&] {
         // By the ZIP format, these signatures start the local file headers and the central
         // directory entries, and the offsets are their uncompressed-size fields; each entry now
         // claims 100 bytes while the first inflates to 8 MiB.
         QByteArray bytes = zip({{"bomb.ini", zeros}, {"qv.ini", ini}});
         // The stated size of every entry becomes small, in the local headers
         // and in the central directory alike.
         maint::PatchLe32(bytes, 0x04034b50, 22, 100);
         maint::PatchLe32(bytes, 0x02014b50, 24, 100);
         return bytes;
       },
       "unpacks to more data than it states"},
  };

  // Each case has its own capture expecting the "UnzipSettings(" error line. The return of -1, the
  // error text, the empty backup path and the unchanged snapshot together show the archive was
  // refused before anything was written, and the two escape targets prove nothing was unpacked
  // outside the folder.
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.what);
    TLogCapture log({"UnzipSettings("});
    const QString archive = dir.File("hostile.zip");
    WriteAll(archive, c.build());
    QString error, backup;
    EXPECT_EQ(UnzipSettings(data, archive, &error, &backup), -1);
    EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << error;
    EXPECT_TRUE(log.Has("UnzipSettings(" + archive + "): "));
    EXPECT_TRUE(backup.isEmpty());
    EXPECT_EQ(maint::Snapshot(data), original);
    EXPECT_FALSE(QFileInfo::exists(dir.Path() + "escaped.ini"));
    EXPECT_FALSE(QFileInfo::exists("/tmp/absolute.ini"));
  }
}

// Lowered limits keep the test archives small. Prepare checks them before anything is written:
// 2,000,000 bytes exceed the 1,048,576-byte entry limit, four entries of 1,000,000 exceed the
// 3,145,728-byte total although each passes alone, and six entries exceed five, with the count
// named in the message.
TEST(SettingsArchive, LimitsRefuseOversizedAndCrowdedArchives) {
  qvtest::TempDir dir;
  const QString data = dir.Path() + "data/";
  FillDataFolder(data);
  const QMap<QString, QByteArray> original = maint::Snapshot(data);
  TArchiveLimits limits;
  limits.iMaxEntrySize = 1024 * 1024;
  limits.iMaxTotalSize = 3 * 1024 * 1024;
  limits.iMaxEntries = 5;
  // A million bytes stays under the per-entry limit of 2^20, so only the combined size trips the
  // second case.
  const QByteArray mb(1000 * 1000, 'x');

  struct TCase {
    const char *what;
    QList<TZipItem> items;
    const char *reason;
  };
  const QList<TCase> cases{
      {"one entry too large", {{"qv.ini", mb + mb}}, "\"qv.ini\" is too large"},
      {"too large together", {{"a.ini", mb}, {"b.ini", mb}, {"c.ini", mb}, {"d.ini", mb}},
       "too large together"},
      {"too many entries",
       {{"a.ini", "1"}, {"b.ini", "2"}, {"c.ini", "3"}, {"d.ini", "4"}, {"e.ini", "5"}, {"f.ini", "6"}},
       "more files than a settings archive can (6)"},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.what);
    TLogCapture log({"UnzipSettings("});
    const QString archive = dir.File("big.zip");
    ASSERT_TRUE(maint::BuildZip(archive, c.items));
    TSettingsRestore restore(data, limits);
    EXPECT_FALSE(restore.Prepare(archive));
    EXPECT_TRUE(restore.Error().contains(QString::fromUtf8(c.reason))) << restore.Error();
    EXPECT_EQ(maint::Snapshot(data), original);
  }
}

// Commit moves the prepared files in by name; when one cannot be replaced, the ones already moved
// get their old contents back and newly added ones are removed.
TEST(SettingsArchive, AFailedMoveInPutsBackWhatWasMovedAlready) {
  TLogCapture log({"UnzipSettings("});
  qvtest::TempDir dir;
  const QString data = dir.Path();
  WriteAll(data + "a.ini", "old a");
  WriteAll(data + "b.ini", "old b");
  const QString archive = dir.File("new.zip");
  ASSERT_TRUE(maint::BuildZip(archive, {{"a.ini", "new a"}, {"b.ini", "new b"}, {"c.ini", "new c"},
                                        {"d.ini", "new d"}}));

  // The steps are called as Prepare, BackupCurrent, Commit: check and unpack the archive, save the
  // current files, then move the new ones in.
  TSettingsRestore restore(data);
  ASSERT_TRUE(restore.Prepare(archive)) << restore.Error();
  ASSERT_TRUE(restore.BackupCurrent()) << restore.Error();
  // The names come sorted, so d.ini is moved last, after a, b and c have already been replaced.
  EXPECT_EQ(restore.Files(), QStringList({"a.ini", "b.ini", "c.ini", "d.ini"}));
  // Between the check and the move a folder takes the place of "d.ini".
  QDir().mkpath(data + "d.ini/inside");
  // The folder created in d.ini's place makes the move fail after the earlier files were already
  // in.
  EXPECT_FALSE(restore.Commit());
  EXPECT_TRUE(restore.Error().contains("d.ini\" cannot be replaced")) << restore.Error();
  EXPECT_EQ(ReadAll(data + "a.ini"), QByteArray("old a"));
  EXPECT_EQ(ReadAll(data + "b.ini"), QByteArray("old b"));
  EXPECT_FALSE(QFileInfo::exists(data + "c.ini"));
  // The folder that blocked the move is left as it is.
  EXPECT_TRUE(QFileInfo(data + "d.ini").isDir());
  // The before-restore archive holds the old files.
  const QMap<QString, QByteArray> before = maint::ReadZip(restore.BackupFile());
  // The before-restore archive stays in place after the failed commit, so the old settings can
  // still be recovered from it.
  EXPECT_EQ(before.value("a.ini"), QByteArray("old a"));
}

TEST(SettingsArchive, ArchivesOfOtherToolsAreRestored) {
  // Permissions without a file type (as Python's zipfile writes them), a
  // Windows tool's archive bit, an entry stored without compression.
  TLogCapture log;
  qvtest::TempDir dir;
  const QString archive = dir.File("other.zip");
  // Mode 0600 without file-type bits must count as a regular file, DOS attributes must not be read
  // as Unix modes, and stored entries must unpack like deflated ones.
  ASSERT_TRUE(maint::BuildZip(archive, {{"qv.ini", "[options]\r\n", false, 0600},
                                        {"timer.ini", "[1]\r\n", true, 0, false, 0x20},
                                        {"forms.ini", "[QuorvantManager]\n", true}}));
  QString error;
  // The target folder does not exist yet; UnzipSettings creates it, with the path given without a
  // trailing slash, and restores all three files.
  EXPECT_EQ(UnzipSettings(dir.Path() + "data", archive, &error), 3) << error;
  EXPECT_EQ(ReadAll(dir.Path() + "data/timer.ini"), QByteArray("[1]\r\n"));
}

// A plain name is a single path component that may contain dots, blanks and non-ASCII letters.
TEST(SettingsArchive, PlainFileNames) {
  for (const char *good : {"qv.ini", "Reminder.INI", ".hidden.ini", "with blank.ini", "\xC3\xBC.ini"})
    EXPECT_TRUE(IsPlainArchiveFileName(QString::fromUtf8(good))) << good;
  // Refused are empty and dot names, either slash, a drive prefix, a colon anywhere, and control
  // characters such as a line break.
  for (const char *bad : {"", ".", "..", "../x.ini", "a/b.ini", "a\\b.ini", "/x.ini", "C:x.ini",
                          "x.ini:stream", "line\nbreak.ini"})
    EXPECT_FALSE(IsPlainArchiveFileName(QString::fromUtf8(bad))) << bad;
  // A name of 256 characters is refused for its length alone.
  EXPECT_FALSE(IsPlainArchiveFileName(QString(256, u'a')));
}

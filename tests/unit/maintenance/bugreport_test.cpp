// The bug-report archive leaves secrets out; the mail that carries it.

#include "maintenance/bugreport.h"
#include "maintenance_support.h"

#include <QFileInfo>

using qvtest::ReadAll;
using qvtest::WriteAll;

// The data folder gets an INI file with a secret key, an INI file with a byte that is not valid
// UTF-8, a text file that names the same key, and two log files, so that one run shows what is
// filtered, what is copied as is and what the flags add.
TEST(BugReport, ArchiveHoldsSettingsAndLogsButNoSecretKey) {
  maint::TLogCapture log;
  qvtest::TempDir dir;
  const QString data = dir.Path();
  const QByteArray qv = "[options]\r\nsAuctionProxyUser=anna\r\nsAuctionProxyPassword=736563726574\r\n"
                        "Language=german.txt\r\n";
  const QByteArray reminder = "[1]\r\nMessage=Caf\xE9\r\n";
  WriteAll(data + "qv.ini", qv);
  WriteAll(data + "reminder.ini", reminder);
  // The key survives in this file because WithoutSecrets filters by file name and leaves files
  // that are not INI files alone, as the readme case below shows.
  WriteAll(data + "notes.txt", "sAuctionProxyPassword=stays in a non-INI file\n");
  QDir().mkpath(data + "Log");
  WriteAll(data + "Log/error.txt", "error line\n");
  WriteAll(data + "Log/system.txt", "system line\n");

  const QString archive = data + "Tmp/logs.zip";
  QDir().mkpath(data + "Tmp");
  // With the third flag false and the fourth true, all five files are packed, logs included; the
  // returned count matches the number of entries.
  ASSERT_EQ(ZipBugReport(data, archive, false, true), 5);
  const QMap<QString, QByteArray> packed = maint::ReadZip(archive);
  EXPECT_EQ(packed.keys(), QStringList({"Log/error.txt", "Log/system.txt", "notes.txt", "qv.ini",
                                        "reminder.ini"}));
  // Only the password line is dropped; the remaining lines keep their order and CRLF endings.
  EXPECT_EQ(packed.value("qv.ini"),
            QByteArray("[options]\r\nsAuctionProxyUser=anna\r\nLanguage=german.txt\r\n"));
  EXPECT_EQ(packed.value("reminder.ini"), reminder);
  EXPECT_EQ(packed.value("Log/error.txt"), QByteArray("error line\n"));
  // The data folder's own file keeps its key.
  EXPECT_EQ(ReadAll(data + "qv.ini"), qv);

  // INI files only, without logs: what "Send Bug Report" packs.
  ASSERT_EQ(ZipBugReport(data, archive, true, false), 2);
  EXPECT_EQ(maint::ReadZip(archive).keys(), QStringList({"qv.ini", "reminder.ini"}));
}

TEST(BugReport, FilesWithoutSecretsStayByteForByte) {
  bool changed = true;
  const QByteArray windows = "[options]\r\nTitle=M\xFCller\r\n";
  // With no line to remove, the bytes come back unchanged and the flag is cleared, so the
  // non-UTF-8 byte is not re-encoded.
  EXPECT_EQ(WithoutSecrets("qv.ini", windows, &changed), windows);
  EXPECT_FALSE(changed);
  const QByteArray other = "[options]\nsAuctionProxyPassword=41\n";
  EXPECT_EQ(WithoutSecrets("readme.txt", other, &changed), other);
  EXPECT_FALSE(changed);
  // The INI check ignores the case of the name, and the LF ending of the kept line stays.
  EXPECT_EQ(WithoutSecrets("QV.INI", other, &changed), QByteArray("[options]\n"));
  EXPECT_TRUE(changed);
}

TEST(BugReport, MailGoesToSupportWithTheArchive) {
  const TMailMessage mail = BugReportMail("/data/Tmp/logs.zip");
  EXPECT_EQ(mail.slTo, QStringList({"support@quorvant.example"}));
  EXPECT_EQ(mail.sSubject, QStringLiteral("Bug report Quorvant"));
  EXPECT_EQ(mail.sBody, QStringLiteral("Quorvant v. 3.65"));
  EXPECT_EQ(mail.slAttachments, QStringList({"/data/Tmp/logs.zip"}));
  // The error text puts the code, the support address and the archive path on separate lines.
  EXPECT_EQ(MailErrorText(3, "/data/Tmp/logs.zip"),
            QStringLiteral("Mail sending error. Error Code: 3\nPlease send bug report manually to "
                           "support@quorvant.example\nThe bug report is in:\n/data/Tmp/logs.zip"));
}

/*
 * Builds the bug-report archive and the mail that carries it. ZipBugReport gathers the files
 * directly in the data folder through CollectFolderFiles and reads each one into memory. Each file
 * passes through WithoutSecrets, which parses names ending in ".ini" as INI text and drops every
 * key that BugReportSecretKeys lists. The cleaned bytes replace the file's path, so
 * WriteZipArchive packs them from memory. Log files are added afterwards as path-only entries that
 * libzip reads from disk. BugReportMail and MailErrorText only put together the mail and the text
 * shown when sending fails.
 */
#include "maintenance/bugreport.h"

#include "app/translator.h"
#include "app/webaddresses.h"
#include "core/inifile.h"
#include "core/log.h"
#include "core/resourcestrings.h"
#include "maintenance/settingsarchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// A function-local static list, built on the first call and shared by every later caller;
// WithoutSecrets walks it in order.
const QList<TSecretKey> &BugReportSecretKeys() {
  // The proxy password as older versions wrote it (hex-encoded) into "qv.ini".
  static const QList<TSecretKey> keys{
      {QStringLiteral("options"), QStringLiteral("sAuctionProxyPassword")},
  };
  return keys;
}

QByteArray WithoutSecrets(const QString &sFileName, const QByteArray &baContent, bool *pbChanged) {
  if (pbChanged)
    *pbChanged = false;
  if (!sFileName.endsWith(QLatin1String(".ini"), Qt::CaseInsensitive))
    return baContent;
  // Parses the bytes in memory under an empty file name; the changed content comes from Text() at
  // the end.
  TMemIniFile ini{QString()};
  ini.SetText(baContent);
  bool changed = false;
  for (const TSecretKey &secret : BugReportSecretKeys()) {
    if (ini.ValueExists(secret.sSection, secret.sKey)) {
      ini.DeleteKey(secret.sSection, secret.sKey);
      changed = true;
    }
  }
  // Without a deletion the original bytes are returned, so a file without secrets is packed byte
  // for byte rather than as re-serialized INI text.
  if (!changed)
    return baContent;
  if (pbChanged)
    *pbChanged = true;
  return ini.Text();
}

int ZipBugReport(const QString &sDataFolder, const QString &sDestFile, bool bIniOnly,
                 bool bWithLogs, QString *psError) {
  AddToLog(QStringLiteral("ZipSettings: ") + sDestFile + QStringLiteral(" ..."), ltLevel3);
  const auto failed = [&](const QString &reason) {
    AddToLog(QStringLiteral("ZipFile(") + sDestFile + QStringLiteral("): ") + reason, ltLevel0,
             ltDontShowMessage);
    if (psError)
      *psError = reason;
    return -1;
  };
  try {
    // Default limits: their per-entry size cap applies both to the data-folder files and to the
    // logs below.
    const TArchiveLimits limits;
    const QString folder = sDataFolder.endsWith(u'/') ? sDataFolder : sDataFolder + u'/';
    QList<TArchiveEntry> entries;
    QString error;
    // sDestFile is passed as the file to skip, so an archive written into the data folder does not
    // pack itself. A file over the cap fails the whole report rather than being left out.
    if (!CollectFolderFiles(folder, bIniOnly, sDestFile, limits.iMaxEntrySize, entries, error))
      return failed(error);
    // Every packed file is read here, so that secret keys can be taken out.
    for (TArchiveEntry &e : entries) {
      QFile f(e.sPath);
      if (!f.open(QIODevice::ReadOnly))
        return failed(ResFormat(Tr(4223, QStringLiteral("The file \"%s\" cannot be read: %s"), tkText),
                                {e.sPath, f.errorString()}));
      bool changed = false;
      e.baData = WithoutSecrets(e.sName, f.readAll(), &changed);
      // With an empty path, WriteZipArchive takes baData through zip_source_buffer instead of
      // reopening the file, so the cleaned copy is what gets packed.
      e.sPath.clear();
      if (changed)
        AddToLog(QStringLiteral("ZipSettings: secret keys left out of ") + e.sName, ltLevel3);
    }
    if (bWithLogs) {
      QList<TArchiveEntry> logs;
      // Log files beyond the size limit are left out (the three permanent
      // ones are rotated at 1 MB).
      const QFileInfoList infos = QDir(folder + QStringLiteral("Log")).entryInfoList(
          QDir::Files | QDir::NoSymLinks, QDir::Name);
      for (const QFileInfo &fi : infos) {
        // Unlike the data-folder files, a log that is too large is only skipped, with a log line,
        // and is not an error.
        if (fi.size() > limits.iMaxEntrySize) {
          AddToLog(QStringLiteral("ZipSettings: too large, left out: ") + fi.filePath(), ltLevel2);
          continue;
        }
        // Log entries keep a path and empty data, so libzip reads them from disk when the archive
        // is closed; they do not pass through WithoutSecrets.
        entries.append({QStringLiteral("Log/") + fi.fileName(), fi.absoluteFilePath(), QByteArray(),
                        fi.lastModified()});
      }
    }
    // Reached only when the folder had no matching files and no log was added. The call returns 0
    // with a message in *psError, which is distinct from the -1 of an error.
    if (entries.isEmpty()) {
      if (psError)
        *psError = Tr(4221, QStringLiteral("There are no settings files in the data folder."),
                      tkText);
      AddToLog(QStringLiteral("Done: 0"), ltLevel4);
      return 0;
    }
    if (!WriteZipArchive(sDestFile, entries, error))
      return failed(error);
    AddToLog(QStringLiteral("Done: ") + QString::number(entries.size()), ltLevel4);
    return int(entries.size());
  } catch (const std::exception &e) {
    return failed(QString::fromUtf8(e.what()));
  }
}

TMailMessage BugReportMail(const QString &sArchive) {
  TMailMessage mail;
  mail.slTo << QString::fromLatin1(qv::web::kSupportMail);
  mail.sSubject = QStringLiteral("Bug report Quorvant");
  mail.sBody = QStringLiteral("Quorvant v. ") + QStringLiteral(QV_VERSION);
  mail.slAttachments << QFileInfo(sArchive).absoluteFilePath();
  return mail;
}

// Joins the translated lines with '\n'. For example, code 5 gives "Mail sending error. Error Code:
// 5", then the manual-send line. The archive lines are appended only for a non-empty path.
QString MailErrorText(int iCode, const QString &sArchive) {
  QString s = ResFormat(Tr(4229, QStringLiteral("Mail sending error. Error Code: %s"), tkText),
                        {QString::number(iCode)}) +
              u'\n' +
              ResFormat(Tr(4230, QStringLiteral("Please send bug report manually to %s"), tkText),
                        {QString::fromLatin1(qv::web::kSupportMail)});
  if (!sArchive.isEmpty())
    s += u'\n' + Tr(4232, QStringLiteral("The bug report is in:"), tkText) + u'\n' + sArchive;
  return s;
}

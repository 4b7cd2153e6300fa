#pragma once
// The bug report: an archive of the settings (and the log files) for the
// maker, without anything secret in it, and the mail that carries it.
//
// Secrets live in the desktop's secret store, not in the data files; what an
// older version may have left in a file (the proxy password key of "qv.ini")
// is taken out of the packed copy. The files in the data folder stay as they are.

#include "platform/mailclient.h"

#include <QByteArray>
#include <QList>
#include <QString>

// An INI key that holds a secret, in the section of any packed file whose name
// ends with ".ini".
struct TSecretKey {
  QString sSection;
  QString sKey;
};
const QList<TSecretKey> &BugReportSecretKeys();

// The bytes of an INI file without the secret keys. Content without them comes
// back unchanged (*pbChanged false).
QByteArray WithoutSecrets(const QString &sFileName, const QByteArray &baContent,
                          bool *pbChanged = nullptr);

// Packs a bug report into sDestFile: the files directly in the data folder
// ("*.ini" only with bIniOnly), without secret keys, and with bWithLogs the
// files of the "Log" folder as "Log/<name>". Returns the number of files
// packed, -1 after an error (the reason in *psError, logged as "ZipFile(...)").
int ZipBugReport(const QString &sDataFolder, const QString &sDestFile, bool bIniOnly,
                 bool bWithLogs, QString *psError = nullptr);

// The mail of "Send Bug Report": to the maker's support address, subject
// "Bug report Quorvant", body "Quorvant v. " + version, the archive attached.
TMailMessage BugReportMail(const QString &sArchive);
// "Mail sending error. Error Code: " + code + line break + "Please send bug
// report manually to " + the support address (translated), and where the
// archive lies when one is given.
QString MailErrorText(int iCode, const QString &sArchive);

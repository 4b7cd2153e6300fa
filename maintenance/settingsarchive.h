#pragma once
// Backup and restore of the settings: the files directly in the data folder
// packed into a ZIP archive, and such an archive unpacked over the data folder.
//
// A restore never leaves a half-restored data folder. The archive is checked
// whole first: it must be a readable ZIP archive whose every entry is a plain,
// unencrypted file with a plain file name (no folder part, no "..", no absolute
// path, no link, directory or device entry), within the size limits below, and
// every entry's data must inflate to exactly its stated size with the right
// CRC. The entries are extracted into a temporary folder below the data
// folder's "Tmp", the current settings are packed into a before-restore archive
// there, and only then are the files moved over the data folder, each with an
// atomic rename; when one of those renames fails, the ones before it are undone.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

// What an archive may hold. A settings archive holds a dozen small INI files;
// the limits keep a crafted archive (a "ZIP bomb") from filling the disk.
struct TArchiveLimits {
  qint64 iMaxEntrySize = 64ll * 1024 * 1024;  // bytes of one unpacked entry
  qint64 iMaxTotalSize = 256ll * 1024 * 1024; // bytes of all unpacked entries
  int iMaxEntries = 2000;
};

// One file to pack: its name inside the archive, where its bytes come from (the
// file sPath, or baData when sPath is empty) and its time.
struct TArchiveEntry {
  QString sName;
  QString sPath;
  QByteArray baData;
  QDateTime dtModified;
};

// Writes a ZIP archive (deflate, normal level) atomically: libzip writes a
// temporary file beside the target and renames it at the end. False with the
// reason in sError.
bool WriteZipArchive(const QString &sDestFile, const QList<TArchiveEntry> &Entries,
                     QString &sError);

// The regular files directly in a folder, sorted by name: with bIniOnly only
// those matching "*.ini" (any letter case). Links, folders and other special
// files are left out, and so is sExclude (the archive being written). With
// iMaxFileSize >= 0 a larger file is an error (an archive that a restore would
// refuse is not written); sError says which.
bool CollectFolderFiles(const QString &sFolder, bool bIniOnly, const QString &sExclude,
                        qint64 iMaxFileSize, QList<TArchiveEntry> &Entries, QString &sError);

// Packs the files directly in the data folder into sDestFile, stored without
// paths: with bZipIniOnly only "*.ini", otherwise all files. Returns the number
// of files packed, -1 after an error (logged; the reason in *psError). An empty
// folder gives an archive with no files and 0.
int ZipSettings(const QString &sDataFolder, const QString &sDestFile, bool bZipIniOnly,
                QString *psError = nullptr);

// The restore in its steps, so that a window can ask and tell in between.
class TSettingsRestore {
public:
  explicit TSettingsRestore(const QString &sDataFolder,
                            const TArchiveLimits &Limits = TArchiveLimits());
  ~TSettingsRestore();
  TSettingsRestore(const TSettingsRestore &) = delete;
  TSettingsRestore &operator=(const TSettingsRestore &) = delete;

  // Checks the whole archive and extracts it into a temporary folder. Nothing
  // in the data folder changes. False with Error() on any fault.
  bool Prepare(const QString &sSourceFile);
  // Packs every file directly in the data folder into BackupFile() (below
  // "Tmp"). A data folder without files needs no backup (BackupFile() is then
  // empty). False with Error() when the backup cannot be written.
  bool BackupCurrent();
  // Moves the extracted files over the data folder. On failure the files moved
  // so far are put back, so the data folder is as before; false with Error().
  bool Commit();

  QString Error() const { return sError; }
  // The names of the files in the archive, in archive order.
  QStringList Files() const { return slFiles; }
  QString BackupFile() const { return sBackupFile; }
  QString SourceFile() const { return sSourceFile; }

  // The name the before-restore archive gets at a moment.
  static QString BackupFileName(const QDateTime &dtAt);

private:
  struct Private;
  std::unique_ptr<Private> d;
  QString sDataFolder;
  TArchiveLimits Limits;
  QString sSourceFile;
  QString sError;
  QStringList slFiles;
  QString sBackupFile;
  bool bPrepared = false;
};

// The whole restore without questions (the command line): check, extract,
// back up the current settings, move the files in. Returns the number of files
// restored, -1 after an error (logged; the reason in *psError). *psBackupFile
// gets the before-restore archive (empty when the folder had no files).
int UnzipSettings(const QString &sDataFolder, const QString &sSourceFile,
                  QString *psError = nullptr, QString *psBackupFile = nullptr);

// Whether a name from an archive may become a file directly in the data folder.
bool IsPlainArchiveFileName(const QString &sName);

/*
 * Writes and reads the settings ZIP archives with libzip. WriteZipArchive packs TArchiveEntry
 * items, from memory when sPath is empty and from disk otherwise. CollectFolderFiles builds such
 * entries from the top level of a folder, and ZipSettings joins the two with logging. A restore
 * through TSettingsRestore goes in a fixed order. Prepare checks the whole archive directory and
 * unpacks every entry into a temporary folder under "Tmp". BackupCurrent then zips what the data
 * folder holds now, and Commit moves the new files in one by one, rolling back on failure.
 * UnzipSettings runs the three in that order.
 */
#include "maintenance/settingsarchive.h"

#include "app/translator.h"
#include "core/log.h"
#include "core/resourcestrings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <system_error>
#include <zip.h>

namespace fs = std::filesystem;

namespace {

// File kinds in the upper half of the external attributes of entries written
// on Unix-like systems (the "st_mode" bits).
constexpr zip_uint32_t kUnixTypeMask = 0170000;
// The regular-file type bits. With permission bits added, this goes into the upper 16 bits of the
// external attributes of each entry written here.
constexpr zip_uint32_t kUnixRegular = 0100000;
constexpr zip_uint32_t kUnixRegularRW = 0100644;
// The directory bit of entries written on DOS and Windows.
constexpr zip_uint32_t kDosDirectory = 0x10;

// The translated text with its "%s" places filled from args.
QString Fmt(int iID, const QString &sDefault, const QStringList &args) {
  return ResFormat(Tr(iID, sDefault, tkText), args);
}

// Goes through QFile::encodeName, so std::filesystem gets the same bytes for a name that Qt uses.
fs::path FsPath(const QString &s) { return fs::path(QFile::encodeName(s).toStdString()); }

// Adds '/' only when it is missing, so sDataFolder + name is always a path in the folder.
QString WithSlash(const QString &s) { return s.endsWith(u'/') ? s : s + u'/'; }

// Closes (discarding) an archive opened for reading when the scope ends.
struct TZipReader {
  zip_t *za = nullptr;
  // Uses zip_discard, not zip_close: nothing opened for reading is ever rewritten.
  ~TZipReader() {
    if (za)
      zip_discard(za);
  }
};

// Turns a libzip error code, as zip_open or zip_fclose give it, into libzip's message. The
// zip_error_t is set up and torn down locally.
QString ZipErrorText(int iCode) {
  zip_error_t error;
  zip_error_init_with_code(&error, iCode);
  const QString s = QString::fromUtf8(zip_error_strerror(&error));
  zip_error_fini(&error);
  return s;
}

// Whether an entry is something other than a plain file: a directory, a link,
// a device or a pipe, as its external attributes say.
bool IsSpecialEntry(zip_t *za, zip_uint64_t index, const QString &sName) {
  // A name ending in a separator is a folder, whatever the attributes say.
  if (sName.endsWith(u'/') || sName.endsWith(u'\\'))
    return true;
  zip_uint8_t opsys = 0;
  zip_uint32_t attributes = 0;
  // Without readable attributes the entry counts as a plain file; its name is still checked by
  // IsPlainArchiveFileName.
  if (zip_file_get_external_attributes(za, index, 0, &opsys, &attributes) != 0)
    return false;
  if (opsys == ZIP_OPSYS_UNIX) {
    // Some tools write the permissions without the file type: no type is a file.
    const zip_uint32_t type = (attributes >> 16) & kUnixTypeMask;
    if (type != 0 && type != kUnixRegular)
      return true;
  }
  // Tested for every system, Unix included: bit 0x10 set means a folder.
  return (attributes & kDosDirectory) != 0;
}

} // namespace

// Accepts only a single name without any folder part. For example, "qv.ini" passes, while
// "sub/qv.ini", "C:x" and ".." fail.
bool IsPlainArchiveFileName(const QString &sName) {
  if (sName.isEmpty() || sName == QLatin1String(".") || sName == QLatin1String(".."))
    return false;
  // The limit is 255 bytes of UTF-8, not 255 characters: 100 three-byte characters (300 bytes) are
  // refused.
  if (sName.toUtf8().size() > 255)
    return false;
  for (const QChar c : sName) {
    // Folder separators of every system, drive letters and stream names, and
    // control characters.
    if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20 || c.unicode() == 0x7f)
      return false;
  }
  return true;
}

// --- writing --------------------------------------------------------------------------------

bool WriteZipArchive(const QString &sDestFile, const QList<TArchiveEntry> &Entries,
                     QString &sError) {
  // Every failure wraps the reason in the "cannot be written" message that names the archive.
  const auto failed = [&](const QString &reason) {
    sError = Fmt(4220, QStringLiteral("The archive \"%s\" cannot be written: %s"),
                 {sDestFile, reason});
    return false;
  };
  int code = 0;
  // ZIP_TRUNCATE: an existing file at sDestFile is replaced, not added to.
  zip_t *za = zip_open(QFile::encodeName(sDestFile).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!za)
    return failed(ZipErrorText(code));
  for (const TArchiveEntry &e : Entries) {
    // Empty sPath means the data is in memory, passed with freep 0 so libzip does not free it;
    // baData must therefore live until zip_close. Otherwise the whole file is read from disk at
    // close.
    zip_source_t *src =
        e.sPath.isEmpty()
            ? zip_source_buffer(za, e.baData.constData(), zip_uint64_t(e.baData.size()), 0)
            : zip_source_file(za, QFile::encodeName(e.sPath).constData(), 0, -1);
    if (!src) {
      const QString reason = QString::fromUtf8(zip_strerror(za));
      zip_discard(za);
      return failed(reason);
    }
    // With ZIP_FL_OVERWRITE, a second entry of the same name replaces the first instead of
    // failing.
    const zip_int64_t index = zip_file_add(za, e.sName.toUtf8().constData(), src,
                                           ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
      // zip_file_add failed, so the source was not taken over and is freed here.
      zip_source_free(src);
      const QString reason = QString::fromUtf8(zip_strerror(za));
      zip_discard(za);
      return failed(reason);
    }
    // Deflate at the normal level (0 asks libzip for its default).
    zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_DEFLATE, 0);
    // Marks every entry as a Unix regular file, which IsSpecialEntry accepts on restore.
    zip_file_set_external_attributes(za, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                     kUnixRegularRW << 16);
    if (e.dtModified.isValid())
      zip_file_set_mtime(za, zip_uint64_t(index), time_t(e.dtModified.toSecsSinceEpoch()), 0);
  }
  // The buffers of the entries live in Entries until here, where libzip reads them.
  if (zip_close(za) != 0) {
    // A failed zip_close leaves the handle open, so the error is read first and the handle is then
    // discarded.
    const QString reason = QString::fromUtf8(zip_strerror(za));
    zip_discard(za);
    return failed(reason);
  }
  return true;
}

bool CollectFolderFiles(const QString &sFolder, bool bIniOnly, const QString &sExclude,
                        qint64 iMaxFileSize, QList<TArchiveEntry> &Entries, QString &sError) {
  // Cleared first; after a failure Entries holds only the files accepted before the failing one.
  Entries.clear();
  const QDir dir(sFolder);
  const QString exclude = sExclude.isEmpty() ? QString() : QFileInfo(sExclude).absoluteFilePath();
  // Only the top level is listed, with hidden files included and links left out, sorted by name so
  // the archive order is stable.
  const QFileInfoList infos =
      dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
  for (const QFileInfo &fi : infos) {
    if (!fi.isFile() || fi.isSymLink())
      continue;
    if (bIniOnly && !fi.fileName().endsWith(QLatin1String(".ini"), Qt::CaseInsensitive))
      continue;
    // Comparing absolute paths keeps an archive being written into the folder out of itself.
    if (!exclude.isEmpty() && fi.absoluteFilePath() == exclude)
      continue;
    // A negative cap means no limit, which BackupCurrent uses. Any one file over the cap fails the
    // whole collection.
    if (iMaxFileSize >= 0 && fi.size() > iMaxFileSize) {
      sError = Fmt(4222, QStringLiteral("The file \"%s\" is too large for a settings archive."),
                   {fi.filePath()});
      return false;
    }
    if (!fi.isReadable()) {
      sError = Fmt(4223, QStringLiteral("The file \"%s\" cannot be read: %s"),
                   {fi.filePath(), QFile(fi.filePath()).errorString()});
      return false;
    }
    // Path-only entries: libzip reads the data at zip_close, not now.
    Entries.append({fi.fileName(), fi.absoluteFilePath(), QByteArray(), fi.lastModified()});
  }
  return true;
}

int ZipSettings(const QString &sDataFolder, const QString &sDestFile, bool bZipIniOnly,
                QString *psError) {
  AddToLog(QStringLiteral("ZipSettings: ") + sDestFile + QStringLiteral(" ..."), ltLevel3);
  const auto failed = [&](const QString &reason) {
    AddToLog(QStringLiteral("ZipFile(") + sDestFile + QStringLiteral("): ") + reason, ltLevel0,
             ltDontShowMessage);
    if (psError)
      *psError = reason;
    return -1;
  };
  try {
    QList<TArchiveEntry> entries;
    QString error;
    // sDestFile is excluded, so a destination inside the data folder is not packed into itself.
    if (!CollectFolderFiles(sDataFolder, bZipIniOnly, sDestFile, TArchiveLimits().iMaxEntrySize,
                            entries, error))
      return failed(error);
    if (entries.isEmpty()) {
      // libzip writes no archive without entries; there is nothing to keep.
      if (psError)
        *psError = Tr(4221, QStringLiteral("There are no settings files in the data folder."),
                      tkText);
      AddToLog(QStringLiteral("Done: 0"), ltLevel4);
      // 0 with a message: the command-line backup treats any count <= 0 as a failure.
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

// --- restoring ------------------------------------------------------------------------------

struct TSettingsRestore::Private {
  // Owns the unpacked files; resetting it removes the temporary folder and what is in it.
  std::unique_ptr<QTemporaryDir> temp;
};

// sDataFolder is kept with a trailing slash, because every target is built as sDataFolder + name.
TSettingsRestore::TSettingsRestore(const QString &sDataFolder, const TArchiveLimits &Limits)
    : d(std::make_unique<Private>()), sDataFolder(WithSlash(sDataFolder)), Limits(Limits) {}

TSettingsRestore::~TSettingsRestore() = default;

// A backup taken at 14:05:09 is named "before-restore-", the date as yyyy-MM-dd, then
// "-140509.zip".
QString TSettingsRestore::BackupFileName(const QDateTime &dtAt) {
  return QStringLiteral("before-restore-") + dtAt.toString(QStringLiteral("yyyy-MM-dd-HHmmss")) +
         QStringLiteral(".zip");
}

// Clears everything an earlier Prepare left, so the object can be reused. bPrepared becomes true
// only at the very end, after every entry was unpacked.
bool TSettingsRestore::Prepare(const QString &sFile) {
  sSourceFile = sFile;
  slFiles.clear();
  sError.clear();
  bPrepared = false;
  // Dropping the old temporary folder deletes what an earlier Prepare unpacked.
  d->temp.reset();
  AddToLog(QStringLiteral("UnzipSettings: ") + sFile + QStringLiteral(" ..."), ltLevel3);
  const auto failed = [&](const QString &reason) {
    sError = reason;
    AddToLog(QStringLiteral("UnzipSettings(") + sFile + QStringLiteral("): ") + reason, ltLevel0,
             ltDontShowMessage);
    d->temp.reset();
    return false;
  };
  try {
    if (!QFileInfo(sFile).isFile())
      return failed(Fmt(4224, QStringLiteral("The file \"%s\" does not exist."), {sFile}));
    int code = 0;
    TZipReader reader;
    // ZIP_CHECKCONS asks libzip for extra consistency checks on opening.
    reader.za = zip_open(QFile::encodeName(sFile).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!reader.za) {
      // ZIP_ER_NOZIP gets its own message; any other open error shows libzip's text.
      if (code == ZIP_ER_NOZIP)
        return failed(Fmt(4201, QStringLiteral("\"%s\" is not a ZIP archive, or it is damaged."),
                          {sFile}));
      return failed(Fmt(4200, QStringLiteral("The archive \"%s\" cannot be read: %s"),
                        {sFile, ZipErrorText(code)}));
    }
    zip_t *za = reader.za;
    const zip_int64_t count = zip_get_num_entries(za, 0);
    // An empty archive is refused, so a restore always replaces at least one file.
    if (count <= 0)
      return failed(Tr(4202, QStringLiteral("The archive holds no files."), tkText));
    if (count > Limits.iMaxEntries)
      return failed(Fmt(4203,
                        QStringLiteral("The archive holds more files than a settings archive can (%s)."),
                        {QString::number(count)}));

    // The whole directory of the archive first: names, kinds and sizes.
    struct TItem {
      zip_uint64_t index;
      QString sName;
      qint64 iSize;
      QDateTime dtModified;
    };
    QList<TItem> items;
    QSet<QString> seen;
    qint64 total = 0;
    for (zip_uint64_t i = 0; i < zip_uint64_t(count); ++i) {
      zip_stat_t st;
      zip_stat_init(&st);
      // ZIP_FL_ENC_GUESS lets libzip convert the stored name, which is then read as UTF-8.
      if (zip_stat_index(za, i, ZIP_FL_ENC_GUESS, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
        return failed(Fmt(4200, QStringLiteral("The archive \"%s\" cannot be read: %s"),
                          {sFile, QString::fromUtf8(zip_strerror(za))}));
      const QString name = QString::fromUtf8(st.name);
      if (IsSpecialEntry(za, i, name))
        return failed(Fmt(4205,
                          QStringLiteral("The archive entry \"%s\" is a folder, a link or a "
                                         "device, not a file."),
                          {name}));
      if (!IsPlainArchiveFileName(name))
        return failed(Fmt(4204, QStringLiteral("The archive entry \"%s\" is not a plain file name."),
                          {name}));
      // An exact, case-sensitive comparison: "QV.ini" and "qv.ini" are both accepted here.
      if (seen.contains(name))
        return failed(Fmt(4212, QStringLiteral("The archive holds \"%s\" more than once."), {name}));
      seen.insert(name);
      // Each field is trusted only when its ZIP_STAT_ flag is set in st.valid.
      if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
        return failed(Fmt(4206, QStringLiteral("The archive entry \"%s\" is encrypted."), {name}));
      if ((st.valid & ZIP_STAT_COMP_METHOD) &&
          !zip_compression_method_supported(st.comp_method, 0))
        return failed(Fmt(4207,
                          QStringLiteral("The archive entry \"%s\" is packed with a method that "
                                         "is not supported."),
                          {name}));
      // An entry without a stated size is refused, because the unpack loop below checks against
      // that size.
      if (!(st.valid & ZIP_STAT_SIZE) || st.size > zip_uint64_t(Limits.iMaxEntrySize))
        return failed(Fmt(4208,
                          QStringLiteral("The archive entry \"%s\" is too large for a settings file."),
                          {name}));
      // The sum is taken after the per-entry check. For example, three entries of 40 against a
      // total cap of 100 fail at the third (120).
      total += qint64(st.size);
      if (total > Limits.iMaxTotalSize)
        return failed(Tr(4209,
                         QStringLiteral("The files of the archive are too large together for "
                                        "settings files."),
                         tkText));
      // A link at the target is allowed, because Commit's rename replaces the link itself. A
      // folder or other non-file is refused before anything is unpacked.
      const QFileInfo target(sDataFolder + name);
      if (!target.isSymLink() && target.exists() && !target.isFile())
        return failed(Fmt(4213,
                          QStringLiteral("\"%s\" is a folder in the data folder and cannot be "
                                         "replaced by a file."),
                          {name}));
      QDateTime modified;
      if (st.valid & ZIP_STAT_MTIME)
        modified = QDateTime::fromSecsSinceEpoch(qint64(st.mtime));
      items.append({i, name, qint64(st.size), modified});
    }

    // "Tmp" must exist before QTemporaryDir creates "restore-XXXXXX" inside it.
    QDir().mkpath(sDataFolder + QStringLiteral("Tmp"));
    const QStorageInfo storage(sDataFolder);
    // Needs the unpacked total plus 1 MiB; for example, 3 MiB of entries need 4 MiB free. An
    // invalid storage or a negative count skips the check.
    if (storage.isValid() && storage.bytesAvailable() >= 0 &&
        storage.bytesAvailable() < total + 1024 * 1024)
      return failed(Tr(4214, QStringLiteral("There is not enough free space for the restore."),
                       tkText));

    // Then every entry's data, into a temporary folder on the same file system
    // as the data folder (so that the renames later are atomic).
    d->temp = std::make_unique<QTemporaryDir>(sDataFolder + QStringLiteral("Tmp/restore-XXXXXX"));
    if (!d->temp->isValid())
      return failed(Fmt(4215, QStringLiteral("The files cannot be unpacked into the folder \"%s\": %s"),
                        {sDataFolder + QStringLiteral("Tmp"), d->temp->errorString()}));
    const QString tempFolder = WithSlash(d->temp->path());
    QDir().mkpath(tempFolder + QStringLiteral("new"));
    // One 64 KiB buffer, reused for every entry.
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    for (const TItem &item : items) {
      const auto damaged = [&](const QString &reason) {
        return failed(Fmt(4210, QStringLiteral("The archive entry \"%s\" is damaged: %s"),
                          {item.sName, reason}));
      };
      zip_file_t *zf = zip_fopen_index(za, item.index, 0);
      if (!zf)
        return damaged(QString::fromUtf8(zip_strerror(za)));
      // QSaveFile writes under another name and gives the file its final name only at commit().
      // Without the direct-write fallback, a half-written file never carries the final name.
      QSaveFile out(tempFolder + QStringLiteral("new/") + item.sName);
      out.setDirectWriteFallback(false);
      if (!out.open(QIODevice::WriteOnly)) {
        zip_fclose(zf);
        return failed(Fmt(4215, QStringLiteral("The files cannot be unpacked into the folder \"%s\": %s"),
                          {tempFolder, out.errorString()}));
      }
      qint64 got = 0;
      // Read past the stated size: a crafted entry that inflates further is
      // caught here, after at most one buffer more than it states.
      for (;;) {
        const zip_int64_t n = zip_fread(zf, buffer.data(), zip_uint64_t(buffer.size()));
        if (n < 0) {
          const QString reason = QString::fromUtf8(zip_file_strerror(zf));
          zip_fclose(zf);
          out.cancelWriting();
          return damaged(reason);
        }
        if (n == 0)
          break;
        got += n;
        // Take a stated size of 1000: the first read that brings got above 1000 ends the entry
        // before anything more is written.
        if (got > item.iSize) {
          zip_fclose(zf);
          out.cancelWriting();
          return failed(Fmt(4211,
                            QStringLiteral("The archive entry \"%s\" unpacks to more data than "
                                           "it states."),
                            {item.sName}));
        }
        if (out.write(buffer.constData(), n) != n) {
          zip_fclose(zf);
          out.cancelWriting();
          return failed(Fmt(4215,
                            QStringLiteral("The files cannot be unpacked into the folder \"%s\": %s"),
                            {tempFolder, out.errorString()}));
        }
      }
      // zip_fclose returns a libzip error code rather than -1, hence ZipErrorText.
      const int closed = zip_fclose(zf);
      if (closed != 0) {
        out.cancelWriting();
        return damaged(ZipErrorText(closed));
      }
      // A short entry is refused too, so every unpacked file has exactly its stated size.
      if (got != item.iSize) {
        out.cancelWriting();
        return damaged(Tr(4225, QStringLiteral("The data is shorter than stated."), tkText));
      }
      if (!out.commit())
        return failed(Fmt(4215, QStringLiteral("The files cannot be unpacked into the folder \"%s\": %s"),
                          {tempFolder, out.errorString()}));
      // Set after commit, through a separate open in Append mode, so the content is not truncated.
      if (item.dtModified.isValid()) {
        QFile written(tempFolder + QStringLiteral("new/") + item.sName);
        if (written.open(QIODevice::Append))
          written.setFileTime(item.dtModified, QFileDevice::FileModificationTime);
      }
      // slFiles lists only fully unpacked entries, and Commit moves exactly these.
      slFiles.append(item.sName);
    }
    bPrepared = true;
    return true;
  } catch (const std::exception &e) {
    return failed(QString::fromUtf8(e.what()));
  }
}

// Zips the data folder's top level as it is now into "Tmp", whatever the sizes. An empty folder is
// no failure and leaves sBackupFile empty.
bool TSettingsRestore::BackupCurrent() {
  sBackupFile.clear();
  const auto failed = [&](const QString &reason) {
    sError = Fmt(4217, QStringLiteral("The current settings cannot be backed up: %s"), {reason});
    AddToLog(QStringLiteral("UnzipSettings(") + sSourceFile + QStringLiteral("): ") + sError,
             ltLevel0, ltDontShowMessage);
    return false;
  };
  try {
    QList<TArchiveEntry> entries;
    QString error;
    // Everything that is there now, whatever its size: this copy is for the user.
    if (!CollectFolderFiles(sDataFolder, false, QString(), -1, entries, error))
      return failed(error);
    if (entries.isEmpty())
      return true;
    const QString tmp = sDataFolder + QStringLiteral("Tmp/");
    QDir().mkpath(tmp);
    const QDateTime now = QDateTime::currentDateTime();
    QString file = tmp + BackupFileName(now);
    // Adds "-2", "-3" and so on before ".zip" until the name is free. For example, a second backup
    // in the same second ends in "-140509-2.zip".
    for (int i = 2; QFileInfo::exists(file); ++i)
      file = tmp + BackupFileName(now).replace(QLatin1String(".zip"),
                                               u'-' + QString::number(i) + QLatin1String(".zip"));
    if (!WriteZipArchive(file, entries, error))
      return failed(error);
    sBackupFile = file;
    AddToLog(QStringLiteral("UnzipSettings: the settings before the restore are in ") + file,
             ltLevel2);
    return true;
  } catch (const std::exception &e) {
    return failed(QString::fromUtf8(e.what()));
  }
}

// Refuses unless the last Prepare succeeded and has not been committed; the text reused is the "no
// files" message.
bool TSettingsRestore::Commit() {
  if (!bPrepared || !d->temp) {
    sError = Tr(4202, QStringLiteral("The archive holds no files."), tkText);
    return false;
  }
  const QString tempFolder = WithSlash(d->temp->path());
  // Old files are kept in "previous" inside the temporary folder, so rollBack can put them back.
  // On success they go away with that folder.
  const fs::path previous = FsPath(tempFolder + QStringLiteral("previous"));
  struct TMoved {
    fs::path target;
    fs::path kept; // the file that was there before (empty: there was none)
  };
  // A name is added only after its rename succeeded; rollBack walks the list backwards.
  std::vector<TMoved> moved;
  // Puts back what was moved so far; the data folder ends as it was.
  const auto rollBack = [&] {
    for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
      std::error_code ec;
      // A target that did not exist before is removed; otherwise its kept copy is renamed back
      // over it. Errors are logged, not returned, so the rollback goes on with the other files.
      if (it->kept.empty())
        fs::remove(it->target, ec);
      else
        fs::rename(it->kept, it->target, ec);
      if (ec)
        AddToLog(QStringLiteral("UnzipSettings: cannot put back ") +
                     QString::fromStdString(it->target.string()) + QStringLiteral(": ") +
                     QString::fromStdString(ec.message()),
                 ltLevel0, ltDontShowMessage);
    }
  };
  try {
    std::error_code ec;
    // Not checked here: a missing folder shows up as the failing link and copy below.
    fs::create_directories(previous, ec);
    for (const QString &name : slFiles) {
      const fs::path target = FsPath(sDataFolder + name);
      const fs::path source = FsPath(tempFolder + QStringLiteral("new/") + name);
      TMoved step{target, fs::path()};
      ec.clear();
      // symlink_status does not follow a link, so a link at the target counts as existing.
      if (fs::exists(fs::symlink_status(target, ec))) {
        // Keep the old file under a second name: a hard link where the file
        // system has them (the file never goes missing), else a copy.
        step.kept = previous / FsPath(name).filename();
        ec.clear();
        // The hard link is tried first; copy_file is the fallback when it fails.
        fs::create_hard_link(target, step.kept, ec);
        if (ec) {
          ec.clear();
          fs::copy_file(target, step.kept, fs::copy_options::overwrite_existing, ec);
        }
        // Nothing for this name has been renamed yet, so rollBack only restores the earlier files.
        if (ec) {
          rollBack();
          sError = Fmt(4216, QStringLiteral("\"%s\" cannot be replaced: %s"),
                       {sDataFolder + name, QString::fromStdString(ec.message())});
          AddToLog(QStringLiteral("UnzipSettings(") + sSourceFile + QStringLiteral("): ") + sError,
                   ltLevel0, ltDontShowMessage);
          return false;
        }
      }
      ec.clear();
      // The rename replaces an existing target file in one step. If it fails, the target still
      // holds its old file.
      fs::rename(source, target, ec);
      if (ec) {
        rollBack();
        sError = Fmt(4216, QStringLiteral("\"%s\" cannot be replaced: %s"),
                     {sDataFolder + name, QString::fromStdString(ec.message())});
        AddToLog(QStringLiteral("UnzipSettings(") + sSourceFile + QStringLiteral("): ") + sError,
                 ltLevel0, ltDontShowMessage);
        return false;
      }
      // Recorded after the rename: if a later file fails, this one is put back.
      moved.push_back(step);
    }
    AddToLog(QStringLiteral("Done: ") + QString::number(slFiles.size()), ltLevel4);
    // Deletes the temporary folder with the old copies; bPrepared false stops a second Commit.
    d->temp.reset();
    bPrepared = false;
    return true;
  } catch (const std::exception &e) {
    // An exception can come after some renames, so those files are put back here too.
    rollBack();
    sError = QString::fromUtf8(e.what());
    AddToLog(QStringLiteral("UnzipSettings(") + sSourceFile + QStringLiteral("): ") + sError,
             ltLevel0, ltDontShowMessage);
    return false;
  }
}

// Returns the number of files restored, or -1. *psBackupFile is set even on failure and stays
// empty unless BackupCurrent wrote an archive.
int UnzipSettings(const QString &sDataFolder, const QString &sSourceFile, QString *psError,
                  QString *psBackupFile) {
  TSettingsRestore restore(sDataFolder);
  // && stops at the first failure: a failed Prepare writes no backup, and a failed backup leaves
  // the data folder untouched.
  const bool ok = restore.Prepare(sSourceFile) && restore.BackupCurrent() && restore.Commit();
  if (psBackupFile)
    *psBackupFile = restore.BackupFile();
  if (!ok) {
    if (psError)
      *psError = restore.Error();
    return -1;
  }
  return int(restore.Files().size());
}

#pragma once
// Helpers of the maintenance tests: a log capture that fails a test on an
// unexpected error line, ZIP archives built and read with libzip, and a
// snapshot of a folder's files.

#include "core/log.h"
#include "support/testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <gtest/gtest.h>
#include <zip.h>

namespace maint {

// The shared capture, with the maintenance tests' way of naming what they
// expect: level-0 lines that begin with one of the prefixes are expected; any
// other fails the test (through the guard on every test's log).
class TLogCapture : public qvtest::TLogCapture {
public:
  explicit TLogCapture(const QStringList &expectedErrors = {})
      : qvtest::TLogCapture(Plain, ltLevel4) {
    for (const QString &p : expectedErrors)
      qvtest::ExpectLevel0(p);
  }
  using qvtest::TLogCapture::Has;
  bool Has(const QString &part) const { return Contains(part); }
  // The level-0 lines, and the lines that go to the user as well.
  QStringList Errors() const { return Texts([](const TLine &l) { return l.iLevel == 0; }); }
  QStringList Shown() const { return Texts([](const TLine &l) { return l.bShown; }); }

private:
  template <class F> QStringList Texts(F keep) const {
    QStringList out;
    for (const TLine &l : all)
      if (keep(l))
        out << l.sText;
    return out;
  }
};

// One entry of an archive built for a test.
struct TZipItem {
  QByteArray name;
  QByteArray data;
  bool bStore = false;       // stored instead of deflated
  quint32 iUnixMode = 0;     // external attributes (Unix "st_mode"); 0: libzip's default
  bool bDirectory = false;   // a directory entry (name without the slash)
  int iDosAttributes = -1;   // >= 0: written as by a DOS or Windows tool, with these attributes
};

inline bool BuildZip(const QString &file, const QList<TZipItem> &items) {
  int code = 0;
  zip_t *za = zip_open(QFile::encodeName(file).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!za)
    return false;
  for (const TZipItem &it : items) {
    zip_int64_t index;
    if (it.bDirectory) {
      index = zip_dir_add(za, it.name.constData(), ZIP_FL_ENC_UTF_8);
    } else {
      zip_source_t *src = zip_source_buffer(za, it.data.constData(), zip_uint64_t(it.data.size()), 0);
      index = zip_file_add(za, it.name.constData(), src, ZIP_FL_ENC_UTF_8);
      if (index < 0)
        zip_source_free(src);
      else
        zip_set_file_compression(za, zip_uint64_t(index), it.bStore ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    }
    if (index < 0) {
      zip_discard(za);
      return false;
    }
    if (it.iUnixMode)
      zip_file_set_external_attributes(za, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, it.iUnixMode << 16);
    if (it.iDosAttributes >= 0)
      zip_file_set_external_attributes(za, zip_uint64_t(index), 0, ZIP_OPSYS_DOS,
                                       zip_uint32_t(it.iDosAttributes));
  }
  return zip_close(za) == 0;
}

// The entries of an archive, name -> bytes (empty map when it cannot be read).
inline QMap<QString, QByteArray> ReadZip(const QString &file) {
  QMap<QString, QByteArray> out;
  int code = 0;
  zip_t *za = zip_open(QFile::encodeName(file).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  if (!za)
    return out;
  const zip_int64_t n = zip_get_num_entries(za, 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    zip_stat_t st;
    zip_stat_index(za, zip_uint64_t(i), 0, &st);
    QByteArray data(qsizetype(st.size), '\0');
    zip_file_t *zf = zip_fopen_index(za, zip_uint64_t(i), 0);
    if (zf) {
      zip_fread(zf, data.data(), st.size);
      zip_fclose(zf);
    }
    out.insert(QString::fromUtf8(st.name), data);
  }
  zip_discard(za);
  return out;
}

// Every file below a folder (relative name -> bytes), and every folder as name + "/".
inline QMap<QString, QByteArray> Snapshot(const QString &folder) {
  QMap<QString, QByteArray> out;
  QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                  QDirIterator::Subdirectories);
  const QDir base(folder);
  while (it.hasNext()) {
    const QString path = it.next();
    const QFileInfo fi(path);
    const QString rel = base.relativeFilePath(path);
    if (fi.isDir() && !fi.isSymLink())
      out.insert(rel + u'/', QByteArray());
    else
      out.insert(rel, qvtest::ReadAll(path));
  }
  return out;
}

// Replaces every occurrence of 4 bytes at the offsets found after a signature.
inline void PatchLe32(QByteArray &bytes, quint32 signature, int offset, quint32 value) {
  const char sig[4] = {char(signature & 0xff), char((signature >> 8) & 0xff),
                       char((signature >> 16) & 0xff), char((signature >> 24) & 0xff)};
  qsizetype pos = 0;
  while ((pos = bytes.indexOf(QByteArray(sig, 4), pos)) >= 0) {
    for (int k = 0; k < 4; ++k)
      bytes[pos + offset + k] = char((value >> (8 * k)) & 0xff);
    pos += 4;
  }
}

} // namespace maint

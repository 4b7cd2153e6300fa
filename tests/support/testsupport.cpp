/*
 * Makes a fresh temporary folder per test and reads or writes whole files. A folder that cannot be
 * made or a file that cannot be opened for writing throws std::runtime_error; a failed read
 * returns empty bytes.
 */
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

namespace qvtest {

TempDir::TempDir() : dir(QDir::tempPath() + QStringLiteral("/qvtest-XXXXXX")) {
  if (!dir.isValid())
    throw std::runtime_error("cannot create a temporary folder");
}

QString TempDir::Path() const { return dir.path() + u'/'; }

QByteArray ReadAll(const QString &file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly))
    return {};
  return f.readAll();
}

void WriteAll(const QString &file, const QByteArray &content) {
  QFile f(file);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw std::runtime_error("cannot write " + file.toStdString());
  f.write(content);
}

} // namespace qvtest

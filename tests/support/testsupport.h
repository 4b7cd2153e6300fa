#pragma once
// Helpers shared by the tests.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace qvtest {

// A fresh folder for one test, removed afterwards; Path() ends with "/".
class TempDir {
public:
  TempDir();
  QString Path() const;
  QString File(const QString &name) const { return Path() + name; }

private:
  QTemporaryDir dir;
};

QByteArray ReadAll(const QString &file);
void WriteAll(const QString &file, const QByteArray &content);

} // namespace qvtest

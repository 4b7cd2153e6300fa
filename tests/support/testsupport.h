#pragma once
// Helpers shared by the tests.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <ostream>

// Lets GoogleTest print Qt strings in failures and SCOPED_TRACE.
inline std::ostream &operator<<(std::ostream &os, const QString &s) { return os << s.toStdString(); }
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList &l, std::ostream *os) {
  *os << '[' << l.join(QStringLiteral("|")).toStdString() << ']';
}
inline void PrintTo(const QByteArray &b, std::ostream *os) { *os << '"' << b.toStdString() << '"'; }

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

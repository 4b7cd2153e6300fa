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

// --- the log in tests ---------------------------------------------------------------
//
// Every operation of the program catches its own errors and logs them at level
// 0: without a look at the log a failure would pass as a success. So every
// test (unit and GUI) runs with a guard on the log: a level-0 line fails the
// test unless the test expects it, either by asking a capture about it
// (Contains, Has, HasPrefix, Matching, Starting, Count) or by ExpectLevel0. A
// test that installs a log of its own (the services object's start does) takes
// the guard's place until it ends.

#include "core/log.h"

#include <vector>

namespace qvtest {

// Collects the log lines written while it lives (at iLevel and below).
class TLogCapture {
public:
  // How the lines read in `lines`: the text only, "<level> <text>", or
  // "<level>[!] <text>" with "!" for a line that asks to be shown.
  enum TFormat { Plain, Leveled, LeveledShown };
  struct TLine {
    QString sText;
    int iLevel = 0;
    bool bShown = false;
  };

  explicit TLogCapture(TFormat A_Format = Leveled, int A_iLevel = 4);
  ~TLogCapture();
  TLogCapture(const TLogCapture &) = delete;
  TLogCapture &operator=(const TLogCapture &) = delete;

  // Whether a line (in the capture's format) contains the text.
  bool Contains(const QString &sPart) const;
  // Whether a line of that level contains the text.
  bool Has(const QString &sPart, int iLevel) const;
  // Whether a line's text is exactly this one (of that level, unless -1).
  bool HasExactly(const QString &sText, int iLevel = -1) const;
  // Whether a line's text begins with the prefix.
  bool HasPrefix(const QString &sPrefix) const;
  // The texts that begin with the prefix.
  QStringList Matching(const QString &sPrefix) const;
  std::vector<TLine> Starting(const QString &sPrefix) const;
  // The lines that contain the text.
  int Count(const QString &sPart) const;
  // Forgets what was captured.
  void Clear();

  // Every line, in the capture's format.
  QStringList lines;
  std::vector<TLine> all;

private:
  friend struct TLogGuard;
  void Add(const QString &sText, TLogType Type, TLogMessageTypes Types);
  QString Formatted(const TLine &Line) const;
  // Level-0 lines the test looked at are expected.
  void Expect(const TLine &Line) const;
  TFormat Format;
  int iLevel;
};

// Level-0 lines that contain the text are expected in the running test.
void ExpectLevel0(const QString &sPart);

} // namespace qvtest

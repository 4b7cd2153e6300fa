#pragma once
// Finds the translation numbers the program's sources ask for: calls of Tr(...),
// GetTranslation(...) and TrText(...) whose first argument is a number or a named integer
// constant (constexpr or enum member), and the plural numbers of plural calls. Comments and the contents of
// string and character literals are blanked first, so commented-out calls and
// texts that merely look like calls are not counted; calls may span lines.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <set>
#include <vector>
#include <QString>
#include <QStringList>

#include <limits>
#include <map>
#include <set>

namespace trscan {

// The text with every comment and the inside of every string or character
// literal replaced by blanks (line breaks kept, so positions stay meaningful).
inline QString BlankCommentsAndLiterals(const QString &src) {
  QString out = src;
  const qsizetype n = src.size();
  auto blank = [&](qsizetype i) {
    if (out[i] != u'\n')
      out[i] = u' ';
  };
  qsizetype i = 0;
  while (i < n) {
    const QChar c = src[i];
    const QChar next = i + 1 < n ? src[i + 1] : QChar();
    if (c == u'/' && next == u'/') {
      while (i < n && src[i] != u'\n')
        blank(i++);
    } else if (c == u'/' && next == u'*') {
      blank(i++);
      blank(i++);
      while (i < n && !(src[i] == u'*' && i + 1 < n && src[i + 1] == u'/'))
        blank(i++);
      if (i < n) {
        blank(i++);
        blank(i++);
      }
    } else if (c == u'R' && next == u'"' && (i == 0 || !(src[i - 1].isLetterOrNumber() ||
                                                          src[i - 1] == u'_'))) {
      // Raw string R"delim( ... )delim"
      const qsizetype open = src.indexOf(u'(', i + 2);
      if (open < 0) {
        ++i;
        continue;
      }
      const QString close = u')' + src.mid(i + 2, open - i - 2) + u'"';
      const qsizetype end = src.indexOf(close, open + 1);
      const qsizetype stop = end < 0 ? n : end + close.size();
      for (qsizetype k = i + 2; k < stop - 1; ++k)
        blank(k);
      i = stop;
    } else if (c == u'"' || (c == u'\'' && !(i > 0 && src[i - 1].isLetterOrNumber()))) {
      // A quote after a digit or letter is a digit separator (1'000), not a literal.
      const QChar quote = c;
      ++i;
      while (i < n && src[i] != quote && src[i] != u'\n') {
        if (src[i] == u'\\' && i + 1 < n)
          blank(i++);
        blank(i++);
      }
      if (i < n)
        ++i;
    } else {
      ++i;
    }
  }
  return out;
}

// The argument lists (each argument trimmed) of every call of `name` in a
// blanked text. The name must not be the tail of a longer identifier.
inline QList<QStringList> FindCalls(const QString &text, const QString &name) {
  QList<QStringList> calls;
  qsizetype from = 0;
  while (true) {
    const qsizetype at = text.indexOf(name, from);
    if (at < 0)
      break;
    from = at + name.size();
    if (at > 0 && (text[at - 1].isLetterOrNumber() || text[at - 1] == u'_'))
      continue;
    qsizetype p = from;
    while (p < text.size() && text[p].isSpace())
      ++p;
    if (p >= text.size() || text[p] != u'(')
      continue;
    QStringList args;
    QString current;
    int depth = 0;
    for (++p; p < text.size(); ++p) {
      const QChar ch = text[p];
      if (ch == u'(' || ch == u'[' || ch == u'{') {
        ++depth;
      } else if (ch == u')' || ch == u']' || ch == u'}') {
        if (depth == 0) {
          args << current.simplified();
          break;
        }
        --depth;
      } else if (ch == u',' && depth == 0) {
        args << current.simplified();
        current.clear();
        continue;
      }
      current += ch;
    }
    calls << args;
  }
  return calls;
}

// A decimal literal (digit separators allowed), or -1.
inline int LiteralNumber(const QString &arg) {
  QString s = arg;
  s.remove(u'\'');
  bool ok = false;
  const int v = s.toInt(&ok);
  return ok && v >= 0 ? v : -1;
}

// Integer constants that may name translation numbers: "constexpr int" (or
// "const int") definitions and enum members, by their unqualified name. The
// same name may have several values in different scopes.
using TConstants = std::map<QString, std::set<int>>;

inline void CollectConstants(const QString &text, TConstants &constants) {
  static const QRegularExpression reConst(QStringLiteral(
      "\\b(?:constexpr|const)\\s+(?:static\\s+)?(?:int|qint32|long|unsigned)\\s+"
      "([A-Za-z_]\\w*)\\s*(?:=\\s*|\\{\\s*)(\\d[\\d']*)\\s*[;},]"));
  for (auto it = reConst.globalMatch(text); it.hasNext();) {
    const auto m = it.next();
    constants[m.captured(1)].insert(LiteralNumber(m.captured(2)));
  }
  static const QRegularExpression reEnum(
      QStringLiteral("\\benum\\b(?:\\s+(?:class|struct))?(?:\\s+\\w+)?(?:\\s*:\\s*[\\w:\\s]+?)?\\s*\\{([^{}]*)\\}"));
  static const QRegularExpression reMember(
      QStringLiteral("^\\s*([A-Za-z_]\\w*)\\s*(?:=\\s*(.+?))?\\s*$"),
      QRegularExpression::DotMatchesEverythingOption);
  for (auto it = reEnum.globalMatch(text); it.hasNext();) {
    long long next = 0;
    for (const QString &member : it.next().captured(1).split(u',')) {
      const auto m = reMember.match(member);
      if (!m.hasMatch())
        continue;
      if (m.capturedLength(2)) {
        const int v = LiteralNumber(m.captured(2));
        if (v < 0) {
          next = -1; // an expression: the following members are unknown too
          continue;
        }
        next = v;
      }
      if (next >= 0 && next <= std::numeric_limits<int>::max())
        constants[m.captured(1)].insert(int(next));
      if (next >= 0)
        ++next;
    }
  }
}

struct TScanResult {
  std::map<int, QString> Numbers; // number -> first file that asks for it
  std::set<int> PluralNumbers;    // looked up only by languages with three forms
  std::set<int> ItemNumbers;      // asked for as item lists: one entry per ";"-separated item
  std::set<int> ResStrNumbers;    // asked for as resource strings (ResStr / ResStrDefault)
  QStringList Unresolved;         // first arguments that are neither numbers nor constants
};

// The numbers a first argument stands for: a literal, or a (qualified) constant.
inline std::set<int> ResolveNumber(const QString &arg, const TConstants &constants) {
  if (LiteralNumber(arg) >= 0)
    return {LiteralNumber(arg)};
  static const QRegularExpression reName(QStringLiteral("^(?:\\w+\\s*::\\s*)*(\\w+)$"));
  const auto m = reName.match(arg);
  if (m.hasMatch()) {
    const auto it = constants.find(m.captured(1));
    if (it != constants.end())
      return it->second;
  }
  return {};
}

inline void ScanText(const QString &src, const QString &sPlace, const TConstants &constants,
                     TScanResult &r) {
  const QString text = BlankCommentsAndLiterals(src);
  // TrText writes a text of the frame's tables, translated when it is shown.
  for (const QString &fn :
       {QStringLiteral("Tr"), QStringLiteral("GetTranslation"), QStringLiteral("TrText")})
    for (const QStringList &args : FindCalls(text, fn)) {
      if (args.isEmpty())
        continue;
      const std::set<int> numbers = ResolveNumber(args[0], constants);
      if (numbers.empty())
        r.Unresolved << sPlace + QStringLiteral(": ") + fn + u'(' + args[0];
      const bool bItems = args.size() > 2 && (args[2].endsWith(QLatin1String("tkItems")) ||
                                              args[2] == QLatin1String("4"));
      for (int n : numbers) {
        r.Numbers.emplace(n, sPlace);
        if (bItems)
          r.ItemNumbers.insert(n);
      }
    }
  for (const QString &fn : {QStringLiteral("ResStr"), QStringLiteral("ResStrDefault")})
    for (const QStringList &args : FindCalls(text, fn))
      if (!args.isEmpty())
        for (int n : ResolveNumber(args[0], constants))
          r.ResStrNumbers.insert(n);
  auto plural = [&](const QStringList &args, int index, int span) {
    if (index >= args.size())
      return;
    for (int n : ResolveNumber(args[index], constants))
      if (n > 0)
        for (int k = 0; k < span; ++k)
          r.PluralNumbers.insert(n + k);
  };
  for (const QStringList &args : FindCalls(text, QStringLiteral("GetTranslationPlural")))
    plural(args, 3, 3);
  for (const QStringList &args : FindCalls(text, QStringLiteral("GetTranslationPlural2")))
    for (int k = 3; k <= 5; ++k)
      plural(args, k, 1);
  for (const QStringList &args : FindCalls(text, QStringLiteral("GetTranslationPluralAdd")))
    plural(args, 1, 2);
}

// Scans the *.cpp and *.h files below the given folders of the source tree.
inline TScanResult ScanSources(const QString &sRoot, const QStringList &folders) {
  // Two passes: the constants of all files first, since a window may take its
  // numbers from a header of another folder.
  std::map<QString, QString> sources; // relative path -> text
  for (const QString &folder : folders) {
    QDirIterator it(sRoot + u'/' + folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      QFile f(path);
      if (f.open(QIODevice::ReadOnly))
        sources[QDir(sRoot).relativeFilePath(path)] = QString::fromUtf8(f.readAll());
    }
  }
  // Constants per file; a file sees its own and those of the project headers it
  // includes (and theirs) first, so that a short name such as "Delete" means
  // what it means there. Names no included file defines fall back to every file.
  std::map<QString, TConstants> fileConstants;
  TConstants constants;
  for (const auto &[path, text] : sources) {
    CollectConstants(BlankCommentsAndLiterals(text), fileConstants[path]);
    CollectConstants(BlankCommentsAndLiterals(text), constants);
  }
  static const QRegularExpression reInclude(QStringLiteral("^\\s*#\\s*include\\s+\"([^\"]+)\""),
                                            QRegularExpression::MultilineOption);
  auto visible = [&](const QString &start) {
    TConstants seen;
    std::set<QString> done;
    std::vector<QString> todo{start};
    while (!todo.empty()) {
      const QString path = todo.back();
      todo.pop_back();
      if (!done.insert(path).second || !sources.count(path))
        continue;
      for (const auto &[name, values] : fileConstants[path])
        seen[name].insert(values.begin(), values.end());
      for (auto it = reInclude.globalMatch(sources[path]); it.hasNext();)
        todo.push_back(it.next().captured(1));
    }
    for (const auto &[name, values] : constants)
      seen.emplace(name, values); // only where no included file defines the name
    return seen;
  };
  TScanResult r;
  for (const auto &[path, text] : sources)
    ScanText(text, path, visible(path), r);
  return r;
}

} // namespace trscan

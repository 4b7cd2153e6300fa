#include "core/inifile.h"
#include "core/unwritable.h"

#include "core/log.h"
#include "core/resourcestrings.h"
#include "core/values.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

// --- Parsed content ---------------------------------------------------------
//
// The file is kept line by line so that comments, blank lines, unknown lines
// and the order of everything survive a rewrite. Lines are grouped by the
// section header that precedes them; the lines before the first header (and
// after a broken header) form sections without a usable name, whose keys are
// never read.

namespace {

struct TIniLine {
  QString sRaw;    // the line as it stands in the file, without its line end
  int iKeyPos = -1; // key name inside sRaw (trimmed); -1: not a key line
  int iKeyLen = 0;
  int iValPos = 0; // value inside sRaw (trimmed, one pair of quotes dropped)
  int iValLen = 0;

  bool IsKey() const { return iKeyPos >= 0; }
  QStringView Key() const { return QStringView(sRaw).mid(iKeyPos, iKeyLen); }
  QStringView Value() const { return QStringView(sRaw).mid(iValPos, iValLen); }
};

struct TIniSection {
  QString sName;         // trimmed name between the brackets
  bool bValid = false;   // false: lines before the first header, or a broken header
  bool bHasHeader = false;
  QString sHeader;       // the header line as it stands
  std::vector<TIniLine> lines;
};

// Blanks around names and values: what the classic profile functions skip.
inline bool IsIniBlank(QChar c) {
  const char16_t u = c.unicode();
  return u == u' ' || u == u'\t' || u == u'\v' || u == u'\f';
}

inline void TrimRange(QStringView s, int &pos, int &len) {
  while (len > 0 && IsIniBlank(s[pos])) {
    ++pos;
    --len;
  }
  while (len > 0 && IsIniBlank(s[pos + len - 1]))
    --len;
}

QString TrimIni(QStringView s) {
  int pos = 0;
  int len = int(s.size());
  TrimRange(s, pos, len);
  return s.mid(pos, len).toString();
}

// The same without a copy when there is nothing to trim (the usual case).
QString TrimIni(const QString &s) {
  if (s.isEmpty() || (!IsIniBlank(s.front()) && !IsIniBlank(s.back())))
    return s;
  return TrimIni(QStringView(s));
}

inline QString FoldName(const QString &s) { return s.toCaseFolded(); }

enum class TLineKind { Other, Key, Header, BrokenHeader };

// Classifies one line; for a header fills sName, for a key line the offsets.
TLineKind ParseLine(TIniLine &line, QString &sName) {
  const QStringView s(line.sRaw);
  const int n = int(s.size());
  int p = 0;
  while (p < n && IsIniBlank(s[p]))
    ++p;
  if (p >= n || s[p] == u';')
    return TLineKind::Other;
  if (s[p] == u'[') {
    const qsizetype close = s.indexOf(u']', p + 1);
    if (close < 0)
      return TLineKind::BrokenHeader;
    int pos = p + 1;
    int len = int(close) - pos;
    TrimRange(s, pos, len);
    sName = s.mid(pos, len).toString();
    return TLineKind::Header;
  }
  const qsizetype eq = s.indexOf(u'=', p);
  if (eq < 0)
    return TLineKind::Other;
  int kpos = p;
  int klen = int(eq) - p;
  TrimRange(s, kpos, klen);
  if (klen == 0)
    return TLineKind::Other;
  int vpos = int(eq) + 1;
  int vlen = n - vpos;
  TrimRange(s, vpos, vlen);
  if (vlen >= 2 && (s[vpos] == u'"' || s[vpos] == u'\'') && s[vpos + vlen - 1] == s[vpos]) {
    ++vpos;
    vlen -= 2;
  }
  line.iKeyPos = kpos;
  line.iKeyLen = klen;
  line.iValPos = vpos;
  line.iValLen = vlen;
  return TLineKind::Key;
}

// Windows-1252 code points of the bytes 0x80 to 0x9F; the bytes that the code
// page leaves undefined map to the C1 control of the same number, as Windows does.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

enum class TReadResult { Ok, Missing, Failed };

TReadResult ReadFileBytes(const QString &FileName, QByteArray &bytes, QString &sReason) {
  QFile f(FileName);
  if (!f.exists())
    return TReadResult::Missing;
  if (!f.open(QIODevice::ReadOnly)) {
    sReason = f.errorString();
    return TReadResult::Failed;
  }
  bytes = f.readAll();
  if (f.error() != QFileDevice::NoError) {
    sReason = f.errorString();
    return TReadResult::Failed;
  }
  return TReadResult::Ok;
}

bool WriteFileAtomicallyOnce(const QString &FileName, const QByteArray &content, QString &sReason) {
  // QSaveFile writes a temporary file beside the target, flushes and syncs it,
  // and renames it over the target only when everything was written.
  QSaveFile f(FileName);
  if (!f.open(QIODevice::WriteOnly)) {
    sReason = f.errorString();
    return false;
  }
  if (f.write(content) != content.size()) {
    sReason = f.errorString();
    f.cancelWriting();
    return false;
  }
  if (!f.commit()) {
    sReason = f.errorString();
    return false;
  }
  return true;
}

std::atomic<quint64> gFileWriteGeneration{0};

// Every data file is written here: a folder that cannot be written is told to
// the user in plain words (once, until a write there succeeds again).
bool WriteFileAtomicallyImpl(const QString &FileName, const QByteArray &content, QString &sReason) {
  if (WriteFileAtomicallyOnce(FileName, content, sReason)) {
    gFileWriteGeneration.fetch_add(1, std::memory_order_relaxed);
    FileWritten(FileName);
    return true;
  }
  ReportFolderNotWritable(FileName, sReason);
  return false;
}

} // namespace

// --- Damaged files ----------------------------------------------------------------

namespace {

constexpr int kDamagedFileRescued = 4000;
constexpr int kDamagedFileNotCopied = 4001;

// A line that no INI file holds: control characters (a NUL, an escape ...)
// other than tab, vertical tab and form feed.
bool HasControlCharacters(QStringView line) {
  for (const QChar c : line) {
    const char16_t u = c.unicode();
    if ((u < 0x20 && u != u'\t' && u != u'\v' && u != u'\f') || u == 0x7F)
      return true;
  }
  return false;
}

// Whether decoded text is no INI file at all: it has something in it, but no
// section, or more junk lines than section and key lines. sClean receives the
// readable lines (headers, keys, comments, blank lines) in their order.
bool IsNoIniFile(const QString &text, QString &sClean, const QString &sEol) {
  int iIni = 0, iJunk = 0;
  bool bSection = false;
  QStringList keep;
  const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
  for (const QString &raw : lines) {
    TIniLine line;
    line.sRaw = raw;
    QString sName;
    const QString trimmed = raw.trimmed();
    if (trimmed.isEmpty() || (trimmed.startsWith(u';') && !HasControlCharacters(raw))) {
      keep << raw;
      continue;
    }
    const TLineKind kind = HasControlCharacters(raw) ? TLineKind::Other : ParseLine(line, sName);
    if (kind == TLineKind::Header || kind == TLineKind::Key) {
      bSection = bSection || kind == TLineKind::Header;
      ++iIni;
      keep << raw;
    } else {
      ++iJunk;
    }
  }
  if (iJunk == 0 || (bSection && iJunk <= iIni))
    return false;
  while (!keep.isEmpty() && keep.last().trimmed().isEmpty())
    keep.removeLast();
  sClean = keep.isEmpty() ? QString() : keep.join(sEol) + sEol;
  return true;
}

std::mutex gRescueMutex;
QString gRescueFolder; // with a trailing "/"; empty: rescue is off
QSet<QString> gNotCopied; // damaged files whose copy failed, reported once

bool InRescueFolder(const QString &FileName) {
  std::lock_guard<std::mutex> lock(gRescueMutex);
  return !gRescueFolder.isEmpty() &&
         QFileInfo(FileName).absoluteFilePath().startsWith(gRescueFolder);
}

// A free name for the copy of a damaged file.
QString DamagedCopyName(const QString &FileName) {
  const QString base = FileName + QStringLiteral(".damaged-") +
                       qv::FormatDateTime(QStringLiteral("yyyy-mm-dd_hh-nn-ss"), qv::Now());
  QString name = base;
  for (int i = 2; QFileInfo::exists(name); ++i)
    name = base + u'_' + QString::number(i);
  return name;
}

enum class TRescue { NotDamaged, Rescued, Unreadable };

// Keeps a copy of a damaged data file and replaces the file by its readable
// lines; tells the user. text: the decoded content, replaced by the clean one.
TRescue RescueIfDamaged(const QString &FileName, const QByteArray &bytes, QString &text) {
  if (!InRescueFolder(FileName))
    return TRescue::NotDamaged;
  QString eol = QStringLiteral("\r\n");
  if (const qsizetype lf = text.indexOf(u'\n'); lf >= 0 && (lf == 0 || text[lf - 1] != u'\r'))
    eol = QStringLiteral("\n");
  QString clean;
  if (!IsNoIniFile(text, clean, eol))
    return TRescue::NotDamaged;
  const QString copy = DamagedCopyName(FileName);
  QString sReason;
  if (!WriteFileAtomicallyImpl(copy, bytes, sReason)) {
    {
      std::lock_guard<std::mutex> lock(gRescueMutex);
      if (gNotCopied.contains(FileName))
        return TRescue::Unreadable;
      gNotCopied.insert(FileName);
    }
    AddToLog(ResFormat(ResStr(kDamagedFileNotCopied), {QDir::toNativeSeparators(FileName), sReason}),
             ltLevel0, ltShowMessage);
    return TRescue::Unreadable;
  }
  // Only the copy is needed to go on: a clean file that cannot be written now
  // is written by the next change, from the clean content.
  WriteFileAtomicallyImpl(FileName, clean.toUtf8(), sReason);
  AddToLog(ResFormat(ResStr(kDamagedFileRescued),
                     {QDir::toNativeSeparators(FileName), QDir::toNativeSeparators(copy)}),
           ltLevel0, ltShowMessage);
  text = clean;
  return TRescue::Rescued;
}

} // namespace

void SetDamagedFileRescue(const QString &sFolder) {
  std::lock_guard<std::mutex> lock(gRescueMutex);
  gRescueFolder = sFolder.isEmpty() ? QString() : QDir(sFolder).absolutePath() + u'/';
}

struct TIniData {
  std::vector<TIniSection> sections; // sections[0]: the lines before the first header
  QHash<QString, int> index;         // folded name -> first valid section of that name
  QString sEol = QStringLiteral("\r\n");
  bool bReadFailed = false;           // the file exists but could not be read
  // Section of the last lookup (readers go section by section). Atomic so that
  // concurrent readers of one object stay well-defined; any value is checked.
  mutable std::atomic<int> iLastFound{-1};

  TIniData() { Clear(); }

  void Clear() {
    sections.clear();
    sections.emplace_back();
    index.clear();
    iLastFound = -1;
    sEol = QStringLiteral("\r\n");
    bReadFailed = false;
  }

  // Maps every name to the first valid section of that name.
  void RebuildIndex() {
    index.clear();
    iLastFound = -1;
    for (int i = 0; i < int(sections.size()); ++i)
      if (sections[size_t(i)].bValid) {
        const QString folded = FoldName(sections[size_t(i)].sName);
        if (!index.contains(folded))
          index.insert(folded, i);
      }
  }

  void Parse(const QString &text) {
    Clear();
    // Line-end style: the first line end of the file decides.
    const qsizetype firstBreak = [&] {
      for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] == u'\r' || text[i] == u'\n')
          return i;
      return qsizetype(-1);
    }();
    if (firstBreak >= 0) {
      if (text[firstBreak] == u'\n')
        sEol = QStringLiteral("\n");
      else if (firstBreak + 1 < text.size() && text[firstBreak + 1] == u'\n')
        sEol = QStringLiteral("\r\n");
      else
        sEol = QStringLiteral("\r");
    }
    const qsizetype n = text.size();
    const QChar *d = text.constData();
    qsizetype start = 0;
    TIniSection *current = &sections.back();
    while (start < n) {
      qsizetype end = start;
      while (end < n && d[end] != u'\r' && d[end] != u'\n')
        ++end;
      TIniLine line;
      line.sRaw = text.mid(start, end - start);
      QString sName;
      const TLineKind kind = ParseLine(line, sName);
      switch (kind) {
      case TLineKind::Header:
      case TLineKind::BrokenHeader: {
        const bool bValid = kind == TLineKind::Header;
        TIniSection sec;
        sec.bHasHeader = true;
        sec.bValid = bValid;
        sec.sName = sName;
        sec.sHeader = std::move(line.sRaw);
        sections.push_back(std::move(sec));
        current = &sections.back();
        if (bValid) {
          const QString folded = FoldName(current->sName);
          if (!index.contains(folded)) // duplicates: the first section of a name wins
            index.insert(folded, int(sections.size()) - 1);
        }
        break;
      }
      case TLineKind::Key:
      case TLineKind::Other:
        current->lines.push_back(std::move(line));
        break;
      }
      if (end < n && d[end] == u'\r' && end + 1 < n && d[end + 1] == u'\n')
        end += 2;
      else if (end < n)
        end += 1;
      start = end;
    }
  }

  QString Serialise() const {
    qsizetype total = 0;
    for (const TIniSection &s : sections) {
      if (s.bHasHeader)
        total += s.sHeader.size() + sEol.size();
      for (const TIniLine &l : s.lines)
        total += l.sRaw.size() + sEol.size();
    }
    QString out;
    out.reserve(total);
    for (const TIniSection &s : sections) {
      if (s.bHasHeader) {
        out += s.sHeader;
        out += sEol;
      }
      for (const TIniLine &l : s.lines) {
        out += l.sRaw;
        out += sEol;
      }
    }
    return out;
  }

  int FindIndex(const QString &Section) const {
    const QString sName = TrimIni(Section);
    const int last = iLastFound.load(std::memory_order_relaxed);
    if (last >= 0 && last < int(sections.size()) &&
        sections[size_t(last)].sName.compare(sName, Qt::CaseInsensitive) == 0)
      return last;
    const auto it = index.constFind(FoldName(sName));
    if (it == index.constEnd())
      return -1;
    iLastFound.store(*it, std::memory_order_relaxed);
    return *it;
  }
  const TIniSection *Find(const QString &Section) const {
    const int i = FindIndex(Section);
    return i < 0 ? nullptr : &sections[size_t(i)];
  }
  TIniSection *Find(const QString &Section) {
    const int i = FindIndex(Section);
    return i < 0 ? nullptr : &sections[size_t(i)];
  }

  static int FindKey(const TIniSection &sec, QStringView key) {
    for (int i = 0; i < int(sec.lines.size()); ++i) {
      const TIniLine &l = sec.lines[size_t(i)];
      if (l.IsKey() && l.Key().compare(key, Qt::CaseInsensitive) == 0)
        return i;
    }
    return -1;
  }

  bool Read(const QString &Section, const QString &Ident, QString &value) const {
    const TIniSection *sec = Find(Section);
    if (!sec)
      return false;
    const QString key = TrimIni(Ident);
    const int i = FindKey(*sec, key);
    if (i < 0)
      return false;
    value = sec->lines[size_t(i)].Value().toString();
    return true;
  }

  QStringList SectionNames() const {
    QStringList out;
    out.reserve(index.size());
    for (int i = 0; i < int(sections.size()); ++i) {
      const TIniSection &s = sections[size_t(i)];
      if (s.bValid && index.value(FoldName(s.sName), -1) == i)
        out << s.sName;
    }
    return out;
  }

  QStringList KeyNames(const QString &Section) const {
    QStringList out;
    const TIniSection *sec = Find(Section);
    if (!sec)
      return out;
    for (size_t i = 0; i < sec->lines.size(); ++i) {
      const TIniLine &l = sec->lines[i];
      if (!l.IsKey())
        continue;
      if (FindKey(*sec, l.Key()) == int(i)) // duplicates later in the section are not listed
        out << l.Key().toString();
    }
    return out;
  }

  enum class TWrite { Changed, Unchanged, Invalid };

  // Sets a value; the first matching key is changed, a missing key is added
  // after the last key of the section, a missing section is appended.
  TWrite Write(const QString &Section, const QString &Ident, const QString &Value) {
    const QString sSection = TrimIni(Section);
    const QString sKey = TrimIni(Ident);
    if (!ValidSectionName(sSection) || !ValidKeyName(sKey))
      return TWrite::Invalid;
    TIniLine line;
    line.sRaw = sKey + u'=' + EncodeValue(Value);
    QString dummy;
    ParseLine(line, dummy);
    TIniSection *sec = Find(sSection);
    if (!sec) {
      TIniSection s;
      s.bValid = true;
      s.bHasHeader = true;
      s.sName = sSection;
      s.sHeader = u'[' + sSection + u']';
      s.lines.push_back(std::move(line));
      sections.push_back(std::move(s));
      index.insert(FoldName(sSection), int(sections.size()) - 1);
      return TWrite::Changed;
    }
    const int i = FindKey(*sec, sKey);
    if (i >= 0) {
      TIniLine &old = sec->lines[size_t(i)];
      // Keep the key's spelling as the file has it.
      line.sRaw = old.Key().toString() + u'=' + EncodeValue(Value);
      ParseLine(line, dummy);
      if (old.sRaw == line.sRaw)
        return TWrite::Unchanged;
      old = std::move(line);
      return TWrite::Changed;
    }
    int last = -1;
    for (int k = 0; k < int(sec->lines.size()); ++k)
      if (sec->lines[size_t(k)].IsKey())
        last = k;
    sec->lines.insert(sec->lines.begin() + (last + 1), std::move(line));
    return TWrite::Changed;
  }

  // Removes every section of that name, so that no duplicate shows up in its place.
  bool EraseSection(const QString &Section) {
    const QString folded = FoldName(TrimIni(Section));
    if (!index.contains(folded))
      return false;
    for (size_t i = sections.size(); i-- > 1;)
      if (sections[i].bValid && FoldName(sections[i].sName) == folded)
        sections.erase(sections.begin() + qsizetype(i));
    RebuildIndex();
    return true;
  }

  // Removes the key (and any duplicate of it) from the section that is read.
  bool DeleteKey(const QString &Section, const QString &Ident) {
    TIniSection *sec = Find(Section);
    if (!sec)
      return false;
    const QString key = TrimIni(Ident);
    bool bFound = false;
    for (size_t i = sec->lines.size(); i-- > 0;) {
      const TIniLine &l = sec->lines[i];
      if (l.IsKey() && l.Key().compare(key, Qt::CaseInsensitive) == 0) {
        sec->lines.erase(sec->lines.begin() + qsizetype(i));
        bFound = true;
      }
    }
    return bFound;
  }

  static bool ValidSectionName(const QString &s) {
    return !s.isEmpty() && !s.contains(u']') && !s.contains(u'\r') && !s.contains(u'\n');
  }
  static bool ValidKeyName(const QString &s) {
    return !s.isEmpty() && !s.contains(u'=') && !s.contains(u'\r') && !s.contains(u'\n') &&
           s[0] != u'[' && s[0] != u';';
  }

  // A value as it is written: line breaks become "#13" (a raw line break would
  // split the line and could forge sections), and a value that reading would
  // change (blanks around it, or one enclosing pair of quotes) is quoted.
  static QString EncodeValue(const QString &Value) {
    QString v = Value;
    if (v.contains(u'\r') || v.contains(u'\n'))
      v = qv::EncodeLineBreaks(v);
    const qsizetype n = v.size();
    const bool bQuote =
        n > 0 && (IsIniBlank(v[0]) || IsIniBlank(v[n - 1]) ||
                  (n >= 2 && (v[0] == u'"' || v[0] == u'\'') && v[n - 1] == v[0]));
    return bQuote ? u'"' + v + u'"' : v;
  }
};

// --- Text decoding ------------------------------------------------------------

QString DecodeText(const QByteArray &bytes) {
  QByteArrayView b(bytes);
  if (b.startsWith("\xEF\xBB\xBF"))
    b = b.sliced(3);
  auto decodeUtf8 = [](QByteArrayView part, bool &ok) {
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                    QStringConverter::Flag::ConvertInitialBom);
    QString text = utf8.decode(part);
    ok = !utf8.hasError();
    return text;
  };
  auto decodeCp1252 = [](QByteArrayView part) {
    QString text(part.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (qsizetype i = 0; i < part.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(part[i]);
      out[i] = (c >= 0x80 && c <= 0x9F) ? QChar(kCp1252High[c - 0x80]) : QChar(char16_t(c));
    }
    return text;
  };
  bool ok = false;
  QString s = decodeUtf8(b, ok);
  if (!ok) {
    // Line by line: a file written on Windows in its code page decodes as that,
    // and one stray line does not change how the UTF-8 lines around it read.
    s.clear();
    s.reserve(b.size());
    qsizetype start = 0;
    while (start < b.size()) {
      qsizetype end = b.indexOf('\n', start);
      end = end < 0 ? b.size() : end + 1;
      const QByteArrayView line = b.sliced(start, end - start);
      bool lineOk = false;
      const QString text = decodeUtf8(line, lineOk);
      s += lineOk ? text : decodeCp1252(line);
      start = end;
    }
  }
  // A second byte-order mark is no text either; dropping it keeps the content
  // the same when it is written back without one.
  qsizetype lead = 0;
  while (lead < s.size() && s[lead] == QChar(0xFEFF))
    ++lead;
  if (lead > 0)
    s.remove(0, lead);
  return s;
}

quint64 FileWriteGeneration() { return gFileWriteGeneration.load(std::memory_order_relaxed); }

bool WriteFileAtomically(const QString &FileName, const QByteArray &content) {
  QString sReason;
  if (WriteFileAtomicallyImpl(FileName, content, sReason))
    return true;
  AddToLog(QStringLiteral("WriteFileAtomically: ") + FileName + QStringLiteral(": ") + sReason,
           ltLevel0, ltDontShowMessage);
  return false;
}

// --- TCustomIniFile -------------------------------------------------------------

bool TCustomIniFile::SectionExists(const QString &Section) const {
  const QString s = TrimIni(Section);
  for (const QString &name : ReadSections())
    if (name.compare(s, Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

bool TCustomIniFile::ValueExists(const QString &Section, const QString &Ident) const {
  const QString k = TrimIni(Ident);
  for (const QString &name : ReadSection(Section))
    if (name.compare(k, Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

int TCustomIniFile::ReadInteger(const QString &Section, const QString &Ident, int Default) const {
  return qv::StrToIntDef(ReadString(Section, Ident, QString()), Default);
}

bool TCustomIniFile::WriteInteger(const QString &Section, const QString &Ident, int Value) {
  return WriteString(Section, Ident, QString::number(Value));
}

bool TCustomIniFile::ReadBool(const QString &Section, const QString &Ident, bool Default) const {
  return qv::StrToIntDef(ReadString(Section, Ident, QString()), Default ? 1 : 0) != 0;
}

bool TCustomIniFile::WriteBool(const QString &Section, const QString &Ident, bool Value) {
  return WriteString(Section, Ident, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

double TCustomIniFile::ReadFloat(const QString &Section, const QString &Ident,
                                 double Default) const {
  return qv::StrToFloatDef(ReadString(Section, Ident, QString()), Default);
}

bool TCustomIniFile::WriteFloat(const QString &Section, const QString &Ident, double Value) {
  return WriteString(Section, Ident, qv::FloatToStr(Value));
}

TDateTime TCustomIniFile::ReadDateTime(const QString &Section, const QString &Ident,
                                       TDateTime Default) const {
  return ReadFloat(Section, Ident, Default);
}

bool TCustomIniFile::WriteDateTime(const QString &Section, const QString &Ident, TDateTime Value) {
  return WriteFloat(Section, Ident, Value);
}

// --- TMemIniFile ----------------------------------------------------------------

TMemIniFile::TMemIniFile(const QString &FileName)
    : TCustomIniFile(FileName), data(std::make_unique<TIniData>()) {
  Reload();
}

TMemIniFile::~TMemIniFile() = default;

void TMemIniFile::Changed() {
  static std::atomic<quint64> gNextRevision{1};
  iRevision = gNextRevision.fetch_add(1);
}

void TMemIniFile::Reload() {
  Changed();
  QByteArray bytes;
  QString sReason;
  switch (ReadFileBytes(sFileName, bytes, sReason)) {
  case TReadResult::Missing:
    data->Clear();
    break;
  case TReadResult::Ok: {
    QString text = DecodeText(bytes);
    if (RescueIfDamaged(sFileName, bytes, text) == TRescue::Unreadable) {
      data->Clear();
      data->bReadFailed = true;
      break;
    }
    data->Parse(text);
    break;
  }
  case TReadResult::Failed:
    data->Clear();
    data->bReadFailed = true;
    AddToLog(QStringLiteral("TMemIniFile.Reload: ") + sFileName + QStringLiteral(": ") + sReason,
             ltLevel0, ltDontShowMessage);
    break;
  }
}

QString TMemIniFile::ReadString(const QString &Section, const QString &Ident,
                                const QString &Default) const {
  QString v;
  return data->Read(Section, Ident, v) ? v : Default;
}

bool TMemIniFile::WriteString(const QString &Section, const QString &Ident, const QString &Value) {
  if (data->Write(Section, Ident, Value) == TIniData::TWrite::Invalid) {
    AddToLog(QStringLiteral("TMemIniFile.WriteString: ") + sFileName +
                 QStringLiteral(": invalid section or key name [") + Section +
                 QStringLiteral("] ") + Ident,
             ltLevel0, ltDontShowMessage);
    return false;
  }
  Changed();
  return true;
}

QStringList TMemIniFile::ReadSections() const { return data->SectionNames(); }

QStringList TMemIniFile::ReadSection(const QString &Section) const {
  return data->KeyNames(Section);
}

bool TMemIniFile::EraseSection(const QString &Section) {
  Changed();
  data->EraseSection(Section);
  return true;
}

bool TMemIniFile::DeleteKey(const QString &Section, const QString &Ident) {
  Changed();
  data->DeleteKey(Section, Ident);
  return true;
}

bool TMemIniFile::SectionExists(const QString &Section) const {
  return data->Find(Section) != nullptr;
}

bool TMemIniFile::ValueExists(const QString &Section, const QString &Ident) const {
  const TIniSection *sec = data->Find(Section);
  return sec && TIniData::FindKey(*sec, TrimIni(Ident)) >= 0;
}

bool TMemIniFile::UpdateFile() {
  QString sReason;
  if (data->bReadFailed) {
    // Writing now would replace content we never saw.
    sReason = QStringLiteral("the file could not be read, not overwriting it");
  } else if (WriteFileAtomicallyImpl(sFileName, Text(), sReason)) {
    return true;
  }
  AddToLog(QStringLiteral("TMemIniFile.UpdateFile: ") + sFileName + QStringLiteral(": ") + sReason,
           ltLevel0, ltDontShowMessage);
  return false;
}

void TMemIniFile::Clear() {
  Changed();
  data->Clear();
}

void TMemIniFile::SetText(const QByteArray &content) {
  Changed();
  data->Parse(DecodeText(content));
}

QByteArray TMemIniFile::Text() const { return data->Serialise().toUtf8(); }

// --- TIniFile ---------------------------------------------------------------------

namespace {

// Loads the file for one operation. A missing file is empty; an unreadable one
// is logged under the operation's name and reported as false.
bool LoadForOperation(const QString &FileName, TIniData &data, const char *sOperation) {
  QByteArray bytes;
  QString sReason;
  switch (ReadFileBytes(FileName, bytes, sReason)) {
  case TReadResult::Missing:
    return true;
  case TReadResult::Ok: {
    QString text = DecodeText(bytes);
    if (RescueIfDamaged(FileName, bytes, text) != TRescue::Unreadable) {
      data.Parse(text);
      return true;
    }
    sReason = QStringLiteral("the file is damaged and no copy of it could be kept");
    break;
  }
  case TReadResult::Failed:
    break;
  }
  AddToLog(QLatin1String(sOperation) + QStringLiteral(": ") + FileName +
               QStringLiteral(": cannot read: ") + sReason,
           ltLevel0, ltDontShowMessage);
  return false;
}

bool SaveForOperation(const QString &FileName, const TIniData &data, const char *sOperation) {
  QString sReason;
  if (WriteFileAtomicallyImpl(FileName, data.Serialise().toUtf8(), sReason))
    return true;
  AddToLog(QLatin1String(sOperation) + QStringLiteral(": ") + FileName + QStringLiteral(": ") +
               sReason,
           ltLevel0, ltDontShowMessage);
  return false;
}

} // namespace

QString TIniFile::ReadString(const QString &Section, const QString &Ident,
                             const QString &Default) const {
  TIniData data;
  QString v;
  if (LoadForOperation(sFileName, data, "TIniFile.ReadString") && data.Read(Section, Ident, v))
    return v;
  return Default;
}

bool TIniFile::WriteString(const QString &Section, const QString &Ident, const QString &Value) {
  static const char *const op = "TIniFile.WriteString";
  TIniData data;
  if (!LoadForOperation(sFileName, data, op))
    return false;
  switch (data.Write(Section, Ident, Value)) {
  case TIniData::TWrite::Unchanged:
    return true;
  case TIniData::TWrite::Invalid:
    AddToLog(QLatin1String(op) + QStringLiteral(": ") + sFileName +
                 QStringLiteral(": invalid section or key name [") + Section +
                 QStringLiteral("] ") + Ident,
             ltLevel0, ltDontShowMessage);
    return false;
  case TIniData::TWrite::Changed:
    break;
  }
  return SaveForOperation(sFileName, data, op);
}

QStringList TIniFile::ReadSections() const {
  TIniData data;
  LoadForOperation(sFileName, data, "TIniFile.ReadSections");
  return data.SectionNames();
}

QStringList TIniFile::ReadSection(const QString &Section) const {
  TIniData data;
  LoadForOperation(sFileName, data, "TIniFile.ReadSection");
  return data.KeyNames(Section);
}

bool TIniFile::EraseSection(const QString &Section) {
  static const char *const op = "TIniFile.EraseSection";
  TIniData data;
  if (!LoadForOperation(sFileName, data, op))
    return false;
  if (!data.EraseSection(Section))
    return true; // nothing to erase: the file stays as it is
  return SaveForOperation(sFileName, data, op);
}

bool TIniFile::DeleteKey(const QString &Section, const QString &Ident) {
  static const char *const op = "TIniFile.DeleteKey";
  TIniData data;
  if (!LoadForOperation(sFileName, data, op))
    return false;
  if (!data.DeleteKey(Section, Ident))
    return true;
  return SaveForOperation(sFileName, data, op);
}

// --- Sharing one read ------------------------------------------------------------

namespace {

std::vector<const TIniReadShare *> &IniReadShares() {
  static std::vector<const TIniReadShare *> shares;
  return shares;
}

std::mutex &IniReadSharesLock() {
  static std::mutex lock;
  return lock;
}

} // namespace

TIniReadShare::TIniReadShare(const TMemIniFile &Ini) : ini(Ini), iGeneration(FileWriteGeneration()) {
  const std::lock_guard<std::mutex> guard(IniReadSharesLock());
  IniReadShares().push_back(this);
}

TIniReadShare::~TIniReadShare() {
  const std::lock_guard<std::mutex> guard(IniReadSharesLock());
  auto &shares = IniReadShares();
  shares.erase(std::remove(shares.begin(), shares.end(), this), shares.end());
}

const TMemIniFile *TIniReadShare::Find(const QString &FileName) {
  const std::lock_guard<std::mutex> guard(IniReadSharesLock());
  const auto &shares = IniReadShares();
  for (auto it = shares.rbegin(); it != shares.rend(); ++it)
    if ((*it)->iGeneration == FileWriteGeneration() && (*it)->ini.FileName() == FileName)
      return &(*it)->ini;
  return nullptr;
}

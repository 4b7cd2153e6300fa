#pragma once
// INI files as the data files use them, with the semantics of the classic
// profile functions: section and key names compared without regard to case and
// trimmed ("[ name ]" is "name"); values trimmed, one enclosing pair of matching
// quotes dropped; the first matching section or key wins; ";" starts a comment
// line; CR, LF or CRLF line ends; UTF-8, or Windows-1252 when the bytes are not
// valid UTF-8. Malformed lines are skipped. Every write replaces the file
// atomically (temporary file, flush, rename); a failed write leaves the old file
// intact, is logged, and is reported as false.
//
// Details of this implementation:
// - A header without "]" is skipped together with the keys under it (they are
//   not added to the section above); key lines before any section are ignored.
//   Both are kept as they stand when the file is rewritten.
// - A key line needs a non-empty name; the name ends at the first "=".
// - Duplicate sections and keys are kept in the file but only the first is
//   read, listed or written. Erasing a section removes every section of that
//   name and deleting a key removes every copy of it in the section that is
//   read, so that no older duplicate comes back in their place.
// - Written values are kept readable as written: a line break is stored as
//   "#13", and a value with blanks around it or with one enclosing pair of
//   quotes is written inside double quotes. Section names containing "]" or a
//   line break, and key names containing "=", a line break or starting with "["
//   or ";" are refused (false, logged).
// - A rewrite keeps the line-end style of the file (its first line end); new
//   files get CRLF. Writes are UTF-8 without BOM. A write that would not change
//   the file does not touch it.
// - A file that exists but cannot be read is never overwritten by TIniFile or
//   by TMemIniFile.UpdateFile (the content would be lost); that is logged and
//   reported as false.
// - A data file that is no INI file at all (binary junk, or text without a
//   single section, or more junk lines than INI lines) is rescued when damaged-
//   file rescue is on for its folder (SetDamagedFileRescue): at the first read
//   a copy of it is kept beside it as "<name>.damaged-<yyyy-mm-dd_hh-nn-ss>",
//   then the file is replaced by its readable lines (often none), and the user
//   is told both names (a level-0 log message that is shown). When the copy
//   cannot be made the file is treated as unreadable: never overwritten.

#include "core/datetime.h"

#include <QString>
#include <QStringList>
#include <memory>

// Common reading and writing interface of both kinds of INI file.
class TCustomIniFile {
public:
  explicit TCustomIniFile(const QString &FileName) : sFileName(FileName) {}
  virtual ~TCustomIniFile() = default;
  const QString &FileName() const { return sFileName; }

  virtual QString ReadString(const QString &Section, const QString &Ident,
                             const QString &Default) const = 0;
  // Returns false when the value could not be stored (a failed file write).
  virtual bool WriteString(const QString &Section, const QString &Ident, const QString &Value) = 0;
  virtual QStringList ReadSections() const = 0;          // in file order
  virtual QStringList ReadSection(const QString &Section) const = 0; // key names, in order
  virtual bool EraseSection(const QString &Section) = 0;
  virtual bool DeleteKey(const QString &Section, const QString &Ident) = 0;
  virtual bool SectionExists(const QString &Section) const;
  // A number that changes whenever the content seen through this object may
  // have changed, unique across objects, so that callers can keep an index of
  // the content; 0 means "cannot tell" (each call reads the file again).
  virtual quint64 Revision() const { return 0; }
  virtual bool ValueExists(const QString &Section, const QString &Ident) const;

  // Integers: a value that does not parse yields Default.
  int ReadInteger(const QString &Section, const QString &Ident, int Default) const;
  bool WriteInteger(const QString &Section, const QString &Ident, int Value);
  // Booleans are "1"/"0"; any non-zero integer reads as true.
  bool ReadBool(const QString &Section, const QString &Ident, bool Default) const;
  bool WriteBool(const QString &Section, const QString &Ident, bool Value);
  // Reals and date-times: read with "." or ",", written with the locale's separator.
  double ReadFloat(const QString &Section, const QString &Ident, double Default) const;
  bool WriteFloat(const QString &Section, const QString &Ident, double Value);
  TDateTime ReadDateTime(const QString &Section, const QString &Ident, TDateTime Default) const;
  bool WriteDateTime(const QString &Section, const QString &Ident, TDateTime Value);

protected:
  QString sFileName;
};

struct TIniData; // parsed content, shared by both kinds

// The whole file read into memory at construction; writes change memory only
// until UpdateFile.
class TMemIniFile : public TCustomIniFile {
public:
  explicit TMemIniFile(const QString &FileName);
  ~TMemIniFile() override;
  TMemIniFile(const TMemIniFile &) = delete;
  TMemIniFile &operator=(const TMemIniFile &) = delete;

  QString ReadString(const QString &Section, const QString &Ident,
                     const QString &Default) const override;
  bool WriteString(const QString &Section, const QString &Ident, const QString &Value) override;
  QStringList ReadSections() const override;
  QStringList ReadSection(const QString &Section) const override;
  bool EraseSection(const QString &Section) override;
  bool DeleteKey(const QString &Section, const QString &Ident) override;
  bool SectionExists(const QString &Section) const override;
  bool ValueExists(const QString &Section, const QString &Ident) const override;
  quint64 Revision() const override { return iRevision; }

  // Re-reads the file (a missing file gives an empty INI).
  void Reload();
  // Writes the memory content to the file atomically; false (and logged) on failure.
  bool UpdateFile();
  void Clear();
  // Parses text instead of a file (the file name stays for UpdateFile).
  void SetText(const QByteArray &content);
  QByteArray Text() const;

private:
  void Changed();

  std::unique_ptr<TIniData> data;
  quint64 iRevision = 0;
};

// One read of a file shared while a reader works through it: a list that
// loads its objects from a file it read into memory offers that copy, and
// whoever reads the same file meanwhile (an object's window loading its
// section) takes it instead of reading and parsing the file again. The copy is
// offered while the scope lasts and this program writes no file.
class TIniReadShare {
public:
  explicit TIniReadShare(const TMemIniFile &Ini);
  ~TIniReadShare();
  TIniReadShare(const TIniReadShare &) = delete;
  TIniReadShare &operator=(const TIniReadShare &) = delete;
  // The copy of the file offered now, or null.
  static const TMemIniFile *Find(const QString &FileName);

private:
  const TMemIniFile &ini;
  quint64 iGeneration;
};

// Single-key access: each call opens the file, works and closes it again.
class TIniFile : public TCustomIniFile {
public:
  explicit TIniFile(const QString &FileName) : TCustomIniFile(FileName) {}

  QString ReadString(const QString &Section, const QString &Ident,
                     const QString &Default) const override;
  bool WriteString(const QString &Section, const QString &Ident, const QString &Value) override;
  QStringList ReadSections() const override;
  QStringList ReadSection(const QString &Section) const override;
  bool EraseSection(const QString &Section) override;
  bool DeleteKey(const QString &Section, const QString &Ident) override;
};

// Switches the rescue of damaged data files on for the files inside sFolder
// and its sub-folders (the data folder), or off with an empty folder. Off by
// default, so that tools which only read a file never change it.
void SetDamagedFileRescue(const QString &sFolder);

// Replaces a file atomically with the given bytes: temporary file in the same
// folder, flush, rename. False (and logged with the reason) on failure; the old
// file is then untouched.
bool WriteFileAtomically(const QString &FileName, const QByteArray &content);
// A number that grows with every file this program has written (INI files,
// atomic writes): a reader that keeps a parsed copy of a file can tell that
// it may be out of date.
quint64 FileWriteGeneration();
// Reads a text file written on Windows or here: UTF-8 (with or without BOM), or
// Windows-1252 when the bytes are not valid UTF-8.
QString DecodeText(const QByteArray &bytes);

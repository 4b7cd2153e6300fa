// Reading INI files: names, values, quotes, duplicates, comments, line ends,
// malformed lines and text encodings, through both kinds of INI file.
#include "core/inifile.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

namespace {

// One row of the read table: content is written to the file as raw bytes, then sSection and sKey
// are looked up. A null sExpected means ReadString must return the caller's default and
// ValueExists must be false. An empty sExpected means the value exists and is empty.
struct TReadCase {
  const char *sWhat;
  QByteArray content;
  const char *sSection;
  const char *sKey;
  const char *sExpected; // nullptr: not found (the default comes back)
};

// Lets the table give names and expected values as UTF-8 byte strings. Non-ASCII expectations are
// therefore compared after UTF-8 decoding.
QString U(const char *utf8) { return QString::fromUtf8(utf8); }

// Rows run in order against the same file path, and each row overwrites the file. Some rows share
// one content to check different lookups of the same malformed file. Content is built from C
// strings, so no row can hold a NUL byte. BinaryGarbageIsSkipped builds its bytes with an explicit
// length for that reason.
const TReadCase kReadCases[] = {
    {"section and key names ignore case", "[Options]\nLogLevel=3\n", "OPTIONS", "loglevel", "3"},
    {"blanks inside the brackets", "[  my name  ]\nk=v\n", "my name", "k", "v"},
    {"requested names are trimmed", "[s]\nk=v\n", "  s ", " k  ", "v"},
    {"blanks around key and value", "[s]\n  key \t=   v  w \t\n", "s", "key", "v  w"},
    {"double quotes keep blanks", "[s]\nk=  \"  x  \"  \n", "s", "k", "  x  "},
    {"single quotes", "[s]\nk='y'\n", "s", "k", "y"},
    {"quotes that do not match stay", "[s]\nk=\"y'\n", "s", "k", "\"y'"},
    {"a lone quote stays", "[s]\nk=\"\n", "s", "k", "\""},
    {"only the outer pair goes", "[s]\nk=\"a\"b\"\n", "s", "k", "a\"b"},
    {"empty quotes", "[s]\nk=\"\"\n", "s", "k", ""},
    {"empty value is not the default", "[s]\nk=\n", "s", "k", ""},
    {"key ends at the first equals sign", "[s]\nk = a=b = c\n", "s", "k", "a=b = c"},
    {"first key wins", "[s]\nk=1\nK=2\n", "s", "k", "1"},
    {"first section wins", "[s]\nk=1\n[S]\nk=2\nj=3\n", "s", "k", "1"},
    {"keys of a later duplicate section are not read", "[s]\nk=1\n[S]\nj=3\n", "s", "j",
     nullptr},
    {"comment line", "[s]\n;k=1\nk=2\n", "s", "k", "2"},
    {"indented comment", "[s]\n   ; k=1\n", "s", "k", nullptr},
    {"semicolon inside a value is text", "[s]\nk=a;b\n", "s", "k", "a;b"},
    {"key line before any section", "k=1\n[s]\nj=2\n", "s", "k", nullptr},
    {"header without closing bracket hides its keys", "[a]\nk=1\n[b\nm=3\n", "a", "m", nullptr},
    {"header without closing bracket is no section", "[a]\nk=1\n[b\nm=3\n", "b", "m", nullptr},
    {"keys before a broken header stay", "[a]\nk=1\n[b\nm=3\n", "a", "k", "1"},
    {"line without equals sign is skipped", "[s]\ngarbage line\nk=1\n", "s", "k", "1"},
    {"line with an empty key is skipped", "[s]\n=v\n", "s", "", nullptr},
    {"text after the closing bracket", "[s] ; about s\nk=1\n", "s", "k", "1"},
    {"CR line ends", "[s]\rk=1\rj=2", "s", "j", "2"},
    {"CRLF line ends leave no CR", "[s]\r\nk=1\r\n", "s", "k", "1"},
    {"mixed line ends", "[s]\r\nk=1\nj=2\rl=3\r\n", "s", "l", "3"},
    {"blank lines between", "\n\n[s]\n\n\nk=1\n\n", "s", "k", "1"},
    {"no line end at the end", "[s]\nk=last", "s", "k", "last"},
    {"UTF-8", "[s]\nk=Gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac\n", "s", "k", "Gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac"},
    {"UTF-8 with BOM", "\xef\xbb\xbf[s]\nk=\xc3\xa4\n", "s", "k", "\xc3\xa4"},
    {"Windows-1252", "[s]\nk=Gr\xfc\xdf" "e \x80 \x93x\x94 \x9f\n", "s", "k",
     "Gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac \xe2\x80\x9cx\xe2\x80\x9d \xc5\xb8"},
    {"Windows-1252 undefined byte", "[s]\nk=a\x81z\n", "s", "k", "a\xc2\x81z"},
    {"one invalid byte makes the whole file Windows-1252", "[s]\nk=\xc3\xa4\xe9\n", "s", "k",
     "\xc3\x83\xc2\xa4\xc3\xa9"},
    {"truncated UTF-8 sequence at the end", "[s]\nk=\xc3", "s", "k", "\xc3\x83"},
    {"non-ASCII names ignore case", "[\xc3\x84pfel]\nk=1\n", "\xc3\xa4pfel", "k", "1"},
};

// The parameter picks the kind of INI file: true gives TMemIniFile, false gives TIniFile. Every
// TEST_P runs once with each, so both kinds must give the same answers.
class IniRead : public ::testing::TestWithParam<bool> {
protected:
  // Returns the object through the common base, so the tests use only TCustomIniFile's interface.
  std::unique_ptr<TCustomIniFile> Open(const QString &file) {
    if (GetParam())
      return std::make_unique<TMemIniFile>(file);
    return std::make_unique<TIniFile>(file);
  }
  // gtest builds a new fixture for each test, so each test has its own TempDir object.
  qvtest::TempDir tmp;
};

TEST_P(IniRead, CaseTable) {
  const QString file = tmp.File(QStringLiteral("t.ini"));
  for (const TReadCase &c : kReadCases) {
    SCOPED_TRACE(c.sWhat);
    // The file is replaced and a new object is opened for each row. No parsed state carries over
    // from the previous row.
    qvtest::WriteAll(file, c.content);
    auto ini = Open(file);
    // No row expects this marker, so a fallback can be told apart from a real value, even an empty
    // one.
    const QString sDefault = QStringLiteral("<default>");
    const QString got = ini->ReadString(U(c.sSection), U(c.sKey), sDefault);
    EXPECT_EQ(got, c.sExpected ? U(c.sExpected) : sDefault);
    // Both queries must agree. For example, "k=" reads as "" and ValueExists is true.
    EXPECT_EQ(ini->ValueExists(U(c.sSection), U(c.sKey)), c.sExpected != nullptr);
  }
}

// The file holds a key before any section, a duplicate section [B] that differs only by case, a
// key with an empty name, a blank-padded header and a broken header. Sections come back once each,
// trimmed, in first-appearance order. The broken header is left out.
TEST_P(IniRead, ListsSectionsAndKeysInFileOrderOnce) {
  const QString file = tmp.File(QStringLiteral("t.ini"));
  qvtest::WriteAll(file, "; head\nstray=1\n[b]\nz=1\ny=2\nZ=3\n= empty\n"
                         "[ a ]\nk=1\n[B]\nnew=1\n[broken\nq=1\n[c]\n");
  auto ini = Open(file);
  EXPECT_EQ(ini->ReadSections(), (QStringList{"b", "a", "c"}));
  // The duplicate Z is dropped and the empty key is skipped. Keys of the second [B] block ("new")
  // are not listed.
  EXPECT_EQ(ini->ReadSection(QStringLiteral("B")), (QStringList{"z", "y"}));
  EXPECT_TRUE(ini->ReadSection(QStringLiteral("c")).isEmpty());
  // A header without its closing bracket starts no section. The key after it joins neither
  // [broken] nor the preceding section.
  EXPECT_TRUE(ini->ReadSection(QStringLiteral("broken")).isEmpty());
  EXPECT_TRUE(ini->SectionExists(QStringLiteral(" A ")));
  EXPECT_TRUE(ini->SectionExists(QStringLiteral("c")));
  EXPECT_FALSE(ini->SectionExists(QStringLiteral("broken")));
  // "new" sits in the later [B] block, which lookups never read.
  EXPECT_FALSE(ini->ValueExists(QStringLiteral("b"), QStringLiteral("new")));
}

// A missing file reads as empty: lists are empty and every read returns the caller's default, 7 in
// the case of ReadInteger.
TEST_P(IniRead, MissingFileReadsEmpty) {
  auto ini = Open(tmp.File(QStringLiteral("none.ini")));
  EXPECT_TRUE(ini->ReadSections().isEmpty());
  EXPECT_TRUE(ini->ReadSection(QStringLiteral("s")).isEmpty());
  EXPECT_EQ(ini->ReadString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("d")),
            QStringLiteral("d"));
  EXPECT_EQ(ini->ReadInteger(QStringLiteral("s"), QStringLiteral("k"), 7), 7);
  EXPECT_FALSE(ini->SectionExists(QStringLiteral("s")));
}

// Bytes 255 down to 0 are appended after a valid section, and they include line ends, brackets and
// '='. They are not valid UTF-8, so by the table's rule the whole file takes the Windows-1252
// path. The ASCII names and values here read the same either way.
TEST_P(IniRead, BinaryGarbageIsSkipped) {
  const QString file = tmp.File(QStringLiteral("t.ini"));
  QByteArray junk("[s]\nk=1\n");
  for (int i = 0; i < 256; ++i)
    junk.append(char(255 - i));
  // The explicit length of 10 keeps the NUL byte. Without it the literal would end at the NUL.
  junk.append("\n[t]\nj=\0x\n", 10);
  qvtest::WriteAll(file, junk);
  auto ini = Open(file);
  EXPECT_EQ(ini->ReadString(QStringLiteral("s"), QStringLiteral("k"), QString()),
            QStringLiteral("1"));
  // The NUL stays in the value as a character; it does not end the value.
  EXPECT_EQ(ini->ReadString(QStringLiteral("t"), QStringLiteral("j"), QString()),
            QString(QChar(0)) + u'x');
}

// Gives the instances readable names, "Mem" and "Single", instead of index numbers.
INSTANTIATE_TEST_SUITE_P(Both, IniRead, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool> &i) {
                           return i.param ? std::string("Mem") : std::string("Single");
                         });

// A list loading its objects offers the copy it read to the other readers of
// the file (the objects' windows), only while it lasts and nothing is written.
TEST(IniReadShare, OfferedUntilTheScopeEndsOrAFileIsWritten) {
  qvtest::TempDir tmp;
  const QString file = tmp.File("list.ini"), other = tmp.File("other.ini");
  qvtest::WriteAll(file, "[1]\nk=1\n");
  const TMemIniFile ini(file);
  // Before any share exists, nothing is found.
  EXPECT_EQ(TIniReadShare::Find(file), nullptr);
  {
    const TIniReadShare share(ini);
    EXPECT_EQ(TIniReadShare::Find(file), &ini);
    EXPECT_EQ(TIniReadShare::Find(other), nullptr);
  }
  EXPECT_EQ(TIniReadShare::Find(file), nullptr);

  // This share lives to the end of the test. The nullptr found at the end therefore comes from the
  // write, not from the end of a scope.
  const TIniReadShare share(ini);
  // Any write of the program (here to another file) may have changed it.
  ASSERT_TRUE(TIniFile(other).WriteString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v")));
  EXPECT_EQ(TIniReadShare::Find(file), nullptr);
}

// A byte order mark is dropped, and so is a second one directly after it. Empty input gives an
// empty string.
TEST(IniDecodeText, SecondByteOrderMarkIsDropped) {
  EXPECT_EQ(DecodeText("\xef\xbb\xbf\xef\xbb\xbf" "a"), QStringLiteral("a"));
  EXPECT_EQ(DecodeText(""), QString());
}

} // namespace

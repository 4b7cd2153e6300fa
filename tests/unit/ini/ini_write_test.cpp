// Writing INI files: what a rewrite keeps (comments, order, line ends), where
// new keys and sections go, value round-trips, erasing, and refused names.
// Every case runs through TIniFile (single-key writes) and through TMemIniFile
// (writes in memory, then UpdateFile); both must leave the same bytes.
#include "core/inifile.h"
#include "core/log.h"
#include "support/testsupport.h"

#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Same parameter mapping as the read tests: true gives TMemIniFile, false gives TIniFile.
class IniWrite : public ::testing::TestWithParam<bool> {
protected:

  // Runs the operations on the file through the kind under test.
  bool Apply(const std::function<bool(TCustomIniFile &)> &ops) {
    // On the Mem path, the operations change only memory, and UpdateFile writes once. UpdateFile
    // runs even when an operation failed, and the result is false if either step failed. Both
    // paths must leave identical bytes.
    if (GetParam()) {
      TMemIniFile ini(file);
      const bool ok = ops(ini);
      return ini.UpdateFile() && ok;
    }
    // Each TIniFile write rewrites the file on its own.
    TIniFile ini(file);
    return ops(ini);
  }
  // Reads the raw bytes, so line ends, the byte order mark and the encoding are compared exactly.
  QByteArray Bytes() const { return qvtest::ReadAll(file); }

  qvtest::TempDir tmp;
  // Members initialise in declaration order, and this initialiser uses tmp. Declaring file above
  // tmp would call File on an unconstructed TempDir.
  QString file = tmp.File(QStringLiteral("t.ini"));
  qvtest::TLogCapture log{qvtest::TLogCapture::Plain};
  // A reference to the captured lines; it must stay declared after log.
  QStringList &slLog = log.lines;
};

// The key is matched ignoring case, but the rewritten line keeps the file's spelling "LogLevel"
// and loses the blanks around '='. "New" goes after the section's last key, before the comment.
// The unknown section [2] is appended at the end. Comments, the junk line, blank lines and CRLF
// all survive.
TEST_P(IniWrite, RewriteKeepsCommentsOrderAndCRLF) {
  qvtest::WriteAll(file, "; settings\r\n[options]\r\nLogLevel = 2\r\n; keep me\r\n"
                         "junk line\r\n\r\n[1]\r\nCaption=x\r\n");
  EXPECT_TRUE(Apply([](TCustomIniFile &ini) {
    return ini.WriteString("OPTIONS", "loglevel", "3") && ini.WriteString("options", "New", "n") &&
           ini.WriteString("2", "Caption", "y");
  }));
  EXPECT_EQ(Bytes(), QByteArray("; settings\r\n[options]\r\nLogLevel=3\r\nNew=n\r\n; keep me\r\n"
                                "junk line\r\n\r\n[1]\r\nCaption=x\r\n[2]\r\nCaption=y\r\n"));
}

// The file's first line end sets the style for the whole rewrite. A missing final line end is
// added. A broken "[s" header is no section, so a proper [s] is appended.
TEST_P(IniWrite, RewriteKeepsTheLineEndStyle) {
  const struct {
    const char *sWhat;
    QByteArray before, after;
  } cases[] = {
      {"LF", "[s]\nk=1\n", "[s]\nk=1\nj=2\n"},
      {"CR", "[s]\rk=1\r", "[s]\rk=1\rj=2\r"},
      {"first line end decides", "[s]\nk=1\r\n", "[s]\nk=1\nj=2\n"},
      {"missing final line end", "[s]\r\nk=1", "[s]\r\nk=1\r\nj=2\r\n"},
      {"new section after a broken one", "[s\nk=1\n", "[s\nk=1\n[s]\nj=2\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.sWhat);
    qvtest::WriteAll(file, c.before);
    EXPECT_TRUE(Apply([](TCustomIniFile &ini) { return ini.WriteString("s", "j", "2"); }));
    EXPECT_EQ(Bytes(), c.after);
  }
}

// A file that does not exist yet gets CRLF line ends and UTF-8 without a byte order mark.
TEST_P(IniWrite, NewFileGetsCRLFAndUtf8WithoutBom) {
  EXPECT_TRUE(Apply([](TCustomIniFile &ini) {
    return ini.WriteString("s", "k", QString::fromUtf8("\xc3\xa4\xe2\x82\xac"));
  }));
  EXPECT_EQ(Bytes(), QByteArray("[s]\r\nk=\xc3\xa4\xe2\x82\xac\r\n"));
}

// The Windows-1252 file is decoded, and the whole file is written back as UTF-8, the old line
// included. In the second case, the byte order mark is dropped on rewrite and CRLF is kept.
TEST_P(IniWrite, Cp1252AndBomFilesAreRewrittenAsUtf8) {
  qvtest::WriteAll(file, "[s]\nold=Gr\xfc\xdf" "e \x80\n");
  EXPECT_TRUE(Apply([](TCustomIniFile &ini) { return ini.WriteString("s", "k", "1"); }));
  EXPECT_EQ(Bytes(), QByteArray("[s]\nold=Gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac\nk=1\n"));

  qvtest::WriteAll(file, "\xef\xbb\xbf[s]\r\nk=\xc3\xa4\r\n");
  EXPECT_TRUE(Apply([](TCustomIniFile &ini) { return ini.WriteString("s", "j", "2"); }));
  EXPECT_EQ(Bytes(), QByteArray("[s]\r\nk=\xc3\xa4\r\nj=2\r\n"));
}

// A new key goes directly after the last key line of its section, ahead of any trailing comments
// or blank lines. A section with no keys ([b], [c]) gets the key right after its header, even
// before a comment.
TEST_P(IniWrite, NewKeyGoesAfterTheLastKeyOfItsSection) {
  qvtest::WriteAll(file, "[a]\nx=1\n; about b\n\n[b]\n[c]\n; only a comment\n");
  EXPECT_TRUE(Apply([](TCustomIniFile &ini) {
    return ini.WriteString("a", "y", "2") && ini.WriteString("b", "k", "3") &&
           ini.WriteString("c", "k", "4");
  }));
  EXPECT_EQ(Bytes(), QByteArray("[a]\nx=1\ny=2\n; about b\n\n[b]\nk=3\n[c]\nk=4\n; only a comment\n"));
}

// Only the first matching key in the first matching section changes. The later duplicate key and
// the later duplicate section are left alone.
TEST_P(IniWrite, WriteChangesOnlyTheFirstDuplicate) {
  qvtest::WriteAll(file, "[s]\nk=1\nk=2\n[S]\nk=3\n");
  EXPECT_TRUE(Apply([](TCustomIniFile &ini) { return ini.WriteString("s", "K", "9"); }));
  EXPECT_EQ(Bytes(), QByteArray("[s]\nk=9\nk=2\n[S]\nk=3\n"));
}

// Each case starts from an empty file, so the new-file CRLF style applies. Values with edge blanks
// or tabs are wrapped in double quotes. So are values that start and end with a quote of either
// kind, because reading strips one outer pair: "\"quoted\"" is stored with an extra pair and reads
// back with its own quotes. An unmatched quote is stored raw.
TEST_P(IniWrite, ValuesReadBackAsWritten) {
  const struct {
    const char *sValue;
    const char *sStored; // the line as it lands in the file
    const char *sRead;
  } cases[] = {
      {"plain", "k=plain", "plain"},
      {"", "k=", ""},
      {"  padded  ", "k=\"  padded  \"", "  padded  "},
      {"\tx", "k=\"\tx\"", "\tx"},
      {"\"quoted\"", "k=\"\"quoted\"\"", "\"quoted\""},
      {"'single'", "k=\"'single'\"", "'single'"},
      {"\"open", "k=\"open", "\"open"},
      {"a=b;c", "k=a=b;c", "a=b;c"},
      {"<x=\"1\" y=\"2\">", "k=<x=\"1\" y=\"2\">", "<x=\"1\" y=\"2\">"},
      // A raw line break would cut the line and could forge a section.
      {"one\r\n[evil]\nx=1", "k=one#13[evil]#13x=1", "one#13[evil]#13x=1"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.sValue);
    qvtest::WriteAll(file, "");
    const QString value = QString::fromUtf8(c.sValue);
    EXPECT_TRUE(Apply([&](TCustomIniFile &ini) { return ini.WriteString("s", "k", value); }));
    EXPECT_EQ(Bytes(), "[s]\r\n" + QByteArray(c.sStored) + "\r\n");
    // The value is read back through TIniFile whichever kind wrote it. ReadSections proves no
    // extra section such as [evil] appeared.
    TIniFile single(file);
    EXPECT_EQ(single.ReadString("s", "k", "<default>"), QString::fromUtf8(c.sRead));
    EXPECT_EQ(single.ReadSections(), QStringList{"s"});
  }
}

// The name is trimmed and matched ignoring case. Every block of the section goes, with its keys:
// both [a] and [A]. Other sections keep their comments, and the comment at the top stays.
TEST_P(IniWrite, EraseSectionRemovesEveryCopyAndKeepsTheRest) {
  qvtest::WriteAll(file, "; top\n[a]\nk=1\n[b]\nk=2\n; b comment\n[A]\nk=3\n[c]\nk=4\n");
  EXPECT_TRUE(Apply([](TCustomIniFile &ini) { return ini.EraseSection(" a "); }));
  EXPECT_EQ(Bytes(), QByteArray("; top\n[b]\nk=2\n; b comment\n[c]\nk=4\n"));
  TIniFile ini(file);
  EXPECT_FALSE(ini.SectionExists("a"));
}

// Every copy of the key (k and K) is removed, but only in the first matching section. The later
// [A] block keeps its k=4, yet reads still return the default, because that block is never read.
TEST_P(IniWrite, DeleteKeyRemovesEveryCopyInTheReadSection) {
  qvtest::WriteAll(file, "[a]\nk=1\nj=2\nK=3\n[A]\nk=4\n");
  EXPECT_TRUE(Apply([](TCustomIniFile &ini) { return ini.DeleteKey("A", "k"); }));
  EXPECT_EQ(Bytes(), QByteArray("[a]\nj=2\n[A]\nk=4\n"));
  TIniFile ini(file);
  EXPECT_FALSE(ini.ValueExists("a", "k"));
  EXPECT_EQ(ini.ReadString("a", "k", "gone"), "gone");
}

// Erasing something absent reports success. On the Single path the file must still not exist
// afterwards.
TEST_P(IniWrite, ErasingWhatIsNotThereChangesNothing) {
  EXPECT_TRUE(Apply([](TCustomIniFile &ini) {
    return ini.EraseSection("none") && ini.DeleteKey("none", "k");
  }));
  if (!GetParam()) // a single-key erase on a missing file creates none
    EXPECT_FALSE(QFileInfo::exists(file));
  // With an existing file, erasing an absent section or key leaves the bytes unchanged.
  qvtest::WriteAll(file, "[s]\nk=1\n");
  EXPECT_TRUE(Apply([](TCustomIniFile &ini) {
    return ini.EraseSection("t") && ini.DeleteKey("s", "j") && ini.DeleteKey("t", "k");
  }));
  EXPECT_EQ(Bytes(), QByteArray("[s]\nk=1\n"));
}

// Refused section names: one holding ']', an empty name, or one with a line break. Refused key
// names: one holding '=', one starting with '[' or ';', an empty or blank name, or one with CR.
// Each refused write returns false, leaves the file unchanged and logs exactly one line.
TEST_P(IniWrite, BadNamesAreRefusedAndLogged) {
  qvtest::WriteAll(file, "[s]\nk=1\n");
  const struct {
    const char *sSection, *sKey;
  } cases[] = {{"a]b", "k"}, {"", "k"}, {"a\nb", "k"}, {"s", "k=x"}, {"s", "[x"},
               {"s", ";x"},  {"s", ""}, {"s", " "},    {"s", "a\rb"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.sSection) + " / " + c.sKey);
    // Cleared for each case, so the size check counts only this case's lines.
    log.Clear();
    EXPECT_FALSE(Apply([&](TCustomIniFile &ini) {
      return ini.WriteString(c.sSection, c.sKey, "v");
    }));
    // The refused name is logged as the write's failure.
    qvtest::ExpectLevel0(QStringLiteral("WriteString: ") + file);
    EXPECT_EQ(Bytes(), QByteArray("[s]\nk=1\n"));
    ASSERT_EQ(slLog.size(), 1);
    // The logged line names the class that refused the write: TMemIniFile on the Mem path,
    // TIniFile on the other.
    EXPECT_TRUE(slLog[0].startsWith(GetParam() ? "TMemIniFile.WriteString: " + file
                                               : "TIniFile.WriteString: " + file))
        << slLog[0].toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Both, IniWrite, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool> &i) {
                           return i.param ? std::string("Mem") : std::string("Single");
                         });

// The key is matched ignoring case, and the value given equals what the stored byte decodes to.
// The write reports success without rewriting, so the Windows-1252 byte and the mixed line ends
// stay as they were.
TEST(IniSingleWrite, UnchangedValueLeavesTheFileUntouched) {
  qvtest::TempDir tmp;
  const QString file = tmp.File("t.ini");
  const QByteArray cp1252("[s]\r\nk=\xfc\nj=1\n");
  qvtest::WriteAll(file, cp1252);
  TIniFile ini(file);
  EXPECT_TRUE(ini.WriteString("S", "K", QString::fromUtf8("\xc3\xbc")));
  EXPECT_EQ(qvtest::ReadAll(file), cp1252); // not even re-encoded
}

// The path lies in a folder that does not exist; the test uses only SetText and Text, never the
// file. Text returns the exact bytes given, comments, padding and the bad line included. Clear
// empties both the sections and the text.
TEST(IniMemFile, SetTextAndTextRoundTrip) {
  TMemIniFile ini("/nonexistent-qv-test/x.ini");
  const QByteArray text("; c\n[s]\nk = 1\n\nbad\n");
  ini.SetText(text);
  EXPECT_EQ(ini.ReadString("s", "k", ""), "1");
  EXPECT_EQ(ini.Text(), text);
  ini.Clear();
  EXPECT_TRUE(ini.ReadSections().isEmpty());
  EXPECT_EQ(ini.Text(), QByteArray());
}

// TMemIniFile keeps the copy it read until Reload. A TIniFile write to the same file is seen only
// after Reload.
TEST(IniMemFile, ReloadSeesChangesMadeByOthers) {
  qvtest::TempDir tmp;
  const QString file = tmp.File("t.ini");
  qvtest::WriteAll(file, "[s]\nk=1\n");
  TMemIniFile mem(file);
  TIniFile(file).WriteString("s", "k", "2");
  EXPECT_EQ(mem.ReadString("s", "k", ""), "1");
  mem.Reload();
  EXPECT_EQ(mem.ReadString("s", "k", ""), "2");
}

} // namespace

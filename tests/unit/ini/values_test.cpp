// Attribute strings, "#13" line breaks and program-folder paths.
#include "core/values.h"

#include "support/testsupport.h"

#include <gtest/gtest.h>

namespace {

// GetParam finds a name="value" pair. The name is matched ignoring case and only as a whole name.
// '=' must be directly followed by '"', and the first match wins. "&#34;" becomes a quote, while a
// raw quote ends the value. A value without a closing quote runs to the end of the text, dropping
// a final '>' only when the text has a '<'.
TEST(Values, GetParamTable) {
  const struct {
    const char *sWhat, *sText, *sName, *sExpected; // nullptr: the default
  } cases[] = {
      {"plain", "<x=\"10\" caption=\"Hi there\">", "caption", "Hi there"},
      {"first pair", "<x=\"10\" caption=\"Hi\">", "x", "10"},
      {"any case", "<x=\"10\" Caption=\"Hi\">", "cAPTION", "Hi"},
      {"text without <", "caption=\"Hi\" x=\"1\"", "caption", "Hi"},
      {"text without <, later pair", "a=\"1\" b=\"2\"", "b", "2"},
      {"< inside the text", "junk <t=\"1\">", "t", "1"},
      {"name is not a suffix", "<ab=\"1\" b=\"2\">", "b", "2"},
      {"name is not a prefix", "<bb=\"1\">", "b", nullptr},
      {"missing name", "<x=\"1\">", "y", nullptr},
      {"blank before =", "<t =\"x\">", "t", nullptr},
      {"no quote after =", "<t=x>", "t", nullptr},
      {"first of two", "<t=\"1\" t=\"2\">", "t", "1"},
      {"empty value is no default", "<t=\"\">", "t", ""},
      {"&#34; becomes a quote", "<t=\"say &#34;hi&#34;\">", "t", "say \"hi\""},
      {"a raw quote ends the value", "<t=\"a\"b\">", "t", "a"},
      {"no closing quote: to the end without >", "<t=\"abc>", "t", "abc"},
      {"no closing quote, no >", "<t=\"abc", "t", "abc"},
      {"no closing quote, text without <", "t=\"a>", "t", "a>"},
      {"empty text", "", "t", nullptr},
      {"empty name", "<=\"x\">", "", nullptr},
      {"non-ASCII", "<t=\"\xc3\xa4\xe2\x82\xac\">", "T", "\xc3\xa4\xe2\x82\xac"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.sWhat);
    const QString text = QString::fromUtf8(c.sText), name = QString::fromUtf8(c.sName);
    EXPECT_EQ(qv::GetParam(text, name, "<d>"),
              c.sExpected ? QString::fromUtf8(c.sExpected) : QString("<d>"));
    // For missing pairs, the two-argument form returns an empty string.
    if (!c.sExpected)
      EXPECT_EQ(qv::GetParam(text, name), QString());
  }
}

// Each CRLF, lone LF or lone CR is encoded as "#13"; "\n\r" counts as two breaks. Decoding turns
// each "#13" back into "\n", so a round trip turns every break into LF.
TEST(Values, LineBreaks) {
  const struct {
    const char *sText, *sEncoded, *sDecoded;
  } cases[] = {
      {"a\r\nb", "a#13b", "a\nb"},       {"a\nb", "a#13b", "a\nb"},
      {"a\rb", "a#13b", "a\nb"},         {"a\r\n\r\nb", "a#13#13b", "a\n\nb"},
      {"a\n\rb", "a#13#13b", "a\n\nb"},  {"\n", "#13", "\n"},
      {"one line", "one line", "one line"}, {"", "", ""},
      {"#1\n3", "#1#133", "#1\n3"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.sText);
    EXPECT_EQ(qv::EncodeLineBreaks(c.sText), c.sEncoded);
    EXPECT_EQ(qv::DecodeLineBreaks(qv::EncodeLineBreaks(c.sText)), c.sDecoded);
  }
  // Decoding scans from the left: "#13" becomes "\n", "#1" stays, and the next "#13" becomes "\n"
  // before the final "3".
  EXPECT_EQ(qv::DecodeLineBreaks("#13#1#133"), "\n#1\n3");
}

// A leading folder prefix, matched with exact case, becomes "..\" followed by the rest of the path
// with backslashes. Paths outside the folder are stored unchanged. ExpandProgramPath undoes both
// cases.
TEST(Values, ProgramPaths) {
  const QString folder = "/opt/qv/";
  const struct {
    const char *sPath, *sStored;
  } cases[] = {
      {"/opt/qv/Sound/alarm.wav", "..\\Sound\\alarm.wav"},
      {"/opt/qv/a.wav", "..\\a.wav"},
      {"/opt/qv2/a.wav", "/opt/qv2/a.wav"},  // not inside
      {"/OPT/QV/a.wav", "/OPT/QV/a.wav"},    // matched exactly
      {"/home/u/a.wav", "/home/u/a.wav"},
      {"x/opt/qv/a.wav", "x/opt/qv/a.wav"},  // only at the start
      {"", ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.sPath);
    EXPECT_EQ(qv::AbbreviateProgramPath(c.sPath, folder), c.sStored);
    EXPECT_EQ(qv::ExpandProgramPath(qv::AbbreviateProgramPath(c.sPath, folder), folder), c.sPath);
  }
  // A folder given without its trailing slash does not match a sibling.
  EXPECT_EQ(qv::AbbreviateProgramPath("/opt/qvx/a", "/opt/qv"), "/opt/qvx/a");
  // Without its trailing slash, the folder still matches its own children.
  EXPECT_EQ(qv::AbbreviateProgramPath("/opt/qv/a", "/opt/qv"), "..\\a");
  // An empty folder matches nothing.
  EXPECT_EQ(qv::AbbreviateProgramPath("/opt/qv/a", ""), "/opt/qv/a");
  // Reading accepts either separator after the two dots.
  EXPECT_EQ(qv::ExpandProgramPath("../Sound/b.wav", folder), "/opt/qv/Sound/b.wav");
  EXPECT_EQ(qv::ExpandProgramPath("..\\MessageImages\\x.png", folder),
            "/opt/qv/MessageImages/x.png");
  // Only ".." followed by a separator is expanded. Other text, such as a drive path or "..a.wav",
  // is returned unchanged.
  EXPECT_EQ(qv::ExpandProgramPath("C:\\Sounds\\a.wav", folder), "C:\\Sounds\\a.wav");
  EXPECT_EQ(qv::ExpandProgramPath("..a.wav", folder), "..a.wav");
}

} // namespace

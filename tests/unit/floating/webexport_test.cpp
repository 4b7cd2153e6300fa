// The web export's rules for names, prefixes and addresses, the escaping of
// texts for the script and the markup, and the parts of the script and the
// page that the browser tests do not see.

#include "app/translator.h"
#include "floating/webexport.h"
#include "support/testsupport.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Initializes the global translator once, with empty arguments, before the tests; bInited keeps
// later tests from calling Init again.
class WebExportTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!GlobalTranslator().bInited)
      GlobalTranslator().Init(QString(), QString());
  }
};

TEST_F(WebExportTest, NamesStayInsideTheSaveFolder) {
  struct Case {
    const char *name;
    bool ok;
    const char *file; // as the files use it
  };
  // Accepted names are trimmed and lower-cased for the files, and an empty name passes with an
  // empty file name. Names with slashes, backslashes, dot names, a drive colon or control
  // characters are refused.
  const Case cases[] = {
      {"My CD", true, "my cd"},
      {"  Launch 2030  ", true, "launch 2030"},
      {"ÄRGER", true, "ärger"},
      {"", true, ""}, // the default name is used
      {"a/b", false, ""},
      {"/etc", false, ""},
      {"..", false, ""},
      {".", false, ""},
      {"..\\up", false, ""},
      {"C:\\web", false, ""},
      {"line\nbreak", false, ""},
      {"tab\there", false, ""},
  };
  for (const Case &c : cases) {
    const QString name = QString::fromUtf8(c.name);
    SCOPED_TRACE(c.name);
    // A name is accepted exactly when its error text is empty.
    EXPECT_EQ(WebExportNameError(name).isEmpty(), c.ok);
    if (c.ok)
      EXPECT_EQ(WebExportFileName(name), QString::fromUtf8(c.file));
    else
      EXPECT_TRUE(WebExportNameError(name).contains(name.trimmed()));
  }
  // The length limit is 120 characters: 120 passes and 121 is refused.
  EXPECT_TRUE(WebExportNameError(QString(120, u'x')).isEmpty());
  EXPECT_FALSE(WebExportNameError(QString(121, u'x')).isEmpty());
}

TEST_F(WebExportTest, PrefixesAreScriptNames) {
  // The cases allow the empty prefix and ASCII letters, digits and underscores not led by a digit;
  // hyphens, spaces, quotes, dots, non-ASCII letters and markup are refused.
  for (const char *ok : {"", "a_", "cd2_", "_x", "Launch"})
    EXPECT_TRUE(WebExportPrefixError(QString::fromUtf8(ok)).isEmpty()) << ok;
  for (const char *bad : {"2cd", "a-b", "a b", "x\"", "x'", "ä", "a.b", "a</script>"})
    EXPECT_FALSE(WebExportPrefixError(QString::fromUtf8(bad)).isEmpty()) << bad;
}

TEST_F(WebExportTest, Addresses) {
  // The dialog's check: "http" anywhere in any letter case, or a leading "/".
  struct Check {
    const char *url;
    bool accepted;
  };
  for (const Check &c : {Check{"http://example.com/cd", true}, Check{"HTTPS://example.com/cd", true},
                         Check{"/countdowns/cd", true}, Check{"//cdn.example.com/cd", true},
                         Check{"www.example.com/cd", false}, Check{"countdowns/cd", false},
                         Check{"", false}, Check{"ftp://example.com/", false}})
    EXPECT_EQ(WebExportURLAccepted(QString::fromUtf8(c.url)), c.accepted) << c.url;
  // The warning shown when an address is refused.
  EXPECT_EQ(WebExportURLWarning(),
            QStringLiteral("Incorrect export URL. URL should start with http:// or https:// or /"));

  // A new name replaces the last part of the address, as the files are named.
  EXPECT_EQ(WebExportURLForName(QStringLiteral("http://example.com/cd/qv_countdown"), QStringLiteral("My CD")),
            QStringLiteral("http://example.com/cd/my%20cd"));
  // A bare '/' gains the name after it; an address with no slash is replaced by the name.
  EXPECT_EQ(WebExportURLForName(QStringLiteral("/"), QStringLiteral("x")), QStringLiteral("/x"));
  EXPECT_EQ(WebExportURLForName(QStringLiteral("noslash"), QStringLiteral("x")), QStringLiteral("x"));

  // A given address is trimmed and kept as written, space included, and gets one trailing '/'; an
  // empty address is built from the percent-encoded name; an existing trailing '/' is not doubled.
  EXPECT_EQ(WebExportURLBase(QStringLiteral("  http://example.com/my cd "), QStringLiteral("my cd")),
            QStringLiteral("http://example.com/my cd/"));
  EXPECT_EQ(WebExportURLBase(QString(), QStringLiteral("my cd")), QStringLiteral("my%20cd/"));
  EXPECT_EQ(WebExportURLBase(QStringLiteral("/x/"), QStringLiteral("x")), QStringLiteral("/x/"));

  // The sound's address percent-encodes spaces and '#' in both the base and the file name, so "#2"
  // becomes "%232".
  EXPECT_EQ(WebExportSoundURL(QStringLiteral("http://example.com/my cd/"), QStringLiteral("Bell Sound #2.wav")),
            QStringLiteral("http://example.com/my%20cd/Bell%20Sound%20%232.wav"));
}

TEST_F(WebExportTest, DefaultNameSkipsExistingEntries) {
  qvtest::TempDir dir;
  // Candidates run qv_countdown, qv_countdown1, qv_countdown2 and so on; the first one with no
  // folder or file of that name is returned.
  EXPECT_EQ(WebExportDefaultName(dir.Path()), QStringLiteral("qv_countdown"));
  QDir(dir.Path()).mkdir(QStringLiteral("qv_countdown"));
  QDir(dir.Path()).mkdir(QStringLiteral("qv_countdown1"));
  EXPECT_EQ(WebExportDefaultName(dir.Path()), QStringLiteral("qv_countdown2"));
  qvtest::WriteAll(dir.File(QStringLiteral("qv_countdown2")), "a file blocks the folder too");
  EXPECT_EQ(WebExportDefaultName(dir.Path()), QStringLiteral("qv_countdown3"));
}

TEST_F(WebExportTest, SeparatorImageNames) {
  struct Case {
    QChar c;
    const char *name;
  };
  // Only lower-case 'a' and 'p' keep their own names; a digit becomes "t_" plus the digit, any
  // other character becomes "t_" plus its decimal code (':' gives 58, 'A' gives 65), and a null
  // character gives t_94.
  for (const Case &c : {Case{u'a', "a"}, Case{u'p', "p"}, Case{u'7', "t_7"}, Case{u':', "t_58"},
                        Case{u'.', "t_46"}, Case{u' ', "t_32"}, Case{QChar(), "t_94"}, Case{u'A', "t_65"}})
    EXPECT_EQ(WebExportSeparatorName(c.c), QString::fromUtf8(c.name));
}

TEST_F(WebExportTest, Escaping) {
  struct Case {
    QString in;
    QChar quote;
    const char *js;
  };
  const Case cases[] = {
      {QStringLiteral("He said \"go\" & 'run'"), QChar(), R"(He said \"go\" & \'run\')"},
      {QStringLiteral("He said \"go\" & 'run'"), u'\'', R"(He said "go" & \'run\')"},
      {QStringLiteral("a\\b\r\nc\td"), QChar(), R"(a\\b\r\nc\td)"},
      {QStringLiteral("</script><!-- <b>"), QChar(), R"(<\/script>\x3C!-- <b>)"},
      {QStringLiteral("Über\u2028€"), QChar(), R"(\u00dcber\u2028\u20ac)"},
      {QStringLiteral("\x01"), QChar(), R"(\u0001)"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(WebExportJsString(c.in, c.quote), QString::fromUtf8(c.js)) << c.in;
  // The markup form replaces <, >, &, " and ' with entities.
  EXPECT_EQ(WebExportHtml(QStringLiteral("<a href=\"x\">Tom & 'Jerry'</a>")),
            QStringLiteral("&lt;a href=&quot;x&quot;&gt;Tom &amp; &#39;Jerry&#39;&lt;/a&gt;"));
}

TEST_F(WebExportTest, ScriptBlanksValuesItCannotCountAndSizesFieldsByTheirDigits) {
  // A number line with working days (which a page cannot count) and hours.
  TWebExportFrame frame{60, 20, {}};
  TWebExportLine line;
  line.iWidth = 60;
  line.iHeight = 15;
  // The three symbols for fwd, at x 0, 10 and 20, carry digit indices 3, 2 and 1.
  for (int i = 0; i < 3; ++i)
    line.arSymbols << TWebExportSymbol{u'9', 10 * i, 1, QStringLiteral("fwd"), 3 - i, QString()};
  // The ':' separator is drawn from the image t_58.gif.
  line.arSymbols << TWebExportSymbol{u'/', 31, 5, QString(), 0, QStringLiteral("t_58.gif")};
  // The two hour symbols, at x 40 and 50, carry indices 2 and 1.
  for (int i = 0; i < 2; ++i)
    line.arSymbols << TWebExportSymbol{u'9', 40 + 10 * i, 1, QStringLiteral("h"), 2 - i, QString()};
  frame.arLines << line;
  TWebExport rec;
  rec.sExportPrefix = QStringLiteral("b_");
  rec.sFillCharacter = QStringLiteral(" ");
  const QStringList js = WebExportScript(rec, frame, QStringLiteral("cd/"), QString());
  // The page cannot count fwd, so its text is an empty string padded with the fill ' ' to 3, the
  // number of its symbols; hours are padded to 2.
  EXPECT_TRUE(js.contains(QStringLiteral("  var sFWD = SetStrLength(\"\", 3, ' ');")));
  EXPECT_TRUE(js.contains(QStringLiteral("  var sH = SetStrLength(h, 2, ' ');")));
  // A symbol's id joins the prefix, n0, the key and its index; fwd3 reads charAt(3 - 3 = 0) and h1
  // reads charAt(2 - 1 = 1).
  EXPECT_TRUE(js.contains(QStringLiteral("  ShowHideImage(\"b_n0_fwd3_\", sFWD.charAt(0));")));
  EXPECT_TRUE(js.contains(QStringLiteral("  ShowHideImage(\"b_n0_h1_\", sH.charAt(1));")));
  // Without a message or a sound, nothing pops up at zero.
  EXPECT_FALSE(js.join(u'\n').contains(QStringLiteral("ShowMessage(\"")));
  // Every global of this countdown carries its prefix.
  for (const char *g : {"var b_to_date", "var b_bStopZero", "function b_UpdatePanel()", "b_UpdatePanel();",
                        "function b_SetVal("})
    EXPECT_TRUE(js.join(u'\n').contains(QString::fromUtf8(g))) << g;
}

TEST_F(WebExportTest, PageEscapesNamesAndExplainsTheAddressKind) {
  TWebExport rec;
  const QStringList relative =
      WebExportPage(rec, QStringLiteral("a<b>&c"), QStringLiteral("a%3Cb%3E%26c/"), QStringLiteral("/srv/x/a<b>&c"));
  const QString page = relative.join(u'\n');
  // The raw name never reaches the page: the script path uses the encoded base and name, and the
  // folder path is shown with entities.
  EXPECT_FALSE(page.contains(QStringLiteral("<b>&c")));
  EXPECT_TRUE(page.contains(QStringLiteral("<script type=\"text/javascript\" src=\"a%3Cb%3E%26c/a%3Cb%3E%26c.js\">")));
  EXPECT_TRUE(page.contains(QStringLiteral("<b>/srv/x/a&lt;b&gt;&amp;c</b>")));
  // A relative address adds a note on where the countdown can be placed and says nothing of an
  // absolute URL.
  EXPECT_TRUE(page.contains(QStringLiteral("Note: You can place this countdown only")));
  EXPECT_FALSE(page.contains(QStringLiteral("absolute URL")));

  // With bAbsoluteURL the note gives way to a line that names the address, with its '&' written as
  // &amp;.
  rec.bAbsoluteURL = true;
  const QString absolute =
      WebExportPage(rec, QStringLiteral("cd"), QStringLiteral("https://example.com/x?a=1&b=2/"), QStringLiteral("/srv/cd"))
          .join(u'\n');
  EXPECT_TRUE(absolute.contains(QStringLiteral("Countdown exported using absolute URL")));
  EXPECT_TRUE(absolute.contains(QStringLiteral("with URL <b>https://example.com/x?a=1&amp;b=2/</b>")));
  EXPECT_FALSE(absolute.contains(QStringLiteral("Note: You can place")));
}

} // namespace

// The translator: reading language files, lookups, plural forms, window
// translation, the language menu list and the language part of web addresses.

#include "core/log.h"
#include "core/resourcestrings.h"
#include "app/translator.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

namespace {

using LogCapture = qvtest::TLogCapture;

// Each test gets its own temporary folder, a fresh translator and a log capture. Load overwrites
// test.txt and calls Init again, so a second Load in the same test replaces the language that is
// in use.
class Translator : public ::testing::Test {
protected:
  qvtest::TempDir dir;
  TGlobalTranslator tr;
  LogCapture log;

  void Write(const QString &name, const QString &text) {
    qvtest::WriteAll(dir.File(name), text.toUtf8());
  }
  void Load(const QString &text) {
    Write(QStringLiteral("test.txt"), text);
    tr.Init(QStringLiteral("test.txt"), dir.Path());
  }
};

TEST_F(Translator, LinesGiveNumberAndTextUpToTheComment) {
  struct Case {
    const char *line, *number, *text;
  } cases[] = {
      {"12=word // comment", "12", "word"},
      {"13=a=b", "13", "a=b"},
      {"  14 =  spaced out  ", "14", "spaced out"},
      {"15=see http://host", "15", "see http:"},
      {"16=", "16", ""},
      {"=orphan", "", "orphan"},
      {"no equals sign", "", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(TGlobalTranslator::SplitString(QString::fromUtf8(c.line), 1), c.number);
    EXPECT_EQ(TGlobalTranslator::SplitString(QString::fromUtf8(c.line), 2), c.text);
  }

  // The file mixes a comment line, CRLF and LF endings, a line without a number, a line without
  // "=", a number given twice and a number that is not numeric. Only four of its eight lines end
  // up in slLang.
  Load(QStringLiteral("// a comment line\n12=word // comment\r\n13=a=b\n=orphan\nnothing\n"
                      "20=first\n20=second\nabc=not a number\n"));
  EXPECT_EQ(tr.GetTranslation(12, QStringLiteral("x")), "word");
  EXPECT_EQ(tr.GetTranslation(13, QStringLiteral("x")), "a=b");
  EXPECT_EQ(tr.GetTranslation(20, QStringLiteral("x")), "first"); // the first line wins
  EXPECT_EQ(tr.slLang.size(), 4);
}

// Log lines are captured as "<level> <message>". Loading writes one level-3 line and two level-4
// lines.
TEST_F(Translator, LoadingLogsItsStepsAndReadsTheReservedNumbers) {
  // UTF-8 with a byte-order mark.
  Load(QChar(0xFEFF) + QStringLiteral("1=1251\n2=Test\n8=Someone\n10000=1\n"));
  // This checks that the file on disk really starts with the UTF-8 byte-order mark bytes. Without
  // that, the code-page check below would not prove that the mark is stripped.
  ASSERT_TRUE(qvtest::ReadAll(dir.File(QStringLiteral("test.txt"))).startsWith("\xEF\xBB\xBF" "1="));
  EXPECT_EQ(log.lines, (QStringList{QStringLiteral("3 Loading language test.txt"),
                                    QStringLiteral("4 Language loaded."),
                                    QStringLiteral("4 Language prepared.")}));
  // Number 1 gives the code page, number 8 gives the translator's name, and "10000=1" switches
  // plural forms on.
  EXPECT_TRUE(tr.bInited);
  EXPECT_FALSE(tr.bUseEnglish);
  EXPECT_TRUE(tr.bUsePlurals);
  EXPECT_EQ(tr.sCodepage, "1251"); // the byte-order mark is not part of the first number
  EXPECT_EQ(tr.sTranslator, "Someone");
  EXPECT_EQ(tr.sLangFile, "test.txt");
  EXPECT_TRUE(tr.AutoCapitalize());
}

TEST_F(Translator, LookupsFallBackToTheDefaultAndReportMissingWords) {
  // "Word not found" reports are level 0, and this test produces them on purpose.
  qvtest::ExpectLevel0(QStringLiteral("Word not found"));
  // Before Init every request is answered with its default and reported.
  EXPECT_EQ(tr.GetTranslation(5, QStringLiteral("abc")), "abc");
  EXPECT_EQ(log.Count(QStringLiteral("0 Translator not inited. Using default. ID:5 word:abc")), 1);

  Load(QStringLiteral("5=five\n"));
  log.Clear();
  EXPECT_EQ(tr.GetTranslation(5, QStringLiteral("abc")), "five");
  EXPECT_EQ(tr.GetTranslation(6, QStringLiteral("six"), tkCaption, QStringLiteral("btOK")),
            "six");
  // A missing tkOptional word falls back to its default without being reported. The log check
  // below shows that only ID 6, a tkCaption word, was reported, together with its object name.
  EXPECT_EQ(tr.GetTranslation(7, QStringLiteral("seven"), tkOptional), "seven");
  EXPECT_EQ(log.lines,
            QStringList{QStringLiteral("0 Word not found. Using default. ID:6 word:six Object:btOK")});

  // Kinds 4 and 5 turn ";" into line breaks, in translations and defaults alike.
  Load(QStringLiteral("30=one;two\n"));
  EXPECT_EQ(tr.GetTranslation(30, QString(), tkItems), "one\ntwo");
  EXPECT_EQ(tr.GetTranslation(30, QString(), tkLines), "one\ntwo");
  EXPECT_EQ(tr.GetTranslation(30, QString(), tkCaption), "one;two");
  EXPECT_EQ(tr.GetTranslation(31, QStringLiteral("a;b"), tkLines), "a\nb");
}

// An empty file name selects English. Init logs "[default]" and still sets bInited, so later
// lookups are not reported as "not inited".
TEST_F(Translator, EnglishDefaultsAndMissingFiles) {
  tr.Init(QString(), dir.Path());
  EXPECT_EQ(log.lines, QStringList{QStringLiteral("3 Loading language: [default]")});
  EXPECT_TRUE(tr.bInited);
  log.Clear();
  EXPECT_EQ(tr.GetTranslation(5, QStringLiteral("abc")), "abc");
  EXPECT_TRUE(log.lines.isEmpty()); // English: nothing is looked up

  Load(QStringLiteral("5=fünf\n"));
  log.Clear();
  // A missing file is reported at level 1 with its full path. The language that was loaded before
  // stays active.
  tr.Init(QStringLiteral("missing.txt"), dir.Path());
  EXPECT_EQ(log.lines, QStringList{QStringLiteral("1 Language file not dound. Using default "
                                                  "language: ") +
                                   dir.File(QStringLiteral("missing.txt"))});
  EXPECT_EQ(tr.GetTranslation(5, QStringLiteral("abc")), "fünf"); // the previous language stays

  tr.Init(QString(), dir.Path()); // back to English
  EXPECT_TRUE(tr.bUseEnglish);
  EXPECT_EQ(tr.GetTranslation(5, QStringLiteral("abc")), "abc");
}

// ReadLanguageFile is static, so it can be called without touching the loaded translation. A
// folder fails all five tries, each logged at level 4, and sError is filled.
TEST_F(Translator, UnreadableFileIsRetriedFiveTimesAndKeepsThePreviousLanguage) {
  Load(QStringLiteral("5=five\n"));
  // A folder that passes for a file name cannot be read.
  ASSERT_TRUE(QDir(dir.Path()).mkdir(QStringLiteral("broken.txt")));
  QStringList lines;
  QString sError;
  log.Clear();
  EXPECT_FALSE(
      TGlobalTranslator::ReadLanguageFile(dir.File(QStringLiteral("broken.txt")), lines, sError));
  EXPECT_EQ(log.Count(QStringLiteral("4 Error while reading, will retry..")), 5);
  EXPECT_FALSE(sError.isEmpty());
  EXPECT_EQ(tr.GetTranslation(5, QStringLiteral("abc")), "five");

  // A file that becomes readable between two tries is read by the next try.
  const QString path = dir.File(QStringLiteral("broken.txt"));
  // The level-4 sink runs on the first retry message. It swaps the folder for a real file, so the
  // next try succeeds. The previous sink is restored before the expectations run.
  const TLogSink previous = SetLogSink(
      [&](const QString &m, TLogType, TLogMessageTypes) {
        if (m.startsWith(QStringLiteral("Error while reading")) && QFileInfo(path).isDir()) {
          QDir().rmdir(path);
          qvtest::WriteAll(path, "1=1252\n5=fixed\n");
        }
      },
      4);
  ASSERT_TRUE(QFileInfo(path).isDir());
  const bool read = TGlobalTranslator::ReadLanguageFile(path, lines, sError);
  SetLogSink(previous, 4);
  EXPECT_TRUE(read) << sError.toStdString();
  // The lines come back without their line endings.
  EXPECT_EQ(lines, (QStringList{QStringLiteral("1=1252"), QStringLiteral("5=fixed")}));
}

// Each case rewrites cp.txt and loads it again. ReadLanguageName must decode number 2 the same way
// the lookup does.
TEST_F(Translator, SingleByteCodePageFilesAreReadInTheirCodePage) {
  struct Case {
    QByteArray bytes;
    const char *expected; // UTF-8
  } cases[] = {
      // Number 1 names the code page; the text is not valid UTF-8.
      {QByteArray("1=1251\n2=\xD0\xF3\xF1\xF1\xEA\xE8\xE9\n"), "Русский"},
      {QByteArray("1=1250\n2=\x9E\xE1\xE8" "ek\n"), "žáček"},
      // Without number 1 the Western code page is used.
      {QByteArray("2=Fran\xE7" "ais \x80\n"), "Français €"},
      // A code page the program does not know falls back to the Western one too.
      {QByteArray("1=99999\n2=K\xF6ln\n"), "Köln"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.expected);
    qvtest::WriteAll(dir.File(QStringLiteral("cp.txt")), c.bytes);
    tr.Init(QStringLiteral("cp.txt"), dir.Path());
    EXPECT_EQ(tr.GetTranslation(2, QString()), QString::fromUtf8(c.expected));
    EXPECT_EQ(TGlobalTranslator::ReadLanguageName(dir.File(QStringLiteral("cp.txt"))),
              QString::fromUtf8(c.expected));
  }
  // Valid UTF-8 is read as UTF-8 even when number 1 names another code page.
  Load(QStringLiteral("1=1251\n2=Русский\n"));
  EXPECT_EQ(tr.GetTranslation(2, QString()), "Русский");
}

// Three plural forms: one for 1, 21, 101 ...; few for 2-4, 22-24 ...; many otherwise.
TEST_F(Translator, ThreeFormPluralRule) {
  qvtest::ExpectLevel0(QStringLiteral("Word not found"));
  Load(QStringLiteral("10000=1\n100=one\n101=few\n102=many\n200=every-one\n201=every-other\n"));
  // Forms are looked up at base, base+1 and base+2 (100 one, 101 few, 102 many). For example, 111
  // and 112 end in 11 and 12, so they are "many", while 22 is "few". A negative number such as -2
  // is also "few".
  const std::pair<int, const char *> cases[] = {
      {1, "one"},    {21, "one"},   {101, "one"},  {1001, "one"},  {2, "few"},
      {3, "few"},    {4, "few"},    {22, "few"},   {23, "few"},    {24, "few"},
      {0, "many"},   {5, "many"},   {11, "many"},  {12, "many"},   {14, "many"},
      {20, "many"},  {25, "many"},  {111, "many"}, {112, "many"},  {-2, "few"},
  };
  for (const auto &[n, form] : cases) {
    SCOPED_TRACE(n);
    EXPECT_EQ(tr.GetTranslationPlural(QStringLiteral("d1"), QStringLiteral("d2"), n, 100), form);
    // The program-wide hook reaches the translator once it is initialised.
    EXPECT_EQ(::GetTranslationPlural(QStringLiteral("d1"), QStringLiteral("d2"), n, 100), form);
  }
  // GetTranslationPlural2 takes its three numbers apart; a missing number gives the default.
  EXPECT_EQ(tr.GetTranslationPlural2(QStringLiteral("d1"), QStringLiteral("d2"), 5, 102, 101, 100),
            "many");
  EXPECT_EQ(tr.GetTranslationPlural2(QStringLiteral("d1"), QStringLiteral("d2"), 1, 300, 301, 302),
            "d1");
  // Without an extended number there are no forms to choose from.
  EXPECT_EQ(tr.GetTranslationPlural2(QStringLiteral("d1"), QStringLiteral("d2"), 2, 102, 101, 0),
            "d2");

  // The two forms sit at base (numbers ending in 1 but not 11) and base+1 (every other number). So
  // 101 gives "every-one", while 111 and 0 give "every-other".
  const std::pair<int, const char *> addCases[] = {
      {1, "every-one"},   {21, "every-one"},   {101, "every-one"}, {11, "every-other"},
      {111, "every-other"}, {2, "every-other"}, {5, "every-other"}, {0, "every-other"}};
  for (const auto &[n, word] : addCases)
    EXPECT_EQ(tr.GetTranslationPluralAdd(QStringLiteral("every"), 200, n), word) << n;
  // A base of 0 has no forms, so the default comes back unchanged.
  EXPECT_EQ(tr.GetTranslationPluralAdd(QStringLiteral("every"), 0, 2), "every");
}

// There is no "10000=1", so plurals are off. Then 1 takes the first default and every other number
// the second, and PluralAdd ignores number 200 even though it is present.
TEST_F(Translator, WithoutPluralsTheEnglishRuleApplies) {
  Load(QStringLiteral("100=one\n101=few\n102=many\n200=x\n"));
  ASSERT_FALSE(tr.bUsePlurals);
  for (int n : {0, 1, 2, 5, 21}) {
    EXPECT_EQ(tr.GetTranslationPlural(QStringLiteral("d1"), QStringLiteral("d2"), n, 100),
              n == 1 ? "d1" : "d2")
        << n;
    EXPECT_EQ(tr.GetTranslationPluralAdd(QStringLiteral("every"), 200, n), "every");
  }
}

// Each Translate call appends the window's name to the shared list, then runs the optional hook.
struct FakeWindow : ITranslatable {
  QStringList *calls;
  QString name;
  std::function<void()> onTranslate;
  FakeWindow(QStringList *c, const char *n) : calls(c), name(QString::fromUtf8(n)) {}
  void Translate() override {
    *calls << name;
    if (onTranslate)
      onTranslate();
  }
};

TEST_F(Translator, ExistingWindowsAreTranslatedInOrder) {
  QStringList calls;
  FakeWindow a(&calls, "a"), b(&calls, "b"), c(&calls, "c"), d(&calls, "d");
  tr.RegisterForm(&a);
  tr.RegisterForm(&b);
  tr.RegisterForm(&c);
  tr.RegisterForm(&b); // registered once only
  tr.TranslateExistingForms();
  EXPECT_EQ(calls, (QStringList{"a", "b", "c"}));

  // A window that closes another one and opens a new one while being translated.
  calls.clear();
  // While a is being translated, b is unregistered and d is registered. The pass then skips b and
  // does not reach d, but d stays in FormList, which holds a, c and d afterwards.
  a.onTranslate = [&] {
    tr.UnregisterForm(&b);
    tr.RegisterForm(&d);
  };
  tr.TranslateExistingForms();
  EXPECT_EQ(calls, (QStringList{"a", "c"}));
  EXPECT_EQ(tr.FormList.size(), 3);
  tr.UnregisterForm(&a);
  tr.UnregisterForm(&c);
  tr.UnregisterForm(&d);
  EXPECT_TRUE(tr.FormList.isEmpty());
}

// Reset's destructor restores the resource strings even when an assertion fails early, so later
// tests see the English texts.
TEST_F(Translator, ResourceStringsFollowTheLanguage) {
  qvtest::ExpectLevel0(QStringLiteral("Word not found"));
  struct Reset {
    ~Reset() { ResetResStrings(); }
  } reset;
  // Numbers 61 and 769 are present, but rsEvery (number 187) is not.
  Load(QStringLiteral("61=deaktiviert\n769=Eins;Zwei\n"));
  tr.TranslateResourceStrings();
  EXPECT_EQ(ResStr(rsDisabled), "deaktiviert");
  EXPECT_EQ(ResStr(769), "Eins\nZwei"); // a multi-line resource string
  EXPECT_EQ(ResStr(rsEvery), "every");  // missing: the default, and reported
  EXPECT_EQ(log.Count(QStringLiteral("Word not found. Using default. ID:187 word:every")), 1);

  // Going back to English and translating again restores the built-in texts.
  tr.Init(QString(), dir.Path());
  log.Clear();
  tr.TranslateResourceStrings();
  EXPECT_EQ(ResStr(rsDisabled), "disabled");
  // English: the empty web folder (number 4) is looked up but not reported.
  EXPECT_EQ(log.Count(QStringLiteral("Word not found")), 0);
}

// Only the three .txt files are listed. They are ordered by name without regard to case: "aaa",
// "English", "russian".
TEST_F(Translator, LanguageMenuListsTheFilesSortedByName) {
  Write(QStringLiteral("russian.txt"), QStringLiteral("1=1251\n2=Русский\n"));
  Write(QStringLiteral("English.txt"), QStringLiteral("2=English\n3=en\n"));
  Write(QStringLiteral("aaa.txt"), QStringLiteral("5=Something\n6=Last line\n"));
  Write(QStringLiteral("notes.ini"), QStringLiteral("2=Not a language\n"));

  TLanguageMenu menu = ListLanguages(dir.Path(), QString());
  ASSERT_TRUE(menu.bVisible);
  ASSERT_EQ(menu.Entries.size(), 3);
  EXPECT_EQ(menu.Entries[0].sFileName, "aaa.txt");
  EXPECT_EQ(menu.Entries[0].sCaption, "Last line"); // no number 2: the last line's text
  EXPECT_EQ(menu.Entries[1].sFileName, "English.txt");
  EXPECT_EQ(menu.Entries[2].sCaption, "Русский");
  // iChecked is the index of the chosen entry. With no language chosen it points at English.txt
  // (index 1), and choosing russian.txt moves it to 2.
  EXPECT_EQ(menu.iChecked, 1); // no language chosen: English
  EXPECT_EQ(log.lines.first(), "4 Preparing languages list..");
  EXPECT_EQ(log.Count(QStringLiteral("4 Language found: Русский russian.txt")), 1);

  EXPECT_EQ(ListLanguages(dir.Path(), QStringLiteral("russian.txt")).iChecked, 2);

  // With English.txt removed, two language files remain. The menu is then hidden, has no entries
  // and logs no "Language found" lines.
  ASSERT_TRUE(QFile::remove(dir.File(QStringLiteral("English.txt"))));
  log.Clear();
  menu = ListLanguages(dir.Path(), QString());
  EXPECT_FALSE(menu.bVisible);
  EXPECT_TRUE(menu.Entries.isEmpty());
  EXPECT_EQ(log.Count(QStringLiteral("Language found")), 0);
}

// ReplaceURLLanguage reads the program-wide translator, so this test changes that one. Restore
// resets it to English with an empty folder at scope exit.
TEST_F(Translator, ReplaceURLLanguageUsesTheWebFolderOfTheLanguage) {
  TGlobalTranslator &global = GlobalTranslator();
  struct Restore {
    ~Restore() { GlobalTranslator().Init(QString(), QString()); }
  } restore;
  // "$LangFolder$" becomes "/" plus the text of number 4, or nothing when English is in use or
  // number 4 is empty.
  const QString url = QStringLiteral("https://quorvant.example$LangFolder$/languages.html");

  global.Init(QString(), dir.Path());
  EXPECT_EQ(ReplaceURLLanguage(url), "https://quorvant.example/languages.html");

  Write(QStringLiteral("german.txt"), QStringLiteral("4=de\n"));
  global.Init(QStringLiteral("german.txt"), dir.Path());
  EXPECT_EQ(ReplaceURLLanguage(url), "https://quorvant.example/de/languages.html");
  // An address without the placeholder passes through unchanged.
  EXPECT_EQ(ReplaceURLLanguage(QStringLiteral("https://a.example/")), "https://a.example/");

  // An empty number 4 behaves like English and produces no "Word not found" report.
  Write(QStringLiteral("plain.txt"), QStringLiteral("4=\n"));
  global.Init(QStringLiteral("plain.txt"), dir.Path());
  EXPECT_EQ(ReplaceURLLanguage(url), "https://quorvant.example/languages.html");
  EXPECT_EQ(log.Count(QStringLiteral("Word not found")), 0);
}

} // namespace

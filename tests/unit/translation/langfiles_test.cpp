// The shipped language files: every number the program asks for is present in
// every file, every line is well formed, and the rule texts built from them
// need no English fallback.

#include "core/log.h"
#include "core/resourcestrings.h"
#include "app/translator.h"
#include "schedule/reminderinterface.h"
#include "settings/holidaydata.h"
#include "support/testsupport.h"
#include "unit/translation/sourcescan.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringDecoder>

namespace {

const QString kSourceRoot = QStringLiteral(QV_SOURCE_DIR);
// The language files are read from the source tree, and kSourceFolders lists the folders that are
// scanned for the numbers the program asks for.
const QString kLangFolder = kSourceRoot + QStringLiteral("/data/Lang/");
const QStringList kSourceFolders = {"core", "app",    "settings",  "schedule",    "floating", "objects",
                                    "timesync", "scripting", "maintenance", "platform"};

// Sorted by name, so the files are always checked in the same order.
QStringList ShippedFiles() {
  return QDir(kLangFolder).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
}

// Numbers of "%s", "%d" and "%<n>:s" placeholders in a text.
int PlaceholderCount(const QString &s) {
  // Counts the placeholder forms, so that a translation can be compared with its English default
  // by count rather than by position.
  static const QRegularExpression re(QStringLiteral("%(?:[sd]|\\d+:[sd])"));
  return int(s.count(re));
}

// The sample source covers the cases the scanner must get right. Calls inside comments and strings
// (2403–2406) are not counted, MyTr and Translate are not matched, 1'000 reads as 1000, and Second
// becomes 2421 by following First = 2420. GetTranslationPlural spans three numbers (10063–10065),
// GetTranslationPluralAdd spans two (10061–10062), and GetTranslationPlural2 takes its three
// arguments singly.
TEST(SourceScan, FindsCallsAcrossLinesResolvesConstantsAndIgnoresCommentsAndTexts) {
  const QString src = QStringLiteral(R"src(
    lbName->setText(Tr(2400, "Name:"));
    btOK->setText(Tr(
        2401 ,
        QStringLiteral("OK, fine"), tkCaption));
    x = GlobalTranslator().GetTranslation( 2402, s, tkHint );
    // setText(Tr(2403, "commented out"));
    /* Tr(2404, "block comment") */
    QString t = "Tr(2405, text inside a string)";
    QString r = R"x(Tr(2406, "raw"))x";
    y = MyTr(2407, "not ours"); z = Translate(2408);
    w = Tr(iVariable, "not a literal");
    v = Tr(1'000, "digit separator");
    p = GetTranslationPlural(a, b, n, 10063);
    q = GetTranslationPlural2(a, b, n, 10025, 10024, 596);
    e = GetTranslationPluralAdd(s, 10061, n);
    f = GetTranslationPluralAdd(s, w.iEveryID, n);
    g = ResStr(rsEvery) + ResStr(623) + ResStr(w.iSingular);
    enum TResID : int { rsDisabled = 61, rsRepeatAfter = 72, rsEvery = 187 };
    namespace texts {
    constexpr int Caption = 2410; // a named number
    const int Hint{2411};
    enum TNumbers : int { First = 2420, Second, Third = 2430 };
    } // namespace texts
    a = Tr(texts::Caption, "x"); b = Tr(Hint, "y");
    c = Tr( texts :: Second , "z"); d = Tr(Third, "w", tkItems);
  )src");
  trscan::TConstants constants;
  // Constants are taken from the blanked text, so a definition inside a comment or string does not
  // count; ScanText gets the raw text because it does its own blanking.
  trscan::CollectConstants(trscan::BlankCommentsAndLiterals(src), constants);
  trscan::TScanResult r;
  trscan::ScanText(src, QStringLiteral("x.cpp"), constants, r);
  std::set<int> numbers;
  for (const auto &n : r.Numbers)
    numbers.insert(n.first);
  EXPECT_EQ(numbers, (std::set<int>{1000, 2400, 2401, 2402, 2410, 2411, 2421, 2430}));
  // Only Tr, GetTranslation and TrText report unresolved first arguments, so the unresolved
  // w.iEveryID and w.iSingular leave no entry.
  EXPECT_EQ(r.Unresolved, QStringList{QStringLiteral("x.cpp: Tr(iVariable")});
  EXPECT_EQ(r.ItemNumbers, std::set<int>{2430});
  EXPECT_EQ(r.ResStrNumbers, (std::set<int>{187, 623}));
  EXPECT_EQ(r.PluralNumbers,
            (std::set<int>{596, 10024, 10025, 10061, 10062, 10063, 10064, 10065}));
}

struct TLangFile {
  std::map<int, QString> texts;
  QStringList problems;
};

// Reads a shipped file strictly: UTF-8, every line empty, a "//" comment or
// number "=" text with a whole number, no number twice and no "//" after the
// text (it would cut the translation).
TLangFile ReadStrict(const QString &name) {
  // Reads texts by number, and lists problems as "file:line: reason" so that a failure points at
  // the line.
  TLangFile f;
  QByteArray bytes = qvtest::ReadAll(kLangFolder + name);
  // A UTF-8 byte-order mark is removed before decoding, so the first line still starts with its
  // number.
  if (bytes.startsWith("\xEF\xBB\xBF"))
    bytes.remove(0, 3);
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString text = utf8.decode(bytes);
  if (utf8.hasError())
    f.problems << QStringLiteral("not valid UTF-8");
  // Splitting on '\n' and then trimming also drops the '\r' of CRLF lines.
  const QStringList lines = text.split(u'\n');
  for (int i = 0; i < lines.size(); ++i) {
    const QString line = lines[i].trimmed();
    const QString where = name + u':' + QString::number(i + 1) + QStringLiteral(": ");
    if (line.isEmpty() || line.startsWith(QLatin1String("//")))
      continue;
    bool ok = false;
    const int n = TGlobalTranslator::SplitString(line, 1).toInt(&ok);
    if (!line.contains(u'=') || !ok || n < 0) {
      f.problems << where + QStringLiteral("malformed line: ") + line;
      continue;
    }
    // Any "//" after the first '=' is reported; for example, "5=a // b" would be cut down to "a".
    if (line.indexOf(QLatin1String("//"), line.indexOf(u'=')) >= 0)
      f.problems << where + QStringLiteral("\"//\" cuts the text: ") + line;
    // On a duplicate number, emplace keeps the first text and the line is reported.
    if (!f.texts.emplace(n, TGlobalTranslator::SplitString(line, 2)).second)
      f.problems << where + QStringLiteral("number given twice: ") + QString::number(n);
  }
  return f;
}

TEST(LanguageFiles, EveryFileHasEveryNumberTheProgramAsksFor) {
  const QStringList files = ShippedFiles();
  // The three named files must exist before any content is checked.
  ASSERT_TRUE(files.contains(QStringLiteral("english.txt"))) << "the language menu would be hidden";
  ASSERT_TRUE(files.contains(QStringLiteral("german.txt")));
  ASSERT_TRUE(files.contains(QStringLiteral("russian.txt")));

  trscan::TScanResult scan = trscan::ScanSources(kSourceRoot, kSourceFolders);
  // For each required number, the first source that asked for it is kept for the failure message;
  // emplace keeps the first reason when the resource table, the tray menu or the reserved list
  // name the same number.
  std::map<int, QString> required = scan.Numbers;
  std::map<int, QString> defaults; // English defaults with placeholders to compare
  for (const TResourceString &row : ResourceStringTable()) {
    required.emplace(row.iNumber, QStringLiteral("resource strings"));
    defaults.emplace(row.iNumber, QString::fromUtf8(row.sDefault));
  }
  for (const TResourceString &row : TrayMenuTextTable())
    required.emplace(row.iNumber, QStringLiteral("tray menu"));
  // These numbers are required in every file, whatever the scan finds.
  for (int n : {1, 2, 3, 4, 8, 10000})
    required.emplace(n, QStringLiteral("reserved"));
  // The numbers the scan can see are far more than the reserved ones.
  ASSERT_GT(required.size(), 200u);
  // A resource string outside the table would show as an empty text.
  for (int n : scan.ResStrNumbers)
    EXPECT_TRUE(defaults.count(n)) << "ResStr(" << n << ") is not in the resource-string table";
  // Item lists fill lists and combo boxes whose entries are picked by position:
  // every language needs as many items as English.
  const TLangFile english = ReadStrict(QStringLiteral("english.txt"));

  for (const QString &name : files) {
    SCOPED_TRACE(name.toStdString());
    const TLangFile f = ReadStrict(name);
    EXPECT_TRUE(f.problems.isEmpty()) << f.problems.join(u'\n').toStdString();
    for (const auto &[n, where] : required)
      EXPECT_TRUE(f.texts.count(n)) << "number " << n << " (" << where.toStdString()
                                    << ") is missing";
    // Plural numbers are checked only in files whose number 10000 reads exactly "1".
    const bool bPlurals = f.texts.count(10000) && f.texts.at(10000) == QLatin1String("1");
    if (bPlurals)
      for (int n : scan.PluralNumbers)
        EXPECT_TRUE(f.texts.count(n)) << "plural number " << n << " is missing";
    // Items are compared only where both files have the number; a missing number has already been
    // reported above.
    for (int n : scan.ItemNumbers)
      if (f.texts.count(n) && english.texts.count(n))
        EXPECT_EQ(f.texts.at(n).count(u';'), english.texts.at(n).count(u';'))
            << "items of number " << n << ": " << f.texts.at(n).toStdString();
    for (const auto &[n, text] : f.texts) {
      // Number 4 is the only text allowed to be empty.
      if (n != 4 && text.isEmpty())
        ADD_FAILURE() << "number " << n << " has an empty text";
      // Placeholders are compared only for numbers that have an English default in the
      // resource-string table.
      const auto def = defaults.find(n);
      if (def != defaults.end())
        EXPECT_EQ(PlaceholderCount(text), PlaceholderCount(def->second))
            << "placeholders of number " << n << ": " << text.toStdString();
    }
  }
}

// Builds every rule text once per unit and count with the language loaded and
// collects what the translator could not find.
TEST(LanguageFiles, RuleTextsNeedNoEnglishFallback) {
  // The log is captured so that the translator's reports of missing numbers can be collected for
  // each file.
  qvtest::TLogCapture log(qvtest::TLogCapture::Plain);
  TGlobalTranslator tr;
  for (const QString &name : ShippedFiles()) {
    SCOPED_TRACE(name.toStdString());
    // Cleared for each file, so the missing numbers reported below belong to the file loaded next.
    log.Clear();
    tr.Init(name, kLangFolder);
    tr.TranslateResourceStrings();
    TReminderInterface rule;
    const TReminderType units[] = {rtYear, rtMonth, rtWeek, rtDay, rtHour, rtMinute};
    // Each count is run with every unit and with all options switched on, so every part of the
    // rule text is built.
    for (int n : {1, 2, 5, 11, 21, 22}) {
      (void)HolidayDaysText(n);
      for (TReminderType unit : units) {
        rule.rtReminderType = unit;
        rule.iRepeatEvery = n;
        rule.iMinute = n;
        rule.bRemindBeforeActive = rule.bRepeatAfterActive = rule.bTimeBoundActive = true;
        rule.rtRemindBeforeType = rule.rtRepeatAfterType = unit;
        rule.iRemindBeforeTime = rule.iRepeatAfterTime = rule.iRunWithin = n;
        rule.tbTimeBound = tbRunWithin;
        const QString s = rule.ReminderRulesToString();
        // A '%' left in the text is a placeholder that was not filled.
        EXPECT_FALSE(s.contains(u'%')) << s.toStdString();
      }
    }
    const QStringList missing = log.Matching(QStringLiteral("Word not found"));
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u'\n').toStdString();
  }
  // Restores the resource strings changed by TranslateResourceStrings, so the tests that follow do
  // not see the last file's texts.
  ResetResStrings();
}

} // namespace

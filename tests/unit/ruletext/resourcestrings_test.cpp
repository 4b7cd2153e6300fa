// The resource-string table: lookup by number, translation by number, and the
// "%s" formatting of translated texts.

#include "core/resourcestrings.h"
#include "unit/persist/rulesupport.h"

#include <gtest/gtest.h>
#include <set>

using namespace ruletest;

namespace {

// Restores the default texts when a test ends, even after a failed expectation, so translations do
// not carry over into other tests.
struct ResetTexts {
  ~ResetTexts() { ResetResStrings(); }
};

TEST(ResourceStrings, TableIsSortedAndCoversTheRuleTexts) {
  const auto &table = ResourceStringTable();
  ASSERT_FALSE(table.empty());
  // Numbers rise strictly, so no number appears twice in the table.
  for (size_t i = 1; i < table.size(); ++i)
    EXPECT_LT(table[i - 1].iNumber, table[i].iNumber) << "row " << i;
  const std::pair<int, const char *> samples[] = {
      {3, "en"},         {4, ""},           {187, "every"},
      {434, "Remind before for"},           {596, "hour"},
      {606, "<never occurs>"},              {654, "Run on %s at %s."},
      {660, "Run every %s %s at %s %s after hour begin."},
      {711, "th"},       {823, "Last keyboard/mouse activity"},
      {837, "Settings restored. Please restart Quorvant"}};
  // Before any translation ResStr and ResStrDefault give the same text for each sample.
  for (const auto &s : samples) {
    EXPECT_EQ(ResStr(s.first), s.second) << s.first;
    EXPECT_EQ(ResStrDefault(s.first), s.second) << s.first;
  }
}

TEST(ResourceStrings, TranslationReplacesTextsByNumberUntilReset) {
  ResetTexts reset;
  LogCapture log;
  // SetResStr changes only the current text; ResStrDefault keeps the table's English.
  EXPECT_TRUE(SetResStr(rsEvery, QStringLiteral("jeden")));
  EXPECT_EQ(ResStr(rsEvery), "jeden");
  EXPECT_EQ(ResStrDefault(rsEvery), "every");
  // A number missing from the table is refused, reads as an empty text and is logged.
  EXPECT_FALSE(SetResStr(5, QStringLiteral("x"))); // not in the table
  EXPECT_EQ(ResStr(5), "");
  EXPECT_TRUE(log.Contains(QStringLiteral("0 ResStr: unknown resource string 5")));

  // The translator's pass sees every row in table order with its kind.
  std::vector<int> numbers;
  // The callback gets each row's number, default text and kind, and its return value becomes the
  // row's text; here 606 is replaced and every other row keeps its default.
  TranslateResourceStrings([&](int n, const QString &def, TResKind kind) {
    numbers.push_back(n);
    if (n == 835) {
      EXPECT_EQ(kind, rkMultiLine);
    }
    return n == 606 ? QStringLiteral("<nie>") : def;
  });
  ASSERT_EQ(numbers.size(), ResourceStringTable().size());
  EXPECT_EQ(numbers.front(), 3);
  EXPECT_EQ(ResStr(rsNeverOccurs), "<nie>");
  // The earlier SetResStr of every is gone because the pass starts each row from its default.
  EXPECT_EQ(ResStr(rsEvery), "every"); // the pass starts from the defaults

  ResetResStrings();
  EXPECT_EQ(ResStr(rsNeverOccurs), "<never occurs>");
}

TEST(ResourceStrings, FailingTranslatorPassIsLogged) {
  ResetTexts reset;
  LogCapture log;
  // The translator throws at row 600; the pass stops there and logs the exception's message.
  TranslateResourceStrings([](int n, const QString &def, TResKind) -> QString {
    if (n == 600)
      throw std::runtime_error("broken");
    return def + QStringLiteral("!");
  });
  EXPECT_TRUE(log.Contains(QStringLiteral("0 ResourceStringsTranslate: broken")));
  // Rows before the throw keep their text with "!" added, rows after it stay at the default.
  EXPECT_EQ(ResStr(599), "years!");  // done before the failure
  EXPECT_EQ(ResStr(601), "days");    // left as it was
}

// "%s" takes the next argument, "%n:s" takes argument n counted from 0, and a following "%s" goes
// on after it, so "%1:s %s" gives b and c; "%%" is one percent sign, a missing argument is empty,
// "%d" is filled like "%s", and a lone "%" stays.
TEST(ResourceStrings, FormatFillsPlaceholders) {
  struct Case {
    const char *format;
    QStringList args;
    const char *expected;
  } cases[] = {
      {"Run on %s at %s.", {"1/2/2024", "09:00:00"}, "Run on 1/2/2024 at 09:00:00."},
      {"%1:s then %0:s", {"a", "b"}, "b then a"},
      {"%1:s %s", {"a", "b", "c"}, "b c"},
      {"100%% %s", {"x"}, "100% x"},
      {"%s and %s", {"only"}, "only and "},
      {"%d days", {"3"}, "3 days"},
      {"50% off %", {}, "50% off %"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(ResFormat(QString::fromUtf8(c.format), c.args), c.expected) << c.format;
}

TEST(ResourceStrings, PluralsFollowTheEnglishRuleWithoutATranslator) {
  // With no translator set, only a count of exactly 1 gives the singular; 0 and 21 take the
  // plural, and PluralAdd returns its word as given.
  EXPECT_EQ(GetTranslationPlural("day", "days", 1, 10033), "day");
  EXPECT_EQ(GetTranslationPlural("day", "days", 0, 10033), "days");
  EXPECT_EQ(GetTranslationPlural("day", "days", 21, 10033), "days");
  EXPECT_EQ(GetTranslationPlural2("hour", "hours", 1, 10025, 10024, 596), "hour");
  EXPECT_EQ(GetTranslationPluralAdd("every", 10031, 5), "every");
}

} // namespace

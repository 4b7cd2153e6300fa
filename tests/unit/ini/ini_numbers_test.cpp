// Integers, Booleans, reals and date-times in INI values.
#include "core/inifile.h"

#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

// TearDown resets the decimal separator to null so that one test's choice does not carry into the
// next; Set replaces the whole text with section s holding the single key k, so values come in
// through SetText rather than from a file.
class IniNumbers : public ::testing::Test {
protected:
  void TearDown() override { qv::SetDecimalSeparator(QChar()); }
  void Set(const char *value) { ini.SetText(QByteArray("[s]\nk=") + value + "\n"); }
  TMemIniFile ini{QStringLiteral("/nonexistent-qv-test/n.ini")};
};

TEST_F(IniNumbers, ReadInteger) {
  const struct {
    const char *sValue;
    int iExpected;
  } cases[] = {{"42", 42},          {" -7 ", -7},         {"+5", 5},
               {"0x1F", 31},        {"$10", 16},          {"\"12\"", 12},
               {"abc", -1},         {"12abc", -1},        {"", -1},
               {"1.5", -1},         {"99999999999", -1},  {"-2147483648", INT_MIN},
               {"2147483647", INT_MAX}};
  // Spaces are trimmed, '+' is accepted, 0x and $ are read as hex and quotes are stripped;
  // trailing text, decimals, empty and out-of-range values give the default, while INT_MIN and
  // INT_MAX are read exactly.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.sValue);
    Set(c.sValue);
    EXPECT_EQ(ini.ReadInteger("s", "k", -1), c.iExpected);
  }
  EXPECT_EQ(ini.ReadInteger("s", "missing", 77), 77);
}

TEST_F(IniNumbers, ReadBoolIsAnyNonZeroInteger) {
  const struct {
    const char *sValue;
    bool bDefaultFalse, bDefaultTrue; // result with default false / true
  } cases[] = {{"1", true, true},     {"0", false, false},  {"2", true, true},
               {"-1", true, true},    {" 0 ", false, false}, {"yes", false, true},
               {"true", false, true}, {"", false, true}};
  // Any integer other than 0 is true; text that is not an integer, such as yes or true, gives
  // whichever default was passed.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.sValue);
    Set(c.sValue);
    EXPECT_EQ(ini.ReadBool("s", "k", false), c.bDefaultFalse);
    EXPECT_EQ(ini.ReadBool("s", "k", true), c.bDefaultTrue);
  }
  // WriteBool stores 1 and 0.
  EXPECT_TRUE(ini.WriteBool("s", "b", true));
  EXPECT_EQ(ini.ReadString("s", "b", ""), "1");
  EXPECT_TRUE(ini.WriteBool("s", "b", false));
  EXPECT_EQ(ini.ReadString("s", "b", ""), "0");
}

TEST_F(IniNumbers, ReadFloatAcceptsBothSeparators) {
  const struct {
    const char *sValue;
    double dExpected;
  } cases[] = {{"1.5", 1.5},    {"1,5", 1.5},   {" 2,25 ", 2.25}, {"-0.125", -0.125},
               {"45123", 45123}, {"abc", -9},   {"", -9},         {"1,2,3", -9},
               {"1.5x", -9},     {"nan", -9},   {"inf", -9}};
  // Comma and point both parse; more than one separator, trailing text, nan and inf give the
  // default -9.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.sValue);
    Set(c.sValue);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("s", "k", -9), c.dExpected);
  }
}

TEST_F(IniNumbers, WriteFloatUsesTheSeparatorAndReadsBack) {
  // Each pass writes with that separator and reads the value back.
  for (const QChar sep : {QChar(u','), QChar(u'.')}) {
    qv::SetDecimalSeparator(sep);
    EXPECT_TRUE(ini.WriteFloat("s", "f", 1.5));
    EXPECT_EQ(ini.ReadString("s", "f", ""), QString("1") + sep + "5");
    EXPECT_DOUBLE_EQ(ini.ReadFloat("s", "f", 0), 1.5);
    // A date-time keeps its milliseconds.
    const TDateTime dt = qv::EncodeDateTime(2024, 2, 29, 23, 59, 58, 999);
    EXPECT_TRUE(ini.WriteDateTime("s", "d", dt));
    // A date-time read back lies within a tenth of a millisecond of the one written, so its 999 ms
    // survive.
    EXPECT_LT(std::fabs(ini.ReadDateTime("s", "d", 0) - dt), qv::OneMSec / 10);
  }
  EXPECT_DOUBLE_EQ(ini.ReadDateTime("s", "missing", 3.25), 3.25);
}

TEST_F(IniNumbers, WriteIntegerReadsBack) {
  // The extremes round-trip unchanged.
  for (const int v : {0, -1, 123456, INT_MIN, INT_MAX}) {
    EXPECT_TRUE(ini.WriteInteger("s", "i", v));
    EXPECT_EQ(ini.ReadInteger("s", "i", 42), v);
  }
}

} // namespace

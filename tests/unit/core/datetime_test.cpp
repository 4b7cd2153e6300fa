/*
 * Checks the day-serial date arithmetic against fixed values, along with picture-string
 * formatting, locale-aware number parsing and printing, integer parsing with defaults, and the
 * clock hooks. Serials count days from 1899-12-30, with the time of day as the fraction, so noon
 * on 2024-01-05 is 45296.5. The clock tests install a TFakeClock through TScopedClock, so Now,
 * Date and TickCount read it until the scope ends. The scope then restores whichever clock was
 * active before. The number test changes the process-wide decimal separator and clears it at its
 * end, so later tests do not inherit ','.
 */
#include "core/datetime.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

using namespace qv;

// Each case is encoded and then decoded from its serial, and both directions must agree, so the
// table pins down both the epoch and the fraction rule; 1900-01-01 is 2 because day 0 is
// 1899-12-30.
TEST(DateTime, SerialMatchesTheStoredEpoch) {
  struct Case {
    int y, m, d, h, n, s, z;
    double serial;
  } cases[] = {
      {1899, 12, 30, 0, 0, 0, 0, 0.0},
      {1900, 1, 1, 0, 0, 0, 0, 2.0},
      {2024, 1, 5, 0, 0, 0, 0, 45296.0},
      {2024, 1, 5, 12, 0, 0, 0, 45296.5},
      {2024, 1, 5, 6, 0, 0, 0, 45296.25},
      {1899, 12, 29, 6, 0, 0, 0, -1.25}, // before the epoch the fraction still counts forward
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.serial);
    // The tolerance of 1e-9 days is well under one millisecond (about 1.16e-8 days), so the
    // encoding has to be exact apart from floating rounding.
    EXPECT_NEAR(EncodeDateTime(c.y, c.m, c.d, c.h, c.n, c.s, c.z), c.serial, 1e-9);
    int y, m, d, h, n, s, z;
    DecodeDateTime(c.serial, y, m, d, h, n, s, z);
    EXPECT_EQ(std::tie(y, m, d, h, n, s, z), std::tie(c.y, c.m, c.d, c.h, c.n, c.s, c.z));
  }
}

TEST(DateTime, DecodeRoundsToTheNearestMillisecond) {
  // A value a hair before midnight belongs to the next day, not to 23:59:59.999.
  int y, m, d, h, n, s, z;
  // 45297 is 2024-01-06, and 1e-12 days is about 86 nanoseconds, which rounds to 0 ms and carries
  // into the next day instead of truncating to 23:59:59.999.
  DecodeDateTime(45297.0 - 1e-12, y, m, d, h, n, s, z);
  EXPECT_EQ(std::tie(y, m, d, h, n, s, z), std::make_tuple(2024, 1, 6, 0, 0, 0, 0));
  // 5 ms is a tiny day fraction (about 5.8e-8), so this checks that a small millisecond count
  // survives the round trip through EncodeTime and DecodeTime.
  DecodeTime(EncodeTime(10, 0, 0, 5), h, n, s, z);
  EXPECT_EQ(z, 5);
}

// Days run from 1 (Sunday) to 7 (Saturday): serial 0 is a Saturday, and serial -6 (1899-12-24) is
// a Sunday, which checks negative serials; adding 0.99 to a Friday keeps it a Friday because only
// the whole day counts.
TEST(DateTime, DayOfWeekStartsOnSunday) {
  EXPECT_EQ(DayOfWeek(EncodeDate(1899, 12, 30)), 7); // Saturday
  EXPECT_EQ(DayOfWeek(EncodeDate(2024, 1, 7)), 1);   // Sunday
  EXPECT_EQ(DayOfWeek(EncodeDate(2024, 1, 5) + 0.99), 6);
  EXPECT_EQ(DayOfWeek(EncodeDate(1899, 12, 24)), 1);
}

TEST(DateTime, TruncAndFrac) {
  EXPECT_DOUBLE_EQ(Trunc(45296.75), 45296.0);
  // The fraction 0.75 is the time of day, 18:00; Trunc keeps only the day part.
  EXPECT_DOUBLE_EQ(Frac(45296.75), 0.75);
}

// In these pictures, mm right after hh means minutes and otherwise means months. Single letters
// print without a leading zero, quoted text is copied as it is, am/pm switches the hour to 12-hour
// form, and zzz prints three millisecond digits.
TEST(DateTime, FormatPictures) {
  const TDateTime v = EncodeDateTime(2024, 3, 7, 14, 5, 9, 5);
  EXPECT_EQ(FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), v), QStringLiteral("2024-03-07 14:05:09"));
  EXPECT_EQ(FormatDateTime(QStringLiteral("yyyymmdd"), v), QStringLiteral("20240307"));
  EXPECT_EQ(FormatDateTime(QStringLiteral("hh:mm"), v), QStringLiteral("14:05")); // m after h is minutes
  EXPECT_EQ(FormatDateTime(QStringLiteral("h:nn am/pm"), v), QStringLiteral("2:05 pm"));
  EXPECT_EQ(FormatDateTime(QStringLiteral("ss.zzz"), v), QStringLiteral("09.005"));
  EXPECT_EQ(FormatDateTime(QStringLiteral("d.m.yy 'at' h"), v), QStringLiteral("7.3.24 at 14"));
}

// Parsing takes either '.' or ',' as the decimal point, trims blanks and reads exponents, but
// rejects empty text, a second separator and nan. On rejection TryStrToFloat returns false and
// StrToFloatDef returns the given default. Printing uses the separator set by SetDecimalSeparator
// and drops a zero fraction.
TEST(DateTime, NumbersReadWithEitherSeparatorAndWriteWithTheLocales) {
  struct Case {
    const char *text;
    bool ok;
    double value;
  } cases[] = {{"45296.5", true, 45296.5}, {"45296,5", true, 45296.5}, {" -0,25 ", true, -0.25},
               {"", false, 0},             {"abc", false, 0},          {"1.2.3", false, 0},
               {"1e3", true, 1000},        {"nan", false, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    double v = -7;
    EXPECT_EQ(TryStrToFloat(QString::fromLatin1(c.text), v), c.ok);
    if (c.ok)
      EXPECT_DOUBLE_EQ(v, c.value);
    EXPECT_DOUBLE_EQ(StrToFloatDef(QString::fromLatin1(c.text), -7), c.ok ? c.value : -7);
  }
  SetDecimalSeparator(u',');
  EXPECT_EQ(FloatToStr(45296.5), QStringLiteral("45296,5"));
  SetDecimalSeparator(u'.');
  EXPECT_EQ(FloatToStr(45296.5), QStringLiteral("45296.5"));
  EXPECT_EQ(FloatToStr(45296.0), QStringLiteral("45296"));
  // A day serial keeps enough digits to come back within a millisecond.
  const double v = EncodeDateTime(2031, 7, 1, 23, 59, 59, 999);
  // This serial is above 52000, and a tenth of a millisecond is about 1.2e-9 days, so the printed
  // text must keep around fourteen significant digits to come back this close.
  EXPECT_NEAR(StrToFloatDef(FloatToStr(v), 0), v, OneMSec / 10);
  // Clears the process-wide separator so no later test inherits the last setting.
  SetDecimalSeparator(QChar());
}

// StrToIntDef takes the whole trimmed text or returns the default. A sign and the 0x and $ hex
// prefixes are read; trailing letters, a fraction or a lone sign fail. Decimal text past
// 2147483647 fails, yet hex 0xFFFFFFFF gives -1, so hex fills all 32 bits.
TEST(DateTime, IntegersParseWholeOrGiveTheDefault) {
  struct Case {
    const char *text;
    int value;
  } cases[] = {{"12", 12},       {" -3 ", -3},  {"+7", 7},         {"0x1F", 31},
               {"$10", 16},      {"12abc", -99}, {"", -99},        {"abc", -99},
               {"1.5", -99},     {"-", -99},     {"2147483647", 2147483647},
               {"2147483648", -99}, {"-2147483648", -2147483647 - 1}, {"0xFFFFFFFF", -1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(StrToIntDef(QString::fromLatin1(c.text), -99), c.value);
  }
}

TEST(Clock, FakeClockGivesLocalTimeInItsZone) {
  // Berlin is UTC+2 in July and UTC+1 in January, so 10:00 UTC reads as 12:00 local, and 08:30
  // local set in January maps back to 07:30 UTC.
  TFakeClock clock(QTimeZone("Europe/Berlin"));
  TScopedClock scoped(&clock);
  clock.SetUtc(QDateTime(QDate(2024, 7, 1), QTime(10, 0), Qt::UTC));
  EXPECT_NEAR(Now(), EncodeDateTime(2024, 7, 1, 12, 0, 0), OneMSec);
  EXPECT_EQ(LocalUtcOffsetSecs(Now()), 7200);
  clock.SetLocal(EncodeDateTime(2024, 1, 15, 8, 30, 0));
  EXPECT_EQ(clock.UtcMSecs(), QDateTime(QDate(2024, 1, 15), QTime(7, 30), Qt::UTC).toMSecsSinceEpoch());
  EXPECT_EQ(LocalUtcOffsetSecs(Now()), 3600);
  const qint64 tick = TickCount();
  // Advance moves the tick count and the wall time by the same 1500 ms.
  clock.Advance(1500);
  EXPECT_EQ(TickCount(), tick + 1500);
  EXPECT_NEAR(Now(), EncodeDateTime(2024, 1, 15, 8, 30, 1, 500), OneMSec);
  EXPECT_DOUBLE_EQ(Date(), EncodeDate(2024, 1, 15));
}

// The system clock's local time (its zone offset looked up once a second)
// agrees with the toolkit's local time, in UTC and in a zone with daylight
// saving (the tests run in both).
TEST(Clock, SystemClockGivesTheLocalTime) {
  // 2000 rounds give the once-a-second offset lookup chances to cross a second boundary. Each
  // reading must fall between two toolkit readings taken around it, with half a millisecond of
  // slack for rounding.
  const TClock system;
  for (int i = 0; i < 2000; ++i) {
    const TDateTime before = FromQDateTime(QDateTime::currentDateTime());
    const TDateTime now = system.LocalNow();
    const TDateTime after = FromQDateTime(QDateTime::currentDateTime());
    ASSERT_GE(now, before - OneMSec / 2) << i;
    ASSERT_LE(now, after + OneMSec / 2) << i;
  }
}

// Scopes nest: each TScopedClock restores whatever was active when it was made, so leaving the
// inner scope returns to a.
TEST(Clock, ScopedClockRestoresThePrevious) {
  TFakeClock a, b;
  a.SetLocal(EncodeDate(2020, 1, 1));
  b.SetLocal(EncodeDate(2030, 1, 1));
  {
    TScopedClock sa(&a);
    {
      TScopedClock sb(&b);
      EXPECT_DOUBLE_EQ(Date(), EncodeDate(2030, 1, 1));
    }
    EXPECT_DOUBLE_EQ(Date(), EncodeDate(2020, 1, 1));
  }
  EXPECT_GT(Now(), EncodeDate(2025, 1, 1)); // the system clock again
}

#pragma once
// Date-time values as the data files store them: a double counting days since
// 1899-12-30 in local wall-clock time; the whole part is the date, the fraction
// the time of day. Weekdays are numbered 1 = Sunday ... 7 = Saturday.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QTimeZone>

using TDateTime = double;

namespace qv {

constexpr double OneSecond = 1.0 / 86400.0;
constexpr double OneMinute = 1.0 / 1440.0;
constexpr double OneHour = 1.0 / 24.0;
constexpr double OneMSec = 1.0 / 86400000.0;
// An instant no clock reaches: "never" for due times.
constexpr double NeverDue = 1.0e7;

// Whole-day part (towards zero, as the stored format defines) and time of day.
TDateTime Trunc(TDateTime v);
TDateTime Frac(TDateTime v);

TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int min, int sec, int msec = 0);
TDateTime EncodeDateTime(int year, int month, int day, int hour = 0, int min = 0, int sec = 0,
                         int msec = 0);
void DecodeDate(TDateTime v, int &year, int &month, int &day);
void DecodeTime(TDateTime v, int &hour, int &min, int &sec, int &msec);
void DecodeDateTime(TDateTime v, int &year, int &month, int &day, int &hour, int &min, int &sec,
                    int &msec);
// 1 = Sunday ... 7 = Saturday.
int DayOfWeek(TDateTime v);

QDate ToQDate(TDateTime v);
QTime ToQTime(TDateTime v);
// The wall-clock date and time of v, without a zone.
QDateTime ToQDateTime(TDateTime v);
// The wall-clock date and time shown by dt (its own zone), as a serial.
TDateTime FromQDateTime(const QDateTime &dt);
TDateTime FromQDate(const QDate &d);

// Formats with the classic picture letters: yyyy yy mmmm mmm mm m dddd ddd dd d
// hh h nn n ss s zzz z am/pm ampm, text in double or single quotes copied.
QString FormatDateTime(const QString &format, TDateTime v);
// Locale's short date and time ("c").
QString DateTimeToStr(TDateTime v);
QString DateToStr(TDateTime v);
QString TimeToStr(TDateTime v);

// Numbers as the data files hold them: read with "." or "," as the separator,
// written with the locale's separator.
bool TryStrToFloat(const QString &s, double &value);
double StrToFloatDef(const QString &s, double def);
QString FloatToStr(double v);
QChar DecimalSeparator();
// Fix the separator used when writing (tests); a null QChar returns to the locale's.
void SetDecimalSeparator(QChar c);

// Integers as the INI readers take them: blanks around, an optional sign, then
// decimal digits, or "0x"/"$" and hex digits; anything else, or a value outside
// 32 bits, yields def.
int StrToIntDef(const QString &s, int def);

// --- The one clock of the program -------------------------------------------
// Every "now" of the program comes from here, so that tests can set any instant
// and any time zone. The system clock follows the process's local zone (TZ).
class TClock {
public:
  virtual ~TClock() = default;
  virtual qint64 UtcMSecs() const;            // milliseconds since 1970-01-01 UTC
  virtual TDateTime LocalNow() const;         // local wall-clock time
  virtual int UtcOffsetAt(TDateTime local) const; // local minus UTC, seconds
  virtual qint64 MSecsSinceStart() const;     // milliseconds since system start
};

// Test clock: a fixed instant in a chosen zone that only moves when told.
class TFakeClock : public TClock {
public:
  explicit TFakeClock(const QTimeZone &zone = QTimeZone::utc());
  qint64 UtcMSecs() const override { return iUtcMSecs; }
  TDateTime LocalNow() const override;
  int UtcOffsetAt(TDateTime local) const override;
  qint64 MSecsSinceStart() const override { return iSinceStart; }
  void SetUtc(const QDateTime &utc) { iUtcMSecs = utc.toMSecsSinceEpoch(); }
  // Sets the clock so that the local wall-clock time is v.
  void SetLocal(TDateTime v);
  void SetZone(const QTimeZone &zone) { tzZone = zone; }
  void SetMSecsSinceStart(qint64 ms) { iSinceStart = ms; }
  void Advance(qint64 ms) { iUtcMSecs += ms; iSinceStart += ms; }

private:
  qint64 iUtcMSecs = 0;
  QTimeZone tzZone;
  qint64 iSinceStart = 3600000;
};

// Installs a clock for the whole process while it lives; restores the previous one.
class TScopedClock {
public:
  explicit TScopedClock(TClock *clock);
  ~TScopedClock();
  TScopedClock(const TScopedClock &) = delete;
  TScopedClock &operator=(const TScopedClock &) = delete;

private:
  TClock *previous;
};

TClock &Clock();
// Installs a clock (not owned); nullptr restores the system clock.
void SetClock(TClock *clock);

TDateTime Now();
TDateTime Date();
TDateTime Time();
qint64 TickCount(); // milliseconds since system start
// Offset of local time from UTC at the given local instant, in seconds.
int LocalUtcOffsetSecs(TDateTime local);

} // namespace qv

/*
 * Converts between day serials (whole days since 1899-12-30, the fraction being the time of day)
 * and Qt dates, times and strings, and sends each reading of the current time through a
 * replaceable clock. Split is the shared decoder: the Decode, To and DayOfWeek functions all go
 * through it, so rounding and the negative-serial rule live in one place. FormatDateTime walks a
 * format string run by run, using DecodeDateTime and the system locale. Now, Date, Time, TickCount
 * and LocalUtcOffsetSecs ask whichever clock SetClock or a TScopedClock installed, the system
 * clock by default.
 */
#include "core/datetime.h"

#include <QLocale>
#include <cmath>
#include <ctime>
#include <limits>

namespace qv {

namespace {
constexpr qint64 MSecsPerDay = 86400000;
// The day serial 0, built on first use.
const QDate &BaseDate() {
  static const QDate base(1899, 12, 30);
  return base;
}
// Null until SetDecimalSeparator gives a character; while null, DecimalSeparator follows the
// system locale.
QChar gForcedSeparator;

// Splits a serial into whole days and milliseconds of the day, rounding to the
// nearest millisecond (a value a hair before midnight belongs to the next day).
void Split(TDateTime v, qint64 &days, qint64 &msec) {
  // For 1.5 the total is 129,600,000 ms, giving day 1 and 43,200,000 ms (noon). Rounding before
  // the division sends 0.99999999999 to day 1 at 0 ms.
  if (v >= 0) {
    const qint64 total = std::llround(v * double(MSecsPerDay));
    days = total / MSecsPerDay;
    msec = total % MSecsPerDay;
  } else {
    // Before the base day the fraction still counts forward from midnight.
    days = qint64(std::trunc(v));
    // For -1.25, days is -1 and msec is 21,600,000 (06:00): the magnitude of the fraction is the
    // time, matching how EncodeDateTime subtracts it.
    msec = std::llround(std::fabs(v - std::trunc(v)) * double(MSecsPerDay));
    // When the fraction rounds up to a full day, the value moves one day further from zero.
    if (msec >= MSecsPerDay) {
      msec -= MSecsPerDay;
      days -= 1;
    }
  }
}
} // namespace

TDateTime Trunc(TDateTime v) { return std::trunc(v); }
TDateTime Frac(TDateTime v) { return v - std::trunc(v); }

TDateTime EncodeDate(int year, int month, int day) {
  const QDate d(year, month, day);
  // An invalid date gives 0, which decodes as the base day itself.
  if (!d.isValid())
    return 0;
  return double(BaseDate().daysTo(d));
}

TDateTime EncodeTime(int hour, int min, int sec, int msec) {
  return (qint64(hour) * 3600000 + qint64(min) * 60000 + qint64(sec) * 1000 + msec) /
         double(MSecsPerDay);
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec) {
  const TDateTime d = EncodeDate(year, month, day);
  const TDateTime t = EncodeTime(hour, min, sec, msec);
  // Before the base day the time is subtracted so its magnitude still reads forward from midnight:
  // 1899-12-29 06:00 encodes as -1.25.
  return d >= 0 ? d + t : d - t;
}

void DecodeDate(TDateTime v, int &year, int &month, int &day) {
  qint64 days, msec;
  Split(v, days, msec);
  BaseDate().addDays(days).getDate(&year, &month, &day);
}

void DecodeTime(TDateTime v, int &hour, int &min, int &sec, int &msec) {
  qint64 days, ms;
  Split(v, days, ms);
  hour = int(ms / 3600000);
  min = int(ms / 60000 % 60);
  sec = int(ms / 1000 % 60);
  msec = int(ms % 1000);
}

void DecodeDateTime(TDateTime v, int &year, int &month, int &day, int &hour, int &min, int &sec,
                    int &msec) {
  DecodeDate(v, year, month, day);
  DecodeTime(v, hour, min, sec, msec);
}

int DayOfWeek(TDateTime v) {
  qint64 days, ms;
  Split(v, days, ms);
  // 1899-12-30 was a Saturday (7).
  int r = int(((days % 7) + 7 + 6) % 7) + 1;
  return r;
}

QDate ToQDate(TDateTime v) {
  qint64 days, ms;
  Split(v, days, ms);
  return BaseDate().addDays(days);
}

QTime ToQTime(TDateTime v) {
  qint64 days, ms;
  Split(v, days, ms);
  return QTime::fromMSecsSinceStartOfDay(int(ms));
}

QDateTime ToQDateTime(TDateTime v) {
  return QDateTime(ToQDate(v), ToQTime(v), Qt::LocalTime);
}

TDateTime FromQDate(const QDate &d) { return double(BaseDate().daysTo(d)); }

TDateTime FromQDateTime(const QDateTime &dt) {
  const TDateTime d = FromQDate(dt.date());
  const TDateTime t = dt.time().msecsSinceStartOfDay() / double(MSecsPerDay);
  return d >= 0 ? d + t : d - t;
}

QString FormatDateTime(const QString &format, TDateTime v) {
  int y, m, d, h, n, s, z;
  DecodeDateTime(v, y, m, d, h, n, s, z);
  const QLocale loc = QLocale::system();
  // Decided over the whole format, so an am/pm marker anywhere turns every hour run into 12-hour
  // form.
  const bool ampm = format.contains(QLatin1String("am/pm"), Qt::CaseInsensitive) ||
                    format.contains(QLatin1String("ampm"), Qt::CaseInsensitive) ||
                    format.contains(QLatin1String("a/p"), Qt::CaseInsensitive);
  QString out;
  bool lastWasHour = false;
  const int len = int(format.size());
  // Counts the copies of c, ignoring case, that start at i. This count is at least 1, so each pass
  // moves forward, and it picks the form, as in "m" versus "mmmm".
  auto run = [&](int i, QChar c) {
    int k = i;
    while (k < len && format[k].toLower() == c)
      ++k;
    return k - i;
  };
  for (int i = 0; i < len;) {
    const QChar c = format[i];
    const QChar lc = c.toLower();
    // Quoted text is copied without its quotes; a quote with no match copies the rest of the
    // format.
    if (c == u'"' || c == u'\'') {
      const int end = int(format.indexOf(c, i + 1));
      const int stop = end < 0 ? len : end;
      out += format.mid(i + 1, stop - i - 1);
      i = stop + 1;
      continue;
    }
    if (format.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
      out += h < 12 ? QStringLiteral("am") : QStringLiteral("pm");
      // Only the first letter's case decides: "AM/pm" prints AM or PM.
      if (format[i].isUpper())
        out = out.left(out.size() - 2) + (h < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
      i += 5;
      continue;
    }
    if (format.mid(i, 4).compare(QLatin1String("ampm"), Qt::CaseInsensitive) == 0) {
      out += h < 12 ? loc.amText() : loc.pmText();
      i += 4;
      continue;
    }
    if (format.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0) {
      out += h < 12 ? QStringLiteral("a") : QStringLiteral("p");
      i += 3;
      continue;
    }
    const int k = run(i, lc);
    if (lc == u'y') {
      out += k <= 2 ? QString::number(y % 100).rightJustified(2, u'0')
                    : QString::number(y).rightJustified(4, u'0');
      lastWasHour = false;
    } else if (lc == u'm') {
      // lastWasHour is cleared only by date and time letters, not by separators, so in "hh:mm" the
      // m run reads minutes while in "mm/dd" it reads the month.
      if (lastWasHour && k <= 2) {
        out += k == 1 ? QString::number(n) : QString::number(n).rightJustified(2, u'0');
      } else if (k == 1) {
        out += QString::number(m);
      } else if (k == 2) {
        out += QString::number(m).rightJustified(2, u'0');
      } else if (k == 3) {
        out += loc.monthName(m, QLocale::ShortFormat);
      } else {
        out += loc.monthName(m, QLocale::LongFormat);
      }
      lastWasHour = false;
    } else if (lc == u'd') {
      // A run of 1 or 2 gives the day number, 3 or 4 the short or long day name, and 5 or more the
      // locale's short date.
      if (k == 1)
        out += QString::number(d);
      else if (k == 2)
        out += QString::number(d).rightJustified(2, u'0');
      else if (k == 3)
        out += loc.dayName(ToQDate(v).dayOfWeek(), QLocale::ShortFormat);
      else if (k == 4)
        out += loc.dayName(ToQDate(v).dayOfWeek(), QLocale::LongFormat);
      else
        out += loc.toString(ToQDate(v), QLocale::ShortFormat);
      lastWasHour = false;
    } else if (lc == u'h') {
      int hh = h;
      if (ampm) {
        // 13 gives 1 and 0 gives 12, so 13:05 with "h:nn am/pm" reads "1:05 pm".
        hh = h % 12;
        if (hh == 0)
          hh = 12;
      }
      out += k == 1 ? QString::number(hh) : QString::number(hh).rightJustified(2, u'0');
      lastWasHour = true;
    } else if (lc == u'n') {
      out += k == 1 ? QString::number(n) : QString::number(n).rightJustified(2, u'0');
      lastWasHour = false;
    } else if (lc == u's') {
      out += k == 1 ? QString::number(s) : QString::number(s).rightJustified(2, u'0');
      lastWasHour = false;
    } else if (lc == u'z') {
      out += k == 1 ? QString::number(z) : QString::number(z).rightJustified(3, u'0');
      lastWasHour = false;
    } else if (lc == u'c' && k == 1) {
      // Only a single c becomes the full date and time; longer runs fall to the literal branch.
      out += DateTimeToStr(v);
    } else {
      out += format.mid(i, k);
      // A separator keeps "hh:mm" reading minutes.
    }
    i += k;
  }
  return out;
}

QString DateToStr(TDateTime v) { return QLocale::system().toString(ToQDate(v), QLocale::ShortFormat); }

QString TimeToStr(TDateTime v) { return FormatDateTime(QStringLiteral("hh:nn:ss"), v); }

QString DateTimeToStr(TDateTime v) {
  // The time part is shown only when there is one, as the classic conversion does.
  if (Frac(v) == 0)
    return DateToStr(v);
  return DateToStr(v) + u' ' + TimeToStr(v);
}

bool TryStrToFloat(const QString &s, double &value) {
  QString t = s.trimmed();
  if (t.isEmpty())
    return false;
  // A comma is read as the decimal point, so "3,5" gives 3.5.
  t.replace(u',', u'.');
  bool ok = false;
  const double v = QLocale::c().toDouble(t, &ok);
  // Infinity and NaN count as failures, and on any failure value is left unwritten.
  if (!ok || !std::isfinite(v))
    return false;
  value = v;
  return true;
}

double StrToFloatDef(const QString &s, double def) {
  double v;
  return TryStrToFloat(s, v) ? v : def;
}

QChar DecimalSeparator() {
  if (!gForcedSeparator.isNull())
    return gForcedSeparator;
  const QString dp = QLocale::system().decimalPoint();
  // Only the first character of the locale's decimal point is used; an empty one falls back to a
  // dot.
  return dp.isEmpty() ? QChar(u'.') : dp.at(0);
}

void SetDecimalSeparator(QChar c) { gForcedSeparator = c; }

QString FloatToStr(double v) {
  QString s = QString::number(v, 'g', 15);
  // An exponent result such as "1e-05" for 0.00001 is rewritten with 10 fixed decimals, then
  // trailing zeros and the dot are trimmed, giving "0.00001".
  if (s.contains(u'e')) {
    // Keep plain notation for the day serials the files hold.
    s = QString::number(v, 'f', 10);
    while (s.contains(u'.') && (s.endsWith(u'0') || s.endsWith(u'.')))
      s.chop(1);
  }
  const QChar sep = DecimalSeparator();
  // The dot is swapped last, so the exponent check and trimming always see a dot.
  if (sep != u'.')
    s.replace(u'.', sep);
  return s;
}

int StrToIntDef(const QString &s, int def) {
  const QString t = s.trimmed();
  if (t.isEmpty())
    return def;
  int i = 0;
  bool neg = false;
  if (t[0] == u'+' || t[0] == u'-') {
    neg = t[0] == u'-';
    ++i;
  }
  int base = 10;
  // Both "0x" and "$" switch to hex after an optional sign; a sign or prefix with no digits after
  // it returns def.
  if (t.mid(i, 2).compare(QLatin1String("0x"), Qt::CaseInsensitive) == 0) {
    base = 16;
    i += 2;
  } else if (i < t.size() && t[i] == u'$') {
    base = 16;
    i += 1;
  }
  if (i >= t.size())
    return def;
  qint64 v = 0;
  for (; i < t.size(); ++i) {
    const char16_t c = t[i].unicode();
    const int digit = (c >= u'0' && c <= u'9')                 ? int(c - u'0')
                      : (base == 16 && c >= u'a' && c <= u'f') ? 10 + int(c - u'a')
                      : (base == 16 && c >= u'A' && c <= u'F') ? 10 + int(c - u'A')
                                                               : -1;
    if (digit < 0 || (base == 10 && digit > 9))
      return def;
    v = v * base + digit;
    // Checked on each digit, so v never overflows qint64: more than 32 bits of magnitude returns
    // def.
    if (v > 0xFFFFFFFFLL)
      return def;
  }
  if (neg)
    v = -v;
  // Positive hex above 0x7FFFFFFF keeps its bit pattern: "$FFFFFFFF" gives -1, while decimal
  // "3000000000" returns def.
  if (base == 16 && !neg && v > 0x7FFFFFFF)
    return int(quint32(v)); // hex values may fill all 32 bits
  if (v > 2147483647LL || v < -2147483648LL)
    return def;
  return int(v);
}

// --- clocks ---------------------------------------------------------------

qint64 TClock::UtcMSecs() const { return QDateTime::currentMSecsSinceEpoch(); }

TDateTime TClock::LocalNow() const {
  // The zone's offset is looked up once a second: each lookup reads the zone
  // file's status again, and a tick with many desktop windows asks for the
  // time many times within one second. Offsets change only on whole seconds,
  // so the result is the same as a lookup every time.
  thread_local qint64 iCachedSecond = std::numeric_limits<qint64>::min();
  // Both cache values are per thread, so each thread keeps its own second and offset.
  thread_local int iCachedOffset = 0;
  const qint64 ms = QDateTime::currentMSecsSinceEpoch();
  // Floor division, so negative times also group by whole second: -1 and -1000 ms fall in second
  // -1, and -1001 ms in second -2.
  const qint64 second = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
  if (second != iCachedSecond) {
    iCachedOffset = QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime).offsetFromUtc();
    iCachedSecond = second;
  }
  // The shifted instant is built as UTC, so its date and time fields are the local wall time that
  // FromQDateTime turns into a serial.
  return FromQDateTime(QDateTime::fromMSecsSinceEpoch(ms + iCachedOffset * 1000LL, Qt::UTC));
}

int TClock::UtcOffsetAt(TDateTime local) const {
  return QDateTime(ToQDate(local), ToQTime(local), Qt::LocalTime).offsetFromUtc();
}

qint64 TClock::MSecsSinceStart() const {
#ifdef CLOCK_BOOTTIME
  // CLOCK_BOOTTIME also counts time spent suspended; if it is undefined or the call fails, the
  // monotonic clock is used.
  timespec ts{};
  if (clock_gettime(CLOCK_BOOTTIME, &ts) == 0)
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
#endif
  timespec mono{};
  clock_gettime(CLOCK_MONOTONIC, &mono);
  return qint64(mono.tv_sec) * 1000 + mono.tv_nsec / 1000000;
}

TFakeClock::TFakeClock(const QTimeZone &zone) : tzZone(zone) {}

TDateTime TFakeClock::LocalNow() const {
  // The fake keeps a UTC instant and shows it in its own zone, so the local time does not depend
  // on the machine's zone.
  return FromQDateTime(QDateTime::fromMSecsSinceEpoch(iUtcMSecs, tzZone));
}

int TFakeClock::UtcOffsetAt(TDateTime local) const {
  return QDateTime(ToQDate(local), ToQTime(local), tzZone).offsetFromUtc();
}

void TFakeClock::SetLocal(TDateTime v) {
  // Stores the UTC instant of this wall time in the fake's zone; later readings convert back
  // through the same zone.
  iUtcMSecs = QDateTime(ToQDate(v), ToQTime(v), tzZone).toMSecsSinceEpoch();
}

namespace {
TClock gSystemClock;
TClock *gClock = &gSystemClock;
} // namespace

TClock &Clock() { return *gClock; }
// Passing nullptr restores the system clock.
void SetClock(TClock *clock) { gClock = clock ? clock : &gSystemClock; }

// Saves the clock in force and puts it back on destruction, so nested scopes restore correctly
// only when they end in reverse order.
TScopedClock::TScopedClock(TClock *clock) : previous(gClock) { SetClock(clock); }
TScopedClock::~TScopedClock() { gClock = previous; }

TDateTime Now() { return gClock->LocalNow(); }
TDateTime Date() { return Trunc(gClock->LocalNow()); }
TDateTime Time() { return Frac(gClock->LocalNow()); }
qint64 TickCount() { return gClock->MSecsSinceStart(); }
int LocalUtcOffsetSecs(TDateTime local) { return gClock->UtcOffsetAt(local); }

} // namespace qv

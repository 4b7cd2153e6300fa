/*
 * Estimates the new moon and full moon near a given date from a trigonometric series over a count
 * k, and turns the results into local date-time serials. GetNewFullMoon derives k from the date,
 * LOCAL evaluates the series for k and for k + 0.5, and UtcToLocal applies the local offset. An
 * exception anywhere is logged and reported as false.
 */
#include "schedule/engine_moon.h"

#include "core/log.h"

#include <cmath>
#include <exception>

namespace moon {

namespace {
constexpr double Rad = 3.14159265358979323846 / 180.0;
double S(double degrees) { return std::sin(degrees * Rad); }
// Keeps the sign: -2.25 gives -0.25.
double FracOf(double x) { return x - std::trunc(x); }
} // namespace

// Brings an angle into [0, 360), e.g. -30 gives 330 and 725 gives 5.
double FNV(double x) { return x - 360.0 * std::floor(x / 360.0); }

double LOCAL(double k, double T) {
  const double T2 = T * T;
  const double M = FNV(360.0 * FracOf(k / 12.36886) + 359.2242 - T2 * (0.0000333 + 0.00000347 * T));
  const double Mm = FNV(360.0 * FracOf(k / 0.9330851) + 306.0253 + T2 * (0.0107306 + 0.00001236 * T));
  const double F = FNV(360.0 * FracOf(k / 0.9214926) + 21.2964 - T2 * (0.0016528 + 0.00000239 * T));
  const double A = 29.53 * k;
  const double D = 0.00058868 * k + T2 * (0.0001178 - 0.000000155 * T) +
                   0.00033 * S(166.56 + 132.87 * T - 0.009173 * T2) + 0.75933;
  const double C = (0.1734 - 0.000393 * T) * S(M) + 0.0021 * S(2 * M) - 0.4068 * S(Mm) +
                   0.0161 * S(2 * Mm) - 0.0004 * S(3 * Mm) + 0.0104 * S(2 * F) -
                   0.0051 * S(M + Mm) - 0.0074 * S(M - Mm) + 0.0004 * S(2 * F + M) -
                   0.0004 * S(2 * F - M) - 0.0006 * S(2 * F + Mm) + 0.0010 * S(2 * F - Mm) +
                   0.0005 * S(M + 2 * Mm);
  // The series counts days from 1899-12-31 12:00; serials from 1899-12-30 00:00.
  const double IntA = std::trunc(A);
  return IntA + (A - IntA + D + C) + 1.5;
}

int GETYEAR(TDateTime x) {
  int y, m, d;
  qv::DecodeDate(x, y, m, d);
  return y;
}

} // namespace moon

namespace {
// Universal time to local wall-clock time, with the offset in force at that instant.
TDateTime UtcToLocal(TDateTime dtUtc) {
  const int iGuess = qv::LocalUtcOffsetSecs(dtUtc);
  // The offset is looked up again at the instant shifted by the first guess, so near a change of
  // offset the second lookup decides.
  const int iOffset = qv::LocalUtcOffsetSecs(dtUtc + iGuess / 86400.0);
  return dtUtc + iOffset / 86400.0;
}
} // namespace

bool GetNewFullMoon(TDateTime dtNow, TDateTime &dtNewMoon, TDateTime &dtFullMoon) {
  try {
    const int y = moon::GETYEAR(dtNow);
    const double doy = dtNow - qv::EncodeDate(y, 1, 1) + 1;
    // E.g. 2024-01-01: y 2024, doy 1, k = floor(124.0027 * 12.3685 + 0.5) = 1534, and T = 1534 /
    // 1236.5, about 1.2406.
    const double k = std::floor((y - 1900 + doy / 365.0) * 12.3685 + 0.5);
    const double dtNew = moon::LOCAL(k, k / 1236.5);
    const double dtFull = moon::LOCAL(k + 0.5, (k + 0.5) / 1236.5);
    dtNewMoon = UtcToLocal(dtNew);
    dtFullMoon = UtcToLocal(dtFull);
    return true;
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("TformGlobal.GetNewFullMoon: ") + QString::fromUtf8(e.what()),
             ltLevel0, ltDontShowMessage);
    return false;
  }
}

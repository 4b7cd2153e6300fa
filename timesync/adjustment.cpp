/*
 * Works with a time offset held as a fraction of days. AutoApplyMode chooses how an offset is
 * applied. The offset's size is rounded to milliseconds and cut to whole seconds, which decides
 * whether it is worth applying and how it is shown as "[-][N days ]hh:mm:ss". The target time can
 * either take the offset in full or keep the current hour.
 */
#include "timesync/adjustment.h"

#include <cmath>

namespace qvtime {

TApplyMode AutoApplyMode(bool bAutoApply, bool bApplyMinSecOnly) {
  if (!bAutoApply)
    return TApplyMode::None;
  return bApplyMinSecOnly ? TApplyMode::MinSecOnly : TApplyMode::All;
}

qint64 WholeSeconds(TDateTime dtAdjustment) {
  const qint64 ms = qint64(std::llround(std::fabs(dtAdjustment) * 86400000.0));
  return ms / 1000;
}

bool IsWorthApplying(TDateTime dtAdjustment) { return WholeSeconds(dtAdjustment) >= 1; }

QString FormatAdjustment(TDateTime dtAdjustment, const QString &sTimeSeparator,
                         const QString &sDay, const QString &sDays) {
  qint64 seconds = WholeSeconds(dtAdjustment);
  QString out;
  if (dtAdjustment < 0 && seconds != 0)
    out += u'-';
  const qint64 days = seconds / 86400;
  seconds %= 86400;
  if (days > 0)
    out += QString::number(days) + u' ' + (days == 1 ? sDay : sDays) + u' ';
  auto two = [](qint64 v) { return QString::number(v).rightJustified(2, u'0'); };
  out += two(seconds / 3600) + sTimeSeparator + two(seconds / 60 % 60) + sTimeSeparator +
         two(seconds % 60);
  return out;
}

TDateTime ApplyTarget(TApplyMode Mode, TDateTime dtNow, TDateTime dtAdjustment) {
  const TDateTime target = dtNow + dtAdjustment;
  if (Mode != TApplyMode::MinSecOnly)
    return target;
  int y, m, d, h, n, s, z;
  qv::DecodeDateTime(dtNow, y, m, d, h, n, s, z);
  int ty, tm, td, th, tn, ts, tz;
  qv::DecodeDateTime(target, ty, tm, td, th, tn, ts, tz);
  // Keeps now's date and hour and takes minutes, seconds and milliseconds from the target. For
  // example, 10:59:50 plus 20 s gives a target of 11:00:10, but the result is 10:00:10.
  return qv::EncodeDateTime(y, m, d, h, tn, ts, tz);
}

qint64 DaysToUSecs(TDateTime dtDays) { return qint64(std::llround(dtDays * 86400000000.0)); }

} // namespace qvtime

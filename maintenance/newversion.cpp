/*
 * Holds the part of the new-version check that needs no network. It covers the version-shape test,
 * reading and writing the "NewVer" day in the global INI file, and DecideNewVersion, which turns a
 * request's result and its answer text into a TNewVersionOutcome.
 */
#include "maintenance/newversion.h"

#include "core/datetime.h"
#include "core/inifile.h"

#include <QRegularExpression>
#include <cmath>

namespace {
const QString kOptions = QStringLiteral("options");
const QString kNewVer = QStringLiteral("NewVer");
constexpr int kRetryDays = 30;
} // namespace

QString ProgramVersion() { return QStringLiteral(QV_VERSION); }

bool IsVersionShaped(const QString &s) {
  // Anchored and case-insensitive: one to four groups of up to four digits. An optional suffix
  // follows: letters with up to three digits ("b2"), or a dash and up to eight letters or digits
  // ("-rc1"). "4.0.1.2.3" fails with five groups.
  static const QRegularExpression re(
      QStringLiteral("^\\d{1,4}(\\.\\d{1,4}){0,3}([a-z]{1,5}\\d{0,3}|-[a-z0-9]{1,8})?$"),
      QRegularExpression::CaseInsensitiveOption);
  return re.match(s).hasMatch();
}

int TodayDayNumber() { return int(std::floor(qv::Date())); }

int ReadNewVer(const QString &sGlobalIni, int iToday) {
  return TIniFile(sGlobalIni).ReadInteger(kOptions, kNewVer, iToday + 60);
}

bool SaveNewVer(const QString &sGlobalIni, int iDay) {
  return TIniFile(sGlobalIni).WriteInteger(kOptions, kNewVer, iDay);
}

TNewVersionOutcome DecideNewVersion(bool bForceShow, bool bRequestOk, const QString &sRequestError,
                                    const QByteArray &baAnswer) {
  TNewVersionOutcome o;
  // Every error path also sets the retry to 30 days.
  const auto error = [&o](const QString &s) {
    o.bError = true;
    o.sError = s;
    o.iNextCheckIn = kRetryDays;
    return o;
  };
  if (!bRequestOk)
    return error(sRequestError);
  if (baAnswer.size() > kMaxNewVersionAnswer)
    return error(QStringLiteral("the answer is too long"));
  QString answer = QString::fromUtf8(baAnswer).trimmed();
  if (answer.isEmpty()) {
    if (!bForceShow) {
      o.iNextCheckIn = kRetryDays;
      return o;
    }
    // A forced check with an empty answer goes on as if the installed version had come back.
    answer = ProgramVersion() + u':';
  }
  const qsizetype colon = answer.indexOf(u':');
  if (colon >= 0) {
    const QString newest = answer.left(colon).trimmed();
    if (!IsVersionShaped(newest))
      return error(QStringLiteral("the answer is not a version number"));
    o.sNewest = newest;
  }
  // With no colon, sNewest stays empty and differs from the installed version, so the answer
  // counts as newer.
  o.bNewer = o.sNewest != ProgramVersion();
  if (!o.bNewer && !bForceShow) {
    o.iNextCheckIn = kRetryDays;
    return o;
  }
  o.bShowWindow = true;
  return o;
}

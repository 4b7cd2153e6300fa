#pragma once
// The new-version check without the network: the installed version, the
// reading of the maker's answer, the "NewVer" day and what an answer leads to.
//
// The answer is untrusted text. Only a version-shaped newest version is ever
// shown; nothing from the answer is opened, downloaded or run.

#include <QByteArray>
#include <QString>

// The installed version ("3.65").
QString ProgramVersion();
// The largest answer taken; a longer one is an error.
inline constexpr int kMaxNewVersionAnswer = 4096;

// Whether a text looks like a version number: "3.66", "4", "4.0.1", "4.0b2",
// "4.0-rc1" (digits and dots with an optional short suffix).
bool IsVersionShaped(const QString &s);

// "NewVer" in the section "options" of "qv.ini": the day (a whole day number)
// from which the next silent check is due. A missing key reads as today + 60.
int ReadNewVer(const QString &sGlobalIni, int iToday);
bool SaveNewVer(const QString &sGlobalIni, int iDay);
// Today as a whole day number of the program's clock.
int TodayDayNumber();

// What a finished check leads to.
struct TNewVersionOutcome {
  bool bError = false;
  QString sError;        // for the log ("Error in CheckNewVersion: " + this)
  bool bShowWindow = false;
  QString sNewest;       // version-shaped, or empty
  bool bNewer = false;   // the newest differs from the installed version
  int iNextCheckIn = 0;  // > 0: "NewVer" becomes today + this; 0: unchanged
  bool operator==(const TNewVersionOutcome &) const = default;
};

// Decides from the answer of a request. bRequestOk false: the request failed
// (sRequestError says how). Forced checks come from the menu entry; silent ones
// from the start.
//  - A failed request, an answer that is too long, or one whose part before the
//    first ":" is not version-shaped: error, next check in 30 days.
//  - An empty answer: a forced check takes it as the installed version ("3.65:");
//    a silent one changes nothing but the next check (30 days).
//  - An answer without ":": an empty newest version, shown as new.
//  - The installed version: a forced check shows "most recent"; a silent check
//    shows nothing and checks again in 30 days.
//  - Any other version: the window, as new.
TNewVersionOutcome DecideNewVersion(bool bForceShow, bool bRequestOk, const QString &sRequestError,
                                    const QByteArray &baAnswer);

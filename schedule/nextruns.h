#pragma once
// The coming runs of a schedule rule, computed as a dry run on a copy of the
// rule (the live rule and its file stay untouched), and the command line that
// prints them.

#include "schedule/reminderitem.h"

#include <QList>
#include <QStringList>
#include <QTextStream>

struct TNextRun {
  TDateTime dtRun = 0;
  TReminderRunType rrtKind = rrtMain;
  bool operator==(const TNextRun &) const = default;
};

// The run sequence of the rule from dtNow: iCount steps of the next-run
// computation, each continuing half a second after the run before, starting
// from the rule's last runs (from no last run when bChanged: the editor's form
// differs from the rule). Runs before dtNow are not listed. Empty when the rule
// never occurs.
QList<TNextRun> GetNextRuns(const TReminderItem &Rule, TDateTime dtNow, int iCount,
                            bool bChanged = false);

// quorvant --next-runs <file.ini> <rule id> [--count N] [--from "yyyy-mm-dd hh:nn:ss"]
// (and the forms with --rule / --reminder; see the usage text). args are the
// arguments after the program name; a leading "--next-runs" is skipped. Returns
// 0 on success, 1 when the file, section or rule cannot be used, 2 on bad
// arguments (the usage goes to err).
int RunNextRunsCommand(const QStringList &args, QTextStream &out, QTextStream &err);
// The usage text of the command.
QString NextRunsUsage();

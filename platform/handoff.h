#pragma once
// The browser hand-off: a "quorvantau:" argument is written to a small file that
// the running instance reads and deletes.

#include <QString>
#include <QStringList>

// Path of the hand-off file: the local per-user folder (its "temp" sub-folder
// when that exists) + "quorvantau.in"; the program folder when there is none.
QString HandOffFilePath(const QString &sLocalAppData, const QString &sProgramFolder);
// Writes the hand-off file when the first argument contains "quorvantau:".
// Returns true when a file was written; any error is ignored (false).
bool WriteHandOffFile(const QStringList &Arguments, const QString &sLocalAppData,
                      const QString &sProgramFolder);
// The two lines of a hand-off argument: the text after the eleven-character
// prefix, split at the first "||".
QStringList SplitHandOff(const QString &sArgument);

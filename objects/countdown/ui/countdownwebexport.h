#pragma once
// A countdown exported to the web from its working copy and its window: what
// the export dialog and the command line share, so that both write the same
// files for the same countdown.
//
//   quorvant --export-countdown <countdown.ini> <id> <folder> [--name N] [--url U]
//            [-datafolder <folder>]
//
// writes the files of countdown <id> of that file into <folder> as the export
// dialog would with the countdown's own target, message, sound, look and
// size, without windows, and prints the instruction page's path. Exit codes:
// 0 done, 1 failed (the reason on the error stream), 2 wrong arguments.

#include "core/datetime.h"
#include "floating/webexport.h"
#include "platform/folders.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

class TCountdown;
class TformCountdownFloatingForm;

// What the user chose beside the countdown itself.
struct TCountdownExportChoice {
  TDateTime dTo = 0;          // the target
  QString sFolder;            // the save folder
  QString sName;              // the export name; empty: the default name of the folder
  bool bAbsoluteURL = false;  // sURL is the address the files will have
  QString sURL;
};

// The script prefix of an export: the export name as the files use it, made a
// script name ("qv_countdown2" -> "qv_countdown2_"), so that countdowns
// exported under different names can share a page.
QString CountdownExportPrefix(const QString &sName);

// The working copy's window for the export: made when the copy has none (the
// copy owns it), at the copy's stored size, never shown or registered, its
// digit-change effect off. Null when it cannot be made.
TformCountdownFloatingForm *PrepareCountdownExportWindow(TCountdown &Countdown);
// The title the window shows: the message with title type 1, else its own.
QString CountdownExportTitle(const TCountdown &Countdown, const TformCountdownFloatingForm &Form);
// Paints the window for now counting to dTo (held at zero after it when the
// window says so), with the title.
void ShowCountdownExport(const TCountdown &Countdown, TformCountdownFloatingForm &Form, TDateTime dTo,
                         TDateTime dtNow);
// The next run the countdown counts to now (its display rule's); 0 when no
// rule is in use and enabled.
TDateTime CountdownExportTarget(TCountdown &Countdown, TDateTime dtNow);

// The record for the copy, its window and the choice (name and prefix filled in).
TWebExport CountdownExportRecord(const TCountdown &Countdown, const TformCountdownFloatingForm &Form,
                                 const TCountdownExportChoice &Choice);
// Paints the window for now and writes the files; opens nothing.
TWebExportResult ExportCountdownToWeb(const TCountdown &Countdown, TformCountdownFloatingForm &Form,
                                      const TCountdownExportChoice &Choice);

// --- the command line ---
bool IsExportCountdownCommand(const QStringList &Arguments);
// Arguments after the program's name. Needs a QApplication (the offscreen
// platform will do); shows no window.
int RunExportCountdownCommand(const QStringList &Arguments, const TFolderSources &Folders, QTextStream &out,
                              QTextStream &err);

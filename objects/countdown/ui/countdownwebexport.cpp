/*
 * Gathers the steps of a countdown's web export and the command that runs them.
 * PrepareCountdownExportWindow gives the working copy a hidden window. CountdownExportTarget fills
 * each rule's next run and takes the display rule's as the target. ExportCountdownToWeb paints the
 * window for now through ShowCountdownExport, then passes the record from CountdownExportRecord to
 * the window's image for writing. RunExportCountdownCommand parses its arguments, sets up the
 * folders and the language, checks the file, id, URL and name, loads the countdown and runs these
 * steps in that order.
 */
#include "objects/countdown/ui/countdownwebexport.h"

#include "app/global.h"
#include "app/translator.h"
#include "core/inifile.h"
#include "core/log.h"
#include "core/resourcestrings.h"
#include "objects/countdown/countdown.h"
#include "objects/countdown/ui/countdownform.h"
#include "objects/reminder/reminderhost.h"
#include "schedule/interval.h"
#include "schedule/reminderitem.h"

#include <QDir>
#include <QFileInfo>
#include <exception>
#include <memory>
#include <utility>

// Each character of the file name that is not an ASCII letter or digit becomes "_". A leading "_"
// is added when the result is empty or starts with a digit, then a trailing "_". For example, the
// file name "9-lives" gives "_9_lives_", and an empty name gives "__".
QString CountdownExportPrefix(const QString &sName) {
  QString prefix;
  for (const QChar c : WebExportFileName(sName)) {
    const bool bPlain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
    prefix += bPlain ? c : u'_';
  }
  if (prefix.isEmpty() || prefix.at(0).isDigit())
    prefix.prepend(u'_');
  return prefix + u'_';
}

TformCountdownFloatingForm *PrepareCountdownExportWindow(TCountdown &Countdown) {
  try {
    // A window of another type is freed through the reminder host and replaced, so a successful
    // return is always a floating countdown form.
    auto *form = dynamic_cast<TformCountdownFloatingForm *>(Countdown.FloatingForm);
    if (!form) {
      // The copy's load makes its window when the program has a factory for
      // them; without one (the command line) it is made here.
      if (Countdown.FloatingForm)
        ReminderHost().FreeCountdownWindow(std::exchange(Countdown.FloatingForm, nullptr));
      form = new TformCountdownFloatingForm();
      form->Init(Countdown.iObjectID, Countdown.sIniFile, {});
      Countdown.FloatingForm = form;
    }
    // Never on the desktop (a window that is to be visible shows itself when
    // it first displays), never among the windows that stick or that the
    // tray menu shows and hides.
    form->hide();
    form->bFormVisible = false;
    form->SetIgnorMode();
    form->Layout.bEffectActive = false;
    form->LoadPaint();
    // With bCopyMsgFromTitle the message becomes one line, the window's title.
    if (Countdown.bCopyMsgFromTitle)
      Countdown.slMessage = QStringList{form->GetTitle()};
    return form;
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("PrepareCountdownExportWindow: ") + QString::fromUtf8(e.what()), ltLevel0,
             ltDontShowMessage);
    return nullptr;
  }
}

QString CountdownExportTitle(const TCountdown &Countdown, const TformCountdownFloatingForm &Form) {
  // For example, with title type 1 and the message lines "Happy" and "New Year", the title is
  // "Happy New Year".
  return Form.GetTitleType() == 1 ? Countdown.slMessage.join(u' ') : Form.GetTitle();
}

void ShowCountdownExport(const TCountdown &Countdown, TformCountdownFloatingForm &Form, TDateTime dTo,
                         TDateTime dtNow) {
  TIntervalRecord ir;
  // A target of 0 or less leaves the interval as constructed. Otherwise the interval always runs
  // from the earlier time to the later one, so a target in the past gives the time since it.
  if (dTo > 0) {
    if (dTo >= dtNow)
      GetDateTimeInterval(ir, dtNow, dTo);
    else
      GetDateTimeInterval(ir, dTo, dtNow);
    // When the window stops at zero and the target is reached or passed, the interval is reset
    // instead of showing the time since.
    if (Form.GetStopOnZero() && dtNow >= dTo)
      ResetDateTimeInterval(ir);
  }
  // Display paints the interval and the title; the loop after it runs at most 11 morph steps and
  // stops early once the window no longer morphs.
  Form.Display(ir, CountdownExportTitle(Countdown, Form));
  // Straight to the end of the digit change (without an effect the window
  // paints in one step and then waits for the next second).
  for (int i = 0; i < 11 && Form.IsMorphing(); ++i)
    Form.DisplayMorph();
}

TDateTime CountdownExportTarget(TCountdown &Countdown, TDateTime dtNow) {
  // The rules of a copy that has never ticked know no next run yet.
  for (const auto &rule : Countdown.ReminderItemList) {
    TReminderRunType kind = rrtMain;
    TDateTime main = 0;
    rule->GetNextTimeRun(kind, main, dtNow);
    // A once rule that reports no next run falls back to its stored run date, so a once countdown
    // still has a target.
    if (main <= 0 && rule->rtReminderType == rtOnce)
      main = rule->dtRunDateTime;
    // Every rule of the copy gets its next run written here, so the display rule picked next
    // carries one.
    rule->dtNextMainRun = main;
  }
  const TReminderItem *rule = Countdown.GetReminderCountDownDisplay(dtNow);
  // No display rule, or one without a positive next run, gives 0; the command reports that as no
  // rule to count to.
  return rule && rule->dtNextMainRun > 0 ? rule->dtNextMainRun : 0;
}

TWebExport CountdownExportRecord(const TCountdown &Countdown, const TformCountdownFloatingForm &Form,
                                 const TCountdownExportChoice &Choice) {
  TWebExport rec;
  rec.dTo = Choice.dTo;
  rec.bBorder = Form.Sizes.bBorder;
  rec.iBorderColor = Form.iBorderColor;
  rec.sBaseFolder = Choice.sFolder;
  // The panel folder is the chosen name made a file name, or the folder's default name when that
  // is empty; the script prefix is then built from the panel folder, not from the raw name.
  rec.sPanelFolder = WebExportFileName(Choice.sName);
  if (rec.sPanelFolder.isEmpty())
    rec.sPanelFolder = WebExportDefaultName(Choice.sFolder);
  rec.sExportPrefix = CountdownExportPrefix(rec.sPanelFolder);
  rec.bAbsoluteURL = Choice.bAbsoluteURL;
  // The address is kept only for an absolute URL; otherwise the record's address is empty.
  rec.sWebURL = Choice.bAbsoluteURL ? Choice.sURL : QString();
  // Message and sound go in only when the countdown has them switched on; the message lines are
  // joined by newlines.
  rec.sMessage = Countdown.bMessageActive ? Countdown.slMessage.join(u'\n') : QString();
  rec.sSound = Countdown.bPlaySoundActive ? Countdown.sSoundFile : QString();
  rec.bStopOnZero = Form.GetStopOnZero();
  // A layout without a fill character exports one space.
  rec.sFillCharacter =
      Form.Layout.sFILL_NUMBER_WITH.isEmpty() ? QStringLiteral(" ") : Form.Layout.sFILL_NUMBER_WITH;
  return rec;
}

TWebExportResult ExportCountdownToWeb(const TCountdown &Countdown, TformCountdownFloatingForm &Form,
                                      const TCountdownExportChoice &Choice) {
  // The window is painted for the current time before the record is built and written, so the
  // exported image shows the count as of now.
  ShowCountdownExport(Countdown, Form, Choice.dTo, qv::Now());
  return Form.GetImageSubstancePaint()->ExportForWeb(CountdownExportRecord(Countdown, Form, Choice));
}

// --- the command line -----------------------------------------------------------------

namespace {

const QString kCommand = QStringLiteral("--export-countdown");

// Level-0 lines go to the error stream while the command runs (there is no
// log file); the export's own failure is said once, by the command.
class TErrorsCollected {
public:
  TErrorsCollected() {
    // While the object lives, level-0 log messages are collected in lines; the destructor puts the
    // earlier sink back.
    previous = SetLogSink([this](const QString &sMessage, TLogType, TLogMessageTypes) { lines << sMessage; },
                          ltLevel0);
  }
  ~TErrorsCollected() { SetLogSink(previous, -1); }
  TErrorsCollected(const TErrorsCollected &) = delete;
  TErrorsCollected &operator=(const TErrorsCollected &) = delete;
  // Writes the lines that do not end with sSaid.
  void Flush(QTextStream &err, const QString &sSaid = QString()) {
    for (const QString &line : std::as_const(lines))
      if (sSaid.isEmpty() || !line.endsWith(sSaid))
        err << "ERROR: " << line << '\n';
    lines.clear();
  }
  QStringList lines;

private:
  TLogSink previous;
};

int Usage(QTextStream &err) {
  err << "usage: quorvant --export-countdown <countdown.ini> <id> <folder> [--name <name>] [--url <url>]\n"
         "                                   [-datafolder <folder>]\n";
  err.flush();
  return 2;
}

} // namespace

// Only the first argument is checked; the rest are left to RunExportCountdownCommand.
bool IsExportCountdownCommand(const QStringList &Arguments) {
  return !Arguments.isEmpty() && Arguments.first() == kCommand;
}

int RunExportCountdownCommand(const QStringList &Arguments, const TFolderSources &Folders, QTextStream &out,
                              QTextStream &err) {
  if (!IsExportCountdownCommand(Arguments))
    return Usage(err);
  QStringList positional, rest;
  QString sName, sURL;
  bool bURL = false;
  // "-datafolder" is matched case-insensitively and kept with its value for the data folder.
  // "--name" or "--url" without a following value, or any other word starting with "--", gives the
  // usage. Everything else is positional, including a trailing "-datafolder".
  for (qsizetype i = 1; i < Arguments.size(); ++i) {
    const QString &a = Arguments[i];
    const bool bHasValue = i + 1 < Arguments.size();
    if (a.compare(QLatin1String("-datafolder"), Qt::CaseInsensitive) == 0 && bHasValue) {
      rest << a << Arguments[++i];
    } else if (a == QLatin1String("--name") && bHasValue) {
      sName = Arguments[++i];
    } else if (a == QLatin1String("--url") && bHasValue) {
      sURL = Arguments[++i];
      bURL = true;
    } else if (a.startsWith(QLatin1String("--"))) {
      return Usage(err);
    } else {
      positional << a;
    }
  }
  bool bID = false;
  // Exactly three positionals are needed and the second must parse as an integer. For example,
  // "a.ini x out" gives the usage, while "a.ini 0 out" passes here and fails below as a missing
  // countdown.
  const int iID = positional.size() == 3 ? positional[1].toInt(&bID) : 0;
  if (positional.size() != 3 || !bID)
    return Usage(err);

  // The program's folders: skins and sounds from the program folder, the
  // language of the messages from the data folder's options.
  std::unique_ptr<TformGlobal> own;
  // own holds a global form made for the command alone and frees it when the command returns.
  if (!formGlobal)
    own = std::make_unique<TformGlobal>();
  formGlobal->sProgramFolder = Folders.sProgramFolder;
  formGlobal->sDataFolder = TformGlobal::ResolveDataFolder(rest, Folders);
  GlobalTranslator().Init(TIniFile(formGlobal->GetGlobalIni())
                              .ReadString(QStringLiteral("options"), QStringLiteral("Language"), QString()),
                          formGlobal->GetLangPath());
  GlobalTranslator().TranslateResourceStrings();

  // The collection starts after the translator is set up, so only later log lines are gathered.
  TErrorsCollected errors;
  const QString sIni = QFileInfo(positional[0]).absoluteFilePath();
  const QString sFolder = QFileInfo(positional[2]).absoluteFilePath();
  auto fail = [&](const QString &sText) {
    errors.Flush(err, sText);
    err << sText << '\n';
    err.flush();
    return 1;
  };
  // The file must be an existing regular file that can be opened for reading; the probe is closed
  // again at once.
  QFile probe(sIni);
  if (!QFileInfo(sIni).isFile() || !probe.open(QIODevice::ReadOnly))
    return fail(ResFormat(Tr(4634, QStringLiteral("The countdown file \"%s\" cannot be read."), tkText),
                          {QDir::toNativeSeparators(sIni)}));
  probe.close();
  // The id's section must exist before loading; a load that fails later is reported with the same
  // text.
  if (iID <= 0 || !TMemIniFile(sIni).SectionExists(QString::number(iID)))
    return fail(ResFormat(Tr(4635, QStringLiteral("There is no countdown %s in \"%s\"."), tkText),
                          {QString::number(iID), QDir::toNativeSeparators(sIni)}));
  // The URL is checked only when --url was given, and the name only when it is non-empty.
  if (bURL && !WebExportURLAccepted(sURL))
    return fail(WebExportURLWarning());
  if (!sName.isEmpty())
    if (const QString e = WebExportNameError(sName); !e.isEmpty())
      return fail(e);

  // The countdown as the list's "Web export" command copies it: enabled, its
  // window on; the copy lives in a file of its own, never in the user's.
  TCountdown countdown;
  countdown.SetIniFile(sIni);
  if (countdown.Load(iID, nullptr, false) != TOpResult::Done)
    return fail(ResFormat(Tr(4635, QStringLiteral("There is no countdown %s in \"%s\"."), tkText),
                          {QString::number(iID), QDir::toNativeSeparators(sIni)}));
  if (!countdown.bObjectActive)
    return fail(Tr(621, QStringLiteral("Please, enable countdown before exporting")));
  TformCountdownFloatingForm *form = PrepareCountdownExportWindow(countdown);
  if (!form)
    return fail(Tr(4636, QStringLiteral("The countdown's window could not be made; see the messages above."),
                   tkText));
  const TDateTime now = qv::Now();
  TCountdownExportChoice choice;
  choice.dTo = CountdownExportTarget(countdown, now);
  // A countdown with no positive target ends the command with exit code 1.
  if (choice.dTo <= 0)
    return fail(ResFormat(Tr(4637, QStringLiteral("The countdown %s has no enabled rule to count to."), tkText),
                          {QString::number(iID)}));
  choice.sFolder = sFolder;
  choice.sName = sName;
  choice.bAbsoluteURL = bURL;
  choice.sURL = sURL;
  const TWebExportResult r = ExportCountdownToWeb(countdown, *form, choice);
  if (!r.bOK)
    return fail(r.sError);
  // On success the remaining collected lines still go to the error stream, and the output holds
  // only the page's path with native separators.
  errors.Flush(err);
  out << QDir::toNativeSeparators(r.sPage) << '\n';
  out.flush();
  return 0;
}

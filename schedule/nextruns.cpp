/*
 * Computes the coming runs of schedule rules without changing them and prints them for the command
 * line. GetNextRuns steps a copy of one rule through GetNextTimeRun, feeding each answer back as
 * the rule's last run. RunNextRunsCommand parses the arguments with ParseArgs, checks the file and
 * section, and loads either one rule or the rules of a reminder from the INI file. It then
 * collects each rule's runs, merges them by time and cuts the list to the requested count. For the
 * length of the command, TErrorsToStream sends log output to the error stream.
 */
#include "schedule/nextruns.h"

#include "core/inifile.h"
#include "core/log.h"
#include "core/resourcestrings.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <vector>

// Any exception ends the loop; the runs gathered before it are still returned and the failure goes
// to the log.
QList<TNextRun> GetNextRuns(const TReminderItem &Rule, TDateTime dtNow, int iCount, bool bChanged) {
  QList<TNextRun> runs;
  try {
    // The computation moves the start event and other scratch fields: work on a
    // copy that cannot reach the rule's file.
    TReminderItem rule(Rule);
    rule.sIniFile.clear();

    const TDateTime halfSecond = 0.5 * qv::OneSecond;
    // Only the last run is cleared for a changed rule; the last main run is kept and passed on as
    // it is.
    TDateTime lastRun = bChanged ? 0 : rule.dtLastRun;
    TDateTime lastMainRun = rule.dtLastMainRun;
    TDateTime t = dtNow;
    TDateTime previous = 0;
    for (int i = 0; i < iCount; ++i) {
      TReminderRunType kind = rrtMain;
      TDateTime main = 0;
      // The last runs are always passed explicitly, so the rule's own stored values are not read.
      // A value of 0 is passed as 0 and means no run; only -1 asks for the rule's own values.
      const TDateTime r = rule.GetNextTimeRun(kind, main, t, lastRun, lastMainRun);
      // No further run: going on from the answer (-1, the distant past) would
      // only list the same runs again.
      if (r <= 0)
        break;
      // Feeding each answer back as the last run makes the next step behave as if this run had
      // happened. The main run only moves for a main run, as SetLastRunTimeType does on a real
      // run.
      lastRun = r;
      if (kind == rrtMain)
        lastMainRun = main;
      if (std::fabs(r - previous) < halfSecond)
        break; // the sequence does not advance
      // Runs behind dtNow still advance the state but are not listed, so fewer than iCount runs
      // can come back.
      if (r >= dtNow)
        runs.append({r, kind});
      previous = r;
      // Starting the next search half a second past r keeps the engine from returning r again,
      // because a candidate must lie after the search instant by more than the precision.
      t = r + halfSecond;
    }
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("GetNextRuns: ") + QString::fromUtf8(e.what()), ltLevel0,
             ltDontShowMessage);
  }
  return runs;
}

QString NextRunsUsage() {
  return QStringLiteral(
      "Usage: quorvant --next-runs <file.ini> <rule id> [--count N] [--from \"yyyy-mm-dd hh:nn:ss\"]\n"
      "       quorvant --next-runs <file.ini> --rule <rule id> [options]\n"
      "       quorvant --next-runs <file.ini> --reminder <reminder id> [options]\n"
      "\n"
      "Lists the coming runs of a schedule rule without changing the rule or its file.\n"
      "  <rule id>, --rule <id>  the rule stored in section \"r_<id>\"\n"
      "  --reminder <id>         the rules of the reminder stored in section \"<id>\" (all\n"
      "                          of them when it runs several rules, else its selected\n"
      "                          rule), merged in time order; a third column names the rule\n"
      "  --count N               number of steps of the next-run computation (default 10,\n"
      "                          1 to 10000); at most N runs are listed\n"
      "  --from \"yyyy-mm-dd hh:nn:ss\"  start instant (default: now)\n"
      "\n"
      "Each line: the run as yyyy-mm-dd hh:nn:ss, a tab, and its kind (\"Main Run\",\n"
      "\"Remind Before\" or \"Repeat After\"). A rule that never occurs prints\n"
      "\"reminder never occurs\".\n"
      "Exit status: 0 success, 1 file, section or rule not usable, 2 bad arguments.\n");
}

namespace {

// iID is a rule id or a reminder id, as bReminder says. dtFrom means something only when
// bFromGiven is set.
struct TNextRunsArgs {
  QString sFile;
  int iID = 0;
  bool bReminder = false;
  int iCount = 10;
  TDateTime dtFrom = 0;
  bool bFromGiven = false;
};

// Both bounds are inclusive, and value is left untouched on failure. "0", "abc" and "10001" with
// iMax 10000 all fail.
bool ParsePositiveInt(const QString &s, int iMax, int &value) {
  bool ok = false;
  const int v = s.toInt(&ok);
  if (!ok || v < 1 || v > iMax)
    return false;
  value = v;
  return true;
}

// The regex checks only the shape; QDate and QTime then reject impossible fields such as month 13
// or minute 61. The time is added as a fraction of a day, so 12:00:00 adds 43200000 / 86400000 =
// 0.5.
bool ParseInstant(const QString &s, TDateTime &value) {
  static const QRegularExpression re(
      QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2}) (\\d{2}):(\\d{2}):(\\d{2})$"));
  const QRegularExpressionMatch m = re.match(s.trimmed());
  if (!m.hasMatch())
    return false;
  const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
  const QTime t(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
  if (!d.isValid() || !t.isValid())
    return false;
  value = qv::FromQDate(d) + t.msecsSinceStartOfDay() / 86400000.0;
  return true;
}

// Parses the arguments; false with the reason in sError on bad arguments.
bool ParseArgs(QStringList args, TNextRunsArgs &a, QString &sError) {
  // "--next-runs" is skipped only in the first position; anywhere else it is an unknown option.
  if (!args.isEmpty() && args.first() == QLatin1String("--next-runs"))
    args.removeFirst();
  QStringList positional;
  bool idGiven = false;
  for (int i = 0; i < args.size(); ++i) {
    const QString &arg = args[i];
    // value takes the argument after the option by advancing i, so the loop does not read it
    // again. It fails when the option is the last argument.
    auto value = [&](QString &v) {
      if (i + 1 >= args.size()) {
        sError = arg + QStringLiteral(" needs a value");
        return false;
      }
      v = args[++i];
      return true;
    };
    QString v;
    if (arg == QLatin1String("--count")) {
      if (!value(v))
        return false;
      if (!ParsePositiveInt(v, 10000, a.iCount)) {
        sError = QStringLiteral("--count must be a number from 1 to 10000: ") + v;
        return false;
      }
    } else if (arg == QLatin1String("--from")) {
      if (!value(v))
        return false;
      if (!ParseInstant(v, a.dtFrom)) {
        sError = QStringLiteral("--from must be \"yyyy-mm-dd hh:nn:ss\": ") + v;
        return false;
      }
      a.bFromGiven = true;
    } else if (arg == QLatin1String("--rule") || arg == QLatin1String("--reminder")) {
      // Only one --rule or --reminder is allowed. A positional id given as well is rejected after
      // the loop.
      if (idGiven) {
        sError = QStringLiteral("only one rule or reminder id may be given");
        return false;
      }
      if (!value(v))
        return false;
      if (!ParsePositiveInt(v, 2147483647, a.iID)) {
        sError = QStringLiteral("the id must be a positive number: ") + v;
        return false;
      }
      a.bReminder = arg == QLatin1String("--reminder");
      idGiven = true;
    } else if (arg.startsWith(QLatin1String("--"))) {
      sError = QStringLiteral("unknown option ") + arg;
      return false;
    } else {
      positional << arg;
    }
  }
  if (positional.isEmpty()) {
    sError = QStringLiteral("the INI file is missing");
    return false;
  }
  // The first positional argument is the file. A second one is the rule id, but only when no
  // option gave an id; with more arguments, the last one is named in the error.
  a.sFile = positional.takeFirst();
  if (!positional.isEmpty()) {
    if (idGiven || positional.size() > 1) {
      sError = QStringLiteral("unexpected argument ") + positional.last();
      return false;
    }
    if (!ParsePositiveInt(positional.first(), 2147483647, a.iID)) {
      sError = QStringLiteral("the rule id must be a positive number: ") + positional.first();
      return false;
    }
    idGiven = true;
  }
  if (!idGiven) {
    sError = QStringLiteral("the rule id is missing");
    return false;
  }
  return true;
}

// iRuleID is the section id of the rule that produced the run, printed as the third column for
// reminders.
struct TListedRun {
  TNextRun run;
  int iRuleID;
};

} // namespace

namespace {

// Errors of the engine go to the error stream as "ERROR: " lines while the
// command runs (there is no log file).
class TErrorsToStream {
public:
  // The sink captures err by reference, so the stream must outlive this object. The sink that was
  // active before is saved so the destructor can put it back.
  explicit TErrorsToStream(QTextStream &err) {
    previous = SetLogSink(
        [&err](const QString &sMessage, TLogType, TLogMessageTypes) {
          err << "ERROR: " << sMessage << '\n';
          err.flush();
        },
        ltLevel0);
  }
  ~TErrorsToStream() { SetLogSink(previous, -1); }
  // Copying is deleted so that the saved sink is restored exactly once.
  TErrorsToStream(const TErrorsToStream &) = delete;
  TErrorsToStream &operator=(const TErrorsToStream &) = delete;

private:
  TLogSink previous;
};

} // namespace

int RunNextRunsCommand(const QStringList &args, QTextStream &out, QTextStream &err) {
  // Being a local object, it restores the previous log sink on every return path below.
  const TErrorsToStream errors(err);
  TNextRunsArgs a;
  QString error;
  if (!ParseArgs(args, a, error)) {
    err << "quorvant --next-runs: " << error << "\n\n" << NextRunsUsage();
    err.flush();
    return 2;
  }
  const QFileInfo info(a.sFile);
  if (!info.exists() || !info.isFile()) {
    err << "quorvant --next-runs: file not found: " << a.sFile << '\n';
    err.flush();
    return 1;
  }
  // The start instant is read once, so every rule of a reminder is computed from the same moment.
  const TDateTime from = a.bFromGiven ? a.dtFrom : qv::Now();
  const TMemIniFile ini(a.sFile);

  // The rule sections to dry-run, in file order.
  QList<int> ruleIDs;
  if (!a.bReminder) {
    if (!ini.SectionExists(TReminderLoad::SectionName(a.iID))) {
      err << "quorvant --next-runs: no rule section \"" << TReminderLoad::SectionName(a.iID)
          << "\" in " << a.sFile << '\n';
      err.flush();
      return 1;
    }
    ruleIDs << a.iID;
  } else {
    const QString section = QString::number(a.iID);
    if (!ini.SectionExists(section)) {
      err << "quorvant --next-runs: no reminder section \"" << section << "\" in " << a.sFile
          << '\n';
      err.flush();
      return 1;
    }
    // A reminder's rules are the sections starting with "r_" (any case) whose ParentObjectID
    // equals the reminder id, taken in file order. A suffix that is not a positive number is
    // skipped.
    const QStringList sections = ini.ReadSections();
    for (const QString &s : sections) {
      if (!s.toLower().startsWith(QLatin1String("r_")))
        continue;
      if (ini.ReadInteger(s, QStringLiteral("ParentObjectID"), -1) != a.iID)
        continue;
      bool ok = false;
      const int id = s.mid(2).toInt(&ok);
      if (ok && id >= 1)
        ruleIDs << id;
    }
    if (ruleIDs.isEmpty()) {
      err << "quorvant --next-runs: reminder " << a.iID << " has no rules in " << a.sFile << '\n';
      err.flush();
      return 1;
    }
  }

  struct TLoadedRule {
    int iSectionID;
    std::unique_ptr<TReminderItem> Rule;
  };
  std::vector<TLoadedRule> rules;
  for (int id : ruleIDs) {
    auto rule = std::make_unique<TReminderItem>();
    // The file name is set before loading; GetNextRuns clears it again on its own copy.
    rule->sIniFile = a.sFile;
    // A single rule that cannot be loaded fails the whole command with status 1, even if the other
    // rules load.
    if (rule->Load(id, &ini) != TOpResult::Done) {
      err << "quorvant --next-runs: rule section \"" << TReminderLoad::SectionName(id) << "\" in "
          << a.sFile << " could not be read\n";
      err.flush();
      return 1;
    }
    rules.push_back({id, std::move(rule)});
  }
  const QString reminderSection = QString::number(a.iID);
  // rules is not empty here, because ruleIDs was not empty and every rule loaded. The selected
  // rule is matched by its loaded iObjectID, not by its section id.
  if (a.bReminder && !ini.ReadBool(reminderSection, QStringLiteral("MultiReminder"), false)) {
    // A reminder that runs one rule: the selected one, else its first.
    const int selected = ini.ReadInteger(reminderSection, QStringLiteral("ReminderSingleID"), 0);
    auto it = std::find_if(rules.begin(), rules.end(), [selected](const TLoadedRule &r) {
      return r.Rule->iObjectID == selected;
    });
    // The chosen rule is moved out before clear destroys the vector's elements.
    TLoadedRule keep = std::move(it != rules.end() ? *it : rules.front());
    rules.clear();
    rules.push_back(std::move(keep));
  }

  QList<TListedRun> listed;
  // Each rule is given the full iCount steps, so the merged list can hold up to rules × iCount
  // runs before it is cut.
  for (const TLoadedRule &r : rules)
    for (const TNextRun &run : GetNextRuns(*r.Rule, from, a.iCount))
      listed.append({run, r.iSectionID});
  // A stable sort keeps file order between runs of different rules at the same instant.
  std::stable_sort(listed.begin(), listed.end(), [](const TListedRun &x, const TListedRun &y) {
    return x.run.dtRun < y.run.dtRun;
  });
  if (listed.size() > a.iCount)
    listed.resize(a.iCount);

  // A rule with no runs still exits with status 0, after the "never occurs" line.
  if (listed.isEmpty())
    out << ResStr(rsReminderNeverOccurs) << '\n';
  for (const TListedRun &l : listed) {
    out << qv::FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), l.run.dtRun) << '\t'
        << TReminderInterface::RunTypeToString(l.run.rrtKind);
    if (a.bReminder)
      out << '\t' << TReminderLoad::SectionName(l.iRuleID);
    out << '\n';
  }
  out.flush();
  return 0;
}

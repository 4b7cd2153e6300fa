/*
 * Implements the reminder action: reading and writing its settings and run list in one ini
 * section, summarising it as text, and carrying it out. Init resets the fields and then calls
 * Load; Save writes them back under a given id. Execute chooses by atActionType. A run list goes
 * through RunAppList, then RunApp, then ShellOpen, and on to the host returned by ReminderHost().
 * A system action goes through ShutdownPC to SystemActions(). Load, Save, Execute and RunAppList
 * catch std::exception, log it through LogFailure and return Failed.
 */
#include "objects/reminder/reminderaction.h"

#include "core/inifile.h"
#include "core/log.h"
#include "core/resourcestrings.h"
#include "core/values.h"
#include "objects/reminder/reminderhost.h"
#include "platform/systemactions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <stdexcept>

namespace {

// Resource strings of the action summary.
constexpr int rsaShutDown = 412;
constexpr int rsaRestart = 413;
constexpr int rsaLogOff = 414;
constexpr int rsaLockComputer = 417;
constexpr int rsaRunApplications = 426;
constexpr int rsaForceToClose = 625;
constexpr int rsaTurnOffMonitor = 626;
constexpr int rsaNoActions = 627;

// Writes a level-0 log entry prefixed with "TReminderAction." and the method name, with the flag
// that suppresses a message to the user.
void LogFailure(const char *sMethod, const QString &sText) {
  AddToLog(QStringLiteral("TReminderAction.") + QLatin1String(sMethod) + QStringLiteral(": ") + sText,
           ltLevel0, ltDontShowMessage);
}

// Thrown by Save when a write or UpdateFile fails, so that Save's own catch logs the text and
// returns Failed.
class TActionError : public std::runtime_error {
public:
  explicit TActionError(const QString &s) : std::runtime_error(s.toStdString()) {}
};

// Formats one name="value" pair with a trailing space for AppToString; each double quote in the
// value becomes &#34;, so the name comment with the value a"b yields comment="a&#34;b" followed by
// a space.
QString Attribute(const char *sName, const QString &sValue) {
  QString v = sValue;
  v.replace(u'"', QStringLiteral("&#34;"));
  return QLatin1String(sName) + QStringLiteral("=\"") + v + QStringLiteral("\" ");
}

// A file the system can run itself: a binary or a script with an interpreter
// line. Other files with the executable bit (common on shared drives) are
// documents.
bool IsProgramFile(const QFileInfo &fi) {
  // Directories and files without the executable bit are never programs; a file that cannot be
  // opened for reading is treated as a document.
  if (!fi.isFile() || !fi.isExecutable())
    return false;
  QFile f(fi.absoluteFilePath());
  if (!f.open(QIODevice::ReadOnly))
    return false;
  // Only the first four bytes decide: the ELF magic or a "#!" interpreter line; a file shorter
  // than the prefix fails both tests.
  const QByteArray head = f.read(4);
  return head.startsWith("\x7f" "ELF") || head.startsWith("#!");
}

} // namespace

// Every setting is reset before Load because Load keeps the current values as defaults, so keys
// missing from the file fall back to these values rather than to those of a previous reminder.
void TReminderAction::Init(int A_iParentID, const QString &A_sIniFile, bool A_bRunActionActive) {
  iParentID = A_iParentID;
  sIniFile = A_sIniFile;
  bDisplaying = false;
  bRunActionActive = false;
  atActionType = atRunApplications;
  stShutdownPCType = stTurnOffMonitor;
  bForceToClose = false;
  slAppList.clear();
  bRunActionActive = A_bRunActionActive;
  Load();
}

TOpResult TReminderAction::Load() {
  try {
    // Without a file there is nothing to read, and the current settings and run list are left
    // unchanged.
    if (sIniFile.isEmpty())
      return TOpResult::Nothing;
    const TMemIniFile ini(sIniFile);
    return Load(ini);
  } catch (const std::exception &e) {
    LogFailure("Load", QString::fromStdString(e.what()));
    return TOpResult::Failed;
  }
}

// A throw from the reader is caught here as well; settings already read before the throw keep
// their new values.
TOpResult TReminderAction::Load(const TCustomIniFile &Ini) {
  try {
    const QString section = SectionName(iParentID);
    atActionType = Ini.ReadInteger(section, QStringLiteral("ActionType"), atActionType);
    stShutdownPCType = Ini.ReadInteger(section, QStringLiteral("ShutdownPCType"), stShutdownPCType);
    bForceToClose = Ini.ReadBool(section, QStringLiteral("ForceToClose"), bForceToClose);
    // The list is emptied first, so entries are replaced, not appended. Any key containing "app"
    // in any case counts (app0, App7), keys with empty values are skipped, and entries follow the
    // order ReadSection returns.
    slAppList.clear();
    for (const QString &key : Ini.ReadSection(section)) {
      if (!key.toLower().contains(QStringLiteral("app")))
        continue;
      const QString value = Ini.ReadString(section, key, QString());
      if (value.isEmpty())
        continue;
      slAppList.push_back(std::make_unique<TApplicationParams>(StringToApp(value)));
    }
    return TOpResult::Done;
  } catch (const std::exception &e) {
    LogFailure("Load", QString::fromStdString(e.what()));
    return TOpResult::Failed;
  }
}

// The section comes from A_iParentID, which need not equal iParentID.
TOpResult TReminderAction::Save(int A_iParentID) {
  try {
    if (sIniFile.isEmpty())
      return TOpResult::Nothing;
    TMemIniFile ini(sIniFile);
    const QString section = SectionName(A_iParentID);
    // Erasing first drops keys left over from a longer earlier list; with two entries the section
    // ends with ActionType, ShutdownPCType, ForceToClose, app0 and app1 only.
    ini.EraseSection(section);
    bool ok = ini.WriteInteger(section, QStringLiteral("ActionType"), atActionType) &&
              ini.WriteInteger(section, QStringLiteral("ShutdownPCType"), stShutdownPCType) &&
              ini.WriteBool(section, QStringLiteral("ForceToClose"), bForceToClose);
    // The loop stops at the first failed write; the short-circuit below then skips UpdateFile, so
    // nothing is written to disk.
    for (size_t i = 0; ok && i < slAppList.size(); ++i)
      ok = ini.WriteString(section, QStringLiteral("app") + QString::number(i),
                           AppToString(*slAppList[i]));
    if (!ok || !ini.UpdateFile())
      throw TActionError(QStringLiteral("cannot write ") + section + QStringLiteral(" to ") + sIniFile);
    return TOpResult::Done;
  } catch (const std::exception &e) {
    LogFailure("Save", QString::fromStdString(e.what()));
    return TOpResult::Failed;
  }
}

// A refused ShutdownPC maps to Failed, but RunAppList reports Done even when single entries fail,
// because it does not check their results.
TOpResult TReminderAction::Execute() {
  try {
    if (!bRunActionActive)
      return TOpResult::Nothing;
    switch (atActionType) {
    case atRunApplications:
      return RunAppList();
    case atShutdownPC:
      return ShutdownPC() ? TOpResult::Done : TOpResult::Failed;
    default:
      return TOpResult::Nothing;
    }
  } catch (const std::exception &e) {
    LogFailure("Execute", QString::fromStdString(e.what()));
    return TOpResult::Failed;
  }
}

QString TReminderAction::ActionToString() const {
  // Starts from the no-actions text, which remains for an empty run list, an unknown action type
  // or an unknown system action.
  QString s = ResStr(rsaNoActions);
  if (atActionType == atRunApplications) {
    if (!slAppList.empty())
      s = ResStr(rsaRunApplications);
  } else if (atActionType == atShutdownPC) {
    switch (stShutdownPCType) {
    case stShutDown:
      s = ResStr(rsaShutDown);
      break;
    case stRestart:
      s = ResStr(rsaRestart);
      break;
    case stLogOff:
      s = ResStr(rsaLogOff);
      break;
    case stLockComputer:
      s = ResStr(rsaLockComputer);
      break;
    case stTurnOffMonitor:
      s = ResStr(rsaTurnOffMonitor);
      break;
    default:
      break;
    }
    // In the summary, force is shown only for shut down and restart: type 1 with force gives the
    // shut-down text, a space, then the force text.
    if ((stShutdownPCType == stShutDown || stShutdownPCType == stRestart) && bForceToClose)
      s += u' ' + ResStr(rsaForceToClose);
  }
  return s;
}

TApplicationParams *TReminderAction::AddApp() {
  // slAppList owns the entries; the returned pointer stays valid when the vector grows, until that
  // entry is deleted or the list is cleared or reloaded.
  slAppList.push_back(std::make_unique<TApplicationParams>());
  return slAppList.back().get();
}

TApplicationParams *TReminderAction::GetApp(int iAppID) const {
  // Indices outside 0..AppCount()-1, such as -1 or AppCount(), give nullptr.
  if (iAppID < 0 || iAppID >= int(slAppList.size()))
    return nullptr;
  return slAppList[size_t(iAppID)].get();
}

bool TReminderAction::DeleteApp(int iAppID) {
  if (iAppID < 0 || iAppID >= int(slAppList.size()))
    return false;
  // Later entries shift down by one, so their indices change.
  slAppList.erase(slAppList.begin() + iAppID);
  return true;
}

bool TReminderAction::IsLink(const QString &sApplication) {
  // Only the http prefix counts as a link here; https and other schemes reach OpenDocument through
  // ShellOpen's scheme check.
  return sApplication.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive);
}

bool TReminderAction::IsScript(const QString &sApplication) {
  return sApplication.startsWith(QStringLiteral("script://"), Qt::CaseInsensitive);
}

TOpResult TReminderAction::RunAppList() {
  try {
    // Scripts act on the program's own objects: they run after everything
    // else of the list has been started.
    QStringList scripts;
    // RunApp's result is ignored here; ShellOpen and the built-in host log their own failures.
    for (const auto &app : slAppList) {
      if (IsScript(app->sApplication))
        scripts << app->sApplication;
      else
        RunApp(*app, false);
    }
    for (const QString &script : scripts)
      ReminderHost().RunScript(script, iParentID, false);
    return TOpResult::Done;
  } catch (const std::exception &e) {
    LogFailure("RunAppList", QString::fromStdString(e.what()));
    return TOpResult::Failed;
  }
}

bool TReminderAction::RunApp(const TApplicationParams &App, bool bCalledManual) {
  if (IsLink(App.sApplication))
    return ReminderHost().OpenLink(App.sApplication);
  if (IsScript(App.sApplication)) {
    // Here a script runs at once instead of after the other entries as in RunAppList.
    ReminderHost().RunScript(App.sApplication, iParentID, bCalledManual);
    return true;
  }
  return ShellOpen(App);
}

bool TReminderAction::ShellOpen(const TApplicationParams &App) {
  TReminderHost &host = ReminderHost();
  // Surrounding spaces are ignored, and an entry made only of spaces is logged and refused.
  const QString app = App.sApplication.trimmed();
  if (app.isEmpty()) {
    LogFailure("RunApp", QStringLiteral("the entry names nothing to run"));
    return false;
  }
  // An address of any scheme goes to the application that handles it.
  static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
  if (scheme.match(app).hasMatch())
    return host.OpenDocument(app);

  QString path = app;
  // Only a leading ~ meaning the user's own home is expanded: ~/notes.txt becomes the home path
  // followed by /notes.txt, while ~user stays literal.
  if (path == u'~' || path.startsWith(QStringLiteral("~/")))
    path = QDir::homePath() + path.mid(1);
  QFileInfo fi(path);
  // A relative name is first tried inside sStartIn, and that path is used only if it exists:
  // run.sh with /opt/tool gives /opt/tool/run.sh. Otherwise the name stays relative to this
  // process's folder.
  if (fi.isRelative() && !App.sStartIn.isEmpty()) {
    const QFileInfo inStartFolder(QDir(App.sStartIn).filePath(path));
    if (inStartFolder.exists())
      fi = inStartFolder;
  }
  // Parameters are split with QProcess::splitCommand quoting, so -a "b c" becomes the two
  // arguments -a and b c.
  const QStringList args = QProcess::splitCommand(App.sParams);
  if (fi.exists()) {
    if (IsProgramFile(fi))
      return host.StartProgram(fi.absoluteFilePath(), args, App.sStartIn, App.iWindowState);
    return host.OpenDocument(fi.absoluteFilePath());
  }
  // A bare program name is looked up on the search path.
  if (!path.contains(u'/')) {
    const QString exe = QStandardPaths::findExecutable(path);
    if (!exe.isEmpty())
      return host.StartProgram(exe, args, App.sStartIn, App.iWindowState);
  }
  LogFailure("RunApp", QStringLiteral("file not found: ") + app);
  return false;
}

// Only stShutDown, stRestart and stLogOff receive bForceToClose, and locking or display off ignore
// it. Any other type fails with a logged error naming the number.
bool TReminderAction::ShutdownPC() {
  TSystemActions &system = SystemActions();
  QString error;
  bool ok = false;
  switch (stShutdownPCType) {
  case stShutDown:
    ok = system.PowerOff(bForceToClose, error);
    break;
  case stRestart:
    ok = system.Reboot(bForceToClose, error);
    break;
  case stLogOff:
    ok = system.LogOff(bForceToClose, error);
    break;
  case stLockComputer:
    ok = system.LockSession(error);
    break;
  case stTurnOffMonitor:
    ok = system.MonitorOff(error);
    break;
  default:
    error = QStringLiteral("unknown system action ") + QString::number(stShutdownPCType);
    break;
  }
  if (!ok)
    LogFailure("ShutdownPC", error);
  return ok;
}

// For each field, StringToApp reads back the attribute of the same name through qv::GetParam.
QString TReminderAction::AppToString(const TApplicationParams &App) {
  return u'<' + Attribute("comment", App.sComment) + Attribute("app", App.sApplication) +
         Attribute("param", App.sParams) + Attribute("start_in", App.sStartIn) +
         Attribute("window_state", QString::number(App.iWindowState)) + u'>';
}

TApplicationParams TReminderAction::StringToApp(const QString &sText) {
  TApplicationParams app;
  app.sComment = qv::GetParam(sText, QStringLiteral("comment"));
  app.sApplication = qv::GetParam(sText, QStringLiteral("app"));
  app.sParams = qv::GetParam(sText, QStringLiteral("param"));
  app.sStartIn = qv::GetParam(sText, QStringLiteral("start_in"));
  // A missing or non-numeric window_state becomes iDefaultStoredWindowState (2), not the struct's
  // default of 1.
  app.iWindowState =
      qv::StrToIntDef(qv::GetParam(sText, QStringLiteral("window_state")), iDefaultStoredWindowState);
  return app;
}

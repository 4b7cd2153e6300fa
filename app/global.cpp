#include "app/global.h"

#include "core/inifile.h"
#include "core/objectid.h"
#include "platform/sessioninfo.h"
#include "schedule/interval.h"
#include "settings/optionsdata.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <exception>

namespace {

QString WithTrailingSeparator(QString s) {
  if (!s.isEmpty() && !s.endsWith(u'/'))
    s += u'/';
  return s;
}

// "major.minor" of the running system's kernel, as the start line reports it.
QString OsVersion() {
  const QStringList parts = QSysInfo::kernelVersion().split(u'.');
  const QString major = parts.value(0, QStringLiteral("0"));
  QString minor = parts.value(1, QStringLiteral("0"));
  int end = 0;
  while (end < minor.size() && minor[end].isDigit())
    ++end;
  return major + u'.' + (end ? minor.left(end) : QStringLiteral("0"));
}

} // namespace

TformGlobal::TformGlobal() {
  if (!formGlobal)
    formGlobal = this;
  sComputerName = QSysInfo::machineHostName();
  OptionsData = std::make_unique<TOptionsData>();
  dtUserLogin = qv::Now() - qv::TickCount() / 1000.0 / 86400.0;
  // The settings find the running program's files and options here.
  TOptionsPlace &place = OptionsPlace();
  place.GlobalIni = [] { return formGlobal ? formGlobal->GetGlobalIni() : QString(); };
  place.HolidayConfigIni = [] {
    return formGlobal ? formGlobal->GetHolidayConfigIni() : QString();
  };
  place.LogLevel = [] { return formGlobal ? formGlobal->iLogLevel : -1; };
  place.Options = []() -> const TOptionsData * {
    return formGlobal ? formGlobal->OptionsData.get() : nullptr;
  };
  // The schedule's "user log-on" start event reads the instant kept here.
  SetLogonTimeSource([] {
    return formGlobal ? formGlobal->dtUserLogin : qv::Now() - qv::TickCount() / 1000.0 / 86400.0;
  });
}

TformGlobal::~TformGlobal() {
  if (Log)
    DeInit();
  if (formGlobal == this)
    formGlobal = nullptr;
}

const QStringList &TformGlobal::DefaultDataFiles() {
  static const QStringList files = {
      QStringLiteral("qv.ini"),          QStringLiteral("sticker.ini"),
      QStringLiteral("clock_qv.ini"),    QStringLiteral("clock_tray.ini"),
      QStringLiteral("timer.ini"),       QStringLiteral("stopwatch.ini"),
      QStringLiteral("reminder.ini"),    QStringLiteral("countdown.ini"),
      QStringLiteral("countdown_export.ini"), QStringLiteral("auction.ini"),
      QStringLiteral("scheme_msg.ini"),  QStringLiteral("forms.ini")};
  return files;
}

QString TformGlobal::ResolveDataFolder(const QStringList &Arguments, const TFolderSources &Folders) {
  QString folder;
  // Portable use keeps "startup.ini" and relative data folders beside the executable,
  // also when the read-only material lives in an installed share folder.
  const QString exeFolder = Folders.sExeFolder.isEmpty() ? Folders.sProgramFolder
                                                         : WithTrailingSeparator(Folders.sExeFolder);
  // The command line: the argument after the first "-datafolder", quotes removed.
  for (qsizetype i = 0; i < Arguments.size(); ++i) {
    if (Arguments[i].toLower() == QLatin1String("-datafolder")) {
      folder = Arguments.value(i + 1);
      folder.remove(u'"');
      // A relative folder on the command line is meant from where the user stands.
      if (!folder.isEmpty() && QDir::isRelativePath(folder) && !folder.startsWith(u'$'))
        folder = QDir::current().absoluteFilePath(folder);
      break;
    }
  }
  // "startup.ini" beside the program.
  if (folder.isEmpty()) {
    const QString startup = exeFolder + QStringLiteral("startup.ini");
    if (QFileInfo::exists(startup))
      folder = TIniFile(startup).ReadString(QStringLiteral("paths"), QStringLiteral("DataFolder"),
                                            QString());
  }
  // The per-user data folder.
  if (folder.isEmpty() && !Folders.sPerUserFolder.isEmpty())
    folder = WithTrailingSeparator(Folders.sPerUserFolder) + QStringLiteral("Marrowvane/Quorvant");
  // The program folder.
  if (folder.isEmpty())
    folder = exeFolder;

  folder.replace(QLatin1String("$APPPATH$"), exeFolder, Qt::CaseSensitive);
  folder.replace(QLatin1String("$EXEPATH$"), exeFolder, Qt::CaseSensitive);
  // A folder written on Windows beside a portable copy may use backslashes.
  folder.replace(u'\\', u'/');
  folder.replace(QLatin1String("//"), QLatin1String("/"));
  if (QDir::isRelativePath(folder))
    folder = exeFolder + folder;
  return WithTrailingSeparator(QDir::cleanPath(folder));
}

bool TformGlobal::CreateFolderIfNotExists(const QString &sFolder) {
  try {
    if (QDir(sFolder).exists())
      return true;
    return QDir().mkpath(sFolder);
  } catch (const std::exception &e) {
    ::AddToLog(QStringLiteral("TformGlobal.CreateFolderIfNotExists: ") + QString::fromUtf8(e.what()),
               ltLevel0, ltDontShowMessage);
    return true;
  }
}

bool TformGlobal::CopyDefaultDataFile(const QString &sFileName) {
  const QString target = sDataFolder + sFileName;
  const QString source = sProgramFolder + sFileName;
  if (QFileInfo::exists(target) || !QFileInfo::exists(source))
    return false;
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly) || !WriteFileAtomically(target, in.readAll())) {
    ::AddToLog(QStringLiteral("TformGlobal.CopyDefaultDataFile: cannot copy ") + source +
                   QStringLiteral(" to ") + target,
               ltLevel0, ltDontShowMessage);
    return false;
  }
  return true;
}

int TformGlobal::GetObjectID(const TCustomIniFile *Ini, const QString &sPrefix) {
  return NextObjectID(Ini, sPrefix);
}

bool TformGlobal::Init(const QStringList &Arguments, const TFolderSources &Folders) {
  sProgramFolder = WithTrailingSeparator(Folders.sProgramFolder);
  sLocalAppData = Folders.sLocalAppData;
  TFolderSources sources = Folders;
  sources.sProgramFolder = sProgramFolder;
  sDataFolder = ResolveDataFolder(Arguments, sources);

  // A data folder that cannot be created is not reported here: the writes that
  // follow fail one by one and are logged.
  CreateFolderIfNotExists(sDataFolder);
  CreateFolderIfNotExists(GetTmpPath());
  CreateFolderIfNotExists(GetExportPath());
  for (const QString &file : DefaultDataFiles())
    CopyDefaultDataFile(file);

  iLogLevel = 2;
  sLangFile.clear();
  try {
    const TMemIniFile ini(GetGlobalIni());
    iLogLevel = ini.ReadInteger(QStringLiteral("options"), QStringLiteral("LogLevel"), 2);
    sLangFile = ini.ReadString(QStringLiteral("options"), QStringLiteral("Language"), QString());
  } catch (const std::exception &) {
    iLogLevel = 2;
  }
  if (iLogLevel < 0 || iLogLevel > 4)
    iLogLevel = 2;

  Log = std::make_shared<TLog>(GetLogPath(), iLogLevel);
  Log->SetMessageBoxShow(false);
  Log->SetMessageCallback([this](const QString &sMessage) {
    if (fShowMessage)
      fShowMessage(sMessage);
  });
  Log->iDeleteOlderDays = 5;
  Log->InitFiles();
  // The sink filters by the log's own level, so that a level changed while the
  // program runs (SetLogLevel) applies here too.
  SetLogSink(
      [log = Log](const QString &sMessage, TLogType LogType, TLogMessageTypes Types) {
        if (log->iLogLevel >= int(LogType))
          log->AddToLogAnyThread(sMessage, int(LogType), (Types & ltShowMessage) != 0,
                                 (Types & ltDontShowMessage) != 0, (Types & ltDontLogInFile) != 0);
      },
      iLogLevel);

  // From here on a data file that is no INI file at all is kept as a copy and
  // replaced by a clean one, and the user is told (the log can show it now).
  SetDamagedFileRescue(sDataFolder);

  AddToLog(QStringLiteral("Quorvant started: ") + QStringLiteral(QV_VERSION) + u' ' +
               qv::FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), qv::Now()) +
               QStringLiteral("  ") + sDataFolder + QStringLiteral(" OS:") + OsVersion(),
           ltLevel1, ltDontShowMessage);
  return true;
}

void TformGlobal::DeInit() {
  if (!Log)
    return;
  AddToLog(QStringLiteral("Quorvant closed: ") +
               qv::FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), qv::Now()),
           ltLevel1, ltDontShowMessage);
  SetDamagedFileRescue(QString());
  Log->bClosing = true;
  SetLogSink(nullptr, -1);
  Log.reset();
}

void TformGlobal::SetLogLevel(int iLevel) {
  if (iLevel < 0 || iLevel > 4)
    iLevel = 2;
  iLogLevel = iLevel;
  if (!Log)
    return;
  Log->SetLogLevel(iLevel);
  SetLogSinkLevel(iLevel);
}

void TformGlobal::AddToLog(const QString &sMessage, TLogType LogType,
                           TLogMessageTypes LogMessageTypes) {
  if (iLogLevel < int(LogType) || !Log)
    return;
  Log->AddToLogAnyThread(sMessage, int(LogType), (LogMessageTypes & ltShowMessage) != 0,
                         (LogMessageTypes & ltDontShowMessage) != 0,
                         (LogMessageTypes & ltDontLogInFile) != 0);
}

bool TformGlobal::GetDateTimeInterval(TIntervalRecord &ir, TDateTime dtFrom, TDateTime dtTo) {
  return ::GetDateTimeInterval(ir, dtFrom, dtTo);
}

void TformGlobal::ResetDateTimeInterval(TIntervalRecord &ir) { ::ResetDateTimeInterval(ir); }

int TformGlobal::GetDayCount(int iYear, int iMonth) { return ::GetDayCount(iYear, iMonth); }

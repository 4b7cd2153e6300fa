#include "core/log.h"

#include "core/datetime.h"
#include "core/resourcestrings.h"
#include "core/unwritable.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QMutex>
#include <QObject>
#include <QThread>

#include <condition_variable>
#include <cstdio>
#include <exception>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <syslog.h>
#include <unistd.h>

// --- the system event log ---------------------------------------------------

namespace {

std::mutex gEventLogMutex;
TEventLogWriter gEventLogWriter;

void DefaultEventLogWriter(int iEventID, const QString &sText) {
  const QByteArray text = sText.toUtf8();
  std::fprintf(stderr, "Quorvant[%d]: %s\n", iEventID, text.constData());
  syslog(LOG_USER | LOG_ERR, "Quorvant[%d]: %s", iEventID, text.constData());
}

} // namespace

void WriteEventLog(int iEventID, const QString &sText) {
  TEventLogWriter writer;
  {
    std::lock_guard<std::mutex> lock(gEventLogMutex);
    writer = gEventLogWriter;
  }
  try {
    if (writer)
      writer(iEventID, sText);
    else
      DefaultEventLogWriter(iEventID, sText);
  } catch (...) {
    // The event log is the last resort; its failures go nowhere.
  }
}

TEventLogWriter SetEventLogWriter(TEventLogWriter writer) {
  std::lock_guard<std::mutex> lock(gEventLogMutex);
  TEventLogWriter previous = std::move(gEventLogWriter);
  gEventLogWriter = std::move(writer);
  return previous;
}

// --- the log ----------------------------------------------------------------

namespace {

constexpr int EventLogFolder = 101;
constexpr int EventLogMessage = 102;

// Hand-over of worker messages to the log's thread. Shared with the workers so
// that a worker released by the log's end never touches the freed log.
struct THandOverHub {
  std::mutex m;
  std::condition_variable cv;
  QObject *receiver = nullptr; // lives in the log's thread; null once the log goes
  bool bStalled = false;       // a worker timed out and the log's thread has not answered since
};

struct THandOverCall {
  bool bDone = false;
};

qint64 CurrentThreadNumber() {
#ifdef __linux__
  return qint64(gettid());
#else
  return qint64(reinterpret_cast<quintptr>(QThread::currentThreadId()));
#endif
}

// Tag of a message of level t in file k: only a lower-level message in a more
// detailed file carries one.
QString Tag(int t, int k) {
  if (t == k)
    return QString();
  switch (t) {
  case 0:
    return QStringLiteral("ERROR: ");
  case 1:
    return QStringLiteral("SYSTEM: ");
  case 2:
    return QStringLiteral("NOTIFY: ");
  default:
    return QString();
  }
}

// Messages may carry Windows-style or old Mac-style breaks; the files use "\n".
QString NormaliseLineBreaks(const QString &s) {
  if (!s.contains(u'\r'))
    return s;
  QString r = s;
  r.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  r.replace(u'\r', u'\n');
  return r;
}

// Opens the file for appending (creating it), writes one line and closes it.
bool AppendLine(const QString &sFile, const QString &sLine, QString &sError) {
  QFile f(sFile);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) {
    sError = f.errorString();
    return false;
  }
  const QByteArray bytes = (sLine + u'\n').toUtf8();
  if (f.write(bytes) != bytes.size() || !f.flush()) {
    sError = f.errorString();
    return false;
  }
  f.close();
  return true;
}

} // namespace

struct TLog::Private {
  QThread *thread = nullptr;
  std::shared_ptr<THandOverHub> hub = std::make_shared<THandOverHub>();
  bool bInitialized = false;
  bool bShowing = false; // the show callback is running
  // Log files that could not be written (told once, until a write succeeds).
  QStringList slFailedFiles;
};

TLog::TLog(const QString &AsLogFolder, int AiLogLevel) : d(new Private) {
  sLogFolder = AsLogFolder;
  if (!sLogFolder.endsWith(u'/'))
    sLogFolder += u'/';
  iLogLevel = AiLogLevel;
  d->thread = QThread::currentThread();
  d->hub->receiver = new QObject;
  if (!QDir().mkpath(sLogFolder))
    WriteEventLog(EventLogFolder, QStringLiteral("Can not create Log folder: ") + sLogFolder);
}

TLog::~TLog() {
  QObject *receiver;
  {
    std::lock_guard<std::mutex> lock(d->hub->m);
    receiver = d->hub->receiver;
    d->hub->receiver = nullptr;
  }
  d->hub->cv.notify_all();
  // Drops the hand-overs still queued for it.
  delete receiver;
  delete d;
}

void TLog::SetLogLevel(int AiLogLevel) { iLogLevel = AiLogLevel; }

void TLog::SetMessageBoxShow(bool AbShowMessage) { bShowMessage = AbShowMessage; }

void TLog::SetMessageCallback(TLogMessageCallBack A_fLogMessageCallBack) {
  fLogMessageCallBack = std::move(A_fLogMessageCallBack);
}

QString TLog::DateTimeMsecToStr(double dtNow) {
  int y, m, dd, h, n, s, z;
  qv::DecodeDateTime(dtNow, y, m, dd, h, n, s, z);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", y, m, dd, h, n, s, z);
  return QString::fromLatin1(buf);
}

void TLog::InitFiles() {
  const QString sDate = qv::FormatDateTime(QStringLiteral("yyyymmdd"), qv::Now());
  sFile0 = sLogFolder + QStringLiteral("error.txt");
  sFile1 = sLogFolder + QStringLiteral("system.txt");
  sFile2 = sLogFolder + QStringLiteral("notify.txt");
  sFile3 = sLogFolder + QStringLiteral("verbose") + sDate + QStringLiteral(".txt");
  sFile4 = sLogFolder + QStringLiteral("fullverbose") + sDate + QStringLiteral(".txt");
  d->bInitialized = true;
  ArchiveLog(sDate);
}

void TLog::ArchiveLog(const QString &sDate) {
  // A rename or delete that fails is written to the files (not shown): it must
  // not stop the start, but it should be found.
  auto Report = [this](const QString &sText) {
    AddToLog(QStringLiteral("Critical EXCEPTION: (TLog.ArchiveLog) ") + sText, ltLevel0, false, true,
             false);
  };
  try {
    // Rotation of the three permanent files by size.
    for (const char *base : {"error", "system", "notify"}) {
      const QString sBase = sLogFolder + QLatin1String(base);
      const QFileInfo fi(sBase + QStringLiteral(".txt"));
      if (!fi.exists() || !fi.isFile() || fi.size() <= iMaxFileSize)
        continue;
      QString sTarget = sBase + sDate;
      while (QFileInfo::exists(sTarget + QStringLiteral(".txt")))
        sTarget += u'_';
      sTarget += QStringLiteral(".txt");
      QFile f(fi.filePath());
      if (!f.rename(sTarget))
        Report(QStringLiteral("cannot rename ") + fi.filePath() + QStringLiteral(" to ") + sTarget +
               QStringLiteral(": ") + f.errorString());
    }

    // Deletion of dated files by age (last write before now minus the limit).
    const qint64 iLimit = qv::Clock().UtcMSecs() - qint64(iDeleteOlderDays) * 86400000;
    const QDir dir(sLogFolder);
    static const char *const Patterns[] = {"error2*.txt",      "system2*.txt",  "notify2*.txt",
                                           "verbose*.txt",     "fullverbose*.txt",
                                           "backuplog*.txt",   "restorelog*.txt"};
    for (const char *pattern : Patterns) {
      const QStringList names =
          dir.entryList(QStringList{QLatin1String(pattern)}, QDir::Files, QDir::Name);
      for (const QString &name : names) {
        const QFileInfo fi(dir.filePath(name));
        const QDateTime dtWrite = fi.lastModified();
        if (!dtWrite.isValid() || dtWrite.toMSecsSinceEpoch() >= iLimit)
          continue;
        AddToLog(QStringLiteral("Deleting old log file: ") + sLogFolder + name, ltLevel2, false, true,
                 false);
        QFile f(fi.filePath());
        if (!f.remove())
          Report(QStringLiteral("cannot delete ") + fi.filePath() + QStringLiteral(": ") +
                 f.errorString());
      }
    }
  } catch (const std::exception &e) {
    Report(QString::fromUtf8(e.what()));
  }
}

void TLog::ShowMessage(const QString &sText) {
  if (bClosing)
    return;
  try {
    if (fLogMessageCallBack && !d->bShowing) {
      // A show that fails and logs its failure, whose writing fails in turn,
      // would come back here without end: what arrives while the callback runs
      // goes to the event log instead.
      struct TShowing {
        bool &b;
        explicit TShowing(bool &flag) : b(flag) { b = true; }
        ~TShowing() { b = false; }
      } showing(d->bShowing);
      fLogMessageCallBack(sText);
    } else if (bShowMessage || d->bShowing) {
      WriteEventLog(EventLogMessage, sText);
    }
  } catch (...) {
    // Showing is the last stage of the log; nothing can be reported from here.
  }
}

void TLog::AddToLog(const QString &sMessage, int iLogType, bool bDoShowMessage,
                    bool bDontShowMessage, bool bDontLogInFile) {
  try {
    if (!d->bInitialized)
      throw std::runtime_error("Log was not initialized: InitFiles");
    if (!bDontLogInFile) {
      const QString sPrefix = DateTimeMsecToStr(qv::Now()) + QStringLiteral(": ");
      const QString sText = NormaliseLineBreaks(sMessage);
      const QString *Files[5] = {&sFile0, &sFile1, &sFile2, &sFile3, &sFile4};
      const int iLevel = iLogLevel;
      for (int k = 0; k < 5; ++k) {
        if (iLogType > k || iLevel < k || (k == 4 && iLevel != 4))
          continue;
        const QString sLine = sPrefix + Tag(iLogType, k) + sText;
        QString sError;
        if (AppendLine(*Files[k], sLine, sError)) {
          d->slFailedFiles.removeAll(*Files[k]);
        } else if (!d->slFailedFiles.contains(*Files[k])) {
          // Told once per folder in plain words, not once per line; the
          // technical line goes to the system's log.
          const QString sFolder = QFileInfo(*Files[k]).absolutePath();
          bool bFolderTold = false;
          for (const QString &f : std::as_const(d->slFailedFiles))
            bFolderTold = bFolderTold || QFileInfo(f).absolutePath() == sFolder;
          d->slFailedFiles << *Files[k];
          WriteEventLog(EventLogMessage, QStringLiteral("TLog.SaveToFile: ") + *Files[k] +
                                             QStringLiteral(": ") + sError);
          if (!bFolderTold)
            ShowMessage(FolderNotWritableText(sFolder, sError));
        }
      }
    }
    if ((iLogType == ltLevel0 || bDoShowMessage) && !bDontShowMessage)
      ShowMessage(sMessage);
  } catch (const std::exception &e) {
    ShowMessage(QStringLiteral("Critical EXCEPTION: (TLog.AddToLog) ") + QString::fromUtf8(e.what()) +
                QStringLiteral("\n\n") + sMessage);
  }
}

void TLog::AddToLogAnyThread(const QString &sMessage, int iLogType, bool bDoShowMessage,
                             bool bDontShowMessage, bool bDontLogInFile) {
  if (iLogType > iLogLevel)
    return;
  if (QThread::currentThread() == d->thread) {
    AddToLog(sMessage, iLogType, bDoShowMessage, bDontShowMessage, bDontLogInFile);
    return;
  }

  const QString sText =
      u'{' + QString::number(CurrentThreadNumber()) + QStringLiteral("} ") + sMessage;
  const bool bWait = !bClosing;
  const int iTimeoutMs = iHandOverTimeoutMs;
  // From here on the worker holds only the shared hub: the log may be freed
  // while it waits.
  const std::shared_ptr<THandOverHub> hub = d->hub;
  const auto call = std::make_shared<THandOverCall>();
  std::unique_lock<std::mutex> lock(hub->m);
  if (!hub->receiver)
    return;
  TLog *log = this;
  QMetaObject::invokeMethod(
      hub->receiver,
      [log, hub, call, sText, iLogType, bDoShowMessage, bDontShowMessage, bDontLogInFile] {
        // Runs on the log's thread while the receiver, and so the log, lives.
        log->AddToLog(sText, iLogType, bDoShowMessage, bDontShowMessage, bDontLogInFile);
        {
          std::lock_guard<std::mutex> guard(hub->m);
          call->bDone = true;
          hub->bStalled = false;
        }
        hub->cv.notify_all();
      },
      Qt::QueuedConnection);
  if (!bWait || hub->bStalled)
    return;
  if (!hub->cv.wait_for(lock, std::chrono::milliseconds(iTimeoutMs),
                        [&] { return call->bDone || !hub->receiver; }))
    hub->bStalled = true;
}

// --- folders that cannot be written ---------------------------------------------------

namespace {
constexpr int kFolderNotWritable = 4052;
QMutex gFailedFilesLock;
// Files whose write failed, until one succeeds; a folder is told once while any is here.
QStringList gFailedFiles;
} // namespace

QString FolderNotWritableText(const QString &sFolder, const QString &sReason) {
  return ResFormat(ResStr(kFolderNotWritable), {QDir::toNativeSeparators(sFolder), sReason});
}

void ReportFolderNotWritable(const QString &sFileName, const QString &sReason) {
  const QString sFolder = QFileInfo(sFileName).absolutePath();
  {
    QMutexLocker lock(&gFailedFilesLock);
    if (gFailedFiles.contains(sFileName))
      return;
    bool bFolderTold = false;
    for (const QString &f : std::as_const(gFailedFiles))
      bFolderTold = bFolderTold || QFileInfo(f).absolutePath() == sFolder;
    gFailedFiles << sFileName;
    if (bFolderTold)
      return;
  }
  AddToLog(FolderNotWritableText(sFolder, sReason), ltLevel1, ltShowMessage);
}

void FileWritten(const QString &sFileName) {
  QMutexLocker lock(&gFailedFilesLock);
  if (!gFailedFiles.isEmpty())
    gFailedFiles.removeAll(sFileName);
}

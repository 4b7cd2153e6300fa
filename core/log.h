#pragma once
// The application log: five plain-text files of increasing detail in the data
// folder's "Log" sub-folder, rotation by size and deletion by age at start, and
// a show path for messages the user must see.

#include <QString>
#include <atomic>
#include <functional>

enum TLogType { ltLevel0 = 0, ltLevel1 = 1, ltLevel2 = 2, ltLevel3 = 3, ltLevel4 = 4 };

enum TLogMessageType : unsigned {
  ltShowMessage = 1u << 0,
  ltDontShowMessage = 1u << 1,
  ltDontLogInFile = 1u << 2,
};
using TLogMessageTypes = unsigned; // a set of TLogMessageType bits

class TLog {
public:
  using TLogMessageCallBack = std::function<void(const QString &)>;

  // Stores the folder (a trailing "/" is added) and the level and creates the
  // folder with its parents; a folder that cannot be created goes to the system
  // event log (event 101) and the log carries on. The thread that creates the
  // log is the log's thread: all writing and showing happen there.
  TLog(const QString &AsLogFolder, int AiLogLevel);
  // Frees the log on its own thread. Workers still waiting for a hand-over are
  // released; their queued messages are dropped.
  ~TLog();
  TLog(const TLog &) = delete;
  TLog &operator=(const TLog &) = delete;

  void SetLogLevel(int AiLogLevel);
  void SetMessageBoxShow(bool AbShowMessage);
  void SetMessageCallback(TLogMessageCallBack A_fLogMessageCallBack);
  // Names the five files (with today's date from the program's clock), rotates
  // the three permanent files by size and deletes dated files by age. Must run
  // once before the first message.
  void InitFiles();
  // "yyyy-mm-dd hh:nn:ss.zzz"
  static QString DateTimeMsecToStr(double dtNow);
  // On the log's thread (the user-interface thread).
  void AddToLog(const QString &sMessage, int iLogType, bool bDoShowMessage, bool bDontShowMessage,
                bool bDontLogInFile);
  // From any thread: the level is tested in the calling thread first; a call
  // from another thread is prefixed with "{" + thread number + "} ", handed to
  // the log's thread, and waits until it is written.
  //
  // Deadlock guard: the log's thread may not be running its event loop (it may
  // be waiting for this very worker while the program closes). A worker
  // therefore waits at most iHandOverTimeoutMs; after a timeout its message stays
  // queued (written once the log's thread processes events again) and later
  // hand-overs do not wait until the log's thread has answered again. While
  // bClosing is set, workers queue their message without waiting.
  void AddToLogAnyThread(const QString &sMessage, int iLogType, bool bDoShowMessage,
                         bool bDontShowMessage, bool bDontLogInFile);

  // Read by workers (the level filter), hence atomic.
  std::atomic<int> iLogLevel{2};
  QString sLogFolder;
  QString sFile0, sFile1, sFile2, sFile3, sFile4;
  qint64 iMaxFileSize = 1048576;
  int iDeleteOlderDays = 15;
  bool bShowMessage = true;
  // Set while the program closes: nothing is shown any more, and workers no
  // longer wait for their messages to be written.
  std::atomic<bool> bClosing{false};
  // Longest wait of a worker for the log's thread, in milliseconds.
  std::atomic<int> iHandOverTimeoutMs{10000};

private:
  struct Private;
  Private *d;
  TLogMessageCallBack fLogMessageCallBack;

  void ArchiveLog(const QString &sDate);
  void ShowMessage(const QString &sText);
};

// The system event log, where the log reports its own failures when no message
// window is attached: event 101 for a log folder that cannot be created, 102
// for a message to be shown. The default writer sends the entry to syslog
// (facility user, which the system journal collects) and to the standard error
// stream as "Quorvant[<event>]: <text>". Errors here are ignored.
using TEventLogWriter = std::function<void(int iEventID, const QString &sText)>;
void WriteEventLog(int iEventID, const QString &sText);
// Replaces the writer (tests); an empty writer restores the default. Returns
// the previous one (empty when it was the default).
TEventLogWriter SetEventLogWriter(TEventLogWriter writer);

// The program's one entry point for logging. It forwards to the sink that the
// services object installs at start (its log); before that, and in tests that
// install none, messages go nowhere. Safe from any thread when the sink is.
void AddToLog(const QString &sMessage, TLogType LogType,
              TLogMessageTypes LogMessageTypes = ltDontShowMessage);
using TLogSink = std::function<void(const QString &, TLogType, TLogMessageTypes)>;
// Installs the sink and the level that LogLevelEnabled tests; an empty sink
// switches logging off. Returns the previous sink.
TLogSink SetLogSink(TLogSink sink, int iLevel);
// Changes the level that LogLevelEnabled tests, keeping the sink (nothing
// happens while no sink is installed).
void SetLogSinkLevel(int iLevel);
// Whether a message of that level would be written or shown at all; lets a
// caller skip building an expensive text.
bool LogLevelEnabled(TLogType LogType);

// Builds the text only when the level is enabled.
#define QV_LOG(level, flags, text)                                                                 \
  do {                                                                                             \
    if (LogLevelEnabled(level))                                                                    \
      AddToLog((text), (level), (flags));                                                          \
  } while (0)

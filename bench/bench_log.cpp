// The log: a message above the configured level must cost next to nothing;
// a written line opens, appends to and closes each of its files.

#include "core/log.h"

#include <QString>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Through the program's entry point, with the log behind it, at level 2.
void BM_LogSuppressedEntryPoint(benchmark::State &state) {
  QTemporaryDir dir;
  TLog log(dir.path() + QStringLiteral("/Log"), 2);
  log.InitFiles();
  SetLogSink(
      [&log](const QString &s, TLogType t, TLogMessageTypes f) {
        log.AddToLogAnyThread(s, t, f & ltShowMessage, f & ltDontShowMessage, f & ltDontLogInFile);
      },
      2);
  const QString text = QStringLiteral("TReminderEngine.GetNextTimeRun: next run found");
  for (auto _ : state)
    AddToLog(text, ltLevel4, ltDontShowMessage);
  SetLogSink(nullptr, -1);
}
BENCHMARK(BM_LogSuppressedEntryPoint);

// Directly on the log (the filter a worker thread runs before any hand-over).
void BM_LogSuppressedTLog(benchmark::State &state) {
  QTemporaryDir dir;
  TLog log(dir.path() + QStringLiteral("/Log"), 2);
  log.InitFiles();
  const QString text = QStringLiteral("TReminderEngine.GetNextTimeRun: next run found");
  for (auto _ : state)
    log.AddToLogAnyThread(text, ltLevel3, false, true, false);
}
BENCHMARK(BM_LogSuppressedTLog);

// A level-0 line at level 2: three files (error, system, notify), each opened,
// appended to and closed.
void BM_LogWrittenLine(benchmark::State &state) {
  QTemporaryDir dir;
  TLog log(dir.path() + QStringLiteral("/Log"), 2);
  log.InitFiles();
  const QString text = QStringLiteral("TReminder.Execute: something went wrong");
  for (auto _ : state)
    log.AddToLog(text, ltLevel0, false, true, false);
}
BENCHMARK(BM_LogWrittenLine);

} // namespace

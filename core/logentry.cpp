/*
 * Keeps one process-wide log sink and its level behind a mutex, and forwards each message whose
 * type number is at or below that level to the sink. While no sink is set, the level stays -1,
 * which drops every message of a non-negative type.
 */
#include "core/log.h"

#include <atomic>
#include <mutex>

namespace {
std::mutex gSinkMutex;
TLogSink gSink;
std::atomic<int> gLevel{-1};
} // namespace

TLogSink SetLogSink(TLogSink sink, int iLevel) {
  std::lock_guard<std::mutex> lock(gSinkMutex);
  TLogSink previous = std::move(gSink);
  gSink = std::move(sink);
  // An empty sink forces the level to -1, so the lock-free check in LogLevelEnabled drops messages
  // without taking the mutex.
  gLevel = gSink ? iLevel : -1;
  return previous;
}

void SetLogSinkLevel(int iLevel) {
  std::lock_guard<std::mutex> lock(gSinkMutex);
  if (gSink)
    gLevel = iLevel;
}

bool LogLevelEnabled(TLogType LogType) { return int(LogType) <= gLevel.load(std::memory_order_relaxed); }

void AddToLog(const QString &sMessage, TLogType LogType, TLogMessageTypes LogMessageTypes) {
  if (!LogLevelEnabled(LogType))
    return;
  TLogSink sink;
  {
    std::lock_guard<std::mutex> lock(gSinkMutex);
    // The sink is copied under the lock and called outside it, so a sink may log or replace itself
    // without deadlocking.
    sink = gSink;
  }
  if (sink)
    sink(sMessage, LogType, LogMessageTypes);
}

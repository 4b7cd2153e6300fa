/*
 * Keeps the installed session information and log-on source; without a source, the log-on time is
 * now minus the system's uptime.
 */
#include "platform/sessioninfo.h"

namespace {
TSessionInfo gDefaultSessionInfo;
TSessionInfo *gSessionInfo = &gDefaultSessionInfo;
TLogonTimeSource gLogonTime;
} // namespace

TDateTime TSessionInfo::UserLogonTime() const {
  if (gLogonTime)
    return gLogonTime();
  // Converts uptime from milliseconds to days, e.g. 3600000 ms gives 1/24.
  return qv::Now() - qv::TickCount() / 1000.0 / 86400.0;
}

TSessionInfo &SessionInfo() { return *gSessionInfo; }
void SetSessionInfo(TSessionInfo *info) { gSessionInfo = info ? info : &gDefaultSessionInfo; }
void SetLogonTimeSource(TLogonTimeSource source) { gLogonTime = std::move(source); }

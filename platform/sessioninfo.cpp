#include "platform/sessioninfo.h"

#include "app/global.h"

TDateTime TSessionInfo::UserLogonTime() const {
  if (formGlobal)
    return formGlobal->dtUserLogin;
  return qv::Now() - qv::TickCount() / 1000.0 / 86400.0;
}

namespace {
TSessionInfo gDefaultSessionInfo;
TSessionInfo *gSessionInfo = &gDefaultSessionInfo;
} // namespace

TSessionInfo &SessionInfo() { return *gSessionInfo; }
void SetSessionInfo(TSessionInfo *info) { gSessionInfo = info ? info : &gDefaultSessionInfo; }

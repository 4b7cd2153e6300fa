#pragma once
// What the schedule needs to know about the user's session: how long the system
// has run, when the last keyboard or mouse input happened, and when the user
// logged on. The desktop implementation is installed by the composition root;
// tests install fakes.

#include "core/datetime.h"

#include <functional>

class TSessionInfo {
public:
  virtual ~TSessionInfo() = default;
  // Milliseconds since the system started.
  virtual qint64 MSecsSinceStart() const { return qv::TickCount(); }
  // Milliseconds since system start at the last keyboard or mouse input; false
  // when that is not known.
  virtual bool LastInputMSecsSinceStart(qint64 &ms) const { return false; }
  // Time of the last user log-on or unlock (local date-time): the installed
  // log-on source's answer, or the system's start without one.
  virtual TDateTime UserLogonTime() const;
};

// The installed session information (never null).
TSessionInfo &SessionInfo();
// Installs an implementation (not owned); nullptr restores the default.
void SetSessionInfo(TSessionInfo *info);

// Where the log-on instant comes from (the services object keeps it and moves
// it on every log-on and unlock); an empty source restores the default.
using TLogonTimeSource = std::function<TDateTime()>;
void SetLogonTimeSource(TLogonTimeSource source);

#pragma once
// What the schedule needs to know about the user's session: how long the system
// has run, when the last keyboard or mouse input happened, and when the user
// logged on. The desktop implementation is installed by the user interface;
// tests install fakes.

#include "core/datetime.h"

class TSessionInfo {
public:
  virtual ~TSessionInfo() = default;
  // Milliseconds since the system started.
  virtual qint64 MSecsSinceStart() const { return qv::TickCount(); }
  // Milliseconds since system start at the last keyboard or mouse input; false
  // when that is not known.
  virtual bool LastInputMSecsSinceStart(qint64 &ms) const { return false; }
  // Time of the last user log-on or unlock (local date-time).
  virtual TDateTime UserLogonTime() const;
};

// The installed session information (never null); the default reads the
// clock and the services object's log-on time.
TSessionInfo &SessionInfo();
// Installs an implementation (not owned); nullptr restores the default.
void SetSessionInfo(TSessionInfo *info);

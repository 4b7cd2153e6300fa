#pragma once
// Shared pieces of the schedule tests: instants, a rule that counts its writes,
// a fake session, log capture.

#include "core/datetime.h"
#include "core/log.h"
#include "support/testsupport.h"
#include "platform/sessioninfo.h"
#include "schedule/reminderengine.h"

#include <QString>
#include <QStringList>

namespace schedtest {

inline TDateTime DT(int y, int m, int d, int h = 0, int n = 0, int s = 0) {
  return qv::EncodeDateTime(y, m, d, h, n, s);
}

inline QString Text(TDateTime v) {
  return v < 0 ? QStringLiteral("none(%1)").arg(v)
               : qv::FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), v);
}

// A rule that counts what it would write to its file.
class TCountingRule : public TReminderEngine {
public:
  int iSaveLastRun = 0;
  int iSaveLastEdited = 0;
  TDateTime dtSavedLastEdited = 0;
  void SaveLastRun() override { ++iSaveLastRun; }
  void SaveLastEdited(TDateTime dtValue) override {
    ++iSaveLastEdited;
    dtSavedLastEdited = dtValue;
  }
};

// Session facts under the test's control.
class TFakeSession : public TSessionInfo {
public:
  qint64 iSinceStart = 3600000;
  qint64 iLastInput = -1; // -1: not known
  TDateTime dtLogon = 0;
  qint64 MSecsSinceStart() const override { return iSinceStart; }
  bool LastInputMSecsSinceStart(qint64 &ms) const override {
    if (iLastInput < 0)
      return false;
    ms = iLastInput;
    return true;
  }
  TDateTime UserLogonTime() const override { return dtLogon; }
};

class TScopedSession {
public:
  explicit TScopedSession(TSessionInfo *info) { SetSessionInfo(info); }
  ~TScopedSession() { SetSessionInfo(nullptr); }
};

// Collects every log line of level iLevel and below while it lives (the
// shared capture).
struct TLogCapture : qvtest::TLogCapture {
  explicit TLogCapture(int iLevel = 4) : qvtest::TLogCapture(Plain, iLevel) {}
};

} // namespace schedtest

#pragma once
// The system actions a reminder can take when it fires: power off, reboot, end
// the user's session, lock it, and put the display into low-power mode. The
// desktop implementation (logind and the X server) is installed by the
// composition root; tests install fakes. Until one is installed every action answers
// false with a reason.

#include <QString>

class TSystemActions {
public:
  virtual ~TSystemActions() = default;
  // Each answers true when the request was handed to the system (what the
  // system then does is not followed further); false with sError otherwise.
  // bForce: the user asked that applications be closed without waiting.
  virtual bool PowerOff(bool bForce, QString &sError) { return NotAvailable(sError); }
  virtual bool Reboot(bool bForce, QString &sError) { return NotAvailable(sError); }
  virtual bool LogOff(bool bForce, QString &sError) { return NotAvailable(sError); }
  virtual bool LockSession(QString &sError) { return NotAvailable(sError); }
  virtual bool MonitorOff(QString &sError) { return NotAvailable(sError); }

protected:
  static bool NotAvailable(QString &sError) {
    sError = QStringLiteral("system actions are not available");
    return false;
  }
};

namespace qvplatform {
inline TSystemActions *&InstalledSystemActions() {
  static TSystemActions *installed = nullptr;
  return installed;
}
} // namespace qvplatform

// The installed system actions (never null); without one, a stand-in that
// refuses every action.
inline TSystemActions &SystemActions() {
  static TSystemActions none;
  TSystemActions *installed = qvplatform::InstalledSystemActions();
  return installed ? *installed : none;
}

// Installs an implementation (not owned); nullptr restores the stand-in.
inline void SetSystemActions(TSystemActions *Actions) {
  qvplatform::InstalledSystemActions() = Actions;
}

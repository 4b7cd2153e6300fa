#pragma once
// What the program hears of the user's session: the end of the session or a
// shutdown (and its cancellation), log-on and unlock, the desktop session
// manager asking whether the session may end, and the system waking from
// sleep. The desktop implementation is created by the composition root and
// handed to the main window; tests drive the callbacks themselves.

#include <QString>
#include <functional>

// Session change codes, as the main window logs them.
enum class TSessionCode : int {
  ConsoleConnect = 1,    // the session became the active one
  ConsoleDisconnect = 2, // another session became active
  SessionLock = 7,
  SessionUnlock = 8,
};

class TSessionEvents {
public:
  // bEnding false: the shutdown that was announced was cancelled.
  using TSessionEnd = std::function<void(bool bEnding)>;
  using TSessionChange = std::function<void(TSessionCode Code, const QString &sSession)>;
  // The desktop session manager asks whether the session may end.
  using TQueryEnd = std::function<void()>;
  // The system has woken from sleep (suspend or hibernation).
  using TResumed = std::function<void()>;

  virtual ~TSessionEvents() = default;

  void SetOnSessionEnd(TSessionEnd f) { fOnSessionEnd = std::move(f); }
  void SetOnSessionChange(TSessionChange f) { fOnSessionChange = std::move(f); }
  void SetOnQueryEnd(TQueryEnd f) { fOnQueryEnd = std::move(f); }
  void SetOnResumed(TResumed f) { fOnResumed = std::move(f); }

  // Starts watching the session; false when nothing can be watched here.
  virtual bool Start() = 0;
  // Stops watching (and lets a waiting shutdown go on).
  virtual void Stop() = 0;

protected:
  void SessionEnd(bool bEnding) const {
    if (fOnSessionEnd)
      fOnSessionEnd(bEnding);
  }
  void SessionChange(TSessionCode Code, const QString &sSession) const {
    if (fOnSessionChange)
      fOnSessionChange(Code, sSession);
  }
  void QueryEnd() const {
    if (fOnQueryEnd)
      fOnQueryEnd();
  }
  void Resumed() const {
    if (fOnResumed)
      fOnResumed();
  }
  bool HasSessionEnd() const { return bool(fOnSessionEnd); }

private:
  TSessionEnd fOnSessionEnd;
  TSessionChange fOnSessionChange;
  TQueryEnd fOnQueryEnd;
  TResumed fOnResumed;
};

#pragma once
// Tells when the system's clock was set (by the user, a time server or the
// program's own synchronisation): a sleeping tick computed from the old time
// must be computed again. The desktop implementation is created by the
// composition root; tests drive the callback themselves.

#include <functional>

class TClockWatch {
public:
  using TClockSet = std::function<void()>;
  virtual ~TClockWatch() = default;
  void SetOnClockSet(TClockSet f) { fOnClockSet = std::move(f); }
  // Starts watching; false when the system cannot tell.
  virtual bool Start() = 0;
  virtual void Stop() = 0;

protected:
  void ClockSet() const {
    if (fOnClockSet)
      fOnClockSet();
  }

private:
  TClockSet fOnClockSet;
};

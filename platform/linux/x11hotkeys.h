#pragma once
// System-wide hotkeys on X11: passive key grabs on the root window, on a
// connection of their own (so that a refused grab is reported to us
// synchronously and does not depend on the toolkit's connection). Each hotkey
// is grabbed four times, with and without Caps Lock and Num Lock, so that it
// works whatever the state of those locks. Presses are read from the
// connection's socket on the user-interface thread.

#include "platform/hotkeys.h"

#include <QObject>
#include <map>

class QSocketNotifier;

class TX11HotKeys : public QObject, public THotKeys {
  Q_OBJECT
public:
  // Opens a connection to the display named by DISPLAY (or the one given).
  explicit TX11HotKeys(const char *sDisplayName = nullptr, QObject *parent = nullptr);
  ~TX11HotKeys() override;

  bool IsConnected() const { return display != nullptr; }
  bool Register(int iID, int iKey, unsigned uModifiers) override;
  void Unregister(int iID) override;

  // The X keysym of a Windows virtual-key code; 0 when the key has none.
  static unsigned long VirtualKeyToKeySym(int iKey);

private:
  struct TGrab {
    unsigned uKeyCode = 0;
    unsigned uMask = 0; // X modifier mask without the lock bits
  };
  void ReadEvents();
  // Grabs or releases the four lock variants of a combination.
  void Ungrab(const TGrab &grab);
  unsigned LockVariant(int i) const;

  void *display = nullptr; // Display*
  unsigned long root = 0;
  unsigned uNumLockMask = 0;
  std::map<int, TGrab> grabs;
  QSocketNotifier *notifier = nullptr;
};

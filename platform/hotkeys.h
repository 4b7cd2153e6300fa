#pragma once
// System-wide hotkeys. A shortcut is stored as a 16-bit value: the Windows
// virtual-key code of the key in the low byte, plus 8192 for Shift, 16384 for
// Ctrl and 32768 for Alt (Ctrl+M is 16461); 0 is no shortcut. The backend
// registers a key with modifiers under a numeric ID and reports presses by ID.

#include <functional>

enum THotKeyModifier : unsigned {
  hkmShift = 1u << 0,
  hkmControl = 1u << 1,
  hkmAlt = 1u << 2,
};

constexpr int scShift = 0x2000;
constexpr int scCtrl = 0x4000;
constexpr int scAlt = 0x8000;

struct THotKeyParts {
  int iKey = 0;            // virtual-key code (low byte of the shortcut)
  unsigned uModifiers = 0; // THotKeyModifier bits
  bool operator==(const THotKeyParts &) const = default;
};

// Splits a shortcut value into key and modifiers.
constexpr THotKeyParts SplitShortCut(int iHotKey) {
  THotKeyParts p;
  p.iKey = iHotKey & 0xFF;
  if (iHotKey & scShift)
    p.uModifiers |= hkmShift;
  if (iHotKey & scCtrl)
    p.uModifiers |= hkmControl;
  if (iHotKey & scAlt)
    p.uModifiers |= hkmAlt;
  return p;
}

// The reverse: a shortcut value from key and modifiers.
constexpr int MakeShortCut(int iKey, unsigned uModifiers) {
  return (iKey & 0xFF) | ((uModifiers & hkmShift) ? scShift : 0) |
         ((uModifiers & hkmControl) ? scCtrl : 0) | ((uModifiers & hkmAlt) ? scAlt : 0);
}

class THotKeys {
public:
  using TPressed = std::function<void(int iID)>;
  virtual ~THotKeys() = default;
  // Registers (or re-registers) a key with modifiers under an ID. False when the
  // system refuses it (another program holds the combination, the key has no
  // counterpart on this system, or there is no display); the ID is then free.
  virtual bool Register(int iID, int iKey, unsigned uModifiers) = 0;
  // Releases an ID; an ID that is not registered is ignored.
  virtual void Unregister(int iID) = 0;
  // Called on the user-interface thread with the ID of a pressed hotkey.
  void SetOnPressed(TPressed fPressed) { fOnPressed = std::move(fPressed); }

protected:
  void Pressed(int iID) const {
    if (fOnPressed)
      fOnPressed(iID);
  }

private:
  TPressed fOnPressed;
};

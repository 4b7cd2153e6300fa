/*
 * Turns Windows virtual-key codes combined with Shift, Control and Alt into passive X key grabs on
 * the root window, and reports presses by ID. Register converts the key to a keycode, grabs four
 * lock variants inside an error scope, and records the grab only if every variant succeeds.
 * ReadEvents runs from the socket notifier and from a zero timer after each Register, and matches
 * each KeyPress against the recorded grabs. The destructor releases every grab before it closes
 * the connection.
 */
#include "platform/linux/x11hotkeys.h"

#include "platform/linux/x11errortrap.h"

#include <QSocketNotifier>
#include <QTimer>

#include <X11/XF86keysym.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

Display *Dpy(void *p) { return static_cast<Display *>(p); }

// ReadEvents keeps only these bits of an event's state, so Caps Lock and Num Lock do not prevent a
// match.
constexpr unsigned kComboMask = ShiftMask | ControlMask | Mod1Mask;

} // namespace

// Letters map to the lowercase keysyms, e.g. 0x41 to XK_a, and 0x70 to 0x87 cover F1 to F24, e.g.
// 0x75 to XK_F6. A code with no entry gives 0, which Register refuses.
unsigned long TX11HotKeys::VirtualKeyToKeySym(int iKey) {
  if (iKey >= 0x30 && iKey <= 0x39)
    return XK_0 + (iKey - 0x30);
  if (iKey >= 0x41 && iKey <= 0x5A)
    return XK_a + (iKey - 0x41);
  if (iKey >= 0x60 && iKey <= 0x69)
    return XK_KP_0 + (iKey - 0x60);
  if (iKey >= 0x70 && iKey <= 0x87)
    return XK_F1 + (iKey - 0x70);
  switch (iKey) {
  case 0x03: return XK_Cancel;
  case 0x08: return XK_BackSpace;
  case 0x09: return XK_Tab;
  case 0x0C: return XK_Clear;
  case 0x0D: return XK_Return;
  case 0x13: return XK_Pause;
  case 0x14: return XK_Caps_Lock;
  case 0x1B: return XK_Escape;
  case 0x20: return XK_space;
  case 0x21: return XK_Prior;
  case 0x22: return XK_Next;
  case 0x23: return XK_End;
  case 0x24: return XK_Home;
  case 0x25: return XK_Left;
  case 0x26: return XK_Up;
  case 0x27: return XK_Right;
  case 0x28: return XK_Down;
  case 0x29: return XK_Select;
  case 0x2A: return XK_Print;
  case 0x2B: return XK_Execute;
  case 0x2C: return XK_Print;
  case 0x2D: return XK_Insert;
  case 0x2E: return XK_Delete;
  case 0x2F: return XK_Help;
  case 0x5B: return XK_Super_L;
  case 0x5C: return XK_Super_R;
  case 0x5D: return XK_Menu;
  case 0x5F: return XF86XK_Sleep;
  case 0x6A: return XK_KP_Multiply;
  case 0x6B: return XK_KP_Add;
  case 0x6C: return XK_KP_Separator;
  case 0x6D: return XK_KP_Subtract;
  case 0x6E: return XK_KP_Decimal;
  case 0x6F: return XK_KP_Divide;
  case 0x90: return XK_Num_Lock;
  case 0x91: return XK_Scroll_Lock;
  case 0xA6: return XF86XK_Back;
  case 0xA7: return XF86XK_Forward;
  case 0xA8: return XF86XK_Refresh;
  case 0xA9: return XF86XK_Stop;
  case 0xAA: return XF86XK_Search;
  case 0xAB: return XF86XK_Favorites;
  case 0xAC: return XF86XK_HomePage;
  case 0xAD: return XF86XK_AudioMute;
  case 0xAE: return XF86XK_AudioLowerVolume;
  case 0xAF: return XF86XK_AudioRaiseVolume;
  case 0xB0: return XF86XK_AudioNext;
  case 0xB1: return XF86XK_AudioPrev;
  case 0xB2: return XF86XK_AudioStop;
  case 0xB3: return XF86XK_AudioPlay;
  case 0xB4: return XF86XK_Mail;
  case 0xB5: return XF86XK_AudioMedia;
  case 0xB6: return XF86XK_MyComputer;
  case 0xB7: return XF86XK_Calculator;
  case 0xBA: return XK_semicolon;
  case 0xBB: return XK_equal;
  case 0xBC: return XK_comma;
  case 0xBD: return XK_minus;
  case 0xBE: return XK_period;
  case 0xBF: return XK_slash;
  case 0xC0: return XK_grave;
  case 0xDB: return XK_bracketleft;
  case 0xDC: return XK_backslash;
  case 0xDD: return XK_bracketright;
  case 0xDE: return XK_apostrophe;
  case 0xE2: return XK_less;
  default: return 0;
  }
}

TX11HotKeys::TX11HotKeys(const char *sDisplayName, QObject *parent) : QObject(parent) {
  Display *dpy = XOpenDisplay(sDisplayName);
  // Without a display the members stay empty, Register returns false and ReadEvents does nothing.
  if (!dpy)
    return;
  display = dpy;
  qvx11::TrapErrors(dpy, "TX11HotKeys");
  root = DefaultRootWindow(dpy);
  // The modifier bit that Num Lock sets (usually Mod2).
  uNumLockMask = Mod2Mask;
  // Each of the eight modifier rows holds max_keypermod keycodes, and the row that contains Num
  // Lock's keycode gives its bit, e.g. row 4 gives 1 << 4. With no Num Lock key the keycode is 0,
  // the scan is skipped and Mod2 stays.
  const KeyCode numLock = XKeysymToKeycode(dpy, XK_Num_Lock);
  if (XModifierKeymap *map = XGetModifierMapping(dpy)) {
    for (int mod = 0; mod < 8 && numLock; ++mod)
      for (int k = 0; k < map->max_keypermod; ++k)
        if (map->modifiermap[mod * map->max_keypermod + k] == numLock)
          uNumLockMask = 1u << mod;
    XFreeModifiermap(map);
  }
  notifier = new QSocketNotifier(ConnectionNumber(dpy), QSocketNotifier::Read, this);
  connect(notifier, &QSocketNotifier::activated, this, &TX11HotKeys::ReadEvents);
}

TX11HotKeys::~TX11HotKeys() {
  if (!display)
    return;
  for (const auto &[id, grab] : grabs)
    Ungrab(grab);
  grabs.clear();
  // The notifier is deleted before XCloseDisplay closes the socket it watches.
  delete notifier;
  notifier = nullptr;
  qvx11::ReleaseErrors(display);
  XCloseDisplay(Dpy(display));
}

// Variant i from 0 to 3 adds no lock bit, Caps Lock, Num Lock, or both; e.g. i = 3 gives LockMask
// | uNumLockMask.
unsigned TX11HotKeys::LockVariant(int i) const {
  return (i & 1 ? unsigned(LockMask) : 0u) | (i & 2 ? uNumLockMask : 0u);
}

void TX11HotKeys::Ungrab(const TGrab &grab) {
  for (int i = 0; i < 4; ++i)
    XUngrabKey(Dpy(display), int(grab.uKeyCode), grab.uMask | LockVariant(i), root);
  XFlush(Dpy(display));
}

bool TX11HotKeys::Register(int iID, int iKey, unsigned uModifiers) {
  // Registering an ID again replaces its grab; if the new grab fails, the old one has already been
  // released.
  Unregister(iID);
  if (!display)
    return false;
  const unsigned long keysym = VirtualKeyToKeySym(iKey);
  // A keycode of 0 also covers a keysym that the current keyboard mapping has no key for.
  const KeyCode code = keysym ? XKeysymToKeycode(Dpy(display), keysym) : 0;
  if (!code)
    return false;
  TGrab grab;
  grab.uKeyCode = code;
  grab.uMask = (uModifiers & hkmShift ? unsigned(ShiftMask) : 0u) |
               (uModifiers & hkmControl ? unsigned(ControlMask) : 0u) |
               (uModifiers & hkmAlt ? unsigned(Mod1Mask) : 0u);
  // The same combination under another of our IDs: the system would not tell,
  // since a client may grab its own keys again, so refuse it here.
  for (const auto &[id, other] : grabs)
    if (other.uKeyCode == grab.uKeyCode && other.uMask == grab.uMask)
      return false;

  Display *dpy = Dpy(display);
  bool failed = false;
  {
    // A grab that another program holds answers with an error.
    qvx11::TErrorScope scope(dpy);
    for (int i = 0; i < 4; ++i)
      XGrabKey(dpy, int(code), grab.uMask | LockVariant(i), root, False, GrabModeAsync,
               GrabModeAsync);
    // The sync makes the server answer every grab before the scope is asked.
    XSync(dpy, False);
    failed = scope.Failed();
  }
  // XUngrabKey releases only this client's own grabs, so the variants that another client holds
  // are left untouched.
  if (failed) {
    // Another client holds one of the variants: release the ones we got.
    Ungrab(grab);
    // Waits until the server has processed the releases before returning.
    XSync(dpy, False);
  } else {
    grabs[iID] = grab;
  }
  // XSync may have queued events without the socket becoming readable again.
  QTimer::singleShot(0, this, &TX11HotKeys::ReadEvents);
  return !failed;
}

void TX11HotKeys::Unregister(int iID) {
  const auto it = grabs.find(iID);
  if (it == grabs.end())
    return;
  // Without a display nothing was grabbed, so only the entry is removed.
  if (display)
    Ungrab(it->second);
  grabs.erase(it);
}

void TX11HotKeys::ReadEvents() {
  if (!display)
    return;
  Display *dpy = Dpy(display);
  // Drains every queued event, since one readable signal can bring several.
  while (XPending(dpy) > 0) {
    XEvent ev;
    XNextEvent(dpy, &ev);
    if (ev.type != KeyPress)
      continue;
    const unsigned mask = ev.xkey.state & kComboMask;
    // At most one grab matches, since Register refuses a second ID for the same combination.
    int iPressed = -1;
    for (const auto &[id, grab] : grabs)
      if (grab.uKeyCode == ev.xkey.keycode && grab.uMask == mask)
        iPressed = id;
    // The handler may register or release hotkeys: call it outside the loop.
    if (iPressed >= 0)
      Pressed(iPressed);
  }
}

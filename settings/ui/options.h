#pragma once
// The options window as the rest of the program uses it.

class QWidget;

// Opens the options window modally on a page (the low 7 bits count: 1 "General",
// 3 "Time synchronization", 4 "Auction Watch", 5 "Advanced", 6 "Work days";
// anything else opens "General"). True when it was confirmed with "OK"; the
// options are then saved (the caller applies them). False when cancelled or
// when there are no options to edit.
bool ShowOptionsDialog(QWidget *parent, int iPage);

// Applies the options to the running program (at start and after the options
// window was confirmed). The main window applies its own part itself.
void ApplyOptionsToApp();

// Whether windows can be made transparent here: on X11 only while a compositing
// manager runs; Wayland always composes. Tests may force an answer (-1 restores
// the check).
bool HasWindowTransparency();
void SetWindowTransparencyOverride(int iAvailable);

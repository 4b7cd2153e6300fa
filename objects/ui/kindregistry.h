#pragma once
// The registry of object kinds: what the Main Window, the options and the
// scripts need to know of each kind, so that none of them names a kind. Each
// kind registers itself once at start (the composition root calls the kind's
// registration, e.g. RegisterReminderKind) and is then found here:
// - its list window, created as the kind's page of the Main Window;
// - its command message (2341 ...), which the Main Window takes and hands to
//   the list window, and which the tray menu's "Add" entry and the kind's
//   hotkey post;
// - its page's display mode (message 2350, the tray menu's "My ..." entry),
//   and an add-on page of its own, made when first shown;
// - its name in script statements;
// - its part of applying the options to the running program.

#include <QString>
#include <functional>
#include <vector>

class QWidget;
class TformObjectList;

struct TObjectKind {
  QString sName;            // the kind's name in scripts ("reminder")
  int iLoadOrder = 0;       // the kinds load in this order at start
  int iCommandMessage = 0;  // the kind's command message to the main window
  int iMainPage = -1;       // the display mode of its page of the Main Window
  // The kind's list window (the Main Window's page); null when it has none.
  std::function<TformObjectList *(QWidget *Parent)> CreateList;
  // The options reached the running program: the kind's windows follow them.
  std::function<void()> ApplyOptions;
  // A page of the kind's own beside its list (the countdowns' web export):
  // its display mode and the window, made inside the Main Window on first use.
  int iAddOnPage = -1;
  std::function<QWidget *(QWidget *Parent)> CreateAddOnPage;
};

// Adds a kind (a kind of the same name is replaced).
void RegisterObjectKind(TObjectKind Kind);
// Every kind, in load order.
const std::vector<TObjectKind> &ObjectKinds();
// A kind by its name (any letter case), or null.
const TObjectKind *FindObjectKind(const QString &sName);
// A kind by its command message, or null.
const TObjectKind *FindObjectKindByMessage(int iMessage);
// Forgets every kind (tests).
void ClearObjectKinds();

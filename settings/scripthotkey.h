#pragma once
// One script binding: a global shortcut that runs a line of script statements.
// The bindings are kept by the options (TOptionsData::listScriptHotKey) and
// stored in the section "ScriptHotKeys" of "qv.ini".

#include <QString>
#include <vector>

class TScriptHotKey {
public:
  TScriptHotKey() = default;
  TScriptHotKey(const QString &Script, const QString &Comment, int HotKey)
      : sScript(Script), sComment(Comment), iHotKey(HotKey) {}

  // Copies the three fields.
  void Assign(const TScriptHotKey &Other) {
    sScript = Other.sScript;
    sComment = Other.sComment;
    iHotKey = Other.iHotKey;
  }
  bool operator==(const TScriptHotKey &) const = default;

  QString sScript;  // the script text
  QString sComment; // free text shown instead of the script when not empty
  // The shortcut: virtual-key code in the low byte, +8192 Shift, +16384 Ctrl,
  // +32768 Alt; 0 is none.
  int iHotKey = 0;
};

// The bindings in list order (the hotkey IDs 100 + index follow this order).
using TScriptHotKeyList = std::vector<TScriptHotKey>;

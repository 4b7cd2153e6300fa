#pragma once
// The dialog for one entry of script statements: comment and one line of
// statements. The "Shortcut key" panel is for the script hot-key editor and
// stays hidden for reminder actions.

#include "app/ui/commonform.h"
#include "objects/reminder/reminderaction.h"

class QKeySequenceEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

class TformScriptEdit : public TCommonDialog {
  Q_OBJECT
public:
  explicit TformScriptEdit(QWidget *parent = nullptr);

  // The script field shows the entry's text after "script://".
  void Init(const TApplicationParams &App, int iParentID = 0);
  // "script://" + the field, and the comment.
  TApplicationParams GetApp() const;
  void ApplyTo(TApplicationParams &App) const;

  // The prefix of a script entry's application text.
  static QString ScriptPrefix() { return QStringLiteral("script://"); }

  void Translate() override;

  QLabel *lbComment = nullptr;
  QLineEdit *edComment = nullptr;
  QLabel *lbScript = nullptr;
  QLineEdit *edScript = nullptr;
  QWidget *pnShortcut = nullptr;
  QLabel *lbShortcut = nullptr;
  QKeySequenceEdit *edShortcut = nullptr;
  // Running statements needs the script runner of the program; until the
  // program has one, "Test" stays disabled.
  QPushButton *btTest = nullptr;
  QPushButton *btOK = nullptr;
  QPushButton *btCancel = nullptr;

private:
  TApplicationParams Original;
  int iParentID = 0;
};

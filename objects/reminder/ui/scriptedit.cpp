#include "objects/reminder/ui/scriptedit.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TformScriptEdit::TformScriptEdit(QWidget *parent) : TCommonDialog(parent) {
  setObjectName(QStringLiteral("formScriptEdit"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setModal(true);

  lbComment = new QLabel(this);
  edComment = new QLineEdit(this);
  lbComment->setBuddy(edComment);
  lbScript = new QLabel(this);
  edScript = new QLineEdit(this);
  lbScript->setBuddy(edScript);

  // The shortcut row is hidden here; nothing in this file shows it again.
  pnShortcut = new QWidget(this);
  lbShortcut = new QLabel(pnShortcut);
  edShortcut = new QKeySequenceEdit(pnShortcut);
  lbShortcut->setBuddy(edShortcut);
  auto *shortcutRow = new QHBoxLayout(pnShortcut);
  shortcutRow->setContentsMargins(0, 0, 0, 0);
  shortcutRow->addWidget(lbShortcut);
  shortcutRow->addWidget(edShortcut, 1);
  pnShortcut->hide();

  QDialogButtonBox *buttons = AddOkCancel(this, btOK, btCancel);
  // The Test button sits in the button box's action role and starts disabled.
  btTest = buttons->addButton(QString(), QDialogButtonBox::ActionRole);
  btTest->setEnabled(false);

  auto *grid = new QGridLayout;
  grid->addWidget(lbComment, 0, 0);
  grid->addWidget(edComment, 0, 1);
  grid->addWidget(lbScript, 1, 0);
  grid->addWidget(edScript, 1, 1);
  grid->setColumnStretch(1, 1);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(pnShortcut);
  layout->addStretch(1);
  layout->addWidget(buttons);
  setMinimumWidth(420);

  Translate();
}

void TformScriptEdit::Translate() {
  setWindowTitle(Tr(3480, QStringLiteral("Edit script")));
  lbComment->setText(Tr(3481, QStringLiteral("&Comment")));
  lbScript->setText(Tr(3482, QStringLiteral("&Script")));
  lbShortcut->setText(Tr(3484, QStringLiteral("Shortcut &key")));
  btTest->setText(Tr(3483, QStringLiteral("&Test")));
  btOK->setText(Tr(14, QStringLiteral("OK")));
  btCancel->setText(Tr(16, QStringLiteral("Cancel")));
}

void TformScriptEdit::Init(const TApplicationParams &App, int A_iParentID) {
  Original = App;
  iParentID = A_iParentID;
  edComment->setText(App.sComment);
  edScript->setText(App.sApplication.mid(ScriptPrefix().size()));
}

TApplicationParams TformScriptEdit::GetApp() const {
  // GetApp starts from the entry given to Init, so every field this dialog does not edit keeps its
  // value.
  TApplicationParams App = Original;
  App.sComment = edComment->text();
  App.sApplication = ScriptPrefix() + edScript->text();
  return App;
}

// ApplyTo changes only the comment and the application text of the entry it is given and leaves
// its other fields as they were.
void TformScriptEdit::ApplyTo(TApplicationParams &App) const {
  App.sComment = edComment->text();
  App.sApplication = ScriptPrefix() + edScript->text();
}

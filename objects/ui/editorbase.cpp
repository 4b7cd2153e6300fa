/*
 * The base class of object editors. It builds the content area and the OK, Cancel and Apply row.
 * OK closes only when SaveData succeeds. Apply saves, marks bApplied and calls AfterApply. done
 * reports Accepted for a dialog that was applied and then cancelled.
 */
#include "objects/ui/editorbase.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TformObjectEdit::TformObjectEdit(QWidget *parent) : TCommonDialog(parent) {
  setModal(true);
  auto *layout = new QVBoxLayout(this);
  Content = new QVBoxLayout;
  layout->addLayout(Content, 1);
  Buttons = new QHBoxLayout;
  Buttons->addStretch();
  // Each entry pairs the member that stores a button with its handler, so one loop creates, places
  // and connects all three buttons.
  const std::pair<QPushButton **, void (TformObjectEdit::*)()> buttons[] = {
      {&btOK, &TformObjectEdit::OK}, {&btCancel, &QDialog::reject}, {&btApply, &TformObjectEdit::Apply}};
  for (const auto &[button, handler] : buttons) {
    *button = new QPushButton(this);
    Buttons->addWidget(*button);
    connect(*button, &QPushButton::clicked, this, handler);
  }
  btOK->setDefault(true);
  layout->addLayout(Buttons);
}

void TformObjectEdit::Translate() {
  btOK->setText(Tr(3242, QStringLiteral("OK")));
  btCancel->setText(Tr(3243, QStringLiteral("Cancel")));
  btApply->setText(Tr(3244, QStringLiteral("&Apply")));
}

void TformObjectEdit::OK() {
  if (SaveData())
    accept();
}

void TformObjectEdit::Apply() {
  if (!SaveData())
    return;
  bApplied = true;
  AfterApply();
}

void TformObjectEdit::done(int r) {
  // bUnLoading stays set while Closing runs and is restored when done returns.
  TUpdateGuard closing(bUnLoading);
  Closing();
  // Example: Apply, then Cancel. The dialog still returns Accepted, so the caller reloads the
  // object.
  if (bApplied && r == QDialog::Rejected)
    r = QDialog::Accepted;
  TCommonDialog::done(r);
}

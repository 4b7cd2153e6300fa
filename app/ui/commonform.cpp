#include "app/ui/commonform.h"

#include <QDialogButtonBox>
#include <QPushButton>

QDialogButtonBox *AddOkCancel(QDialog *Dialog, QPushButton *&btOK, QPushButton *&btCancel) {
  auto *buttons = new QDialogButtonBox(Dialog);
  btOK = buttons->addButton(QDialogButtonBox::Ok);
  btCancel = buttons->addButton(QDialogButtonBox::Cancel);
  btOK->setDefault(true);
  // accept and reject are virtual: a dialog's own accept is the one called.
  QObject::connect(buttons, &QDialogButtonBox::accepted, Dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, Dialog, &QDialog::reject);
  return buttons;
}

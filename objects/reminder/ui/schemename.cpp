/*
 * A modal dialog that asks for a scheme's name. Init fills the field with a proposed name,
 * selected so that typing replaces it, and keeps the names that already exist. accept checks the
 * trimmed name and closes the dialog only when the name passes. SchemeName then gives the result.
 */
#include "objects/reminder/ui/schemename.h"

#include "core/log.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

TformSchemeName::TformSchemeName(QWidget *parent) : TCommonDialog(parent) {
  setObjectName(QStringLiteral("formSchemeName"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setModal(true);

  lbName = new QLabel(this);
  edName = new QLineEdit(this);
  lbName->setBuddy(edName);
  // AddOkCancel creates the two buttons and stores them in btOK and btCancel, which Translate
  // needs.
  QDialogButtonBox *buttons = AddOkCancel(this, btOK, btCancel);

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(lbName);
  layout->addWidget(edName);
  layout->addWidget(buttons);
  setMinimumWidth(300);

  // Translate runs last because it writes into every control created above.
  Translate();
}

void TformSchemeName::Translate() {
  setWindowTitle(Tr(3540, QStringLiteral("Save as...")));
  lbName->setText(Tr(3541, QStringLiteral("Scheme &Name")));
  btOK->setText(Tr(14, QStringLiteral("OK")));
  btCancel->setText(Tr(16, QStringLiteral("Cancel")));
}

void TformSchemeName::Init(const QString &sName, const QStringList &A_slSchemes) {
  // The list is only kept here; accept compares the typed name with it.
  slSchemes = A_slSchemes;
  edName->setText(sName);
  edName->selectAll();
  edName->setFocus();
}

// Blanks around the name are dropped, so "  Work  " is both checked and returned as "Work".
QString TformSchemeName::SchemeName() const { return edName->text().trimmed(); }

void TformSchemeName::accept() {
  try {
    const QString sName = SchemeName();
    const QString sTitle = QApplication::applicationDisplayName();
    // An empty or all-blank name warns and returns without closing the dialog.
    if (sName.isEmpty()) {
      QMessageBox::warning(this, sTitle, Tr(3542, QStringLiteral("Please, enter Scheme Name")));
      edName->setFocus();
      return;
    }
    // The name becomes a section name of the scheme file.
    if (sName.contains(QLatin1Char(']')) || sName.contains(QLatin1Char('\n')) ||
        sName.contains(QLatin1Char('\r'))) {
      QMessageBox::warning(
          this, sTitle,
          Tr(3545, QStringLiteral("A scheme name cannot contain \"]\" or a line break.")));
      edName->setFocus();
      return;
    }
    // The match ignores case, so "work" counts as the existing scheme "Work".
    if (slSchemes.contains(sName, Qt::CaseInsensitive)) {
      const QString sQuestion = Tr(3543, QStringLiteral("Scheme already exists")) +
                                QStringLiteral(" \"") + sName + QStringLiteral("\"\n") +
                                Tr(3544, QStringLiteral("Do you want to overwrite an existing scheme?"));
      // Only an explicit Ok overwrites; Cancel or closing the question box returns and the dialog
      // stays open.
      if (QMessageBox::question(this, sTitle, sQuestion, QMessageBox::Ok | QMessageBox::Cancel,
                                QMessageBox::Ok) != QMessageBox::Ok)
        return;
    }
    QDialog::accept();
  } catch (const std::exception &e) {
    // Any exception is only logged, and the dialog stays open.
    AddToLog(QStringLiteral("TformSchemeName.btOKClick: ") + QString::fromUtf8(e.what()), ltLevel0,
             ltDontShowMessage);
  }
}

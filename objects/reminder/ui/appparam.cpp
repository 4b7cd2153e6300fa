/*
 * Edits one program or document entry of a run list: its file, comment, parameters, start folder
 * and window state. Init loads the controls from a TApplicationParams, GetApp builds a new entry
 * from them, and ApplyTo copies it back after OK. Test runs that same built entry without closing
 * the dialog. The rows of the "Run" list map to stored show codes through arRunStates, and accept
 * refuses to close while the file is blank.
 */
#include "objects/reminder/ui/appparam.h"

#include "core/log.h"
#include "app/ui/services.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

namespace {
// Show codes of the "Run" items, in list order.
constexpr int arRunStates[] = {1, 6, 3};
} // namespace

TformAppParam::TformAppParam(QWidget *parent) : TCommonDialog(parent) {
  setObjectName(QStringLiteral("formAppParam"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setModal(true);

  lbFile = new QLabel(this);
  edFile = new QLineEdit(this);
  btFile = new QToolButton(this);
  btFile->setText(QStringLiteral("..."));
  lbFile->setBuddy(edFile);
  lbComment = new QLabel(this);
  edComment = new QLineEdit(this);
  lbComment->setBuddy(edComment);
  lbParams = new QLabel(this);
  edParams = new QLineEdit(this);
  lbParams->setBuddy(edParams);
  lbStartIn = new QLabel(this);
  edStartIn = new QLineEdit(this);
  btStartIn = new QToolButton(this);
  btStartIn->setText(QStringLiteral("..."));
  lbStartIn->setBuddy(edStartIn);
  lbRun = new QLabel(this);
  cbRun = new QComboBox(this);
  lbRun->setBuddy(cbRun);

  QDialogButtonBox *buttons = AddOkCancel(this, btOK, btCancel);
  // An ActionRole button neither accepts nor rejects, so Test leaves the dialog open.
  btTest = buttons->addButton(QString(), QDialogButtonBox::ActionRole);

  auto *grid = new QGridLayout;
  grid->addWidget(lbFile, 0, 0);
  grid->addWidget(edFile, 0, 1);
  grid->addWidget(btFile, 0, 2);
  grid->addWidget(lbComment, 1, 0);
  grid->addWidget(edComment, 1, 1, 1, 2);
  grid->addWidget(lbParams, 2, 0);
  grid->addWidget(edParams, 2, 1, 1, 2);
  grid->addWidget(lbStartIn, 3, 0);
  grid->addWidget(edStartIn, 3, 1);
  grid->addWidget(btStartIn, 3, 2);
  grid->addWidget(lbRun, 4, 0);
  grid->addWidget(cbRun, 4, 1, 1, 2);
  grid->setColumnStretch(1, 1);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addStretch(1);
  layout->addWidget(buttons);
  setMinimumWidth(420);

  connect(btFile, &QToolButton::clicked, this, &TformAppParam::SelectFile);
  connect(btStartIn, &QToolButton::clicked, this, &TformAppParam::SelectFolder);
  connect(btTest, &QPushButton::clicked, this, [this] { Test(); });

  Translate();
}

void TformAppParam::Translate() {
  setWindowTitle(Tr(3450, QStringLiteral("Select Application/Document to run")));
  lbFile->setText(Tr(3451, QStringLiteral("&File")));
  lbComment->setText(Tr(3452, QStringLiteral("&Comment")));
  lbParams->setText(Tr(3453, QStringLiteral("&Parameters")));
  lbStartIn->setText(Tr(3454, QStringLiteral("&Start in")));
  lbRun->setText(Tr(3455, QStringLiteral("&Run")));
  btFile->setToolTip(Tr(3459, QStringLiteral("Select file..."), tkHint));
  btStartIn->setToolTip(Tr(3460, QStringLiteral("Select folder..."), tkHint));
  // The selection is saved because clear drops it, and it is restored after the new texts are
  // added.
  const int iIndex = cbRun->currentIndex();
  // One translated string holds all three items, separated by ";" or line breaks. A short
  // translation is padded with numbers, so "Normal" alone gives "Normal", "2", "3", and items past
  // the third are dropped.
  QStringList slItems = Tr(3456, QStringLiteral("Normal Window;Minimized;Maximized"), tkItems)
                            .split(QRegularExpression(QStringLiteral("[;\\n]")));
  while (slItems.size() < 3)
    slItems << QString::number(slItems.size() + 1);
  cbRun->clear();
  cbRun->addItems(slItems.mid(0, 3));
  cbRun->setCurrentIndex(iIndex);
  btTest->setText(Tr(3457, QStringLiteral("&Test")));
  btOK->setText(Tr(14, QStringLiteral("OK")));
  btCancel->setText(Tr(16, QStringLiteral("Cancel")));
}

void TformAppParam::Init(const TApplicationParams &App, int A_iParentID) {
  iParentID = A_iParentID;
  edFile->setText(App.sApplication);
  edComment->setText(App.sComment);
  edParams->setText(App.sParams);
  edStartIn->setText(App.sStartIn);
  // Codes 0 and 1 both select row 0, and any code other than 0, 1, 6 or 3 leaves no row selected.
  switch (App.iWindowState) {
  case 0:
  case 1: cbRun->setCurrentIndex(0); break;
  case 6: cbRun->setCurrentIndex(1); break;
  case 3: cbRun->setCurrentIndex(2); break;
  default: cbRun->setCurrentIndex(-1); break;
  }
}

TApplicationParams TformAppParam::GetApp() const {
  TApplicationParams App;
  App.sComment = edComment->text();
  App.sApplication = edFile->text();
  App.sParams = edParams->text();
  App.sStartIn = edStartIn->text();
  const int i = cbRun->currentIndex();
  // Rows 0 and 1 map through arRunStates; row 2 and no selection both give 3, so an unknown code
  // loaded by Init is saved as 3.
  App.iWindowState = (i == 0 || i == 1) ? arRunStates[i] : 3;
  return App;
}

bool TformAppParam::Test() {
  try {
    // A throwaway action carrying only the reminder id runs the entry as the controls show it now,
    // before any OK.
    TReminderAction action;
    action.iParentID = iParentID;
    return action.RunApp(GetApp(), true);
  } catch (const std::exception &e) {
    LogFailure("btTestClick", QString::fromUtf8(e.what()));
    return false;
  }
}

void TformAppParam::accept() {
  // A file made only of spaces counts as empty, and the dialog then stays open with focus on the
  // file box.
  if (edFile->text().trimmed().isEmpty()) {
    QMessageBox::warning(this, QApplication::applicationDisplayName(),
                         Tr(3458, QStringLiteral("Please, select File")));
    edFile->setFocus();
    return;
  }
  QDialog::accept();
}

void TformAppParam::SelectFile() {
  try {
    const QString s = GlobalServices().OpenFile(edFile->text(), 2);
    // An empty answer, as from a cancelled picker, keeps the current text.
    if (!s.isEmpty())
      edFile->setText(s);
  } catch (const std::exception &e) {
    LogFailure("btFileClick", QString::fromUtf8(e.what()));
  }
}

void TformAppParam::SelectFolder() {
  try {
    const QString s = GlobalServices().OpenFolder(edStartIn->text());
    if (!s.isEmpty())
      edStartIn->setText(s);
  } catch (const std::exception &e) {
    LogFailure("btStartInClick", QString::fromUtf8(e.what()));
  }
}

void TformAppParam::LogFailure(const char *sHandler, const QString &sText) const {
  AddToLog(QStringLiteral("TformAppParam.") + QLatin1String(sHandler) + QStringLiteral(": ") + sText,
           ltLevel0, ltDontShowMessage);
}

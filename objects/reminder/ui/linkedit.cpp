/*
 * A modal dialog edits one web link entry: a comment and an address. It completes bare addresses
 * with a scheme, can open the address as a test, and accepts links dragged onto it. Init fills
 * both fields from a TApplicationParams and keeps the parent ID for Test. GetApp and ApplyTo read
 * the fields back with the link completed. accept refuses an empty link, and both drag handlers
 * use DroppedLink, so only drops that carry an address are taken. Exceptions inside Test and the
 * drop handler are logged rather than shown.
 */
#include "objects/reminder/ui/linkedit.h"

#include "core/log.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <exception>

namespace {
// The address a drop carries: its first URL, else its text's first line.
QString DroppedLink(const QMimeData *data) {
  // A null payload gives an empty string, which both drag handlers treat as nothing to accept.
  if (!data)
    return QString();
  // When a drop carries both URLs and text, the first URL is taken and the text is ignored.
  if (data->hasUrls() && !data->urls().isEmpty())
    return data->urls().first().toString();
  if (data->hasText())
    return data->text().section(QLatin1Char('\n'), 0, 0).trimmed();
  return QString();
}
} // namespace

TformLink::TformLink(QWidget *parent) : TCommonDialog(parent) {
  setObjectName(QStringLiteral("formLink"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setModal(true);
  // Without this, dragEnterEvent and dropEvent are never called for this dialog.
  setAcceptDrops(true);

  lbComment = new QLabel(this);
  edComment = new QLineEdit(this);
  lbComment->setBuddy(edComment);
  lbLink = new QLabel(this);
  edLink = new QLineEdit(this);
  lbLink->setBuddy(edLink);
  lbNote = new QLabel(this);
  // The disabled state shows the note greyed, as a hint rather than a control.
  lbNote->setEnabled(false);

  QDialogButtonBox *buttons = AddOkCancel(this, btOK, btCancel);
  // The Test button sits in the same box as OK and Cancel, with the action role.
  btTest = buttons->addButton(QString(), QDialogButtonBox::ActionRole);
  // The button ignores the result of Test; only a direct caller sees it.
  connect(btTest, &QPushButton::clicked, this, [this] { Test(); });

  auto *grid = new QGridLayout;
  grid->addWidget(lbComment, 0, 0);
  grid->addWidget(edComment, 0, 1);
  grid->addWidget(lbLink, 1, 0);
  grid->addWidget(edLink, 1, 1);
  grid->addWidget(lbNote, 2, 1);
  grid->setColumnStretch(1, 1);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addStretch(1);
  layout->addWidget(buttons);
  setMinimumWidth(420);

  // Runs last, once every label and button whose text it sets exists.
  Translate();
}

void TformLink::Translate() {
  setWindowTitle(Tr(3470, QStringLiteral("Link")));
  lbComment->setText(Tr(3471, QStringLiteral("&Comment")));
  lbLink->setText(Tr(3472, QStringLiteral("&Link")));
  lbNote->setText(Tr(3473, QStringLiteral("(paste or drag and drop URL from browser)")));
  btTest->setText(Tr(3474, QStringLiteral("&Test")));
  btOK->setText(Tr(14, QStringLiteral("OK")));
  btCancel->setText(Tr(16, QStringLiteral("Cancel")));
}

QString TformLink::CompleteLink(const QString &sLink) {
  const QString s = sLink.trimmed();
  if (s.isEmpty() || s.contains(QStringLiteral("://")))
    return s;
  return QStringLiteral("http://") + s;
}

void TformLink::Init(const TApplicationParams &App, int A_iParentID) {
  // The parent ID is only kept for Test, which hands it to the action that opens the link.
  iParentID = A_iParentID;
  edComment->setText(App.sComment);
  edLink->setText(App.sApplication);
}

TApplicationParams TformLink::GetApp() const {
  TApplicationParams App;
  App.sComment = edComment->text();
  App.sApplication = CompleteLink(edLink->text());
  return App;
}

// Only comment and link are copied, so every other field of App keeps its value, unlike assigning
// GetApp's result.
void TformLink::ApplyTo(TApplicationParams &App) const {
  const TApplicationParams a = GetApp();
  App.sComment = a.sComment;
  App.sApplication = a.sApplication;
}

bool TformLink::Test() {
  try {
    const QString sLink = CompleteLink(edLink->text());
    if (sLink.isEmpty())
      return false;
    // A fresh action gets the parent ID and an entry holding only the completed link. Test returns
    // false for an empty link or a caught exception, and otherwise returns what RunApp reports.
    TReminderAction action;
    action.iParentID = iParentID;
    TApplicationParams App;
    App.sApplication = sLink;
    return action.RunApp(App, true);
  } catch (const std::exception &e) {
    LogFailure("btTestClick", QString::fromUtf8(e.what()));
    return false;
  }
}

void TformLink::accept() {
  // The check trims but does not complete, so "  " is refused while "example.com" passes and is
  // completed later by GetApp.
  if (edLink->text().trimmed().isEmpty()) {
    QMessageBox::warning(this, QApplication::applicationDisplayName(),
                         Tr(3475, QStringLiteral("Please, enter link")));
    edLink->setFocus();
    return;
  }
  QDialog::accept();
}

void TformLink::dragEnterEvent(QDragEnterEvent *event) {
  // Drags whose payload yields no address are left unaccepted, so the drop is refused and
  // dropEvent never sees them.
  if (!DroppedLink(event->mimeData()).isEmpty())
    event->acceptProposedAction();
}

void TformLink::dropEvent(QDropEvent *event) {
  try {
    const QString s = DroppedLink(event->mimeData());
    if (s.isEmpty())
      return;
    // A drop replaces the whole link field and leaves the comment as it was.
    edLink->setText(s);
    event->acceptProposedAction();
  } catch (const std::exception &e) {
    LogFailure("DropURL", QString::fromUtf8(e.what()));
  }
}

void TformLink::LogFailure(const char *sHandler, const QString &sText) const {
  // The entry is prefixed with the class and handler, for example "TformLink.DropURL: " followed
  // by the exception text.
  AddToLog(QStringLiteral("TformLink.") + QLatin1String(sHandler) + QStringLiteral(": ") + sText,
           ltLevel0, ltDontShowMessage);
}

/*
 * Lets the user pick parts of the message window's mock-up with the mouse, and saves the editor's
 * place between showings. WatchMockWidgets makes the editor the event filter of pnMock and of
 * every child except the overlay. eventFilter maps each mouse position into pnMock coordinates and
 * passes it to ElementAt, which feeds SetHover on a move and SelectElement on a press. Showing the
 * dialog reloads the scheme list, selects the title bar, makes sure a preview window exists and
 * restores the saved position; hiding it closes the preview and writes the position back.
 */
#include "objects/reminder/ui/messageedit.h"

#include "objects/reminder/ui/messageedit_support.h"

#include "core/datetime.h"
#include "app/global.h"
#include "core/inifile.h"
#include "core/log.h"
#include "app/ui/services.h"
#include "floating/ui/fontbgcolor.h"
#include "objects/reminder/ui/message.h"
#include "objects/reminder/ui/messagepicture.h"
#include "objects/reminder/ui/schemename.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

using namespace qvmessageedit;

// --- the mock-up's mouse handling ---

void TformReminderMessageEdit::WatchMockWidgets() {
  // Mouse tracking delivers MouseMove with no button held, so the hover frame follows the bare
  // pointer.
  pnMock->setMouseTracking(true);
  pnMock->installEventFilter(this);
  // findChildren searches all levels, so nested widgets are watched too; widgets added to the
  // mock-up after this call are not, so it must run once the mock-up is built. The overlay ignores
  // the mouse, so filtering it would add nothing.
  for (QWidget *w : pnMock->findChildren<QWidget *>()) {
    if (w == Overlay)
      continue;
    w->setMouseTracking(true);
    w->installEventFilter(this);
  }
}

bool TformReminderMessageEdit::eventFilter(QObject *watched, QEvent *event) {
  auto *w = qobject_cast<QWidget *>(watched);
  // Events of widgets outside the mock-up go to the base class untouched.
  if (!w || (w != pnMock && !pnMock->isAncestorOf(w)))
    return TCommonDialog::eventFilter(watched, event);
  switch (event->type()) {
  case QEvent::MouseMove: {
    const auto *me = static_cast<QMouseEvent *>(event);
    // A child's local point is mapped into pnMock so ElementAt works in one frame: a child at (10,
    // 20) with the pointer at (5, 5) gives (15, 25).
    const QPoint pos = w == pnMock ? me->position().toPoint()
                                   : w->mapTo(pnMock, me->position().toPoint());
    SetHover(ElementAt(pos));
    return false;
  }
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonDblClick: {
    const auto *me = static_cast<QMouseEvent *>(event);
    const QPoint pos = w == pnMock ? me->position().toPoint()
                                   : w->mapTo(pnMock, me->position().toPoint());
    const int e = ElementAt(pos);
    if (e != meNone)
      SelectElement(e);
    // Presses are always consumed, so the mock-up's own widgets never react to clicks; a click on
    // no element leaves the selection as it was.
    return true;
  }
  case QEvent::Leave:
    // Leave also fires on children as the pointer crosses between them, so the hover is cleared
    // only when pnMock itself reports it and the cursor is really outside its rectangle.
    if (w == pnMock && !pnMock->rect().contains(pnMock->mapFromGlobal(QCursor::pos())))
      SetHover(meNone);
    return false;
  default:
    return false;
  }
}

void TformReminderMessageEdit::showEvent(QShowEvent *event) {
  TCommonDialog::showEvent(event);
  try {
    // The list is reread on every showing, and the title bar is the element selected at the start.
    LoadSchemeList();
    SelectElement(meTitleBar);
    // The preview window has no parent and is made once; later showings reuse it.
    if (!frmPreview)
      frmPreview = new TformMessage(nullptr);
    ReadPlacement();
  } catch (const std::exception &e) {
    // A failure is only logged; the dialog still appears.
    LogFailure("FormShow", QString::fromUtf8(e.what()));
  }
}

void TformReminderMessageEdit::hideEvent(QHideEvent *event) {
  try {
    if (frmPreview && frmPreview->isVisible())
      frmPreview->CloseMessage();
    WritePlacement();
  } catch (const std::exception &e) {
    LogFailure("FormHide", QString::fromUtf8(e.what()));
  }
  TCommonDialog::hideEvent(event);
}

void TformReminderMessageEdit::ReadPlacement() {
  // Without a data folder the forms file's path is unknown, so nothing is read.
  if (!HasDataFolder())
    return;
  const TMemIniFile ini(formGlobal->GetFormsIni());
  const QString s = QLatin1String(sPlacementSection);
  // Both keys must be present, otherwise the dialog keeps the position it was given.
  if (!ini.ValueExists(s, QStringLiteral("Left")) || !ini.ValueExists(s, QStringLiteral("Top")))
    return;
  const QPoint pos(ini.ReadInteger(s, QStringLiteral("Left"), x()),
                   ini.ReadInteger(s, QStringLiteral("Top"), y()));
  // A position off the screens after a monitor or scale change is moved,
  // whole, onto the nearest work area.
  move(TGlobalServices::PlaceOnNearestWorkArea(QRect(pos, frameGeometry().size())).topLeft());
}

void TformReminderMessageEdit::WritePlacement() {
  if (!HasDataFolder())
    return;
  TMemIniFile ini(formGlobal->GetFormsIni());
  const QString s = QLatin1String(sPlacementSection);
  ini.WriteInteger(s, QStringLiteral("Left"), x());
  ini.WriteInteger(s, QStringLiteral("Top"), y());
  // The in-memory file is written to disk only here.
  ini.UpdateFile();
}

void TformReminderMessageEdit::LogFailure(const char *sStep, const QString &sText) const {
  // Level 0 with ltDontShowMessage: the failure goes to the log without a message to the user.
  AddToLog(QStringLiteral("TformReminderMessageEdit.") + QLatin1String(sStep) +
               QStringLiteral(": ") + sText,
           ltLevel0, ltDontShowMessage);
}

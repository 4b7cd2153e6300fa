/*
 * Implements the window side of the global services: the stay-on-top rules and their nesting,
 * modal display, foreground activation, menu copying, list-view selection helpers, the monitor
 * table and helpers for combo-box texts. The stay-on-top state lives in formGlobal->StayOnTop, and
 * AppCancelStayOnTop and AppApplyStayOnTop are meant to be called in pairs, as TStayOnTopCancel
 * does; each emits ApplyStayOnTopOptions only when the nesting reports a change. InitMonitor
 * copies every screen's bounds and work area into formGlobal->Monitors, and the monitor queries
 * prefer that table and fall back to Qt's screens. Each method that reads formGlobal checks it for
 * null first.
 */
#include "app/ui/services.h"

#include "app/ui/services_support.h"

#include "app/global.h"
#include "core/log.h"
#include "core/resourcestrings.h"
#include "app/services_model.h"
#include "app/ui/colorvalue.h"
#include "app/ui/mainwindow.h"
#include "app/webaddresses.h"
#include "platform/datetimesettings.h"
#include "platform/desktopwindows.h"
#include "settings/optionsdata.h"

#include <algorithm>
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStandardPaths>
#include <QTimer>
#include <QTreeWidgetItem>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

#include <exception>
#include <memory>

using namespace qvservices;

// --- windows --------------------------------------------------------------------------------

void TGlobalServices::SetStayOnTop(QWidget *form) {
  if (!form)
    return;
  try {
    // Without loaded options the option counts as off.
    const bool bOption = formGlobal && formGlobal->OptionsData && formGlobal->OptionsData->bStayOnTop;
    // Both the program's switch and the user's option must be on.
    const bool bOn = formGlobal && formGlobal->StayOnTop.bStayOnTop && bOption;
    SetTopMost(form, bOn);
    if (bOn) {
      LogLine(ltLevel4, QStringLiteral("TformGlobal.SetStayOnTop: stay on top applied to ") +
                        form->objectName());
    } else {
      // A form that loses top-most may end up under other windows, so it is brought forward.
      ForceForegroundWindow(form);
      LogLine(ltLevel4, QStringLiteral("TformGlobal.SetStayOnTop: stay on top cancelled ") +
                        form->objectName());
    }
  } catch (const std::exception &e) {
    LogError("SetStayOnTop", e);
  }
}

void TGlobalServices::AppCancelStayOnTop() {
  if (!formGlobal)
    return;
  const bool bOption = formGlobal->OptionsData && formGlobal->OptionsData->bStayOnTop;
  // The signal goes out only when Cancel returns true, with the message windows included.
  if (formGlobal->StayOnTop.Cancel(bOption, formGlobal->bClosing))
    Q_EMIT ApplyStayOnTopOptions(true);
}

void TGlobalServices::AppApplyStayOnTop() {
  if (!formGlobal)
    return;
  if (formGlobal->StayOnTop.Apply())
    Q_EMIT ApplyStayOnTopOptions(true);
}

int TGlobalServices::DialogDisplay(QDialog *form) {
  // A null dialog gives 0, the same value as QDialog::Rejected.
  if (!form)
    return 0;
  try {
    // The nesting, rather than switching the option itself off, keeps the
    // floating windows below the dialog: a dialog that edits the option (the
    // options window) then keeps the user's choice.
    TStayOnTopCancel cancel;
    // The scope ends when exec returns, so the stay-on-top state is applied again before the
    // result is handed back.
    return form->exec();
  } catch (const std::exception &e) {
    LogError("DialogDisplay", e);
    return 0;
  }
}

bool TGlobalServices::ForceForegroundWindow(QWidget *window) {
  if (!window)
    return false;
  try {
    if (window->isMinimized())
      window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    if (!window->isVisible())
      window->show();
    window->raise();
    window->activateWindow();
    // The ordinary request gets 100 ms; then the desktop is asked and another 200 ms are waited,
    // so the call blocks for about 300 ms at most.
    if (WaitUntilActive(window, 100))
      return true;
    // winId creates the native window if it has none yet.
    DesktopWindows().RequestActivation(quintptr(window->winId()));
    return WaitUntilActive(window, 200);
  } catch (const std::exception &e) {
    LogError("ForceForegroundWindow", e);
    return false;
  }
}

void TGlobalServices::ShowFormKeepFocus(QWidget *form) {
  if (!form)
    return;
  // The window system reads the wish from the native window when it maps it.
  const char *sProperty = "_q_showWithoutActivating";
  // The previous attribute is restored after showing, so later shows of the form activate it as
  // usual.
  const bool bHad = form->testAttribute(Qt::WA_ShowWithoutActivating);
  form->setAttribute(Qt::WA_ShowWithoutActivating, true);
  // Before the first show there may be no native window; then only the attribute carries the wish.
  if (QWindow *handle = form->windowHandle())
    handle->setProperty(sProperty, true);
  form->show();
  form->setAttribute(Qt::WA_ShowWithoutActivating, bHad);
  if (QWindow *handle = form->windowHandle())
    handle->setProperty(sProperty, bHad);
}

bool TGlobalServices::CheckIfModalDialog() {
  bool bFound = false;
  for (QWidget *w : QApplication::topLevelWidgets()) {
    // Hidden windows and non-modal windows are skipped; every visible modal window is raised, and
    // the last one in the list ends up active.
    if (!w->isVisible() || w->windowModality() == Qt::NonModal)
      continue;
    bFound = true;
    w->raise();
    w->activateWindow();
  }
  return bFound;
}

void TGlobalServices::AddMainMenu(QMenu *target, QMenu *source) {
  if (!target)
    return;
  // Without a source, the main window's popup menu is used; with no main window nothing is copied.
  if (!source && TformMain::Instance())
    source = TformMain::Instance()->PopupMenu;
  if (!source)
    return;
  try {
    CopyMenu(target, source);
  } catch (const std::exception &e) {
    LogError("AddMainMenu", e);
  }
}

void TGlobalServices::ShowPopupMenuForButton(QWidget *button, QMenu *menu) {
  if (!button || !menu)
    return;
  // The popup does not block; it opens at the button's bottom-left corner in global coordinates.
  menu->popup(button->mapToGlobal(QPoint(0, button->height())));
}

// --- list views -------------------------------------------------------------------------------

void TGlobalServices::SetSelectedAfterDelete(QAbstractItemView *list, int iDeleted) {
  if (!list || !list->model())
    return;
  // GetSelectedID picks the row from the remaining row count; a negative result means nothing is
  // left to select.
  const int iRow = GetSelectedID(list->model()->rowCount(list->rootIndex()), iDeleted);
  if (iRow < 0) {
    if (list->selectionModel())
      list->selectionModel()->clearSelection();
    return;
  }
  SetSelectedFocused(list, iRow);
}

bool TGlobalServices::GetListViewRowColumn(QAbstractItemView *list, const QPoint &pos, int &iRow,
                                           int &iColumn) {
  // The outputs are reset first, so every failure leaves both at -1.
  iRow = -1;
  iColumn = -1;
  if (!list)
    return false;
  const QModelIndex index = list->indexAt(pos);
  if (!index.isValid())
    return false;
  iRow = index.row();
  iColumn = index.column();
  return true;
}

void TGlobalServices::SetSelectedFocused(QAbstractItemView *list, int iRow) {
  if (!list || !list->model() || !list->selectionModel())
    return;
  const QModelIndex index = list->model()->index(iRow, 0, list->rootIndex());
  // An out-of-range row gives an invalid index, and then the selection is left as it was.
  if (!index.isValid())
    return;
  // The whole row becomes the only selection and the current index.
  list->selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  list->scrollTo(index);
  list->setFocus();
}

void TGlobalServices::AddSubItems(QTreeWidgetItem *item, const QStringList &slTexts) {
  if (!item)
    return;
  // Starting at no less than 1 keeps column 0, the caption, from being overwritten; an item with 1
  // column and the texts {"a","b"} gets them in columns 1 and 2.
  int iColumn = std::max(item->columnCount(), 1);
  for (const QString &s : slTexts)
    item->setText(iColumn++, s);
}

void TGlobalServices::AddSubItemImage(QTreeWidgetItem *item, int iColumn, const QIcon &image) {
  if (item && iColumn >= 0)
    item->setIcon(iColumn, image);
}

// --- monitors ----------------------------------------------------------------------------------

void TGlobalServices::InitMonitor() {
  if (!formGlobal)
    return;
  try {
    QList<TScreenArea> screens;
    for (QScreen *screen : QGuiApplication::screens())
      screens.append({quintptr(screen), screen->geometry(), screen->availableGeometry()});
    formGlobal->Monitors.Rebuild(screens);
    LogLine(ltLevel3, QStringLiteral("InitMonitor: %1 monitor(s)").arg(screens.size()));
    // Emitted only after a successful rebuild.
    Q_EMIT MonitorsChanged();
  } catch (const std::exception &e) {
    LogError("InitMonitor", e);
  }
}

QRect TGlobalServices::GetCurrMonitorSize(QWidget *form) const {
  if (!form)
    return QRect();
  // The monitor is chosen by the frame geometry; without the table the form's own screen is used,
  // and an empty rect comes back when there is none.
  if (formGlobal)
    if (const TNSMonitor *m = formGlobal->Monitors.MonitorNearest(form->frameGeometry()))
      return m->BoundsRect;
  return form->screen() ? form->screen()->geometry() : QRect();
}

QRect TGlobalServices::GetCurrMonitorWorkArea(QWidget *form) const {
  if (!form)
    return QRect();
  if (formGlobal)
    if (const TNSMonitor *m = formGlobal->Monitors.MonitorNearest(form->frameGeometry()))
      return m->WorkareaRect;
  return form->screen() ? form->screen()->availableGeometry() : QRect();
}

QRect TGlobalServices::PlaceOnNearestWorkArea(const QRect &rect) {
  QList<QRect> areas;
  // The table's work areas come first, then Qt's screens; with neither, or with an empty rect, the
  // rect is returned unchanged.
  if (formGlobal)
    for (const TNSMonitor &m : formGlobal->Monitors.Monitor)
      areas << m.WorkareaRect;
  if (areas.isEmpty())
    for (const QScreen *screen : QGuiApplication::screens())
      areas << screen->availableGeometry();
  if (areas.isEmpty() || rect.isEmpty())
    return rect;
  // The area that shares most with the window, else the one closest to it.
  const auto distance = [&rect](const QRect &a) {
    const QRect common = a.intersected(rect);
    // An overlap scores minus its area, so the largest overlap wins and any overlapping area beats
    // any disjoint one, whose score is the squared gap: an overlap of 100×50 scores -5000, a 30 px
    // gap scores 900.
    if (!common.isEmpty())
      return -qint64(common.width()) * common.height();
    const qint64 dx = std::max({0, a.left() - rect.right(), rect.left() - a.right()});
    const qint64 dy = std::max({0, a.top() - rect.bottom(), rect.top() - a.bottom()});
    return dx * dx + dy * dy;
  };
  QRect area = areas.front();
  // The comparison is strict, so on a tie the earlier area stays.
  for (const QRect &a : std::as_const(areas))
    if (distance(a) < distance(area))
      area = a;
  // The size is first cut down to the area, which keeps the clamp bounds below in order.
  QRect placed(rect.topLeft(), rect.size().boundedTo(area.size()));
  // With an area 0 to 1919 wide and a window at left 1800 and 400 wide, the upper bound is
  // 1919-400+1 = 1520, so the window moves to 1520.
  placed.moveLeft(std::clamp(placed.left(), area.left(), area.right() - placed.width() + 1));
  placed.moveTop(std::clamp(placed.top(), area.top(), area.bottom() - placed.height() + 1));
  return placed;
}

// --- texts ----------------------------------------------------------------------------------

void TGlobalServices::SetSystemSeparator(QComboBox *combobox) {
  if (!combobox)
    return;
  // The separators are read once for all items.
  const QString sDate = SystemDateSeparator();
  const QString sTime = SystemTimeSeparator();
  for (int i = 0; i < combobox->count(); ++i)
    combobox->setItemText(i, ApplySystemSeparators(combobox->itemText(i), sDate, sTime));
}

void TGlobalServices::SetFormat185(QComboBox *list, int iMode) {
  if (!list)
    return;
  // The old selection is restored only if that index still exists after refilling; otherwise the
  // box keeps whatever the refill selected.
  const int iIndex = list->currentIndex();
  list->clear();
  // The texts depend on the mode and on the translator's codepage.
  list->addItems(GetFormat185Texts(iMode, GlobalTranslator().sCodepage));
  if (iIndex >= 0 && iIndex < list->count())
    list->setCurrentIndex(iIndex);
}

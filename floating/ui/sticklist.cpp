/*
 * Keeps the process-wide list of sticky floating windows and does their dragging, resizing and
 * snapping through one event filter installed on each window and its child widgets. AddForm
 * registers a window once, hooks its mouse events and hands it to the floating registry;
 * DeleteForm undoes this. A left press records the start state: in a size zone only the window's
 * size, otherwise the group of windows that move with it and the snap positions computed from
 * every window's bounds and the monitors. Later moves resize the window or move the group, and the
 * release commits the size and tells every window it was moved.
 */
#include "floating/ui/sticklist.h"

#include "app/global.h"
#include "core/log.h"
#include "floating/ui/formstick.h"
#include "floating/ui/floatingregistry.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>

TformStickList &TformStickList::Instance() {
  // The constructor is private, so this object is the only instance.
  static TformStickList *list = new TformStickList; // lives as long as the process
  return *list;
}

const TMonitorTable &TformStickList::Monitors() {
  // Uses the global monitor table when it has entries. Otherwise it rebuilds a static table from
  // the current screens on every call, using each QScreen pointer as the key.
  if (formGlobal && !formGlobal->Monitors.Monitor.isEmpty())
    return formGlobal->Monitors;
  static TMonitorTable fallback;
  QList<TScreenArea> screens;
  for (QScreen *s : QGuiApplication::screens())
    screens.append({quintptr(s), s->geometry(), s->availableGeometry()});
  fallback.Rebuild(screens);
  return fallback;
}

QList<TformFormStick *> TformStickList::Forms() const {
  QList<TformFormStick *> forms;
  // A QPointer becomes null when its window is destroyed, so the result holds only live windows.
  for (const auto &f : slFormList)
    if (f)
      forms.append(f.data());
  return forms;
}

void TformStickList::AddForm(TformFormStick *form) {
  // Windows flagged bIgnor are never tracked.
  if (!form || form->bIgnor)
    return;
  // Destroyed entries are pruned before the duplicate check, so a window is listed once.
  slFormList.removeIf([](const QPointer<TformFormStick> &f) { return f.isNull(); });
  const bool bNew = !Forms().contains(form);
  if (bNew)
    slFormList.append(form);
  // Events are hooked again even for a known window, so child widgets added since the last call
  // get the filter too.
  SetEvents(form);
  form->MoveFormInDesktop();
  // The registry of floating windows drives the tray icon and hiding all windows.
  QPointer<TformFormStick> guard(form);
  // The guard makes the callback do nothing once the window is gone.
  TFloatingRegistry::Instance().AddForm(form, [guard] {
    if (guard)
      guard->MoveFormInDesktop();
  });
}

void TformStickList::DeleteForm(TformFormStick *form) {
  // A window being dragged when it is removed resets the whole drag state.
  slFormGroup.removeAll(form);
  if (formMain == form)
    SetDefault();
  slFormList.removeIf([form](const QPointer<TformFormStick> &f) { return f.isNull() || f.data() == form; });
  TFloatingRegistry::Instance().DeleteForm(form);
}

void TformStickList::SetEvents(TformFormStick *form) {
  if (!form)
    return;
  form->setMouseTracking(true);
  form->removeEventFilter(this);
  form->installEventFilter(this);
  for (QWidget *child : form->findChildren<QWidget *>()) {
    child->setMouseTracking(true);
    child->removeEventFilter(this);
    child->installEventFilter(this);
  }
}

void TformStickList::ApplyOptionsToFormList() {
  for (TformFormStick *f : Forms())
    ApplyOptionsToForm(f);
}

void TformStickList::MoveFormsInDesktop() {
  for (TformFormStick *f : Forms())
    f->MoveFormInDesktop();
}

QStringList TformStickList::GetFormList() const {
  QStringList lines;
  for (TformFormStick *f : Forms()) {
    const TBounds b = f->Bounds();
    // Gives e.g. "Clock left: 10 top: 20 right: 110 bottom: 45".
    lines << QStringLiteral("%1 left: %2 top: %3 right: %4 bottom: %5")
                 .arg(f->GetFloatingWindowName())
                 .arg(b.left)
                 .arg(b.top)
                 .arg(b.right)
                 .arg(b.bottom);
  }
  return lines;
}

// Clears the drag state only; bInSizeArea and CursorCurr belong to the hover tracking and are
// kept.
void TformStickList::SetDefault() {
  bMoved = bSized = bButtonDown = false;
  formMain = nullptr;
  slFormGroup.clear();
  snap = TSnapPositions();
  pXYDelta = QPoint();
}

TformFormStick *TformStickList::FormOf(QObject *o) const {
  QWidget *w = qobject_cast<QWidget *>(o);
  if (!w)
    return nullptr;
  // Maps any child widget to its top-level window, and accepts that window only if it is tracked
  // and not ignored.
  TformFormStick *f = qobject_cast<TformFormStick *>(w->window());
  return f && !f->bIgnor && Forms().contains(f) ? f : nullptr;
}

bool TformStickList::eventFilter(QObject *watched, QEvent *event) {
  const QEvent::Type t = event->type();
  if (t != QEvent::MouseMove && t != QEvent::MouseButtonPress && t != QEvent::MouseButtonRelease)
    return false;
  TformFormStick *form = FormOf(watched);
  if (!form)
    return false;
  auto *me = static_cast<QMouseEvent *>(event);
  const QPoint global = me->globalPosition().toPoint();
  try {
    // Hovering without the left button only chooses the resize cursor. The zone found here decides
    // whether the next press resizes or drags.
    if (t == QEvent::MouseMove && !(me->buttons() & Qt::LeftButton)) {
      const QPoint local = form->mapFromGlobal(global);
      const TSizeZone zone = SizeZoneAt(local.x(), local.y(), form->width(), form->height());
      // The cursor is set again only when the zone changes or the window's cursor is the arrow.
      if (zone != CursorCurr || form->cursor().shape() == Qt::ArrowCursor) {
        switch (zone) {
        case TSizeZone::Corner:
          form->setCursor(Qt::SizeFDiagCursor);
          break;
        case TSizeZone::Right:
          form->setCursor(Qt::SizeHorCursor);
          break;
        case TSizeZone::Bottom:
          form->setCursor(Qt::SizeVerCursor);
          break;
        case TSizeZone::None:
          form->unsetCursor();
          break;
        }
      }
      CursorCurr = zone;
      bInSizeArea = zone != TSizeZone::None;
      return false;
    }
    if (t == QEvent::MouseButtonPress) {
      if (me->button() != Qt::LeftButton)
        return false;
      SetDefault();
      bButtonDown = true;
      formMain = form;
      pXYPrev = form->mapFromGlobal(global);
      pGlobalDown = global;
      pFormSizeOld = {form->width(), form->height()};
      // In a size zone no group or snap table is built, so a resize never moves other windows.
      if (!bInSizeArea) {
        const QList<TformFormStick *> forms = Forms();
        QList<TBounds> bounds;
        for (TformFormStick *f : forms)
          bounds << f->Bounds();
        // The group's indices point into the same Forms() snapshot the bounds came from, so both
        // are taken from one list.
        const QList<int> group = GetGroup(bounds, int(forms.indexOf(form)));
        for (int i : group)
          slFormGroup << forms.at(i);
        snap = GetXY(bounds, group, Monitors());
      }
      return false;
    }
    if (t == QEvent::MouseMove) {
      // Moves after a press on another window, or with no tracked press, pass through.
      if (!bButtonDown || formMain != form)
        return false;
      if (bInSizeArea) {
        // The size is derived from the total movement since the press, applied to the size at the
        // press, so each event starts again from the same base.
        const QPoint move = global - pGlobalDown;
        QPoint lineMin, zoomMin, delta;
        form->GetFormMinSize(lineMin, zoomMin);
        form->GetFormLeftBottomDelta(delta);
        QPoint size = pFormSizeOld, newDelta = delta;
        // Windows with free resize, and the edge zones, resize by edge; the corner of any other
        // window zooms.
        if (form->bFreeResize || CursorCurr != TSizeZone::Corner)
          ResizeByEdge(CursorCurr, pFormSizeOld, move, lineMin, delta, size, newDelta);
        else
          size = ResizeByZoom(pFormSizeOld, move, zoomMin, delta);
        if (size != QPoint(form->width(), form->height())) {
          form->resize(size.x(), size.y());
          bSized = true;
        }
        pFormSize = size;
        pLeftBottomDelta = newDelta;
        // Returning true keeps the move from the widget under the pointer.
        return true;
      }
      // The target top-left keeps the point that was pressed under the pointer.
      const QPoint target = global - pXYPrev;
      const QPoint delta = target - form->pos();
      if (delta == QPoint(0, 0))
        return true;
      pXYDelta = delta;
      bMoved = true;
      bool bJump = false;
      const bool bCtrl = me->modifiers().testFlag(Qt::ControlModifier);
      const QPoint to = GetJump(target, snap, AllowDragOutOfDesktop(), bCtrl, bJump);
      // Every window of the group moves by the offset that snapping gives the dragged window, so
      // the group keeps its shape.
      const QPoint offset = to - form->pos();
      for (TformFormStick *f : slFormGroup)
        if (f)
          f->move(f->pos() + offset);
      return true;
    }
    if (t == QEvent::MouseButtonRelease && me->button() == Qt::LeftButton) {
      if (!bButtonDown)
        return false;
      TformFormStick *f = formMain;
      // Commits with the same rule that chose edge or zoom while moving.
      if (bSized && f) {
        if (f->bFreeResize || CursorCurr != TSizeZone::Corner)
          f->SetFormNewLeftBottomDelta(pLeftBottomDelta);
        else
          f->SetFormNewSize(pFormSize);
        f->DoAfterResize();
      }
      // Saved because SetDefault clears bMoved.
      const bool bWasMoved = bMoved;
      SetDefault();
      bInSizeArea = false;
      // Every tracked window is told of the move, not only those of the group.
      if (bWasMoved)
        for (TformFormStick *w : Forms())
          w->DoAfterMove();
      // The release is consumed only after a move, so a plain click still reaches the widget.
      return bWasMoved;
    }
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("TformStickList: ") + QString::fromUtf8(e.what()), ltLevel0,
             ltDontShowMessage);
  }
  return false;
}

/*
 * Keeps a list of entries, each holding a guarded pointer to a window, its shown-by-the-user flag
 * and its move function. Lookups skip entries whose window has been destroyed, and such entries
 * are removed when a window is added or deleted. Changed notifies the listener after additions,
 * removals and Clear. ShowHideFloatingForms and MoveFormsInDesktop copy what they need first, so
 * callbacks may change the list while they run.
 */
#include "floating/ui/floatingregistry.h"

TFloatingRegistry &TFloatingRegistry::Instance() {
  // Created on first use; one registry per process.
  static TFloatingRegistry registry;
  return registry;
}

TFloatingRegistry::TEntry *TFloatingRegistry::Find(const QWidget *form) {
  // A linear search. A destroyed window's entry holds a null pointer and never matches, even if a
  // new widget gets the same address.
  for (TEntry &e : entries)
    if (e.form && e.form.data() == form)
      return &e;
  return nullptr;
}

const TFloatingRegistry::TEntry *TFloatingRegistry::Find(const QWidget *form) const {
  return const_cast<TFloatingRegistry *>(this)->Find(form);
}

void TFloatingRegistry::Changed() const {
  if (fOnChanged)
    fOnChanged();
}

void TFloatingRegistry::AddForm(QWidget *form, TMoveInDesktop fMoveInDesktop) {
  if (!form)
    return;
  if (TEntry *e = Find(form)) {
    // Registering again keeps the entry's place and shown flag and does not notify.
    e->fMoveInDesktop = std::move(fMoveInDesktop);
    return;
  }
  // Entries of windows that are gone are dropped on the way.
  entries.removeIf([](const TEntry &e) { return e.form.isNull(); });
  entries.append({form, true, std::move(fMoveInDesktop)});
  Changed();
}

void TFloatingRegistry::DeleteForm(QWidget *form) {
  const qsizetype before = entries.size();
  // Also drops entries of destroyed windows. The notification fires only when the count dropped,
  // so deleting an unregistered window with no dead entries is silent.
  entries.removeIf([form](const TEntry &e) { return e.form.isNull() || e.form.data() == form; });
  if (entries.size() != before)
    Changed();
}

bool TFloatingRegistry::Contains(const QWidget *form) const { return Find(form) != nullptr; }

QList<QWidget *> TFloatingRegistry::Forms() const {
  QList<QWidget *> list;
  for (const TEntry &e : entries)
    if (e.form)
      list.append(e.form.data());
  return list;
}

bool TFloatingRegistry::IsFormVisible(const QWidget *form) const {
  const TEntry *e = Find(form);
  return e && e->bFormVisible;
}

void TFloatingRegistry::SetFormVisible(QWidget *form, bool bVisible) {
  if (TEntry *e = Find(form))
    e->bFormVisible = bVisible;
}

void TFloatingRegistry::ShowHideFloatingForms(bool bShow) {
  // Showing a window may make it register or leave: work on a snapshot.
  QList<QPointer<QWidget>> forms;
  for (const TEntry &e : entries)
    if (e.form)
      forms.append(e.form);
  for (const QPointer<QWidget> &form : forms) {
    if (!form)
      continue;
    SetFormVisible(form.data(), bShow);
    form->setVisible(bShow);
  }
  // The windows were not refreshed while hidden.
  if (bShow && fOnRestored)
    fOnRestored();
}

bool TFloatingRegistry::AnyFormVisible() const {
  for (const TEntry &e : entries)
    if (e.form && e.form->isVisible())
      return true;
  return false;
}

void TFloatingRegistry::MoveFormsInDesktop() {
  // The functions are copied first because a move may add or remove entries while the list is
  // being walked.
  QList<TMoveInDesktop> moves;
  for (const TEntry &e : entries)
    if (e.form && e.fMoveInDesktop)
      moves.append(e.fMoveInDesktop);
  for (const TMoveInDesktop &move : moves)
    move();
}

void TFloatingRegistry::Clear() {
  entries.clear();
  Changed();
}

#pragma once
// The registry of the program's floating (desktop) windows: every floating
// window registers while it is shown. Each entry carries the window's flag of
// being shown by the user, which hiding and restoring the whole program sets.
// The main window asks it whether any floating window is visible (the tray icon
// may hide then) and moves the windows back onto the desktop after display
// changes.

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

class TFloatingRegistry {
public:
  using TMoveInDesktop = std::function<void()>;

  static TFloatingRegistry &Instance();

  // Registers a window (again: only its move function is replaced), shown by
  // the user. fMoveInDesktop keeps it on a monitor; it may be empty.
  void AddForm(QWidget *form, TMoveInDesktop fMoveInDesktop = {});
  void DeleteForm(QWidget *form);
  bool Contains(const QWidget *form) const;
  // The registered windows that still exist, in registration order.
  QList<QWidget *> Forms() const;

  bool IsFormVisible(const QWidget *form) const;
  void SetFormVisible(QWidget *form, bool bVisible);

  // Sets every registered window's shown-by-the-user flag and shows or hides it.
  void ShowHideFloatingForms(bool bShow);
  // Whether any registered window is visible on the screen.
  bool AnyFormVisible() const;
  // Runs every registered window's move into the desktop.
  void MoveFormsInDesktop();

  // Called after a window was added or removed (the tray icon depends on it).
  void SetOnChanged(std::function<void()> f) { fOnChanged = std::move(f); }
  // Called after ShowHideFloatingForms showed the windows again (their
  // objects refresh them then).
  void SetOnRestored(std::function<void()> f) { fOnRestored = std::move(f); }
  // Whether a window may show itself: not while the program hides its
  // windows (a window not registered yet may).
  bool MayShow(const QWidget *form) const { return !Contains(form) || IsFormVisible(form); }
  // Forgets every window (tests).
  void Clear();

private:
  struct TEntry {
    QPointer<QWidget> form;
    bool bFormVisible = true;
    TMoveInDesktop fMoveInDesktop;
  };
  TEntry *Find(const QWidget *form);
  const TEntry *Find(const QWidget *form) const;
  void Changed() const;

  QList<TEntry> entries;
  std::function<void()> fOnChanged;
  std::function<void()> fOnRestored;
};

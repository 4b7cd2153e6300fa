#pragma once
// The Quick Task window: a small start-up window with one button per kind of
// object that opens the Main Window on that kind's page, the web export, the
// time synchronisation, and "Show this window next run".

#include "app/ui/commonform.h"

#include <array>

class QCheckBox;
class QLabel;
class QPushButton;

class TFormQuickTask : public TCommonForm {
  Q_OBJECT
public:
  // A top-level window with its own taskbar button, destroyed when closed.
  explicit TFormQuickTask(QWidget *parent = nullptr);
  ~TFormQuickTask() override;
  void Translate() override;

  // The open Quick Task window, or null.
  static TFormQuickTask *Current();
  // Opens the window (or brings the open one to the front).
  static TFormQuickTask *ShowQuickTask();

  // Posts "show the Main Window on page iMode" to the main window.
  void OpenPage(int iMode);
  void SynchronizeTime();
  // Stores the check box as the option "ShowQuickTask" and saves the options.
  void StoreShowQuickTask();
  // Enables the buttons whose page or window the program has.
  void UpdateAvailability();

  QLabel *lbWhatToDo = nullptr;
  // Reminder, countdown, clock, stopwatch, timer, sticker, auction watch.
  std::array<QPushButton *, 7> btKinds{};
  QPushButton *btWebExport = nullptr;
  QPushButton *btSynchronizeTime = nullptr;
  QLabel *lbHint1 = nullptr;
  QLabel *lbHint2 = nullptr;
  QCheckBox *cbShowNextRun = nullptr;
  QPushButton *btClose = nullptr;

  // The display modes of btKinds, in order.
  static constexpr std::array<int, 7> arKindModes{0, 7, 1, 2, 3, 4, 5};

protected:
  void closeEvent(QCloseEvent *event) override;
  void showEvent(QShowEvent *event) override;
};

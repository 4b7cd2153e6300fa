#pragma once
// The countdown list: the kind's list window (objects/ui/listwindow.h) for the
// countdowns of "countdown.ini". Its own are the countdown's four state
// columns and check boxes, the "Web export" button, the history window and
// the "History" and "Stop Sound" entries of the menu.

#include "objects/ui/listwindow.h"

#include <functional>

class TCountdown;

// Windows that live elsewhere and that the list opens. An empty entry means
// that window is not part of the program (yet).
struct TCountdownListServices {
  // The countdown editor, modal, on tab iMode (1 "Countdown", 2 "Advanced"):
  // it works on its own copy and, when confirmed, has saved that copy under
  // Countdown.iObjectID (a new countdown gets its id there).
  std::function<bool(TCountdown &Countdown, int iMode, QWidget *Parent)> EditCountdown;
  // Opens the web export page for the countdown just written to the export file.
  std::function<void()> OpenWebExport;
};
TCountdownListServices &CountdownListServices();

class TformCountdownList : public TformObjectList {
  Q_OBJECT
public:
  // Columns of the list: the title, the next run, then the four states.
  enum TColumn : int {
    colTitle = 0,
    colNextRun = 1,
    colEnabled = 2,
    colMessage = 3,
    colSound = 4,
    colActions = 5,
    colCount = 6,
  };

  explicit TformCountdownList(QWidget *parent = nullptr);

  TCountdown *CountdownAt(int iRow) const;
  TCountdown *GetCountdownByID(int iID) const;
  TCountdown *SelectedCountdown() const;

  // "Web export": a disabled countdown is refused with a warning; otherwise a
  // copy goes into the export file as countdown 1 and the export page opens
  // (said so when the program has none).
  void CountdownWebExport();
  void StopSound();
  void Translate() override;

  QCheckBox *cbEnableReminder = nullptr;
  QCheckBox *cbEnableReminderMessage = nullptr;
  QCheckBox *cbEnableSound = nullptr;
  QCheckBox *cbEnableAction = nullptr;
  QPushButton *btWebExport = nullptr;
  QAction *mnHistory = nullptr;
  QAction *mnStopSound = nullptr;

  // Shows a message to the user (a warning or a note). Tests replace it.
  std::function<void(const QString &sText, bool bWarning)> ShowNote;

  static constexpr int iHelpTopic = 330;

protected:
  void UpdateActions() override;
};

#pragma once
// The automatic synchronisation: while the option "Synchronize time
// automatically" is on, a timer asks the schedule every 6 seconds whether a
// check is due; a due check stores its moment as "LastRun" and runs in the
// hidden synchronisation window, which sets the clock by itself or, without
// automatic apply, opens showing the result so that the user can apply it.

#include "timesync/autosynch.h"

#include <QObject>

class QTimer;

class TformSynchTimeAuto : public QObject {
  Q_OBJECT
public:
  explicit TformSynchTimeAuto(QObject *parent = nullptr);
  ~TformSynchTimeAuto() override;

  // Sets the rule from the options and the stored last run, starts the timer
  // and ticks once at once. Does nothing while the option is off.
  void Init();
  void DeInit();
  TDateTime LoadLastRun() const;
  void SaveLastRun(TDateTime dtValue) const;
  // The timer's tick: a check when the schedule says one is due.
  void Tick();
  void DoSynchronize();

  TAutoSynchSchedule ReminderEngine;
  QTimer *Timer = nullptr;
  static constexpr int iIntervalMs = 6000;
};

// Creates (when missing) and initialises the automatic synchroniser, or
// de-initialises and frees it; called whenever the options are applied.
void SetAutoSynchTime(bool bOn);
// The synchroniser while it exists (tests).
TformSynchTimeAuto *AutoSynchTime();

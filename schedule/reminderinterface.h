#pragma once
// Readable texts of a schedule rule (the rule, its additions, the next run), the
// in-memory run history, and which start events make sense for a rule kind.

#include "schedule/reminderengine.h"

#include <QStringList>

class TReminderInterface : public TReminderEngine {
public:
  TReminderInterface();
  ~TReminderInterface() override = default;

  // --- pieces ---
  // Locale's long month name; any number outside 1..12 gives January's.
  static QString MonthToString(int iMonth);
  // 1..7: long weekday name (1 = Sunday) + " of month"; otherwise "Day of month".
  static QString DOM_DOWToString(int iDOM_DOW);
  // Long names of the selected weekdays (flag exactly 1), Sunday first, ", " between.
  QString ArDOWToString() const;
  QString MoonToString() const;
  QString StartEventToString() const;
  // The unit word for n: year(s) ... second(s); the hour word for other units.
  static QString TimeIntervalToString(int iCount, TReminderType Unit);
  // n with its ordinal suffix: 1st, 2nd, 3rd, 4th, 11th, 21st ...
  static QString OrdinalToString(int n);
  QString RemindBeforeToString() const;
  QString RepeatAfterToString() const;
  QString TimeBoundToString() const;

  // --- whole texts ---
  QString ReminderTypeToString() const;
  QString ReminderRulesToString() const;
  // The next run as a date-time text, or "<never occurs>" when it lies before
  // dtNow by more than the precision.
  QString NextRunToString(TDateTime dtNow) const;
  // "Main Run", "Remind Before" or "Repeat After" (these are not translated).
  static QString RunTypeToString(TReminderRunType RunType);

  // Appends one line to the run history.
  void UpdateHistory(TDateTime dtNow) override;

  // --- start events that make sense for the rule kind ---
  bool IsStartEventAllowed(TStartEvent StartEvent) const;
  bool IsStartEventCorrect() const;
  TStartEvent GetMinStartEventAllowed() const;
  // Latest time of day for a "defined time" start (0 for kinds without one).
  TDateTime GetMaxTimeForStartEventDefinedTime() const;

  QStringList slHistory;  // run history, never stored
  // Set until the rule is loaded: the editor opens a section's settings dialog by
  // itself the first time that section is switched on.
  bool bRemindBeforeFirst = true;
  bool bRepeatAfterFirst = true;
  bool bTimeBoundFirst = true;
  bool bActionFirst = true;
  bool bSoundFirst = true;
};

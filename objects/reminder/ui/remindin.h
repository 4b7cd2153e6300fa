#pragma once
// The snooze dialog of the message window: "Remind again in" N minutes, hours,
// days or weeks; cleared, it removes a pending snooze.

#include "core/datetime.h"
#include "app/ui/commonform.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

class TformRemindIn : public TCommonDialog {
  Q_OBJECT
public:
  // Entries of the unit list.
  enum TUnit : int { ruMinutes = 0, ruHours = 1, ruDays = 2, ruWeeks = 3 };

  explicit TformRemindIn(QWidget *parent = nullptr);
  void Translate() override;

  // The instant to remind again: now + the number in the chosen unit when
  // the check box is checked, 0 (no snooze) when it is not.
  TDateTime RemindInToDateTime() const;
  // Rebuilds the unit words for the number, keeping the chosen unit.
  void SetUnitItems();

  QCheckBox *cbRemindIn = nullptr;
  QSpinBox *seRemindIn = nullptr;
  QComboBox *cbUnit = nullptr;
  QPushButton *btOK = nullptr;
  QPushButton *btCancel = nullptr;
};

#pragma once
// The number dialog of the time presets: one count with a live text such as
// "in 15 minutes".

#include "app/ui/commonform.h"
#include "schedule/scheduletypes.h"

class QLabel;
class QPushButton;
class QSpinBox;

class TformNewTime : public TCommonDialog {
  Q_OBJECT
public:
  // Unit is rtMinute, rtHour, rtDay or rtWeek; the number starts at iCount.
  TformNewTime(TReminderType Unit, int iCount, QWidget *parent = nullptr);
  void Translate() override;
  int Count() const;
  // "in", the number and the unit word for it.
  static QString PresetText(int iCount, TReminderType Unit);

  QLabel *lbCount = nullptr;
  QSpinBox *seCount = nullptr;
  QLabel *lbText = nullptr;
  QPushButton *btOK = nullptr;
  QPushButton *btCancel = nullptr;

private:
  void UpdateText();
  TReminderType rtUnit;
};

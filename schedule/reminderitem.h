#pragma once
// The concrete schedule rule that reminders, countdowns and auction watches hold.

#include "schedule/reminderload.h"

class TReminderItem : public TReminderLoad {
public:
  TReminderItem() = default;
  explicit TReminderItem(const QString &A_sIniFile) : TReminderLoad(A_sIniFile) {}
  ~TReminderItem() override = default;
};

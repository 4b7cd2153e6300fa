#pragma once
// Enumerations of the scheduling core. Their values are what the INI files store;
// any stored integer is a valid value of its enumeration (the engine treats the
// unknown ones as documented).

#include "core/datetime.h"

#include <array>

enum TReminderType : int {
  rtOnce = 1,
  rtYear = 2,
  rtMonth = 3,
  rtWeek = 4,
  rtDay = 5,
  rtHour = 6,
  rtMinute = 7,
  rtSecond = 8,
  rtMoon = 9,
};

enum TStartEvent : int {
  seDefinedTime = 0,
  seDefinedDateTime,
  seHourBegin,
  seMidnight,
  seWeekBegin,
  seMonthBegin,
  seYearBegin,
  seWindowsStart,
  seUserLogon,
  seLastPCActivity,
};

enum TReminderRunType : int { rrtMain = 1, rrtRemindBefore = 2, rrtRepeatAfter = 3 };

enum TScheduleState : int { isOnSchedule = 1, isOutOfSchedule = 2 };

enum TMoonType : int { mtNewMoon = 1, mtFirstQuarter = 2, mtFullMoon = 3, mtLastQuarter = 4 };

enum TTimeBound : int { tbRunUntil = 1, tbStopCount = 2, tbRunWithin = 3, tbRunUntilTime = 4 };

// Seven weekday flags indexed 1..7, Sunday first; index 0 is unused.
struct TArray_DOW {
  std::array<qint32, 8> v{};
  qint32 &operator[](int i) { return v[size_t(i)]; }
  qint32 operator[](int i) const { return v[size_t(i)]; }
  bool operator==(const TArray_DOW &) const = default;
};

#pragma once
// Breakdown of the time between two instants into calendar parts, totals per
// unit and working time. Every timed object keeps one for its display.

#include "core/datetime.h"

#include <QString>

struct TIntervalRecord {
  TDateTime dtFrom = 0, dtTo = 0;
  qint32 iYear = 0, iMonth = 0, iDay = 0, iHour = 0, iMin = 0, iSec = 0, iMSec = 0;
  qint32 iMonthFull = 0, iWeekFull = 0, iWeekFull_Day = 0, iDayFull = 0, iHourFull = 0,
         iMinFull = 0, iSecFull = 0, iMSecFull = 0;
  qint32 iWorkDayFull = 0, iWorkDayFull_Hour = 0, iWorkDayFull_Min = 0, iWorkHourFull = 0,
         iWorkHourFull_Min = 0, iWorkMin_Sec = 0;
  bool bFromHoliday = false, bToHoliday = false;
  TDateTime dtLastCalculated_From = 0, dtLastCalculated_To = 0, dtNextWorkDayStart_From = 0,
            dtNextWorkDayStart_To = 0;
  quint64 iCalendarGeneration = 0; // of the working calendar the cache was counted with
  qint32 iHolidayFull_BetweenDates = 0, iWeekendFull_BetweenDates = 0,
         iWorkDayFull_BetweenDates = 0, iWorkHourFull_BetweenDates = 0,
         iWorkHourFull_Min_BetweenDates = 0;
  qint32 iWorkHour_From = 0, iWorkHour_To = 0, iWorkMin_From = 0, iWorkSec_From = 0,
         iWorkMin_To = 0, iWorkSec_To = 0;
  QString sAMPM;
};

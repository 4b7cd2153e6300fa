#pragma once
// Time presets of a once rule ("in 15 minutes" ...), kept in the section
// "add_time_menu" of the global settings file, and their editor.

#include "app/ui/commonform.h"
#include "schedule/scheduletypes.h"

#include <QList>
#include <QString>

class QListWidget;
class QPushButton;
class QToolButton;

struct TTimePreset {
  TReminderType rtUnit = rtMinute; // rtMinute, rtHour, rtDay or rtWeek
  int iCount = 1;
};

// The presets' section.
inline constexpr const char *sAddTimeSection = "add_time_menu";

// The count of a preset value (its attribute "value"); 1 when missing or not a number.
int TimePresetCount(const QString &sValue);
// Every key of the section in file order; the unit by the key name: containing
// "week" weeks, else "day" days, else "hour" hours, else minutes.
QList<TTimePreset> ReadTimePresetMenu(const QString &sIniFile);
// The key prefix of a unit: "minute", "hour", "day" or "week".
QString TimePresetUnitWord(TReminderType Unit);
// The counts of one unit: keys whose lower-cased name begins with its word, in file order.
QList<int> ReadTimePresets(const QString &sIniFile, TReminderType Unit);
// Replaces the unit's keys by "<word>_<i>" = <value="n">, in list order. False on failure.
bool WriteTimePresets(const QString &sIniFile, TReminderType Unit, const QList<int> &Counts);
// now plus n units.
TDateTime AddTimePreset(TDateTime dtNow, const TTimePreset &Preset);

// "Customize": the presets of one unit at a time.
class TformReminderAddTimeEdit : public TCommonDialog {
  Q_OBJECT
public:
  explicit TformReminderAddTimeEdit(const QString &sIniFile, QWidget *parent = nullptr);
  void Translate() override;
  // Shows the presets of a unit (the matching toggle button goes down).
  void SelectUnit(TReminderType Unit);
  TReminderType CurrentUnit() const { return rtUnit; }
  // The list actions; Add and Edit open the number dialog.
  void AddPreset();
  void EditPreset();
  void DeletePreset();

  QToolButton *btMinutes = nullptr;
  QToolButton *btHours = nullptr;
  QToolButton *btDays = nullptr;
  QToolButton *btWeeks = nullptr;
  QListWidget *lvPresets = nullptr;
  QPushButton *btAdd = nullptr;
  QPushButton *btEdit = nullptr;
  QPushButton *btDelete = nullptr;
  QPushButton *btClose = nullptr;

protected:
  void keyPressEvent(QKeyEvent *e) override;

private:
  void FillList(int iSelect);
  void Store();
  void LogFailure(const char *sMethod, const std::exception &e) const;

  QString sIniFile;
  TReminderType rtUnit = rtMinute;
  QList<int> Counts;
};

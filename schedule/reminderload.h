#pragma once
// Reading and writing one schedule rule as the section "r_<id>" of an INI file,
// and the small writers that store single keys the moment they change.

#include "schedule/reminderinterface.h"

#include <QList>
#include <QPair>
#include <QString>

class TCustomIniFile;

class TReminderLoad : public TReminderInterface {
public:
  // The rule lives in sIniFile (its owner's file); without one it is stored
  // nowhere until a file is given.
  explicit TReminderLoad(const QString &A_sIniFile = QString());
  ~TReminderLoad() override = default;

  // Reads section "r_" + iID from an open INI reader (the caller keeps it).
  // Ends by computing the next run. Done, or Failed: a date-time key that
  // does not parse ends the load at that key (later fields keep their values)
  // and skips the next-run computation.
  TOpResult Load(int iID, const TCustomIniFile *IniFile);
  // Writes every key to sIniFile in one write, allocating an id first when the
  // rule has none. Done, or Failed.
  TOpResult Save(int iParentObjectID);
  // Removes the rule's section from sIniFile; false on failure.
  bool Erase();

  // Single-key writers: each is one open, write and close of sIniFile, with an
  // id allocated first when the rule has none. A failure is logged and the
  // rule carries on.
  void SaveRemindIn();
  void SaveLastRun() override;             // "LastRun", "LastRunType", "LastMainRun"
  void SaveLastEdited(TDateTime dtValue) override; // "LastEdited" = dtValue (field unchanged)
  // Writes the on/off switch at once; false when it could not be written.
  bool SaveObjectActive();

  // Weekday list as stored: selected day numbers ascending, "," between.
  static QString DOWToString(const TArray_DOW &arValue);
  // Clears all flags and sets each listed day; a piece that is not a number
  // ends the parse (logged), days outside 1..7 are skipped.
  static void StringToDOW(const QString &sValue, TArray_DOW &arValue);

  static QString SectionName(int iID) { return QStringLiteral("r_") + QString::number(iID); }

  QString sIniFile;

private:
  // Allocates an id in Ini when the rule has none; false (logged under
  // sMethod) when none could be allocated.
  bool EnsureObjectID(const TCustomIniFile &Ini, const char *sMethod);
  // Writes the given keys (after "ObjectID" when bWithObjectID) in one open,
  // write and close of sIniFile; a failure is logged under sMethod.
  bool WriteKeys(const char *sMethod, const QList<QPair<QString, QString>> &keys,
                 bool bWithObjectID = false);
};

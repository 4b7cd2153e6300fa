/*
 * Reads one rule from an INI section and writes it back as whole or single keys. TRuleReader reads
 * each key with its default; a date-time that does not parse throws TRuleError, which Load
 * catches, logs and turns into Failed. Every write goes through WriteKeys: it loads sIniFile into
 * memory, makes sure the rule has an id (EnsureObjectID), sets the keys and flushes them with one
 * UpdateFile. Save passes every field, and the single-key writers pass one to three keys. Erase
 * removes the section directly, and DOWToString and StringToDOW convert the weekday flags to and
 * from their stored text.
 */
#include "schedule/reminderload.h"

#include "core/inifile.h"
#include "core/log.h"
#include "core/objectid.h"

#include <stdexcept>

namespace {

// Log lines read "TReminderLoad.<method>: <text>" at level 0, and no message box is shown.
void LogFailure(const char *sMethod, const QString &sText) {
  AddToLog(QStringLiteral("TReminderLoad.") + QLatin1String(sMethod) + QStringLiteral(": ") + sText,
           ltLevel0, ltDontShowMessage);
}

// Carries the reason of a failed load or write to the log line.
class TRuleError : public std::runtime_error {
public:
  // The text is kept as a std::string so that the catch blocks, which catch std::exception, can
  // turn e.what() back into a QString.
  explicit TRuleError(const QString &s) : std::runtime_error(s.toStdString()) {}
};

// Reads the rule's keys with the load's defaults and parse rules.
class TRuleReader {
public:
  TRuleReader(const TCustomIniFile &AIni, const QString &ASection) : ini(AIni), sSection(ASection) {}

  int Int(const char *sKey, int iDefault) const {
    return ini.ReadInteger(sSection, QLatin1String(sKey), iDefault);
  }
  bool Bool(const char *sKey, bool bDefault) const {
    return ini.ReadBool(sSection, QLatin1String(sKey), bDefault);
  }
  QString Str(const char *sKey) const {
    return ini.ReadString(sSection, QLatin1String(sKey), QString());
  }
  // Date-times accept "." or "," as the separator; a text that is no number
  // (an empty one included) ends the load.
  TDateTime DateTime(const char *sKey, TDateTime dtDefault) const {
    // The default goes in as its own text, so a missing key parses back to the default: a rule
    // without "LastRun" reads "0" and gets 0.
    const QString s = ini.ReadString(sSection, QLatin1String(sKey), qv::FloatToStr(dtDefault));
    double v = 0;
    if (!qv::TryStrToFloat(s, v))
      throw TRuleError(QStringLiteral("\"") + s + QStringLiteral("\" is not a valid date-time (") +
                       QLatin1String(sKey) + u')');
    return v;
  }

private:
  // The reader only holds a reference, so the INI object must outlive it; in Load both live within
  // the one call.
  const TCustomIniFile &ini;
  QString sSection;
};

// Stored enumeration values are kept as they are (they carry their meaning,
// "any other value" included) as long as the enumeration can hold them;
// numbers beyond that are read as the key's default.
template <typename E> E ToEnum(int iValue, int iMaxRepresentable, E Default) {
  // Example: ToEnum(2, 3, rrtMain) gives rrtRemindBefore, while ToEnum(5, 3, rrtMain) and
  // ToEnum(-1, 3, rrtMain) give rrtMain.
  if (iValue < 0 || iValue > iMaxRepresentable)
    return Default;
  return static_cast<E>(iValue);
}

} // namespace

TReminderLoad::TReminderLoad(const QString &A_sIniFile) : sIniFile(A_sIniFile) {}

// Any non-zero flag counts as selected: flags on 1, 3 and 5 give "1,3,5", and no selected day
// gives an empty text.
QString TReminderLoad::DOWToString(const TArray_DOW &arValue) {
  QStringList days;
  for (int i = 1; i <= 7; ++i)
    if (arValue[i] != 0)
      days << QString::number(i);
  return days.join(u',');
}

// The days are cleared first, so a blank text leaves no day selected.
void TReminderLoad::StringToDOW(const QString &sValue, TArray_DOW &arValue) {
  for (int i = 1; i <= 7; ++i)
    arValue[i] = 0;
  if (sValue.trimmed().isEmpty())
    return;
  const QStringList pieces = sValue.split(u',');
  for (const QString &piece : pieces) {
    bool ok = false;
    const int n = piece.trimmed().toInt(&ok);
    // Days set by earlier pieces stay set: "1,x,3" logs the bad piece and leaves only Sunday (1)
    // selected.
    if (!ok) {
      LogFailure("StringToDOW", QStringLiteral("\"") + piece +
                                    QStringLiteral("\" is not a valid weekday number"));
      return;
    }
    // Numbers such as 0 or 8 parse but are skipped without a log line.
    if (n >= 1 && n <= 7)
      arValue[n] = 1;
  }
}

TOpResult TReminderLoad::Load(int iID, const TCustomIniFile *IniFile) {
  try {
    if (!IniFile)
      throw TRuleError(QStringLiteral("no INI file"));
    const TRuleReader r(*IniFile, SectionName(iID));
    // One instant serves every default below and the next-run computation, so that they agree with
    // each other.
    const TDateTime now = qv::Now();

    // Keys in this order: a date-time that does not parse stops right there.
    iObjectID = r.Int("ObjectID", -1);
    // A section without a usable id keeps the number of its section name, so
    // that the single-key writers update this section instead of a new one.
    if (iObjectID < 1 && iID >= 1)
      iObjectID = iID;
    bObjectActive = r.Bool("ObjectActive", true);
    dtStartRun = r.DateTime("StartRun", 0);
    iRunCount = r.Int("RunCount", 0);
    dtLastRun = r.DateTime("LastRun", 0);
    // Stored values of 0 or below become 1 before the range check: 0 reads as rrtMain, and 4 falls
    // back to rrtMain as being out of range.
    const int lastRunType = r.Int("LastRunType", 1);
    rrtLastRunType = ToEnum(lastRunType <= 0 ? 1 : lastRunType, 3, rrtMain);
    dtLastMainRun = r.DateTime("LastMainRun", 0);
    dtLastEdited = r.DateTime("LastEdited", 0);
    if (dtLastEdited > now)
      dtLastEdited = 0; // the clock was set back: do not block the rule
    const int reminderType = r.Int("ReminderType", 1);
    rtReminderType = ToEnum(reminderType <= 0 ? 1 : reminderType, 15, rtOnce);
    bRemindBeforeActive = r.Bool("RemindBeforeActive", false);
    // The value is clamped to at least 1, so a stored 0 or -3 reads as 1. The same holds for
    // RepeatAfterTime and RepeatEvery.
    iRemindBeforeTime = qMax(1, r.Int("RemindBeforeTime", 1));
    bRepeatAfterActive = r.Bool("RepeatAfterActive", false);
    iRepeatAfterTime = qMax(1, r.Int("RepeatAfterTime", 1));
    dtRemindIn = r.DateTime("RemindIn", 0);
    int year, month, day;
    // Without a stored value, the run date-time defaults to midnight on the first of January of
    // the year after now.
    qv::DecodeDate(now, year, month, day);
    dtRunDateTime = r.DateTime("RunDateTime", qv::EncodeDate(year + 1, 1, 1));
    iRepeatEvery = qMax(1, r.Int("RepeatEvery", 1));
    StringToDOW(r.Str("ArDOW"), arDOW);
    iMinute = r.Int("Minute", 0);
    iDOM = r.Int("DOM", 1);
    iDOMType = r.Int("DOMType", 0);
    iMonth = r.Int("Month", 1);
    mtMoonType = ToEnum(r.Int("MoonType", 1), 7, mtNewMoon);
    bTimeBoundActive = r.Bool("TimeBoundActive", false);
    const int timeBound = r.Int("TimeBound", 1);
    tbTimeBound = ToEnum(timeBound <= 0 ? 1 : timeBound, 7, tbRunUntil);
    dtStopDateTimeRun = r.DateTime("StopDateTimeRun", 0);
    // A stored 0 (or a missing key) means unset: it is replaced by today's date (Trunc), and the
    // stop time below by the current time of day (Frac).
    if (dtStopDateTimeRun == 0)
      dtStopDateTimeRun = qv::Trunc(now);
    dtStopTimeRun = r.DateTime("StopTimeRun", 0);
    if (dtStopTimeRun == 0)
      dtStopTimeRun = qv::Frac(now);
    iStopCount = r.Int("StopCount", 100);
    iRunWithin = r.Int("RunWithin", 100);
    // 0 here means one day (the unit lists never store it).
    rtRemindBeforeType = ToEnum(r.Int("RemindBeforeType", 0), 15, TReminderType(0));
    rtRepeatAfterType = ToEnum(r.Int("RepeatAfterType", 0), 15, TReminderType(0));
    // An unknown start event above 15 falls back to the start of the year, which is also the
    // default for a missing key.
    seStartEventType = ToEnum(r.Int("StartEventType", int(seYearBegin)), 15, seYearBegin);
    dtStartEventTime = r.DateTime("StartEventTime", 0);
    if (dtStartEventTime == 0)
      dtStartEventTime = qv::Trunc(now);

    // This line is reached only when every key above has parsed; a throw skips it and leaves
    // dtNextRun as it was.
    dtNextRun = GetNextTimeRun(rrtNextRunType, dtNextMainRun, now, -1, -1);
    // Clearing these flags marks the rule as loaded, so the editor no longer opens a section's
    // dialog by itself.
    bRemindBeforeFirst = false;
    bRepeatAfterFirst = false;
    bTimeBoundFirst = false;
    bSoundFirst = false;
    bActionFirst = false;
    return TOpResult::Done;
  } catch (const std::exception &e) {
    LogFailure("Load", QString::fromStdString(e.what()));
    return TOpResult::Failed;
  }
}

bool TReminderLoad::EnsureObjectID(const TCustomIniFile &Ini, const char *sMethod) {
  // An id that is already set is kept, so every write of a rule goes to the same section.
  if (iObjectID >= 1)
    return true;
  // The id comes from NextObjectID under the "r_" prefix; a result below 1 counts as failure, and
  // nothing is written.
  const int id = NextObjectID(&Ini, QStringLiteral("r_"));
  if (id < 1) {
    LogFailure(sMethod, QStringLiteral("no rule id could be allocated in ") + Ini.FileName());
    return false;
  }
  // The id is set before WriteKeys builds the section name, so that the keys land in "r_<new id>".
  iObjectID = id;
  return true;
}

bool TReminderLoad::WriteKeys(const char *sMethod, const QList<QPair<QString, QString>> &keys,
                              bool bWithObjectID) {
  try {
    // Changes stay in memory until UpdateFile, so the rule's keys reach the file in one write.
    TMemIniFile ini(sIniFile);
    if (!EnsureObjectID(ini, sMethod))
      return false;
    const QString section = SectionName(iObjectID);
    // A failed WriteString throws, so the keys after it are not set and the file is never updated.
    auto write = [&](const QString &key, const QString &value) {
      if (!ini.WriteString(section, key, value))
        throw TRuleError(QStringLiteral("cannot write ") + key);
    };
    if (bWithObjectID)
      write(QStringLiteral("ObjectID"), QString::number(iObjectID));
    for (const auto &kv : keys)
      write(kv.first, kv.second);
    // A failed flush throws too, so the caller gets false and the failure is logged under sMethod.
    if (!ini.UpdateFile())
      throw TRuleError(QStringLiteral("cannot write ") + sIniFile);
    return true;
  } catch (const std::exception &e) {
    LogFailure(sMethod, QString::fromStdString(e.what()));
    return false;
  }
}

TOpResult TReminderLoad::Save(int iParentObjectID) {
  // The formats match what Load reads back: date-times as FloatToStr text, flags as "1" or "0",
  // and enumerations as their integer values.
  auto dt = [](TDateTime v) { return qv::FloatToStr(v); };
  auto num = [](int v) { return QString::number(v); };
  auto flag = [](bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); };
  // In the order of the file; "ObjectID" is written first, once allocated.
  const QList<QPair<QString, QString>> keys = {
      {QStringLiteral("ObjectActive"), flag(bObjectActive)},
      {QStringLiteral("ParentObjectID"), num(iParentObjectID)},
      {QStringLiteral("StartRun"), dt(dtStartRun)},
      {QStringLiteral("RunCount"), num(iRunCount)},
      {QStringLiteral("LastRun"), dt(dtLastRun)},
      {QStringLiteral("LastRunType"), num(int(rrtLastRunType))},
      {QStringLiteral("LastMainRun"), dt(dtLastMainRun)},
      {QStringLiteral("LastEdited"), dt(dtLastEdited)},
      {QStringLiteral("ReminderType"), num(int(rtReminderType))},
      {QStringLiteral("RemindBeforeActive"), flag(bRemindBeforeActive)},
      {QStringLiteral("RemindBeforeTime"), num(iRemindBeforeTime)},
      {QStringLiteral("RepeatAfterActive"), flag(bRepeatAfterActive)},
      {QStringLiteral("RepeatAfterTime"), num(iRepeatAfterTime)},
      {QStringLiteral("RemindIn"), dt(dtRemindIn)},
      {QStringLiteral("RunDateTime"), dt(dtRunDateTime)},
      {QStringLiteral("RepeatEvery"), num(iRepeatEvery)},
      {QStringLiteral("ArDOW"), DOWToString(arDOW)},
      {QStringLiteral("Minute"), num(iMinute)},
      {QStringLiteral("Month"), num(iMonth)},
      {QStringLiteral("DOM"), num(iDOM)},
      {QStringLiteral("DOMType"), num(iDOMType)},
      {QStringLiteral("MoonType"), num(int(mtMoonType))},
      {QStringLiteral("RemindBeforeType"), num(int(rtRemindBeforeType))},
      {QStringLiteral("RepeatAfterType"), num(int(rtRepeatAfterType))},
      {QStringLiteral("TimeBoundActive"), flag(bTimeBoundActive)},
      {QStringLiteral("TimeBound"), num(int(tbTimeBound))},
      {QStringLiteral("StopDateTimeRun"), dt(dtStopDateTimeRun)},
      {QStringLiteral("StopTimeRun"), dt(dtStopTimeRun)},
      {QStringLiteral("RunWithin"), num(iRunWithin)},
      {QStringLiteral("StopCount"), num(iStopCount)},
      {QStringLiteral("StartEventType"), num(int(seStartEventType))},
      {QStringLiteral("StartEventTime"), dt(dtStartEventTime)},
  };
  // true puts "ObjectID" ahead of the other keys, so the allocated id is stored in the section
  // itself.
  return WriteKeys("Save", keys, true) ? TOpResult::Done : TOpResult::Failed;
}

bool TReminderLoad::Erase() {
  try {
    // No id is allocated here: the section named by the current iObjectID is the one removed.
    TIniFile ini(sIniFile);
    if (!ini.EraseSection(SectionName(iObjectID)))
      throw TRuleError(QStringLiteral("cannot erase ") + SectionName(iObjectID) +
                       QStringLiteral(" in ") + sIniFile);
    return true;
  } catch (const std::exception &e) {
    LogFailure("Erase", QString::fromStdString(e.what()));
    return false;
  }
}

void TReminderLoad::SaveRemindIn() {
  // The result is dropped: a failure has already been logged by WriteKeys, and the rule goes on
  // with its value in memory only.
  WriteKeys("SaveRemindIn", {{QStringLiteral("RemindIn"), qv::FloatToStr(dtRemindIn)}});
}

void TReminderLoad::SaveLastRun() {
  WriteKeys("SaveLastRun", {{QStringLiteral("LastRun"), qv::FloatToStr(dtLastRun)},
                            {QStringLiteral("LastRunType"), QString::number(int(rrtLastRunType))},
                            {QStringLiteral("LastMainRun"), qv::FloatToStr(dtLastMainRun)}});
}

// Only the file gets dtValue; the dtLastEdited field keeps its value.
void TReminderLoad::SaveLastEdited(TDateTime dtValue) {
  WriteKeys("SaveLastEdited", {{QStringLiteral("LastEdited"), qv::FloatToStr(dtValue)}});
}

// Unlike the other single-key writers, this one returns whether the write succeeded.
bool TReminderLoad::SaveObjectActive() {
  return WriteKeys("SaveObjectActive",
            {{QStringLiteral("ObjectActive"), bObjectActive ? QStringLiteral("1") : QStringLiteral("0")}});
}

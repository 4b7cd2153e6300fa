/*
 * Holds the reminder's side of a kind's objects: it reads a reminder and its rules (TReminderItem)
 * from the kind's ini file, writes them back, runs them at each tick and answers the list's
 * questions about due time, event text, fault text and switch states. Load reads the reminder's
 * own section, then every "r_" section whose ParentObjectID names it, and rebuilds the countdown
 * window and the actions. Rule sections that fail to load are remembered in slUnreadRuleSections:
 * Save and Erase treat them apart, and the reminder reports itself damaged until
 * ReplaceUnreadRules drops them. Execute runs the rules in use through ExecuteAnyWay, then shows
 * the message, plays the sound, runs the actions and refreshes the countdown. Windows come from
 * and go back to ReminderHost, and their callbacks capture this reminder.
 */
#include "objects/reminder/reminder.h"

#include "app/global.h"
#include "app/translator.h"
#include "core/inifile.h"
#include "core/log.h"
#include "core/resourcestrings.h"
#include "core/values.h"
#include "schedule/interval.h"
#include "schedule/ruledue.h"

#include <QHash>
#include <algorithm>
#include <stdexcept>
#include <utility>

namespace {


// Thrown only inside this file's methods to leave the try block; each throw is caught by the same
// method's std::exception handler, which logs the text and returns the failure value.
class TReminderError : public std::runtime_error {
public:
  explicit TReminderError(const QString &s) : std::runtime_error(s.toStdString()) {}
};

// Switches are stored as "1" or "0"; Load reads them back with ReadBool.
QString Flag(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }

// Without formGlobal the folder is empty, and that empty folder is what ExpandProgramPath and
// AbbreviateProgramPath receive.
QString ProgramFolder() { return formGlobal ? formGlobal->GetAppEXEPath() : QString(); }

// Rule sections of the reminder iID in the reader: "r_..." with "ParentObjectID" = iID.
// Loading a whole file asks this once per reminder, so the parent index of an
// in-memory file is built once and kept while its content stays the same.
QStringList RuleSections(const TCustomIniFile &Ini, int iID) {
  // Cache of the last reader seen: its address, its revision at build time and the rule sections
  // grouped by parent id.
  struct TIndex {
    const TCustomIniFile *ini = nullptr;
    quint64 iRevision = 0;
    QHash<int, QStringList> byParent;
  };
  // thread_local keeps one cache per thread, so calls on different threads never share or rebuild
  // each other's index.
  thread_local TIndex index;
  const quint64 iRevision = Ini.Revision();
  // Revision 0 means the reader reports no revision: the index is rebuilt on every call and
  // index.ini is set to null so it is never taken as current. A different reader or a changed
  // revision also rebuilds it.
  if (iRevision == 0 || index.ini != &Ini || index.iRevision != iRevision) {
    index.byParent.clear();
    // The prefix test ignores case; a section without ParentObjectID is filed under -1 and so is
    // returned only for iID -1.
    for (const QString &section : Ini.ReadSections())
      if (section.startsWith(QStringLiteral("r_"), Qt::CaseInsensitive))
        index.byParent[Ini.ReadInteger(section, QStringLiteral("ParentObjectID"), -1)] << section;
    index.ini = iRevision == 0 ? nullptr : &Ini;
    index.iRevision = iRevision;
  }
  // An id with no rule sections yields an empty list.
  return index.byParent.value(iID);
}

} // namespace

// SetDefault leaves the new reminder with the default file and exactly one blank rule.
TReminder::TReminder(QObject *A_Owner) : Owner(A_Owner) { TReminder::SetDefault(); }

// std::exchange nulls each pointer before the host frees the window, so anything reached during
// the free sees no window.
TReminder::~TReminder() {
  // Windows go back to the host that made them; nothing here may throw.
  if (ReminderMessage)
    ReminderHost().FreeMessageWindow(std::exchange(ReminderMessage, nullptr));
  if (FloatingForm)
    ReminderHost().FreeCountdownWindow(std::exchange(FloatingForm, nullptr));
}

void TReminder::LogFailure(const char *sMethod, const QString &sText) const {
  AddToLog(LogClassName() + u'.' + QLatin1String(sMethod) + QStringLiteral(": ") + sText,
           ltLevel0, ltDontShowMessage);
}

// Lines are stored joined by the literal text "#13", e.g. ["Call", "Bob"] becomes "Call#13Bob".
QString TReminder::LinesToText(const QStringList &slLines) {
  return slLines.join(QStringLiteral("#13"));
}

// Empty text gives no lines at all; splitting it would give one empty line instead.
QStringList TReminder::TextToLines(const QString &sText) {
  if (sText.isEmpty())
    return {};
  return sText.split(QStringLiteral("#13"));
}

// The run and display pointers point into rules owned by ReminderItemList, so they are cleared
// before the list is.
void TReminder::ClearRules() {
  ReminderItemRun = nullptr;
  ReminderItemDisplay = nullptr;
  ReminderItemList.clear();
}

// --- virtual operations ----------------------------------------------------------

void TReminder::SetDefault() {
  // Errors are logged, not thrown, so the constructor always completes.
  try {
    sIniFile = GetDefaultIniFile();
    bObjectActive = true;
    slMessage.clear();
    slRemindBeforeMessage.clear();
    slRepeatAfterMessage.clear();
    bMessageActive = true;
    bRemindBeforeMessageActive = GetDefaultRemindBeforeMessageActive();
    bRepeatAfterMessageActive = false;
    ClearRules();
    // Every method that reads ReminderItemList.front() relies on the list never being empty; Add
    // after ClearRules keeps that.
    Add();
    bMultiReminder = false;
    iItemIndexSingleID = 0;
    iReminderItemID = 0;
    bCountDownActive = true;
    bPlaySoundActive = false;
    sSoundFile.clear();
    bRunActionActive = GetDefaultRunActionActive();
  } catch (const std::exception &e) {
    LogFailure("SetDefault", QString::fromStdString(e.what()));
  }
}

QString TReminder::GetDefaultIniFile() const {
  return formGlobal ? formGlobal->GetReminderIni() : QString();
}

void TReminder::ShiftLeftTop() {
  if (FloatingForm)
    FloatingForm->ShiftLeftTop();
}

void TReminder::SaveCountdown() {
  try {
    if (FloatingForm)
      FloatingForm->Save(sIniFile, iObjectID);
  } catch (const std::exception &e) {
    LogFailure("SaveCountdown", QString::fromStdString(e.what()));
  }
}

// Nothing when the countdown is switched off, no in-use active rule exists or there is no window.
// Title type 1 shows the message lines joined by spaces; any other type shows the window's own
// title.
TOpResult TReminder::ShowCountDown(TDateTime dtNow) {
  try {
    if (!bCountDownActive)
      return TOpResult::Nothing;
    ReminderItemDisplay = GetReminderCountDownDisplay(dtNow);
    if (!ReminderItemDisplay || !FloatingForm)
      return TOpResult::Nothing;
    const QString title = FloatingForm->GetTitleType() == 1
                              ? slMessage.join(u' ')
                              : FloatingForm->GetTitle();
    irDateTimeInterval = ReminderItemDisplay->irDateTimeInterval;
    // With stop-on-zero set and a once rule whose run time has passed, the copied interval is
    // reset before it is shown.
    if (FloatingForm->GetStopOnZero() && ReminderItemDisplay->rtReminderType == rtOnce &&
        dtNow >= ReminderItemDisplay->dtRunDateTime)
      ResetDateTimeInterval(irDateTimeInterval);
    FloatingForm->Display(irDateTimeInterval, title);
    return TOpResult::Done;
  } catch (const std::exception &e) {
    LogFailure("ShowCountDown", QString::fromStdString(e.what()));
    return TOpResult::Failed;
  }
}

void TReminder::ChangeSkinRandom() {
  if (FloatingForm)
    FloatingForm->ChangeSkinRandom();
}

// Without an owner callback no command is handled at all, not even StopSound or
// RunActionsOrOpenPage.
void TReminder::CountdownCallBack(TWindowCommand Command) {
  try {
    if (!ReminderCallBack)
      return;
    switch (Command) {
    case TWindowCommand::Edit:
      CallOwner(TObjectRequest::Edit);
      break;
    case TWindowCommand::Disable:
      SetReminderActive(false);
      CallOwner(TObjectRequest::Refresh);
      break;
    case TWindowCommand::HistoryOrStartPause:
      CallOwner(TObjectRequest::History);
      break;
    case TWindowCommand::StopSound:
      ReminderHost().StopPlaySound();
      break;
    case TWindowCommand::DisableCountdown:
      SetReminderCountDownActive(false);
      CallOwner(TObjectRequest::Refresh);
      break;
    case TWindowCommand::DisableMessage:
      SetReminderMessageActive(false);
      CallOwner(TObjectRequest::Refresh);
      break;
    case TWindowCommand::EditCountdown:
    case TWindowCommand::EditCountdownToo:
      CallOwner(TObjectRequest::EditCountdown);
      break;
    case TWindowCommand::RunActionsOrOpenPage:
      RunActions();
      break;
    case TWindowCommand::Delete:
      CallOwner(TObjectRequest::Delete); // the owner may free this reminder: nothing may follow
      break;
    case TWindowCommand::Reset:
      break;
    }
  } catch (const std::exception &e) {
    LogFailure("CountdownCallBack", QString::fromStdString(e.what()));
  }
}

void TReminder::DestroyCountDown() {
  if (FloatingForm)
    ReminderHost().FreeCountdownWindow(std::exchange(FloatingForm, nullptr));
}

// A true flag forces the window to exist; otherwise it exists only while the reminder and its
// countdown are both active, and is freed when either is off.
void TReminder::EnableDisableCountDown(bool flag) {
  try {
    if (flag || (bObjectActive && bCountDownActive)) {
      if (!FloatingForm)
        CreateCountDown();
    } else {
      DestroyCountDown();
    }
  } catch (const std::exception &e) {
    LogFailure("EnableDisableCountDown", QString::fromStdString(e.what()));
  }
}

// With no reader given, the reminder's own file is read into a private copy that lives for this
// call.
TOpResult TReminder::Load(int iID, const TCustomIniFile *memIniFile, bool bLoadAll) {
  try {
    std::unique_ptr<TMemIniFile> own;
    const TCustomIniFile *ini = memIniFile;
    if (!ini) {
      own = std::make_unique<TMemIniFile>(sIniFile);
      ini = own.get();
    }
    iObjectID = iID;
    const QString section = QString::number(iID);
    auto readBool = [&](const char *key, bool def) {
      return ini->ReadBool(section, QLatin1String(key), def);
    };
    auto readText = [&](const char *key) {
      return ini->ReadString(section, QLatin1String(key), QString());
    };
    // A missing OrderID falls back to the reminder's id.
    iOrderID = ini->ReadInteger(section, QStringLiteral("OrderID"), iID);
    bMultiReminder = readBool("MultiReminder", false);
    slMessage = TextToLines(readText("ReminderMessage"));
    bMessageActive = readBool("ReminderMessageActive", GetDefaultReminderMessageActive());
    slRemindBeforeMessage = TextToLines(readText("RemindBeforeMessage"));
    bRemindBeforeMessageActive =
        readBool("RemindBeforeMessageActive", GetDefaultRemindBeforeMessageActive());
    slRepeatAfterMessage = TextToLines(readText("RepeatAfterMessage"));
    bRepeatAfterMessageActive = readBool("RepeatAfterMessageActive", false);
    bCountDownActive = readBool("ReminderCountDownActive", GetDefaultReminderCountDownActive());
    bPlaySoundActive = readBool("PlaySoundActive", false);
    sSoundFile = qv::ExpandProgramPath(readText("SoundFile"), ProgramFolder());
    bRunActionActive = readBool("RunActionActive", GetDefaultRunActionActive());
    iReminderItemID = ini->ReadInteger(section, QStringLiteral("ReminderSingleID"), 0);

    // The rules, in file order. A rule that cannot be read completely is not
    // run with made-up values; its section stays in the file untouched.
    ClearRules();
    slUnreadRuleSections.clear();
    // mid(2) drops the "r_" prefix: "r_17" gives rule id 17, a non-numeric rest gives -1.
    for (const QString &ruleSection : RuleSections(*ini, iID)) {
      bool ok = false;
      int ruleID = ruleSection.mid(2).toInt(&ok);
      if (!ok)
        ruleID = -1;
      // Add appends the rule before it is read, so a failed read pops it back off; only fully read
      // rules remain and the section name is remembered.
      if (Add()->Load(ruleID, ini) != TOpResult::Done) {
        ReminderItemList.pop_back();
        slUnreadRuleSections << ruleSection;
        LogFailure("Load", QStringLiteral("rule section ") + ruleSection +
                               QStringLiteral(" of reminder ") + section +
                               QStringLiteral(" could not be read; it is skipped and kept in the file"));
      }
    }
    // A reminder with no readable rule still gets one blank rule, keeping the list non-empty.
    if (ReminderItemList.empty())
      Add();

    // The selected single rule. A stored id that names none of the rules
    // selects the first rule, so that a single-rule reminder never goes quiet.
    iItemIndexSingleID = 0;
    // Example: rule ids 5 and 8 with stored id 8 select index 1; stored id 9 matches nothing, so
    // index 0 is kept and iReminderItemID becomes 5.
    bool found = false;
    for (size_t i = 0; i < ReminderItemList.size(); ++i)
      if (ReminderItemList[i]->iObjectID == iReminderItemID) {
        iItemIndexSingleID = int(i);
        found = true;
        break;
      }
    if (!found)
      iReminderItemID = ReminderItemList.front()->iObjectID;

    // The reminder's enabled switch follows its first rule's.
    bObjectActive = ReminderItemList.front()->bObjectActive;

    // The countdown is recreated only for bLoadAll or when both switches are on; the message
    // window is left for ShowMessage to create; the actions are rebuilt fresh from the file.
    DestroyCountDown();
    EnableDisableCountDown(bLoadAll);
    DestroyMessage();
    DestroyAction();
    EnableDisableAction(bLoadAll);
    // Zero until the first Execute; NextDue measures rule decisions from this value.
    dtLastTick = 0;
    Changed();
    return TOpResult::Done;
  } catch (const std::exception &e) {
    LogFailure("Load", QString::fromStdString(e.what()));
    return TOpResult::Failed;
  }
}

// Writes in two passes: the reminder's keys and the clearing of old rule sections in one file
// update, then each rule's own save, then the selected rule's id and index in a second update.
TOpResult TReminder::Save() {
  try {
    if (sIniFile.isEmpty())
      throw TReminderError(QStringLiteral("the reminder has no file"));
    {
      TMemIniFile ini(sIniFile);
      // An unsaved reminder receives a new id from the file before any key is written.
      if (iObjectID <= 0) {
        const int id = TformGlobal::GetObjectID(&ini);
        if (id < 1)
          throw TReminderError(QStringLiteral("no reminder id could be allocated in ") + sIniFile);
        iObjectID = id;
      }
      const QString section = QString::number(iObjectID);
      // The first key that cannot be written throws, so UpdateFile is never reached for this pass.
      auto write = [&](const char *key, const QString &value) {
        if (!ini.WriteString(section, QLatin1String(key), value))
          throw TReminderError(QStringLiteral("cannot write ") + QLatin1String(key));
      };
      write("OrderID", QString::number(iOrderID));
      write("MultiReminder", Flag(bMultiReminder));
      write("ReminderMessage", LinesToText(slMessage));
      write("ReminderMessageActive", Flag(bMessageActive));
      write("RemindBeforeMessage", LinesToText(slRemindBeforeMessage));
      write("RemindBeforeMessageActive", Flag(bRemindBeforeMessageActive));
      write("RepeatAfterMessage", LinesToText(slRepeatAfterMessage));
      write("RepeatAfterMessageActive", Flag(bRepeatAfterMessageActive));
      write("ReminderCountDownActive", Flag(bCountDownActive));
      write("PlaySoundActive", Flag(bPlaySoundActive));
      write("SoundFile", qv::AbbreviateProgramPath(sSoundFile, ProgramFolder()));
      write("RunActionActive", Flag(bRunActionActive));
      // The rules are written anew: the sections of rules that are gone go too,
      // those that could not be read stay as they stand.
      for (const QString &ruleSection : RuleSections(ini, iObjectID))
        if (!slUnreadRuleSections.contains(ruleSection, Qt::CaseInsensitive))
          ini.EraseSection(ruleSection);
      if (!ini.UpdateFile())
        throw TReminderError(QStringLiteral("cannot write ") + sIniFile);
    }

    // Failures of rules are only collected, so every rule, the windows and the actions still get
    // saved; a single error is thrown at the end.
    bool ok = true;
    for (const auto &rule : ReminderItemList) {
      rule->sIniFile = sIniFile;
      rule->bObjectActive = bObjectActive;
      if (rule->Save(iObjectID) != TOpResult::Done)
        ok = false;
    }
    // An out-of-range selection falls back to the first rule; the stored id is read after the
    // rules' saves so it is whatever id that rule holds now.
    if (iItemIndexSingleID < 0 || iItemIndexSingleID >= int(ReminderItemList.size()))
      iItemIndexSingleID = 0;
    iReminderItemID = ReminderItemList[size_t(iItemIndexSingleID)]->iObjectID;
    {
      TMemIniFile ini(sIniFile);
      const QString section = QString::number(iObjectID);
      if (!ini.WriteInteger(section, QStringLiteral("ReminderSingleID"), iReminderItemID) ||
          !ini.WriteInteger(section, QStringLiteral("ItemIndexSingleID"), iItemIndexSingleID) ||
          !ini.UpdateFile())
        throw TReminderError(QStringLiteral("cannot write ") + sIniFile);
    }

    SaveCountdown();
    if (ReminderMessage)
      ReminderMessage->Save(sIniFile, iObjectID);
    // The actions are pointed at the reminder's current file and id before saving, which may
    // differ after SaveAs.
    if (ReminderAction) {
      // The actions follow the reminder to its (possibly new) file and id.
      ReminderAction->sIniFile = sIniFile;
      ReminderAction->iParentID = iObjectID;
      if (ReminderAction->Save(iObjectID) != TOpResult::Done)
        ok = false;
    }
    if (!ok)
      throw TReminderError(QStringLiteral("a rule or the actions could not be written"));
    return TOpResult::Done;
  } catch (const std::exception &e) {
    LogFailure("Save", QString::fromStdString(e.what()));
    return TOpResult::Failed;
  }
}

// The rule takes the reminder's current file. The returned pointer is owned by the list and
// becomes invalid once that rule is erased or the list cleared.
TReminderItem *TReminder::Add() {
  auto rule = std::make_unique<TReminderItem>(sIniFile);
  ReminderItemList.push_back(std::move(rule));
  return ReminderItemList.back().get();
}

// Lines are joined with no separator; blank text gives "<...>". Example: "Call" and "Bob" with 4
// characters gives "Call"; a negative count gives an empty title.
QString TReminder::GetDisplayTitle(int iCharCount) const {
  const QString text = slMessage.join(QString());
  if (text.trimmed().isEmpty())
    return QStringLiteral("<...>");
  return text.left(qMax(0, iCharCount));
}

// The window's callback captures this reminder, so the window must be freed before the reminder;
// the destructor and DestroyCountDown do that. Returns whether a window now exists.
bool TReminder::CreateCountDown() {
  try {
    if (!FloatingForm) {
      FloatingForm = NewCountdownView();
      if (FloatingForm)
        FloatingForm->Init(iObjectID, sIniFile,
                           [this](TWindowCommand Command) { CountdownCallBack(Command); });
    }
    return FloatingForm != nullptr;
  } catch (const std::exception &e) {
    LogFailure("CreateCountDown", QString::fromStdString(e.what()));
    return false;
  }
}

TCountdownView *TReminder::NewCountdownView() { return ReminderHost().CreateCountdownWindow(*this); }

// Relies on ReminderItemDisplay having been chosen by an earlier ShowCountDown.
void TReminder::ShowCountDownMorph() {
  if (bObjectActive && bCountDownActive && FloatingForm && ReminderItemDisplay)
    FloatingForm->DisplayMorph();
}

// --- the tick ------------------------------------------------------------------

void TReminder::Execute() {
  try {
    if (!bObjectActive || IsDamaged())
      return;
    const TDateTime now = qv::Now();
    {
      // The rules decide on whole seconds.
      int y, m, d, h, n, sec, ms;
      // Example: 12:00:05.730 is stored as 12:00:05.000, dropping the milliseconds.
      qv::DecodeDateTime(now, y, m, d, h, n, sec, ms);
      dtLastTick = qv::EncodeDateTime(y, m, d, h, n, sec);
    }
    // When at least one rule ran, skin, message, sound and actions follow in that order; the
    // countdown is refreshed on every tick either way.
    if (ExecuteAnyWay(now) > 0) {
      ChangeSkinRandom();
      ShowMessage();
      PlaySound();
      RunActions();
    }
    ShowCountDown(now);
  } catch (const std::exception &e) {
    LogFailure("Execute", QString::fromStdString(e.what()));
  }
}

// A multi-reminder uses all its rules; otherwise only the rule whose id equals the selected
// iReminderItemID.
bool TReminder::IsReminderItemInUse(const TReminderItem &Rule) const {
  return bMultiReminder || Rule.iObjectID == iReminderItemID;
}

// Each rule that runs raises the run count of every other rule, in use or not. Example: A (remind
// before), B (main) and C (main) all run: A is taken first, B replaces it as A is not a main run,
// C does not replace B. Returns the number of rules that ran.
int TReminder::ExecuteAnyWay(TDateTime dtNow) {
  try {
    ReminderItemRun = nullptr;
    int n = 0;
    for (const auto &rule : ReminderItemList) {
      if (!IsReminderItemInUse(*rule))
        continue;
      if (rule->Execute(dtNow) != TOpResult::Done)
        continue;
      for (const auto &other : ReminderItemList)
        if (other != rule)
          other->IncreaseRunCount();
      ++n;
      // A main run decides the text over every other kind of run.
      if (!ReminderItemRun || ReminderItemRun->rrtLastRunType != rrtMain)
        ReminderItemRun = rule.get();
    }
    return n;
  } catch (const std::exception &e) {
    LogFailure("ExecuteAnyWay", QString::fromStdString(e.what()));
    return 0;
  }
}

// Takes the nearest upcoming main run among active rules in use; when none lies ahead, the most
// recent past one. Example at 10:00: runs 09:00, 11:00, 12:00 give 11:00; only 08:00 and 09:00
// give 09:00. On ties the earlier rule in the list stays.
TReminderItem *TReminder::GetReminderCountDownDisplay(TDateTime dtNow) const {
  TReminderItem *ahead = nullptr;
  TReminderItem *before = nullptr;
  for (const auto &rule : ReminderItemList) {
    if (!IsReminderItemInUse(*rule) || !rule->bObjectActive)
      continue;
    const TDateTime next = rule->dtNextMainRun;
    if (next >= dtNow) {
      if (!ahead || next < ahead->dtNextMainRun)
        ahead = rule.get();
    } else if (!before || next > before->dtNextMainRun) {
      before = rule.get();
    }
  }
  return ahead ? ahead : before;
}

// False when no rule ran in the last ExecuteAnyWay. Remind-before and repeat-after runs use their
// own text only when switched on and not blank; otherwise they fall back to the main text, which
// is empty while the main message is switched off.
bool TReminder::GetMessage(QString &text) const {
  if (!ReminderItemRun)
    return false;
  const QString main = bMessageActive ? slMessage.join(u'\n') : QString();
  auto own = [&](bool bActive, const QStringList &lines) {
    const QString s = lines.join(u'\n');
    return bActive && !s.trimmed().isEmpty() ? s : main;
  };
  switch (ReminderItemRun->rrtLastRunType) {
  case rrtRemindBefore:
    text = own(bRemindBeforeMessageActive, slRemindBeforeMessage);
    break;
  case rrtRepeatAfter:
    text = own(bRepeatAfterMessageActive, slRepeatAfterMessage);
    break;
  default:
    text = main;
    break;
  }
  return true;
}

// Reports Done even when no window could be made or no rule ran, as long as the message switch is
// on.
TOpResult TReminder::ShowMessage() {
  try {
    if (!bMessageActive)
      return TOpResult::Nothing;
    CreateMessage();
    QString text;
    if (ReminderMessage && GetMessage(text))
      ReminderMessage->Display(text);
    return TOpResult::Done;
  } catch (const std::exception &e) {
    LogFailure("ShowMessage", QString::fromStdString(e.what()));
    return TOpResult::Failed;
  }
}

// Plays only when sound is enabled for the host and switched on for this reminder.
TOpResult TReminder::PlaySound() {
  try {
    TReminderHost &host = ReminderHost();
    if (!host.SoundEnabled() || !bPlaySoundActive)
      return TOpResult::Nothing;
    host.PlaySound(sSoundFile);
    return TOpResult::Done;
  } catch (const std::exception &e) {
    LogFailure("PlaySound", QString::fromStdString(e.what()));
    return TOpResult::Failed;
  }
}

TOpResult TReminder::RunActions() {
  try {
    if (!bRunActionActive || !ReminderAction)
      return TOpResult::Nothing;
    // Any result of the actions other than Failed counts as Done.
    return ReminderAction->Execute() == TOpResult::Failed ? TOpResult::Failed : TOpResult::Done;
  } catch (const std::exception &e) {
    LogFailure("RunActions", QString::fromStdString(e.what()));
    return TOpResult::Failed;
  }
}

// --- storage -------------------------------------------------------------------

void TReminder::ResetReminderID() {
  // Zero ids make the next Save allocate new ones for the reminder and its rules; unread sections
  // stay protected only under the reminder they belong to.
  iObjectID = 0;
  slUnreadRuleSections.clear(); // they stay with the reminder they belong to
  for (const auto &rule : ReminderItemList)
    rule->iObjectID = 0;
}

TOpResult TReminder::SaveAs(int A_iObjectID) {
  ResetReminderID();
  iObjectID = A_iObjectID;
  return Save();
}

// The countdown window is shifted first so the saved copy's window does not sit on the source's.
// Returns the new id, or 0 on failure.
int TReminder::SaveAsNew() {
  ShiftLeftTop();
  return SaveAs(0) == TOpResult::Done ? iObjectID : 0;
}

// The last remaining rule is never deleted; an index out of range does nothing. Pointers to the
// rule are cleared before it is freed.
TOpResult TReminder::Delete(int iItemIndexID) {
  try {
    if (ReminderItemList.size() <= 1 || iItemIndexID < 0 ||
        iItemIndexID >= int(ReminderItemList.size()))
      return TOpResult::Nothing;
    const TReminderItem *gone = ReminderItemList[size_t(iItemIndexID)].get();
    if (ReminderItemRun == gone)
      ReminderItemRun = nullptr;
    if (ReminderItemDisplay == gone)
      ReminderItemDisplay = nullptr;
    ReminderItemList.erase(ReminderItemList.begin() + iItemIndexID);
    if (iItemIndexSingleID >= int(ReminderItemList.size()))
      iItemIndexSingleID = 0;
    return TOpResult::Done;
  } catch (const std::exception &e) {
    LogFailure("Delete", QString::fromStdString(e.what()));
    return TOpResult::Failed;
  }
}

// Removes the reminder's section, its countdown, message and actions sections and all its rule
// sections, unread ones included, in one file update.
bool TReminder::Erase() {
  try {
    TMemIniFile ini(sIniFile);
    const QString id = QString::number(iObjectID);
    ini.EraseSection(id);
    ini.EraseSection(QStringLiteral("cd_") + id);
    ini.EraseSection(QStringLiteral("msg_") + id);
    ini.EraseSection(TReminderAction::SectionName(iObjectID));
    for (const QString &ruleSection : RuleSections(ini, iObjectID))
      ini.EraseSection(ruleSection);
    if (!ini.UpdateFile())
      throw TReminderError(QStringLiteral("cannot write ") + sIniFile);
    return true;
  } catch (const std::exception &e) {
    LogFailure("Erase", QString::fromStdString(e.what()));
    return false;
  }
}

// --- switches and setters ------------------------------------------------------

bool TReminder::SaveKey(const QString &sKey, const QString &sValue) {
  // A reminder that was never saved has no section yet: nothing to update.
  if (iObjectID <= 0 || sIniFile.isEmpty())
    return true;
  TIniFile ini(sIniFile);
  if (ini.WriteString(QString::number(iObjectID), sKey, sValue))
    return true;
  LogFailure("SaveKey", QStringLiteral("cannot write ") + sKey + QStringLiteral(" to ") + sIniFile);
  return false;
}

// The switches: a state that could not be written is not shown either (the
// list would show a state that reverts at the next start).
void TReminder::SetReminderActive(bool Value) {
  // Sets the reminder and every rule, then writes each rule's flag, stopping at the first failed
  // write. On failure the memory state is put back and the rules are rewritten with the old value.
  // Countdown and actions are re-evaluated in both cases.
  try {
    if (Value == bObjectActive)
      return;
    const auto apply = [this](bool b) {
      bObjectActive = b;
      for (const auto &rule : ReminderItemList)
        rule->bObjectActive = b;
    };
    apply(Value);
    bool ok = true;
    for (const auto &rule : ReminderItemList)
      // A rule standing in for one that could not be read has no section.
      if (ok && iObjectID > 0 && rule->iObjectID > 0)
        ok = rule->SaveObjectActive();
    if (!ok) {
      apply(!Value);
      for (const auto &rule : ReminderItemList)
        if (rule->iObjectID > 0)
          rule->SaveObjectActive(); // the rules written before the failure
    }
    EnableDisableCountDown(false);
    Changed();
    EnableDisableAction(false);
  } catch (const std::exception &e) {
    LogFailure("SetReminderActive", QString::fromStdString(e.what()));
  }
}

// True only when the value differs and its key was written; otherwise the switch keeps its old
// value.
bool TReminder::SetSwitch(bool &bSwitch, bool Value, const char *sKey) {
  if (Value == bSwitch)
    return false;
  if (!SaveKey(QLatin1String(sKey), Flag(Value)))
    return false;
  bSwitch = Value;
  return true;
}

void TReminder::SetReminderMessageActive(bool Value) {
  if (SetSwitch(bMessageActive, Value, "ReminderMessageActive"))
    Changed();
}

void TReminder::SetReminderCountDownActive(bool Value) {
  if (!SetSwitch(bCountDownActive, Value, "ReminderCountDownActive"))
    return;
  EnableDisableCountDown(false);
  Changed();
}

void TReminder::SetPlaySoundActive(bool Value) {
  if (SetSwitch(bPlaySoundActive, Value, "PlaySoundActive"))
    Changed();
}

void TReminder::SetRunActionActive(bool Value) {
  if (!SetSwitch(bRunActionActive, Value, "RunActionActive"))
    return;
  EnableDisableAction(false);
  Changed();
}

// The value is kept in memory even when the write fails; SaveKey logs that failure.
void TReminder::SetOrderID(int A_iOrderID) {
  iOrderID = A_iOrderID;
  SaveKey(QStringLiteral("OrderID"), QString::number(A_iOrderID));
}

// Every rule gets the same value; it is written only for a reminder that has an id.
void TReminder::SetRemindIn(TDateTime dtRemindIn) {
  try {
    for (const auto &rule : ReminderItemList) {
      rule->dtRemindIn = dtRemindIn;
      if (iObjectID > 0)
        rule->SaveRemindIn();
    }
    Changed();
  } catch (const std::exception &e) {
    LogFailure("SetRemindIn", QString::fromStdString(e.what()));
  }
}

// --- texts and rules -----------------------------------------------------------

void TReminder::NextRunToString(int &RunType, QString &text, TDateTime dtNow) const {
  // With no active rule in use the text stays the disabled text and RunType 1.
  text = ResStr(rsDisabled);
  RunType = 1;
  try {
    const TReminderItem *chosen = nullptr;
    for (const auto &rule : ReminderItemList) {
      if (!IsReminderItemInUse(*rule) || !rule->bObjectActive)
        continue;
      // Prefers the earliest upcoming run; a chosen run already past is replaced by any later
      // rule. Example at 10:00: 09:00, 11:00, 10:30 gives 09:00, then 11:00, then 10:30. If every
      // run is past, the last rule in use wins.
      if (!chosen || chosen->dtNextRun < dtNow ||
          (rule->dtNextRun >= dtNow && rule->dtNextRun <= chosen->dtNextRun))
        chosen = rule.get();
    }
    if (chosen) {
      text = chosen->NextRunToString(dtNow);
      RunType = int(chosen->rrtNextRunType);
    }
  } catch (const std::exception &e) {
    LogFailure("NextRunToString", QString::fromStdString(e.what()));
  }
}

// The index is a position in ReminderItemList; out of range gives null.
TReminderItem *TReminder::GetReminderItemByOrderID(int iIndex) const {
  if (iIndex < 0 || iIndex >= int(ReminderItemList.size()))
    return nullptr;
  return ReminderItemList[size_t(iIndex)].get();
}

// Only the first periodic rule (not once, not moon) with a defined start date-time or time is
// reset, to now or to now's time of day. Load replaces every rule, so the loop must return right
// after it.
bool TReminder::ResetPeriodical() {
  try {
    for (const auto &rule : ReminderItemList) {
      if (rule->rtReminderType == rtOnce || rule->rtReminderType == rtMoon)
        continue;
      if (rule->seStartEventType == seDefinedDateTime)
        rule->dtStartEventTime = qv::Now();
      else if (rule->seStartEventType == seDefinedTime)
        rule->dtStartEventTime = qv::Frac(qv::Now());
      else
        continue;
      if (Save() != TOpResult::Done)
        return false;
      Load(iObjectID, nullptr, false);
      return true;
    }
    return false;
  } catch (const std::exception &e) {
    LogFailure("ResetPeriodical", QString::fromStdString(e.what()));
    return false;
  }
}

// Clears the rules' history in memory only.
void TReminder::ClearHistory() {
  for (const auto &rule : ReminderItemList)
    rule->slHistory.clear();
}

// --- owner, windows and actions ------------------------------------------------

void TReminder::InitReminderCallBack(TReminderCallBack A_ReminderCallBack) {
  ReminderCallBack = std::move(A_ReminderCallBack);
}

void TReminder::CallOwner(TObjectRequest Request) {
  if (ReminderCallBack)
    ReminderCallBack(Request, this);
}

// The callback captures this reminder; DestroyMessage and the destructor free the window before
// the reminder goes.
void TReminder::CreateMessage() {
  try {
    if (ReminderMessage)
      return;
    ReminderMessage = ReminderHost().CreateMessageWindow(*this);
    if (ReminderMessage)
      ReminderMessage->Init(iObjectID, sIniFile, [this](TMessageCommand Command, double rData) {
        MessageCallBack(Command, rData);
      });
  } catch (const std::exception &e) {
    LogFailure("CreateMessage", QString::fromStdString(e.what()));
  }
}

void TReminder::DestroyMessage() {
  if (ReminderMessage)
    ReminderHost().FreeMessageWindow(std::exchange(ReminderMessage, nullptr));
}

void TReminder::CreateAction() {
  if (ReminderAction)
    return;
  ReminderAction = std::make_unique<TReminderAction>();
  // The actions take the reminder's id and file and start with its actions switch.
  ReminderAction->Init(iObjectID, sIniFile, bRunActionActive);
}

void TReminder::DestroyAction() { ReminderAction.reset(); }

// Reset before create so the actions are always read fresh; with neither flag nor switch they are
// freed.
void TReminder::EnableDisableAction(bool flag) {
  try {
    if (flag || bRunActionActive) {
      // Fresh from the file, switched by the reminder's own actions switch.
      ReminderAction.reset();
      CreateAction();
    } else {
      DestroyAction();
    }
  } catch (const std::exception &e) {
    LogFailure("EnableDisableAction", QString::fromStdString(e.what()));
  }
}

// Unlike the countdown's callback this one handles commands without an owner callback; only
// CallOwner checks for one.
void TReminder::MessageCallBack(TMessageCommand Command, double rData) {
  try {
    switch (Command) {
    case TMessageCommand::Edit:
      CallOwner(TObjectRequest::Edit);
      break;
    case TMessageCommand::Disable:
      SetReminderActive(false);
      CallOwner(TObjectRequest::Refresh);
      break;
    case TMessageCommand::History:
      CallOwner(TObjectRequest::History);
      break;
    case TMessageCommand::RemindIn:
      // rData carries the remind-in date-time for every rule.
      SetRemindIn(rData);
      break;
    case TMessageCommand::StopSound:
      ReminderHost().StopPlaySound();
      break;
    case TMessageCommand::DisableCountdown:
      SetReminderCountDownActive(false);
      CallOwner(TObjectRequest::Refresh);
      break;
    case TMessageCommand::DisableMessage:
      SetReminderMessageActive(false);
      CallOwner(TObjectRequest::Refresh);
      break;
    case TMessageCommand::EditCountdown:
    case TMessageCommand::EditCountdownToo:
      CallOwner(TObjectRequest::EditCountdown);
      break;
    case TMessageCommand::Closed:
      DestroyMessage(); // the message window has closed
      break;
    case TMessageCommand::Delete:
      CallOwner(TObjectRequest::Delete); // the owner may free this reminder: nothing may follow
      break;
    }
  } catch (const std::exception &e) {
    LogFailure("MessageCallBack", QString::fromStdString(e.what()));
  }
}

// --- as a listed object ------------------------------------------------------------

void TReminder::SetOrder(int iOrder, bool bWrite) {
  // Without bWrite only memory changes, as Renumber writes many order ids in one update itself.
  if (bWrite)
    SetOrderID(iOrder);
  else
    iOrderID = iOrder;
}

// The message window is created just for the save so its settings are written under the new id.
// This object is left holding the new id; the side sections are then filled from the source.
int TReminder::SaveCopy() {
  // A copy would turn the stand-in of a damaged rule into a real rule.
  if (IsDamaged()) {
    AddToLog(QStringLiteral("TReminder.SaveCopy: reminder ") + QString::number(iObjectID) +
                 QStringLiteral(" is not copied: a rule of it could not be read"),
             ltLevel2, ltDontShowMessage);
    return 0;
  }
  const int iSourceID = iObjectID;
  CreateMessage();
  const int id = SaveAsNew();
  DestroyMessage();
  if (id > 0)
    CopySideSections(iSourceID, id);
  return id;
}

// The sections that belong to a reminder beside its own and its rules' (the
// actions, the countdown and message windows' settings) go with a copy in
// full, whether their parts are switched on or not: what the copy's windows
// wrote themselves (a shifted place) stays, every other key comes from the
// original.
void TReminder::CopySideSections(int iSourceID, int iCopyID) {
  // Example: source 7, copy 12: every key of cd_7, msg_7 and the actions section of 7 missing
  // under 12 is copied; keys already under 12 stay. The file is written only when a key was
  // copied.
  try {
    TMemIniFile ini(sIniFile);
    bool bChanged = false;
    const auto sections = [](int id) {
      const QString s = QString::number(id);
      return QStringList{QStringLiteral("cd_") + s, QStringLiteral("msg_") + s,
                         TReminderAction::SectionName(id)};
    };
    const QStringList from = sections(iSourceID), to = sections(iCopyID);
    for (qsizetype i = 0; i < from.size(); ++i)
      for (const QString &key : ini.ReadSection(from[i]))
        if (!ini.ValueExists(to[i], key)) {
          if (!ini.WriteString(to[i], key, ini.ReadString(from[i], key, QString())))
            throw TReminderError(QStringLiteral("cannot write ") + to[i]);
          bChanged = true;
        }
    if (bChanged && !ini.UpdateFile())
      throw TReminderError(QStringLiteral("cannot write ") + sIniFile);
  } catch (const std::exception &e) {
    LogFailure("SaveCopy", QString::fromStdString(e.what()));
  }
}

// Inactive or damaged reminders are never due. A rule in use on its first run makes the reminder
// due now; otherwise the earliest rule decision after the last tick counts.
TDateTime TReminder::NextDue(TDateTime dtNow) const {
  if (!bObjectActive || IsDamaged())
    return qv::NeverDue;
  TDateTime due = qv::NeverDue;
  for (const auto &rule : ReminderItemList) {
    if (!IsReminderItemInUse(*rule))
      continue;
    if (rule->bFirstExecute)
      return dtNow;
    due = std::min(due, NextRuleDecision(*rule, dtLastTick));
  }
  // A countdown window on the screen shows a new second every second.
  if (bCountDownActive && FloatingForm && FloatingForm->IsShown())
    due = std::min(due, dtLastTick + qv::OneSecond);
  return due;
}

QString TReminder::EventText(TDateTime dtNow) const {
  if (IsDamaged())
    return Tr(4050, QStringLiteral("Damaged: edit the reminder to repair it"));
  int iRunType = 0;
  QString text;
  NextRunToString(iRunType, text, dtNow);
  return text;
}

// %s is replaced by the unread section names, e.g. "r_17, r_20".
QString TReminder::FaultText() const {
  if (!IsDamaged())
    return QString();
  return Tr(4051, QStringLiteral("The rule %s of this reminder could not be read (a value in it is "
                                 "damaged). It is kept in the file as it is, and the reminder runs "
                                 "nothing until you edit it and save your rules."))
      .replace(QStringLiteral("%s"), slUnreadRuleSections.join(QStringLiteral(", ")));
}

// Each damaged section's raw key=value lines go to the log before the list is cleared, so the next
// Save, which spares only listed sections, erases them. The list is cleared even when reading
// fails.
void TReminder::ReplaceUnreadRules() {
  if (!IsDamaged())
    return;
  try {
    const TMemIniFile ini(sIniFile);
    for (const QString &section : std::as_const(slUnreadRuleSections)) {
      QStringList lines;
      for (const QString &key : ini.ReadSection(section))
        lines << key + u'=' + ini.ReadString(section, key, QString());
      AddToLog(QStringLiteral("TReminder.ReplaceUnreadRules: the damaged rule section [") +
                   section + QStringLiteral("] of reminder ") + QString::number(iObjectID) +
                   QStringLiteral(" is replaced by the user's rules; it read: ") +
                   lines.join(QStringLiteral("; ")),
               ltLevel1, ltDontShowMessage);
    }
  } catch (const std::exception &e) {
    LogFailure("ReplaceUnreadRules", QString::fromStdString(e.what()));
  }
  slUnreadRuleSections.clear();
}

// The second value is bObjectActive for each switch except the enabled switch, which passes true;
// an unknown index gives a default state.
TObjectState TReminder::StateOf(int iState) const {
  switch (iState) {
  case stEnabled: return {bObjectActive, true};
  case stMessage: return {bMessageActive, bObjectActive};
  case stCountdown: return {bCountDownActive, bObjectActive};
  case stSound: return {bPlaySoundActive, bObjectActive};
  case stActions: return {bRunActionActive, bObjectActive};
  default: return {};
  }
}

void TReminder::SwitchState(int iState) {
  try {
    switch (iState) {
    case stEnabled: SwitchReminderActive(); break;
    case stMessage: SwitchReminderMessageActive(); break;
    case stCountdown: SwitchReminderCountDownActive(); break;
    case stSound: SwitchPlaySoundActive(); break;
    case stActions: SwitchRunActionActive(); break;
    default: break;
    }
  } catch (const std::exception &e) {
    LogFailure("SwitchState", QString::fromStdString(e.what()));
  }
}

// Adapts the registry's callback, which takes the object by reference, to the reminder's, which
// passes a pointer; an empty callback clears the reminder's.
void TReminder::SetOwnerCallBack(TOwnerCallBack CallBack) {
  if (!CallBack) {
    InitReminderCallBack({});
    return;
  }
  InitReminderCallBack([CallBack](TObjectRequest Request, TReminder *Reminder) {
    CallBack(Request, *Reminder);
  });
}

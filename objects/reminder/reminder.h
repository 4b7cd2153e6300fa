#pragma once
// One reminder as the user sees it: one or more schedule rules, a message text
// (with optional separate texts for remind-before and repeat-after runs), an
// optional countdown window, an optional sound and optional actions. The
// reminder list owns the reminders and ticks each once a second; when a rule
// fires the reminder shows its message, plays its sound and runs its actions.
// Countdowns and auction watches are reminders too and replace some of the
// virtual operations.
//
// Windows, the sound and everything that leaves the program go through the
// installed TReminderHost (objects/reminder/reminderhost.h).

#include "objects/listedobject.h"
#include "objects/reminder/reminderaction.h"
#include "objects/reminder/reminderhost.h"
#include "core/intervalrecord.h"
#include "schedule/objectabstract.h"
#include "schedule/reminderitem.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QObject;
class TCustomIniFile;
class TReminder;

// Requests to the owner (the list window): open the editor, refresh the row,
// show the history, open the editor on its countdown page, delete the reminder
// after confirmation. The owner may free the reminder while handling Delete.
using TReminderCallBack = std::function<void(TObjectRequest Request, TReminder *Reminder)>;

class TReminder : public TObjectAbstract, public TListedObject {
public:
  // The owner of the windows the reminder creates (the list window); may be
  // null. The reminder starts with its defaults (SetDefault); a derived kind
  // calls SetDefault again in its own constructor so that its defaults apply.
  explicit TReminder(QObject *A_Owner = nullptr);
  ~TReminder() override;
  TReminder(const TReminder &) = delete;
  TReminder &operator=(const TReminder &) = delete;

  // --- virtual operations ---
  // New reminder: default file, enabled, empty texts, message on, remind-before
  // text flag from GetDefaultRemindBeforeMessageActive, repeat-after text off,
  // one new rule, single rule id 0, countdown on, sound off, actions flag from
  // GetDefaultRunActionActive.
  virtual void SetDefault();
  virtual QString GetDefaultIniFile() const;
  // Defaults of "RemindBeforeMessageActive", "RunActionActive",
  // "ReminderCountDownActive" and "ReminderMessageActive".
  virtual bool GetDefaultRemindBeforeMessageActive() const { return false; }
  virtual bool GetDefaultRunActionActive() const { return false; }
  virtual bool GetDefaultReminderCountDownActive() const { return false; }
  virtual bool GetDefaultReminderMessageActive() const { return true; }
  // Moves the countdown window 10 pixels right and down (copies).
  virtual void ShiftLeftTop();
  // Saves the countdown window's section "cd_" + id.
  virtual void SaveCountdown();
  // Refreshes the countdown window: Done when something was shown, Nothing
  // when not, Failed on failure.
  virtual TOpResult ShowCountDown(TDateTime dtNow);
  virtual void ChangeSkinRandom();
  // Requests from the countdown window (ignored while no owner callback is set).
  virtual void CountdownCallBack(TWindowCommand Command);
  virtual void DestroyCountDown();
  // The countdown window exists when flag is set or the reminder is enabled
  // with its countdown on; otherwise it is freed.
  virtual void EnableDisableCountDown(bool flag);
  // Loads the reminder iID from the given reader (an in-memory copy of the
  // file) or, without one, from sIniFile. Done, or Failed.
  virtual TOpResult Load(int iID, const TCustomIniFile *memIniFile, bool bLoadAll);
  // Writes the reminder, its rules, its windows' sections and its actions. An
  // id is allocated first when it has none. Done, or Failed.
  virtual TOpResult Save();
  // Appends a new rule that lives in the reminder's file.
  virtual TReminderItem *Add();
  // The message lines joined without separator, cut to iCharCount characters;
  // "<...>" when the message is empty or blank.
  virtual QString GetDisplayTitle(int iCharCount) const;
  // Creates the countdown window when there is none; true when one exists.
  virtual bool CreateCountDown();
  // A new countdown window of the kind's own (the reminder's comes from the
  // reminder host); nullptr when there is none to create.
  virtual TCountdownView *NewCountdownView();
  // The next animation step of the countdown window.
  virtual void ShowCountDownMorph();

  // --- the tick ---
  // Once a second: the rules' ticks; when one fired, a random skin, the
  // message, the sound and the actions, in this order; then the countdown.
  void Execute();
  // Ticks every rule in use; ReminderItemRun becomes the rule whose run decides
  // the message. Returns the number of rules that fired.
  int ExecuteAnyWay(TDateTime dtNow);
  // The rule in use whose next main run is nearest at or after dtNow, else the
  // one nearest before it; nullptr when none is in use and enabled.
  TReminderItem *GetReminderCountDownDisplay(TDateTime dtNow) const;
  // Each: Done when it acted, Nothing when switched off, Failed on failure
  // (logged).
  TOpResult ShowMessage();
  TOpResult PlaySound();
  TOpResult RunActions();
  // The text for the rule that fired, by the kind of its run; false when no
  // rule fired.
  bool GetMessage(QString &text) const;

  // --- storage ---
  // New ids for the reminder (A_iObjectID, 0 = allocate) and all its rules, then Save.
  TOpResult SaveAs(int A_iObjectID);
  // A copy under fresh ids with the countdown window shifted; the new id, 0 on failure.
  int SaveAsNew();
  // Removes the rule at that index: Done, or Nothing when refused (the last
  // rule, or no rule at that index).
  TOpResult Delete(int iItemIndexID);
  // Removes the reminder's sections from its file: its own, "cd_", "msg_",
  // "action_" and every rule section whose "ParentObjectID" is its id.
  bool Erase();
  // Reminder id and every rule id to 0.
  void ResetReminderID();

  // --- switches and setters; each writes its key at once ---
  void SwitchReminderActive() { SetReminderActive(!bObjectActive); }
  void SwitchReminderMessageActive() { SetReminderMessageActive(!bMessageActive); }
  void SwitchReminderCountDownActive() { SetReminderCountDownActive(!bCountDownActive); }
  void SwitchPlaySoundActive() { SetPlaySoundActive(!bPlaySoundActive); }
  void SwitchRunActionActive() { SetRunActionActive(!bRunActionActive); }
  void SetReminderActive(bool Value);
  void SetReminderMessageActive(bool Value);
  void SetReminderCountDownActive(bool Value);
  void SetPlaySoundActive(bool Value);
  void SetRunActionActive(bool Value);
  void SetOrderID(int A_iOrderID);
  // Snooze: every rule reminds again at dtRemindIn (0 clears a pending snooze).
  void SetRemindIn(TDateTime dtRemindIn);

  // --- texts and rules ---
  // The next run of the rules in use: its text and kind; "disabled" and 1 when
  // no rule is in use and enabled.
  void NextRunToString(int &RunType, QString &text, TDateTime dtNow) const;
  // The rule at that list index, or nullptr.
  TReminderItem *GetReminderItemByOrderID(int iIndex) const;
  // Restarts the period counting of the first periodic rule counted from a
  // defined date-time or time, from now; saves and reloads. False when no rule
  // qualifies or the reminder could not be saved.
  bool ResetPeriodical();
  void ClearHistory();
  // Whether the rule takes part: every rule with several rules on, otherwise
  // only the selected single rule.
  bool IsReminderItemInUse(const TReminderItem &Rule) const;

  // --- owner, windows and actions ---
  void InitReminderCallBack(TReminderCallBack A_ReminderCallBack);
  void CreateMessage();
  void DestroyMessage();
  void CreateAction();
  void DestroyAction();
  void EnableDisableAction(bool flag);
  // Requests from the message window.
  void MessageCallBack(TMessageCommand Command, double rData);

  // --- as a listed object (the frame for kinds) ---
  // The states of the reminder list's state columns and check boxes.
  enum TState : int { stEnabled = 0, stMessage, stCountdown, stSound, stActions, stCount };
  int ObjectID() const override { return iObjectID; }
  bool ObjectActive() const override { return bObjectActive; }
  QString IniFile() const override { return sIniFile; }
  void SetIniFile(const QString &A_sIniFile) override { sIniFile = A_sIniFile; }
  int Order() const override { return iOrderID; }
  void SetOrder(int iOrder, bool bWrite) override;
  TOpResult LoadObject(int iID, const TCustomIniFile *Ini) override { return Load(iID, Ini, false); }
  TOpResult SaveObject() override { return Save(); }
  bool EraseObject() override { return Erase(); }
  // The message window's look goes with the copy.
  int SaveCopy() override;
  QString FaultText() const override;
  // A rule of this reminder could not be read: the reminder runs nothing
  // (no made-up rule fires in its place) until the user edits it.
  bool IsDamaged() const { return !slUnreadRuleSections.isEmpty(); }
  // The user's edit replaces the rules that could not be read: their sections
  // go at the next Save (their text is logged first, so nothing is lost).
  void ReplaceUnreadRules();
  void CopySideSections(int iSourceID, int iCopyID);
  void Tick() override { Execute(); }
  // The earliest decision of a rule in use (ruledue.h); every second while
  // the countdown window is on the screen; at once before the first tick.
  TDateTime NextDue(TDateTime dtNow) const override;
  void AnimationStep() override { ShowCountDownMorph(); }
  bool IsAnimating() const override { return FloatingForm && FloatingForm->IsMorphing(); }
  QString DisplayTitle(int iCharCount) const override { return GetDisplayTitle(iCharCount); }
  // The next run (NextRunToString).
  QString EventText(TDateTime dtNow) const override;
  // Enabled always applies; the other switches only while the reminder is on.
  TObjectState StateOf(int iState) const override;
  void SwitchState(int iState) override;
  void SetOwnerCallBack(TOwnerCallBack CallBack) override;

  // --- fields ---
  QObject *Owner = nullptr;
  TReminderCallBack ReminderCallBack;
  QString sIniFile;
  std::vector<std::unique_ptr<TReminderItem>> ReminderItemList;
  TReminderItem *ReminderItemRun = nullptr;     // the rule that fired in this tick
  TReminderItem *ReminderItemDisplay = nullptr; // the rule whose countdown is shown
  TIntervalRecord irDateTimeInterval;
  int iOrderID = 0;
  bool bMultiReminder = false;
  int iItemIndexSingleID = 0;
  int iReminderItemID = 0;
  QStringList slMessage;
  bool bMessageActive = true;
  TReminderMessageWindow *ReminderMessage = nullptr;
  QStringList slRemindBeforeMessage;
  bool bRemindBeforeMessageActive = false;
  QStringList slRepeatAfterMessage;
  bool bRepeatAfterMessageActive = false;
  bool bCountDownActive = false;
  TCountdownView *FloatingForm = nullptr;
  bool bPlaySoundActive = false;
  QString sSoundFile;
  bool bRunActionActive = false;
  std::unique_ptr<TReminderAction> ReminderAction;
  // The whole second of the last tick (0 before the first).
  TDateTime dtLastTick = 0;
  // Rule sections of this reminder that could not be read (a date-time that is
  // no number): they are not run, and Save keeps them in the file as they stand.
  QStringList slUnreadRuleSections;

  // Multi-line texts as stored: the lines joined by "#13".
  static QString LinesToText(const QStringList &slLines);
  static QStringList TextToLines(const QString &sText);

protected:
  // Logs the class name + "." + method + ": " + text at level 0.
  void LogFailure(const char *sMethod, const QString &sText) const;
  // The class name in log lines ("TReminder"; kinds built on it give theirs).
  virtual QString LogClassName() const { return QStringLiteral("TReminder"); }
  // Writes one key of the id section at once (nothing while the reminder has
  // no id); false when it could not be written.
  bool SaveKey(const QString &sKey, const QString &sValue);
  // Sets a switch of the id section when it could be written; true when it changed.
  bool SetSwitch(bool &bSwitch, bool Value, const char *sKey);
  void CallOwner(TObjectRequest Request);
  void ClearRules();
};

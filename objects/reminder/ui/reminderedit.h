#pragma once
// "Reminder Settings": the modal editor of one reminder, on the editor frame
// (objects/ui/editorbase.h): the rule editor (schedule/ui/ruleeditor.h) and
// the message, sound and actions panel (objects/ui/alertpanel.h) on the page
// "Reminder", the reminder's own switch beside the buttons. It works on a copy
// loaded from the reminder's file and writes the copy back on "OK" or
// "Apply"; the live reminder is reloaded from the file afterwards ("Apply"
// does that itself, after "OK" the caller does).

#include "objects/reminder/reminder.h"
#include "objects/ui/alertpanel.h"
#include "objects/ui/editorbase.h"
#include "schedule/ui/ruleeditor.h"

#include <memory>

class QCheckBox;
class QTabWidget;
class TformCountdownForm;
class TframeCountdownPage;
class TformMessage;
class TformReminderEditBeforeAfter;

class TformReminderEdit : public TformObjectEdit {
  Q_OBJECT
public:
  explicit TformReminderEdit(QWidget *parent = nullptr);
  ~TformReminderEdit() override;
  void Translate() override;

  // Loads the working copy of A_Reminder (from its file; defaults for id 0)
  // and shows it. iMode 1 opens the page "Reminder", 2 "Countdown".
  virtual void Init(TReminder *A_Reminder, int iMode);

  // --- the two update directions ---
  // Rule and reminder -> controls.
  virtual void ShowReminderItem();
  // Controls -> selected rule and reminder; a changed schedule resets the
  // rule's run history and computes its next run from now (also when
  // bForceChanged).
  virtual void SaveCache(bool bForceChanged = false);

  // --- the rules (the rule editor's) ---
  void SelectRule(int iIndex) { frRule->SelectRule(iIndex); }
  void DeleteRule() { frRule->DeleteRule(); }
  // The rule details dialog on page iMode (1 remind before, 2 repeat after,
  // 3 start after, 4 time bounds); true when confirmed.
  bool OpenRuleDetails(int iMode);

  // --- message, actions, sound ---
  // The message window's look (in the editors' temporary file) and the actions.
  void EditMessageWindow();
  void EditActions();
  void ChooseSoundFile();
  void PlaySound();
  void StopSound();
  bool SaveData() override;

  // --- fields ---
  TWorkingCopy<TReminder> Working;
  TReminder *&ReminderInit = Working.Init;
  std::unique_ptr<TReminder> &Reminder = Working.Copy;
  TformReminderEditBeforeAfter *formBeforeAfter = nullptr;
  // The copy's message window: its look is edited in the temporary file under
  // the copy's id and written to the reminder file when saved after an edit.
  std::unique_ptr<TformMessage> MessageCopy;
  int iMessageTmpID = 0;
  bool bMessageLookEdited = false;

  // --- controls ---
  QTabWidget *pcMain = nullptr;
  QWidget *tsReminder = nullptr;
  TframeRuleEdit *frRule = nullptr;
  TframeAlerts *frAlerts = nullptr;
  QCheckBox *cbEnableReminder = nullptr;
  // The page "Countdown": the look of the copy's countdown window.
  QWidget *tsCountdown = nullptr;
  TframeCountdownPage *frCountdown = nullptr;
  // The copy's countdown window (owned by the copy), never shown.
  TformCountdownForm *CountdownCopy = nullptr;

protected:
  void AfterApply() override;
  // Closing, whatever the button: the sound stops and the next-runs window closes.
  void Closing() override;

  // What "Enable ..." below the pages enables (a kind extends it).
  virtual void UpdateEnabling();
  // The kind's countdown window for the copy (not yet initialised).
  virtual TformCountdownForm *NewCountdownWindow() const;
  TAlertSettings Alerts() const;
  // Logs the class name + "." + method + ": " + the error at level 0.
  void LogFailure(const char *sMethod, const std::exception &e) const;
  QString sLogClass = QStringLiteral("TformReminderEdit");

private:
  void RemoveTmpSections();
};

// Opens the editor for a reminder of the list (bNew: it is not stored yet, the
// editor starts from the defaults) and returns the modal result: Accepted when
// the reminder was saved ("OK", or "Apply" before "Cancel"); the caller then
// reloads it from its file. A new reminder gets its id when saved.
int EditReminder(QWidget *parent, TReminder *Reminder, bool bNew = false, int iMode = 1);

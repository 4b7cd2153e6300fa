#pragma once
// "Reminder Settings": the modal editor of one reminder (its rules, message,
// sound and actions). It works on a copy loaded from the reminder's file and
// writes the copy back on "OK" or "Apply"; the live reminder is reloaded from
// the file afterwards ("Apply" does that itself, after "OK" the caller does).

#include "app/ui/commonform.h"
#include "objects/reminder/ui/addtime.h"
#include "schedule/reminderitem.h"

#include <array>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTimeEdit;
class QToolButton;
class TReminder;
class TformMessage;
class TformNextRun;
class TformReminderEditBeforeAfter;

class TformReminderEdit : public TCommonDialog {
  Q_OBJECT
public:
  explicit TformReminderEdit(QWidget *parent = nullptr);
  ~TformReminderEdit() override;
  void Translate() override;

  // Loads the working copy of A_Reminder (from its file; defaults for id 0)
  // and shows it. iMode 1 opens the page "Reminder", 2 "Countdown" (there is no
  // countdown page yet: every mode opens "Reminder").
  void Init(TReminder *A_Reminder, int iMode);

  // --- the two update directions ---
  // Rule and reminder -> controls.
  void ShowReminderItem();
  // Controls -> selected rule and reminder; a changed schedule resets the
  // rule's run history and computes its next run from now (also when
  // bForceChanged).
  void SaveCache(bool bForceChanged = false);
  // Whether the form's schedule differs from the selected rule's.
  bool CheckIfChanged() const;

  // --- buttons and links ---
  void SetKind(TReminderType Kind);
  void SelectRule(int iIndex);
  void AddRule();
  void CopyRule();
  void DeleteRule();
  // The rule details dialog on page iMode (1 remind before, 2 repeat after,
  // 3 start after, 4 time bounds).
  void OpenRuleDetails(int iMode);
  void ShowNextRuns();
  void ChooseSoundFile();
  // The message window's look (in the editors' temporary file) and the actions.
  void EditMessageWindow();
  void EditActions();
  void PlaySound();
  void StopSound();
  void ApplyTimePreset(const TTimePreset &Preset);
  void CustomizeTimePresets();
  void BuildTimePresetMenu();
  // Saves the copy ("OK" and "Apply"); false when it could not be saved.
  bool SaveData();
  void Apply();
  void OK();
  // The next-run label's text for the selected rule.
  QString NextRunText() const;

  // --- fields ---
  TReminder *ReminderInit = nullptr;
  std::unique_ptr<TReminder> Reminder;
  TReminderItem *ReminderItemCurrent = nullptr;
  bool bLoading = false;
  bool bUnLoading = false;
  bool bUpdatingForm = false;
  bool bUpdatingCache = false;
  bool bUpdatingReminderRules = false;
  bool bApplied = false;
  TReminderType rtCurrent = rtOnce;
  TformReminderEditBeforeAfter *formBeforeAfter = nullptr;
  TformNextRun *formNextRun = nullptr; // created on first use
  QString sPresetIniFile;              // the global settings file ("add_time_menu")
  // The copy's message window: its look is edited in the temporary file under
  // the copy's id and written to the reminder file when saved after an edit.
  std::unique_ptr<TformMessage> MessageCopy;
  int iMessageTmpID = 0;
  bool bMessageLookEdited = false;

  // --- controls ---
  QTabWidget *pcMain = nullptr;
  QWidget *tsReminder = nullptr;
  QButtonGroup *bgKinds = nullptr;
  QToolButton *sbOnce = nullptr, *sbMinute = nullptr, *sbHour = nullptr, *sbDay = nullptr,
              *sbWeek = nullptr, *sbMonth = nullptr, *sbYear = nullptr, *sbMoon = nullptr;
  QWidget *rowEvery = nullptr, *rowAfter = nullptr, *rowAt = nullptr, *rowOn = nullptr,
          *rowMinute = nullptr, *rowWeekdays = nullptr, *rowOnThe = nullptr, *rowMoon = nullptr;
  QLabel *lbEvery = nullptr;
  QSpinBox *seRepeatEvery = nullptr;
  QLabel *lbEveryUnit = nullptr;
  QLabel *lbAfter = nullptr;
  QPushButton *btStartEvent = nullptr;
  QLabel *lbAt = nullptr;
  QTimeEdit *teTime = nullptr;
  QLabel *lbOn = nullptr;
  QDateEdit *deDate = nullptr;
  QToolButton *btTimePresets = nullptr;
  QMenu *mnTimePresets = nullptr;
  QLabel *lbAtMinute = nullptr;
  QSpinBox *seMinute = nullptr;
  QLabel *lbMinutes = nullptr;
  std::array<QToolButton *, 8> sbDOW{}; // 1 = Sunday ... 7 = Saturday
  QLabel *lbOnThe = nullptr;
  QSpinBox *seDOM = nullptr;
  QComboBox *cbDOMType = nullptr;
  QLabel *lbDayOf = nullptr;
  QComboBox *cbMonth = nullptr;
  QLabel *lbMoonEvery = nullptr;
  QComboBox *cbMoonType = nullptr;
  QLabel *imMoon = nullptr;
  QCheckBox *cbRemindBefore = nullptr;
  QPushButton *btRemindBefore = nullptr;
  QToolButton *imRemindBefore = nullptr;
  QCheckBox *cbRepeatAfter = nullptr;
  QPushButton *btRepeatAfter = nullptr;
  QToolButton *imRepeatAfter = nullptr;
  QCheckBox *cbTimeBound = nullptr;
  QPushButton *btTimeBound = nullptr;
  QLabel *lbRuleText = nullptr;
  QLabel *lbNextRunCaption = nullptr;
  QPushButton *btNextRun = nullptr;
  QCheckBox *cbMultiReminder = nullptr;
  QWidget *wRules = nullptr;
  QListWidget *lvRules = nullptr;
  QPushButton *btAddRule = nullptr;
  QPushButton *btCopyRule = nullptr;
  QPushButton *btDeleteRule = nullptr;
  QCheckBox *cbShowMessage = nullptr;
  QPlainTextEdit *mmMessage = nullptr;
  QPushButton *btEditMessage = nullptr;
  QCheckBox *cbEnableActions = nullptr;
  QPushButton *btActions = nullptr;
  QCheckBox *cbEnableSound = nullptr;
  QPushButton *btSoundFile = nullptr;
  QPushButton *btPlaySound = nullptr;
  QPushButton *btStopSound = nullptr;
  QCheckBox *cbEnableReminder = nullptr;
  QPushButton *btOK = nullptr;
  QPushButton *btCancel = nullptr;
  QPushButton *btApply = nullptr;

protected:
  // Closing, whatever the button: the sound stops; after "Apply" the result is
  // Accepted even for "Cancel".
  void done(int r) override;

private:
  void BuildReminderPage();
  void RemoveTmpSections();
  void ShowRows();
  void UpdateWords();
  void UpdateRuleTexts();
  void FillRuleList();
  void UpdateEnabling();
  void UpdateWeekdayColours();
  void WeekdayClicked(int iDOW);
  void SectionSwitched(QCheckBox *Box);
  QString SoundFileShown() const;
  void LogFailure(const char *sMethod, const std::exception &e) const;
};

// Opens the editor for a reminder of the list (bNew: it is not stored yet, the
// editor starts from the defaults) and returns the modal result: Accepted when
// the reminder was saved ("OK", or "Apply" before "Cancel"); the caller then
// reloads it from its file. A new reminder gets its id when saved.
int EditReminder(QWidget *parent, TReminder *Reminder, bool bNew = false, int iMode = 1);

#pragma once
// The editing of an object's schedule rules, as the reminder editor shows it
// and as every kind whose objects run on rules (countdowns, auction watches)
// reuses it: the rule's kind, its fields, the remind-before, repeat-after and
// time-bound sections with their texts, the rule's text and next run, the
// time presets, and the list of several rules with Add, Copy and Delete.
//
// It works on the rules of the editor's working copy (TRuleSet) and writes a
// change of the controls into the selected rule at once (SaveRule); the
// editor that holds it opens the rule details dialog (which also edits the
// object's own texts) and hears of every change.

#include "app/ui/commonform.h"
#include "schedule/reminderitem.h"
#include "schedule/ui/addtime.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QSpinBox;
class QTimeEdit;
class QToolButton;
class TformNextRun;

// The rules the editor edits: the working copy's list, whether all of them are
// in use, which one is selected, and how one is added or removed.
struct TRuleSet {
  std::vector<std::unique_ptr<TReminderItem>> *Rules = nullptr;
  bool *bMultiple = nullptr;
  int *iSelected = nullptr;
  std::function<TReminderItem *()> Add;
  // Removes the rule at that index; false when refused (the last rule).
  std::function<bool(int iIndex)> Delete;
};

class TframeRuleEdit : public TCommonForm {
  Q_OBJECT
public:
  // The sections of a rule, as the rule details dialog numbers its pages.
  enum TSection : int { scRemindBefore = 1, scRepeatAfter = 2, scStartEvent = 3, scTimeBound = 4 };

  explicit TframeRuleEdit(QWidget *parent = nullptr);
  ~TframeRuleEdit() override;
  void Translate() override;

  // Takes the rules (their list, the selected one) and shows the selected rule.
  void SetRules(const TRuleSet &A_Rules);
  // The selected rule -> controls.
  void ShowRule();
  // Controls -> the selected rule; a changed schedule resets the rule's run
  // history and computes its next run from now (also when bForceChanged).
  void SaveRule(bool bForceChanged = false);
  // Whether the controls' schedule differs from the selected rule's.
  bool CheckIfChanged() const;
  // The texts that follow the rule: sections, rule text, next run, its line
  // in the list.
  void UpdateRuleTexts();

  void SetKind(TReminderType Kind);
  void SelectRule(int iIndex);
  void AddRule();
  void CopyRule();
  void DeleteRule();
  void ShowNextRuns();
  void ApplyTimePreset(const TTimePreset &Preset);
  void CustomizeTimePresets();
  void BuildTimePresetMenu();
  // The next-run label's text for the selected rule.
  QString NextRunText() const;

  // --- what the editor around it provides ---
  // Opens the rule details dialog on a section's page; true when it changed
  // something (the rule is shown again then).
  std::function<bool(int iSection)> OpenRuleDetails;
  // Whether the object has a text of its own for a section (its marker is
  // shown beside the section).
  std::function<bool(int iSection)> HasOwnText;
  // Asks whether to delete the selected rule; true on OK. Tests replace it.
  std::function<bool()> ConfirmDelete;
  // A field of the rule or the rule list changed.
  std::function<void()> OnChanged;
  // A section was switched on for the first time for this rule.
  std::function<void(int iSection)> OnSectionFirstOn;

  // --- state ---
  TRuleSet RuleSet;
  TReminderItem *ReminderItemCurrent = nullptr;
  TReminderType rtCurrent = rtOnce;
  bool bUpdatingForm = false;
  bool bUpdatingCache = false;
  bool bUpdatingReminderRules = false;
  QString sPresetIniFile;              // the global settings file ("add_time_menu")
  TformNextRun *formNextRun = nullptr; // created on first use

  // --- controls ---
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

private:
  void ShowRows();
  void UpdateWords();
  void FillRuleList();
  void UpdateWeekdayColours();
  void WeekdayClicked(int iDOW);
  void SectionSwitched(QCheckBox *Box);
  void OpenDetails(int iSection);
  void Changed();
  std::vector<std::unique_ptr<TReminderItem>> &Rules() const { return *RuleSet.Rules; }
  void LogFailure(const char *sMethod, const std::exception &e) const;
};

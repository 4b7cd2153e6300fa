#pragma once
// "Countdown Settings": the modal editor of one countdown. It is the reminder
// editor (objects/reminder/ui/reminderedit.h) with the reminder's page as the
// tab "Advanced" (rules, message, sound, actions) and a tab "Countdown" in
// front: the window's title, and in simple mode (one once rule) the date and
// time to count to, above the editors' page for a countdown window's look and
// layout (floating/ui/countdownpage.h) with its live preview. The page edits
// the copy's window (a working copy, never shown), saved with the copy on
// "OK" and "Apply".

#include "objects/countdown/countdown.h"
#include "objects/reminder/ui/reminderedit.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QTimeEdit;
class QTimer;

class TformCountdownEdit : public TformReminderEdit {
  Q_OBJECT
public:
  explicit TformCountdownEdit(QWidget *parent = nullptr);
  ~TformCountdownEdit() override;
  void Translate() override;

  // iMode 1 opens the tab "Countdown", 2 the tab "Advanced".
  void Init(TReminder *A_Reminder, int iMode) override;
  void ShowReminderItem() override;
  void SaveCache(bool bForceChanged = false) override;

  // Simple mode: one once rule; the date and time are on the tab "Countdown".
  bool IsSimpleMode() const;
  void ApplyMode();
  // Paints the copy's window for now into the preview.
  void RefreshPreview();

  TCountdown *Countdown() const { return static_cast<TCountdown *>(Reminder.get()); }

  // --- the tab "Countdown" (tsCountdown), above the page frCountdown ---
  QLabel *lbTitle = nullptr;
  QLineEdit *edTitle = nullptr;
  QWidget *pnSimple = nullptr;
  QLabel *lbCountTill = nullptr;
  QDateEdit *deCountTill = nullptr;
  QTimeEdit *teCountTill = nullptr;
  QWidget *pnAdvanced = nullptr;
  QLabel *lbAdvancedCaption = nullptr;
  QLabel *lbAdvancedRules = nullptr;
  QPushButton *btEditRules = nullptr;
  QTimer *TimerPreview = nullptr;

protected:
  void UpdateEnabling() override;
  void Closing() override;
  TformCountdownForm *NewCountdownWindow() const override;

private:
  void TranslatePage();
  void ShowWindowSettings();
  // The simple mode's date and time and the rules' text, from the rule editor.
  void ShowRuleSummary();
  void SaveWindowSettings();
  void TitleEdited();
  void SimpleDateEdited();
};

// Opens the editor for a countdown of the list (id 0: a new countdown, the
// editor starts from the defaults) and returns the modal result: Accepted
// when it was saved ("OK", or "Apply" before "Cancel").
int EditCountdown(QWidget *parent, TCountdown *Countdown, int iMode = 1);

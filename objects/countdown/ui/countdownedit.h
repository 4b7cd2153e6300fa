#pragma once
// "Countdown Settings": the modal editor of one countdown. It is the reminder
// editor (objects/reminder/ui/reminderedit.h) with the reminder's page as the
// tab "Advanced" (rules, message, sound, actions) and a tab "Countdown" of its
// own in front: the window's title, look and layout with a live preview of
// the copy's window, and in simple mode (one once rule) the date and time to
// count to. The copy's window is a preview window that is never shown on the
// desktop; it is saved with the copy on "OK" and "Apply".

#include "objects/countdown/countdown.h"
#include "objects/reminder/ui/reminderedit.h"

#include <functional>

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTimeEdit;
class QTimer;
class TformCountDownEditTitle;
class TformCountdownViewForm;
class TformFloatingFormImageSubstance;

// The choosers of the skinned windows' look, installed by the program; an
// empty entry disables its link. Each edits the window and answers whether
// it was confirmed.
struct TCountdownLookServices {
  std::function<bool(TformFloatingFormImageSubstance &Form, QWidget *Parent)> SelectSkin;
  std::function<bool(TformFloatingFormImageSubstance &Form, QWidget *Parent)> SelectSkinFont;
  // The layout editor on a preview copy of the window; on OK the window has the new layout.
  std::function<bool(TformFloatingFormImageSubstance &Form, QWidget *Parent)> EditLayout;
};
TCountdownLookServices &CountdownLookServices();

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
  // The title and effect dialog on its effect page; true when confirmed.
  bool EditEffect();
  void SelectBorderColor();
  void SelectSkin();
  void SelectFont();
  void EditLayout();
  // Paints the copy's window for now into the preview.
  void RefreshPreview();

  TCountdown *Countdown() const { return static_cast<TCountdown *>(Reminder.get()); }
  // The copy's window (owned by the copy).
  TformCountdownViewForm *Form = nullptr;

  // --- the tab "Countdown" ---
  QWidget *tsCountdown = nullptr;
  QLineEdit *edTitle = nullptr;
  QCheckBox *cbStopOnZero = nullptr;
  QWidget *pnSimple = nullptr;
  QLabel *lbCountTill = nullptr;
  QDateEdit *deCountTill = nullptr;
  QTimeEdit *teCountTill = nullptr;
  QWidget *pnAdvanced = nullptr;
  QLabel *lbAdvancedCaption = nullptr;
  QLabel *lbAdvancedRules = nullptr;
  QPushButton *btEditRules = nullptr;
  QGroupBox *gbLook = nullptr;
  QRadioButton *rbSkin = nullptr, *rbFont = nullptr;
  QPushButton *btSelectSkin = nullptr, *btSelectFont = nullptr;
  QLabel *lbSkinDisabled = nullptr, *lbFontDisabled = nullptr;
  QLabel *lbTextSample = nullptr, *lbNumbersSample = nullptr;
  QCheckBox *cbEffect = nullptr;
  QPushButton *btEffect = nullptr;
  QCheckBox *cbBorder = nullptr;
  QPushButton *btBorderColor = nullptr;
  QCheckBox *cbSkinRandom = nullptr;
  QCheckBox *cbTransparent = nullptr;
  QGroupBox *gbLayout = nullptr;
  QRadioButton *rbPredefined = nullptr, *rbCustom = nullptr;
  QComboBox *cbFormat = nullptr;
  QCheckBox *cbShowTitle = nullptr, *cbShowCaptions = nullptr;
  QPushButton *btEditLayout = nullptr;
  QCheckBox *cbCountDownActive = nullptr; // hidden: the countdown window's switch
  QLabel *imPreview = nullptr;
  QTimer *TimerPreview = nullptr;
  TformCountDownEditTitle *formTitle = nullptr;

protected:
  void UpdateEnabling() override;
  void Closing() override;

private:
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

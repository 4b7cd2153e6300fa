#include "objects/countdown/ui/countdownedit.h"

#include "app/translator.h"
#include "app/ui/services.h"
#include "core/datetime.h"
#include "floating/ui/countdownpage.h"
#include "objects/countdown/ui/countdownform.h"
#include "schedule/interval.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

TformCountdownEdit::TformCountdownEdit(QWidget *parent) : TformReminderEdit(parent) {
  setObjectName(QStringLiteral("formCountdownEdit"));
  sLogClass = QStringLiteral("TformCountdownEdit");
  Working.Make = [] { return std::make_unique<TCountdown>(); };
  frAlerts->cbCopyMsgFromTitle->show();

  // The reminder's page for its countdown window is this editor's first tab,
  // with what a countdown has of its own above the look.
  pcMain->removeTab(pcMain->indexOf(tsCountdown));
  pcMain->insertTab(0, tsCountdown, QString());
  auto *page = static_cast<QVBoxLayout *>(tsCountdown->layout());
  int iRow = 0;

  auto *title = new QHBoxLayout;
  page->insertLayout(iRow++, title);
  lbTitle = new QLabel(tsCountdown);
  edTitle = new QLineEdit(tsCountdown);
  lbTitle->setBuddy(edTitle);
  title->addWidget(lbTitle);
  title->addWidget(edTitle, 1);

  // What the countdown counts to: the date and time, or the rules.
  pnSimple = new QWidget(tsCountdown);
  auto *simple = new QHBoxLayout(pnSimple);
  simple->setContentsMargins(0, 0, 0, 0);
  lbCountTill = new QLabel(pnSimple);
  deCountTill = new QDateEdit(pnSimple);
  deCountTill->setCalendarPopup(true);
  teCountTill = new QTimeEdit(pnSimple);
  teCountTill->setDisplayFormat(QStringLiteral("HH:mm:ss"));
  lbCountTill->setBuddy(deCountTill);
  simple->addWidget(lbCountTill);
  simple->addWidget(deCountTill);
  simple->addWidget(teCountTill);
  simple->addStretch(1);
  page->insertWidget(iRow++, pnSimple);
  pnAdvanced = new QWidget(tsCountdown);
  auto *advanced = new QHBoxLayout(pnAdvanced);
  advanced->setContentsMargins(0, 0, 0, 0);
  lbAdvancedCaption = new QLabel(pnAdvanced);
  lbAdvancedRules = new QLabel(pnAdvanced);
  lbAdvancedRules->setWordWrap(true);
  btEditRules = new QPushButton(pnAdvanced);
  advanced->addWidget(lbAdvancedCaption);
  advanced->addWidget(lbAdvancedRules, 1);
  advanced->addWidget(btEditRules);
  page->insertWidget(iRow++, pnAdvanced);

  // The look and the layout. "Show countdown" keeps the countdown's window
  // switch out of sight; the title is the row above.
  page->setStretchFactor(frCountdown, 1);
  frCountdown->HideSwitch();
  frCountdown->HideTitle();
  frCountdown->OnTranslated = [this] { TranslatePage(); };

  connect(edTitle, &QLineEdit::textChanged, this, [this] { TitleEdited(); });
  connect(deCountTill, &QDateEdit::dateChanged, this, [this] { SimpleDateEdited(); });
  connect(teCountTill, &QTimeEdit::timeChanged, this, [this] { SimpleDateEdited(); });
  connect(btEditRules, &QPushButton::clicked, this, [this] { pcMain->setCurrentWidget(tsReminder); });
  connect(pcMain, &QTabWidget::currentChanged, this, [this] { ApplyMode(); });
  // The copy of the title into the message when that is switched on.
  connect(frAlerts->cbCopyMsgFromTitle, &QCheckBox::toggled, this, [this] { TitleEdited(); });
  // The rule editor's changes show in the simple mode and the rule text.
  const auto ruleChanged = frRule->OnChanged;
  frRule->OnChanged = [this, ruleChanged] {
    if (ruleChanged)
      ruleChanged();
    if (!bLoading)
      ShowRuleSummary();
  };

  TimerPreview = new QTimer(this);
  TimerPreview->setInterval(1000);
  connect(TimerPreview, &QTimer::timeout, this, &TformCountdownEdit::RefreshPreview);
  Translate();
}

TformCountdownEdit::~TformCountdownEdit() = default;

TformCountdownForm *TformCountdownEdit::NewCountdownWindow() const { return new TformCountdownFloatingForm(); }

void TformCountdownEdit::Translate() {
  TformReminderEdit::Translate();
  if (!btEditRules)
    return; // the base's own call, before this editor has built its part
  setWindowTitle(Tr(4430, QStringLiteral("Countdown Settings")));
  pcMain->setTabText(pcMain->indexOf(tsCountdown), Tr(4431, QStringLiteral("Countdown")));
  pcMain->setTabText(pcMain->indexOf(tsReminder), Tr(4432, QStringLiteral("Advanced")));
  cbEnableReminder->setText(Tr(4433, QStringLiteral("&Enable countdown")));
  lbTitle->setText(Tr(4434, QStringLiteral("&Title:")));
  lbCountTill->setText(Tr(4436, QStringLiteral("Count till (from) &date and time:")));
  lbAdvancedCaption->setText(Tr(4437, QStringLiteral("Advanced countdown rules:")));
  btEditRules->setText(Tr(4438, QStringLiteral("Edit &rules")));
  TranslatePage();
}

void TformCountdownEdit::TranslatePage() {
  // The page's controls with the countdown editor's captions (their
  // shortcuts do not meet those above and below the tabs).
  TframeCountdownPage &p = *frCountdown;
  p.cbStopOnZero->setText(Tr(4435, QStringLiteral("Stop counting on &zero")));
  p.rbSkin->setText(Tr(4439, QStringLiteral("S&kin")));
  p.rbFont->setText(Tr(4440, QStringLiteral("F&ont")));
  p.btSelectSkin->setText(Tr(4441, QStringLiteral("Select skin")));
  p.btSelectFont->setText(Tr(4442, QStringLiteral("Select font")));
  p.cbEffect->setText(Tr(4444, QStringLiteral("E&ffect")));
  p.cbShowBorder->setText(Tr(4445, QStringLiteral("Show &border")));
  p.btBorderColor->setText(Tr(4446, QStringLiteral("Select border color")));
  p.cbSkinRandom->setText(Tr(4447, QStringLiteral("Change skin randomly on e&xecute")));
  p.cbTransparent->setText(Tr(4448, QStringLiteral("Trans&parent background")));
  p.rbPredefined->setText(Tr(4449, QStringLiteral("&Predefined")));
  p.rbCustom->setText(Tr(4450, QStringLiteral("C&ustom")));
  p.cbShowTitle->setText(Tr(4451, QStringLiteral("Show t&itle")));
  p.cbShowCaptions->setText(Tr(4452, QStringLiteral("Show capt&ions")));
  p.cbShowCaptions->setToolTip(Tr(4453, QStringLiteral("Show captions (year, months, day, hour, min, sec)")));
  p.btEditLayout->setText(Tr(4454, QStringLiteral("Edit layout")));
  p.lbPreview->setToolTip(Tr(4455, QStringLiteral("Preview")));
}

// --- opening -------------------------------------------------------------------------

void TformCountdownEdit::Init(TReminder *A_Reminder, int iMode) {
  // The base makes the copy's window (a countdown window, never shown).
  TformReminderEdit::Init(A_Reminder, iMode);
  pcMain->setCurrentWidget(iMode == 2 ? tsReminder : tsCountdown);
  ApplyMode();
  TimerPreview->start();
  RefreshPreview();
}

// --- copy -> controls -------------------------------------------------------------------

void TformCountdownEdit::ShowReminderItem() {
  TformReminderEdit::ShowReminderItem();
  ShowWindowSettings();
}

void TformCountdownEdit::ShowWindowSettings() {
  if (!CountdownCopy || !Countdown() || bUpdatingCache)
    return;
  {
    TUpdateGuard showing(bUpdatingForm);
    try {
      if (edTitle->text() != CountdownCopy->Layout.sTitle)
        edTitle->setText(CountdownCopy->Layout.sTitle);
      frAlerts->cbCopyMsgFromTitle->setChecked(Countdown()->bCopyMsgFromTitle);
    } catch (const std::exception &e) {
      LogFailure("ShowWindowSettings", e);
    }
  }
  ShowRuleSummary();
  UpdateEnabling();
  RefreshPreview();
}

void TformCountdownEdit::ShowRuleSummary() {
  TUpdateGuard showing(bUpdatingForm);
  // The rule editor's date and time, as the simple mode shows them.
  if (deCountTill->date() != frRule->deDate->date())
    deCountTill->setDate(frRule->deDate->date());
  if (teCountTill->time() != frRule->teTime->time())
    teCountTill->setTime(frRule->teTime->time());
  lbAdvancedRules->setText(frRule->lbRuleText->text());
  ApplyMode();
}

void TformCountdownEdit::UpdateEnabling() {
  TformReminderEdit::UpdateEnabling();
  if (pnSimple)
    pnSimple->setEnabled(cbEnableReminder->isChecked());
}

bool TformCountdownEdit::IsSimpleMode() const {
  const TReminderItem *rule = frRule->ReminderItemCurrent;
  return rule && frRule->rtCurrent == rtOnce && !frRule->cbMultiReminder->isChecked();
}

void TformCountdownEdit::ApplyMode() {
  if (!pnSimple)
    return;
  const bool bSimple = IsSimpleMode();
  pnSimple->setVisible(bSimple);
  pnAdvanced->setVisible(!bSimple);
}

// --- controls -> copy -------------------------------------------------------------------

void TformCountdownEdit::SaveCache(bool bForceChanged) {
  TformReminderEdit::SaveCache(bForceChanged);
  SaveWindowSettings();
}

void TformCountdownEdit::SaveWindowSettings() {
  // The page has written the look into the copy's window; the title and its
  // copy into the message are the countdown's own.
  if (bLoading || bUnLoading || bUpdatingForm || bUpdatingCache || !CountdownCopy || !Countdown())
    return;
  {
    TUpdateGuard saving(bUpdatingCache);
    try {
      Countdown()->bCopyMsgFromTitle = frAlerts->cbCopyMsgFromTitle->isChecked();
      CountdownCopy->Layout.sTitle = edTitle->text();
    } catch (const std::exception &e) {
      LogFailure("SaveCache", e);
    }
  }
  UpdateEnabling();
  ApplyMode();
  RefreshPreview();
}

void TformCountdownEdit::TitleEdited() {
  if (bLoading || bUpdatingForm)
    return;
  // The message follows the title while it is to be copied.
  if (frAlerts->cbCopyMsgFromTitle->isChecked() && frAlerts->mmMessage->toPlainText() != edTitle->text())
    frAlerts->mmMessage->setPlainText(edTitle->text());
  SaveCache();
}

void TformCountdownEdit::SimpleDateEdited() {
  if (bLoading || bUpdatingForm)
    return;
  // The date and time are the rule editor's: they are set there and saved
  // into the rule as if typed there.
  frRule->deDate->setDate(deCountTill->date());
  frRule->teTime->setTime(teCountTill->time());
}

// --- the preview ----------------------------------------------------------------------

void TformCountdownEdit::RefreshPreview() {
  if (!CountdownCopy || !Countdown())
    return;
  try {
    // What the window would show now: the copy's chosen rule's time to its
    // next run (or since its last), held at zero as the window is set.
    TCountdown &c = *Countdown();
    const TDateTime now = qv::Now();
    TIntervalRecord ir;
    if (TReminderItem *rule = c.GetReminderCountDownDisplay(now)) {
      // A rule not yet computed counts to its own date.
      GetDateTimeInterval(ir, now, rule->dtNextMainRun > 0 ? rule->dtNextMainRun : rule->dtRunDateTime);
      if (CountdownCopy->bStopOnZero && rule->rtReminderType == rtOnce && now >= rule->dtRunDateTime)
        ResetDateTimeInterval(ir);
    }
    frCountdown->irSample = ir;
    frCountdown->sSampleTitle = c.slMessage.join(u' ');
    frCountdown->UpdatePreview();
  } catch (const std::exception &e) {
    LogFailure("RefreshPreview", e);
  }
}

void TformCountdownEdit::Closing() {
  TimerPreview->stop();
  TformReminderEdit::Closing();
}

int EditCountdown(QWidget *parent, TCountdown *Countdown, int iMode) {
  if (!Countdown)
    return QDialog::Rejected;
  TformCountdownEdit editor(parent);
  editor.Init(Countdown, iMode);
  return GlobalServices().DialogDisplay(&editor); // the desktop windows step back meanwhile
}

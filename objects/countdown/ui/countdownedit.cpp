#include "objects/countdown/ui/countdownedit.h"

#include "floating/ui/countdownpage.h"
#include "objects/reminder/ui/reminderfloating.h"

#include "app/translator.h"
#include "app/ui/linkbutton.h"
#include "app/ui/services.h"
#include "core/datetime.h"
#include "floating/ui/countdowntitle.h"
#include "floating/ui/countdownviewform.h"
#include "objects/countdown/ui/countdownform.h"
#include "schedule/interval.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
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

TCountdownLookServices &CountdownLookServices() {
  static TCountdownLookServices services;
  return services;
}

TformCountdownEdit::TformCountdownEdit(QWidget *parent) : TformReminderEdit(parent) {
  setObjectName(QStringLiteral("formCountdownEdit"));
  sLogClass = QStringLiteral("TformCountdownEdit");
  Working.Make = [] { return std::make_unique<TCountdown>(); };
  frAlerts->cbCopyMsgFromTitle->show();

  // The reminder's page for its countdown window is this editor's own first
  // tab here: the inherited one would edit a window that is not saved.
  pcMain->removeTab(pcMain->indexOf(TformReminderEdit::tsCountdown));
  TformReminderEdit::tsCountdown->hide();
  tsCountdown = new QWidget(pcMain);
  pcMain->insertTab(0, tsCountdown, QString());
  auto *page = new QVBoxLayout(tsCountdown);

  auto *title = new QHBoxLayout;
  page->addLayout(title);
  lbTitle = new QLabel(tsCountdown);
  edTitle = new QLineEdit(tsCountdown);
  lbTitle->setBuddy(edTitle);
  title->addWidget(lbTitle);
  title->addWidget(edTitle, 1);
  cbStopOnZero = new QCheckBox(tsCountdown);
  page->addWidget(cbStopOnZero);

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
  page->addWidget(pnSimple);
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
  page->addWidget(pnAdvanced);

  // The look.
  gbLook = new QGroupBox(tsCountdown);
  auto *look = new QGridLayout(gbLook);
  auto *bgDisplay = new QButtonGroup(this);
  rbSkin = new QRadioButton(gbLook);
  rbFont = new QRadioButton(gbLook);
  bgDisplay->addButton(rbSkin, 1);
  bgDisplay->addButton(rbFont, 2);
  btSelectSkin = NewLinkButton(gbLook);
  btSelectFont = NewLinkButton(gbLook);
  lbSkinDisabled = new QLabel(gbLook);
  lbFontDisabled = new QLabel(gbLook);
  lbTextSample = new QLabel(QStringLiteral("ABCDEFGHIJKLMNOP"), gbLook);
  lbNumbersSample = new QLabel(QStringLiteral("0123456789"), gbLook);
  lbTextSample->setAutoFillBackground(true);
  lbNumbersSample->setAutoFillBackground(true);
  look->addWidget(rbSkin, 0, 0);
  look->addWidget(btSelectSkin, 0, 1);
  look->addWidget(lbSkinDisabled, 0, 1);
  look->addWidget(rbFont, 1, 0);
  look->addWidget(btSelectFont, 1, 1);
  look->addWidget(lbFontDisabled, 1, 1);
  look->addWidget(lbTextSample, 2, 1);
  look->addWidget(lbNumbersSample, 3, 1);
  cbEffect = new QCheckBox(gbLook);
  btEffect = NewLinkButton(gbLook);
  look->addWidget(cbEffect, 4, 0);
  look->addWidget(btEffect, 4, 1);
  cbBorder = new QCheckBox(gbLook);
  btBorderColor = NewLinkButton(gbLook);
  look->addWidget(cbBorder, 5, 0);
  look->addWidget(btBorderColor, 5, 1);
  cbSkinRandom = new QCheckBox(gbLook);
  look->addWidget(cbSkinRandom, 6, 0, 1, 2);
  cbTransparent = new QCheckBox(gbLook);
  look->addWidget(cbTransparent, 7, 0, 1, 2);
  look->setColumnStretch(1, 1);

  // The layout.
  gbLayout = new QGroupBox(tsCountdown);
  auto *layout = new QGridLayout(gbLayout);
  auto *bgLayout = new QButtonGroup(this);
  rbPredefined = new QRadioButton(gbLayout);
  rbCustom = new QRadioButton(gbLayout);
  bgLayout->addButton(rbPredefined);
  bgLayout->addButton(rbCustom);
  cbFormat = new QComboBox(gbLayout);
  for (int i = 1; i <= TformCountdownViewForm::kFormatCount; ++i)
    cbFormat->addItem(QString(), i);
  cbShowTitle = new QCheckBox(gbLayout);
  cbShowCaptions = new QCheckBox(gbLayout);
  btEditLayout = NewLinkButton(gbLayout);
  layout->addWidget(rbPredefined, 0, 0);
  layout->addWidget(cbFormat, 0, 1);
  layout->addWidget(cbShowTitle, 1, 1);
  layout->addWidget(cbShowCaptions, 2, 1);
  layout->addWidget(rbCustom, 3, 0);
  layout->addWidget(btEditLayout, 3, 1);
  layout->setColumnStretch(1, 1);

  auto *groups = new QHBoxLayout;
  groups->addWidget(gbLook, 1);
  groups->addWidget(gbLayout, 1);
  page->addLayout(groups);

  imPreview = new QLabel(tsCountdown);
  imPreview->setObjectName(QStringLiteral("imPreview"));
  imPreview->setAlignment(Qt::AlignCenter);
  imPreview->setMinimumHeight(60);
  page->addWidget(imPreview, 1);
  cbCountDownActive = new QCheckBox(tsCountdown);
  cbCountDownActive->hide();

  // Every change goes into the copy at once.
  const auto cache = [this] { SaveCache(); };
  for (QCheckBox *b : {cbStopOnZero, cbEffect, cbBorder, cbSkinRandom, cbTransparent, cbShowTitle})
    connect(b, &QCheckBox::toggled, this, cache);
  connect(cbShowCaptions, &QCheckBox::toggled, this, [this] {
    SaveCache();
    if (Form && !bUpdatingForm && !bLoading) {
      // The window goes back to its natural size with or without captions.
      Form->ResetSize();
      RefreshPreview();
    }
  });
  connect(rbSkin, &QRadioButton::toggled, this, cache);
  connect(rbPredefined, &QRadioButton::toggled, this, cache);
  connect(cbFormat, &QComboBox::currentIndexChanged, this, cache);
  connect(edTitle, &QLineEdit::textChanged, this, [this] { TitleEdited(); });
  connect(deCountTill, &QDateEdit::dateChanged, this, [this] { SimpleDateEdited(); });
  connect(teCountTill, &QTimeEdit::timeChanged, this, [this] { SimpleDateEdited(); });
  connect(btEditRules, &QPushButton::clicked, this, [this] { pcMain->setCurrentWidget(tsReminder); });
  connect(pcMain, &QTabWidget::currentChanged, this, [this] { ApplyMode(); });
  connect(btEffect, &QPushButton::clicked, this, [this] { EditEffect(); });
  connect(btBorderColor, &QPushButton::clicked, this, [this] { SelectBorderColor(); });
  connect(btSelectSkin, &QPushButton::clicked, this, [this] { SelectSkin(); });
  connect(btSelectFont, &QPushButton::clicked, this, [this] { SelectFont(); });
  connect(btEditLayout, &QPushButton::clicked, this, [this] { EditLayout(); });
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
  formTitle = new TformCountDownEditTitle(this);
  Translate();
}

TformCountdownEdit::~TformCountdownEdit() = default;

void TformCountdownEdit::Translate() {
  TformReminderEdit::Translate();
  if (!tsCountdown)
    return; // the base's own call, before this editor has built its part
  setWindowTitle(Tr(4430, QStringLiteral("Countdown Settings")));
  pcMain->setTabText(pcMain->indexOf(tsCountdown), Tr(4431, QStringLiteral("Countdown")));
  pcMain->setTabText(pcMain->indexOf(tsReminder), Tr(4432, QStringLiteral("Advanced")));
  cbEnableReminder->setText(Tr(4433, QStringLiteral("&Enable countdown")));
  lbTitle->setText(Tr(4434, QStringLiteral("&Title:")));
  cbStopOnZero->setText(Tr(4435, QStringLiteral("Stop counting on &zero")));
  lbCountTill->setText(Tr(4436, QStringLiteral("Count till (from) &date and time:")));
  lbAdvancedCaption->setText(Tr(4437, QStringLiteral("Advanced countdown rules:")));
  btEditRules->setText(Tr(4438, QStringLiteral("Edit &rules")));
  gbLook->setTitle(Tr(4457, QStringLiteral("Look")));
  rbSkin->setText(Tr(4439, QStringLiteral("S&kin")));
  rbFont->setText(Tr(4440, QStringLiteral("F&ont")));
  btSelectSkin->setText(Tr(4441, QStringLiteral("Select skin")));
  btSelectFont->setText(Tr(4442, QStringLiteral("Select font")));
  lbSkinDisabled->setText(Tr(4443, QStringLiteral("disabled")));
  lbFontDisabled->setText(Tr(4443, QStringLiteral("disabled")));
  cbEffect->setText(Tr(4444, QStringLiteral("E&ffect")));
  cbBorder->setText(Tr(4445, QStringLiteral("Show &border")));
  btBorderColor->setText(Tr(4446, QStringLiteral("Select border color")));
  cbSkinRandom->setText(Tr(4447, QStringLiteral("Change skin randomly on e&xecute")));
  cbTransparent->setText(Tr(4448, QStringLiteral("Trans&parent background")));
  gbLayout->setTitle(Tr(4458, QStringLiteral("Layout")));
  rbPredefined->setText(Tr(4449, QStringLiteral("&Predefined")));
  rbCustom->setText(Tr(4450, QStringLiteral("C&ustom")));
  for (int i = 0; i < cbFormat->count(); ++i)
    cbFormat->setItemText(i, TformCountdownViewForm::FormatName(i + 1));
  cbShowTitle->setText(Tr(4451, QStringLiteral("Show t&itle")));
  cbShowCaptions->setText(Tr(4452, QStringLiteral("Show capt&ions")));
  cbShowCaptions->setToolTip(Tr(4453, QStringLiteral("Show captions (year, months, day, hour, min, sec)")));
  btEditLayout->setText(Tr(4454, QStringLiteral("Edit layout")));
  const QString sMissing = Tr(4456, QStringLiteral("This chooser is not part of this version yet"));
  const TCountdownLookServices &look = CountdownLookServices();
  btSelectSkin->setToolTip(look.SelectSkin ? QString() : sMissing);
  btSelectFont->setToolTip(look.SelectSkinFont ? QString() : sMissing);
  btEditLayout->setToolTip(look.EditLayout ? QString() : sMissing);
  imPreview->setToolTip(Tr(4455, QStringLiteral("Preview")));
}

// --- opening -------------------------------------------------------------------------

void TformCountdownEdit::Init(TReminder *A_Reminder, int iMode) {
  TformReminderEdit::Init(A_Reminder, iMode);
  {
    TUpdateGuard loading(bLoading);
    try {
      if (Reminder) {
        // The copy's window: a preview that is never shown, saved with the copy.
        // It replaces the reminder editor's copy of the window.
        frCountdown->Show(nullptr, Reminder->bCountDownActive);
        delete CountdownCopy;
        CountdownCopy = nullptr;
        auto *form = new TformCountdownFloatingForm();
        form->InitPreview(Reminder->iObjectID, Reminder->sIniFile);
        if (form->Layout.slLoaded.isEmpty())
          form->RestoreDefault();
        form->LoadPaint();
        Form = form;
        Reminder->FloatingForm = form;
      }
      pcMain->setCurrentWidget(iMode == 2 ? tsReminder : tsCountdown);
    } catch (const std::exception &e) {
      LogFailure("Init", e);
    }
  }
  ShowReminderItem();
  TimerPreview->start();
  RefreshPreview();
}

// --- copy -> controls -------------------------------------------------------------------

void TformCountdownEdit::ShowReminderItem() {
  TformReminderEdit::ShowReminderItem();
  ShowWindowSettings();
}

void TformCountdownEdit::ShowWindowSettings() {
  if (!Form || !Countdown() || bUpdatingCache)
    return;
  TUpdateGuard showing(bUpdatingForm);
  try {
    const TSkinnedLayout &l = Form->Layout;
    if (edTitle->text() != l.sTitle)
      edTitle->setText(l.sTitle);
    cbStopOnZero->setChecked(Form->bStopOnZero);
    (l.DisplayType == 2 ? rbFont : rbSkin)->setChecked(true);
    btSelectSkin->setText(l.sSkin.trimmed().isEmpty() ? Tr(4441, QStringLiteral("Select skin")) : l.sSkin);
    QFont text(l.sTextFont.isEmpty() ? font().family() : l.sTextFont);
    text.setBold(l.bTextFontBold);
    text.setItalic(l.bTextFontItalic);
    lbTextSample->setFont(text);
    QFont numbers(l.sNumbersFont.isEmpty() ? font().family() : l.sNumbersFont);
    numbers.setBold(l.bNumbersFontBold);
    numbers.setItalic(l.bNumbersFontItalic);
    lbNumbersSample->setFont(numbers);
    auto colour = [](QLabel *label, int iFont, int iBack) {
      QPalette p = label->palette();
      p.setColor(QPalette::WindowText, ValueToColor(iFont));
      p.setColor(QPalette::Window, ValueToColor(iBack));
      label->setPalette(p);
    };
    colour(lbTextSample, l.iTextFontColor, l.iTextBackGroundColor);
    colour(lbNumbersSample, l.iNumbersFontColor, l.iNumbersBackGroundColor);
    cbEffect->setChecked(l.bEffectActive);
    btEffect->setText(l.EffectToString());
    cbBorder->setChecked(Form->Sizes.bBorder);
    cbSkinRandom->setChecked(l.bSkinRandom);
    cbTransparent->setChecked(l.bTransparentBackground);
    (l.bLayoutPredefined ? rbPredefined : rbCustom)->setChecked(true);
    cbFormat->setCurrentIndex(qBound(0, l.iFormatID - 1, cbFormat->count() - 1));
    cbShowTitle->setChecked(Form->GetTitlePos() >= 0);
    cbShowCaptions->setChecked(l.bCaptionVisible);
    cbCountDownActive->setChecked(Countdown()->bCountDownActive);
    frAlerts->cbCopyMsgFromTitle->setChecked(Countdown()->bCopyMsgFromTitle);
  } catch (const std::exception &e) {
    LogFailure("ShowWindowSettings", e);
  }
  ShowRuleSummary();
  UpdateEnabling();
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
  if (!tsCountdown)
    return;
  const bool bSkin = rbSkin->isChecked();
  const TCountdownLookServices &look = CountdownLookServices();
  btSelectSkin->setVisible(bSkin);
  btSelectSkin->setEnabled(bool(look.SelectSkin));
  lbSkinDisabled->setVisible(!bSkin);
  btSelectFont->setVisible(!bSkin);
  btSelectFont->setEnabled(bool(look.SelectSkinFont));
  lbTextSample->setVisible(!bSkin);
  lbNumbersSample->setVisible(!bSkin);
  lbFontDisabled->setVisible(bSkin);
  cbSkinRandom->setEnabled(bSkin);
  btEffect->setEnabled(cbEffect->isChecked());
  btBorderColor->setEnabled(cbBorder->isChecked());
  const bool bPredefined = rbPredefined->isChecked();
  cbFormat->setEnabled(bPredefined);
  cbShowTitle->setEnabled(bPredefined);
  cbShowCaptions->setEnabled(bPredefined);
  btEditLayout->setEnabled(!bPredefined && bool(look.EditLayout));
  pnSimple->setEnabled(cbEnableReminder->isChecked());
}

bool TformCountdownEdit::IsSimpleMode() const {
  const TReminderItem *rule = frRule->ReminderItemCurrent;
  return rule && frRule->rtCurrent == rtOnce && !frRule->cbMultiReminder->isChecked();
}

void TformCountdownEdit::ApplyMode() {
  if (!tsCountdown)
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
  if (bLoading || bUnLoading || bUpdatingForm || bUpdatingCache || !Form || !Countdown())
    return;
  {
    TUpdateGuard saving(bUpdatingCache);
    try {
      TCountdown &c = *Countdown();
      c.bCopyMsgFromTitle = frAlerts->cbCopyMsgFromTitle->isChecked();
      c.bCountDownActive = cbCountDownActive->isChecked();
      TSkinnedLayout &l = Form->Layout;
      const bool bWasPredefined = l.bLayoutPredefined;
      const int iWasFormat = l.iFormatID;
      l.sTitle = edTitle->text();
      l.bTitleActive = cbShowTitle->isChecked();
      l.bCaptionVisible = cbShowCaptions->isChecked();
      Form->bStopOnZero = cbStopOnZero->isChecked();
      l.DisplayType = rbFont->isChecked() ? 2 : 1;
      Form->Sizes.bBorder = cbBorder->isChecked();
      l.bEffectActive = cbEffect->isChecked();
      l.bSkinRandom = cbSkinRandom->isChecked();
      l.bTransparentBackground = cbTransparent->isChecked();
      l.bLayoutPredefined = rbPredefined->isChecked();
      l.iFormatID = cbFormat->currentIndex() + 1;
      // A predefined layout follows its format.
      if (l.bLayoutPredefined && (!bWasPredefined || iWasFormat != l.iFormatID))
        Form->RestoreDefault();
      if (l.bLayoutPredefined) {
        if (l.bTitleActive && Form->GetTitlePos() < 0)
          Form->AddTitle();
        else if (!l.bTitleActive)
          Form->DeleteTitles();
      }
      Form->ResetSize();
      Form->LoadPaint();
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

// --- the look ---------------------------------------------------------------------------

bool TformCountdownEdit::EditEffect() {
  if (!Form)
    return false;
  try {
    formTitle->Init(*Form, TformCountDownEditTitle::pgEffect, 2, QString());
    if (formTitle->exec() != QDialog::Accepted)
      return false;
    formTitle->WriteBack(*Form);
    Form->LoadPaint();
    ShowWindowSettings();
    SaveCache();
    return true;
  } catch (const std::exception &e) {
    LogFailure("EditEffect", e);
    return false;
  }
}

void TformCountdownEdit::SelectBorderColor() {
  if (!Form)
    return;
  int iColor = Form->iBorderColor;
  if (GlobalServices().SelectColor(Form->iBorderColor, iColor) != TDialogChoice::Confirmed)
    return;
  Form->iBorderColor = iColor;
  Form->update();
  RefreshPreview();
}

void TformCountdownEdit::SelectSkin() {
  const auto &select = CountdownLookServices().SelectSkin;
  if (Form && select && select(*Form, this)) {
    Form->LoadPaint();
    ShowWindowSettings();
    RefreshPreview();
  }
}

void TformCountdownEdit::SelectFont() {
  const auto &select = CountdownLookServices().SelectSkinFont;
  if (Form && select && select(*Form, this)) {
    Form->LoadPaint();
    ShowWindowSettings();
    RefreshPreview();
  }
}

void TformCountdownEdit::EditLayout() {
  const auto &edit = CountdownLookServices().EditLayout;
  if (Form && edit && edit(*Form, this)) {
    Form->ResetSize();
    Form->LoadPaint();
    ShowWindowSettings();
    RefreshPreview();
  }
}

void TformCountdownEdit::RefreshPreview() {
  if (!Form || !Countdown())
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
      if (Form->bStopOnZero && rule->rtReminderType == rtOnce && now >= rule->dtRunDateTime)
        ResetDateTimeInterval(ir);
    }
    const QString title =
        Form->CountDownTitleType == 1 ? c.slMessage.join(u' ') : Form->Layout.sTitle;
    Form->Display(ir, title);
    // The preview shows the digits as they stand after the change.
    for (int i = 0; i <= 10; ++i)
      Form->DisplayMorph();
    QImage image = Form->Canvas().copy();
    if (Form->Sizes.bBorder && !image.isNull()) {
      QImage framed(image.width() + 2, image.height() + 2, QImage::Format_RGB888);
      framed.fill(ValueToColor(Form->iBorderColor));
      for (int y = 0; y < image.height(); ++y)
        std::copy_n(image.constScanLine(y), 3 * image.width(), framed.scanLine(y + 1) + 3);
      image = framed;
    }
    imPreview->setPixmap(QPixmap::fromImage(image));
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
  return editor.exec();
}

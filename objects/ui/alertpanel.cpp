/*
 * A panel that edits TAlertSettings for an object's editor. Show copies the values into the
 * controls with change reports switched off. Read copies the switches and the message text back.
 * Every button and every switch change is passed on through the On... callbacks, and each callback
 * is skipped when it is not set. bShowing separates changes the user made from changes Show made,
 * so OnChanged and OnSwitchedOn fire only for the user's changes.
 */
#include "objects/ui/alertpanel.h"

#include "core/log.h"

#include "app/ui/linkbutton.h"
#include "app/ui/services.h"
#include "core/resourcestrings.h"
#include "objects/objectlistmodel.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TframeAlerts::TframeAlerts(QWidget *parent) : TCommonForm(parent) {
  auto *page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);

  cbShowMessage = new QCheckBox(this);
  page->addWidget(cbShowMessage);
  cbCopyMsgFromTitle = new QCheckBox(this);
  // The box starts hidden; only the editor around the panel can show it.
  cbCopyMsgFromTitle->hide();
  page->addWidget(cbCopyMsgFromTitle);
  connect(cbCopyMsgFromTitle, &QCheckBox::toggled, this, [this] { Changed(); });
  mmMessage = new QPlainTextEdit(this);
  mmMessage->setTabChangesFocus(true);
  page->addWidget(mmMessage, 1);
  // The link only calls OnEditMessageWindow; the panel itself opens nothing.
  btEditMessage = NewLinkButton(this);
  page->addWidget(btEditMessage);
  connect(btEditMessage, &QPushButton::clicked, this, [this] {
    if (OnEditMessageWindow)
      OnEditMessageWindow();
  });
  connect(cbShowMessage, &QCheckBox::toggled, this, [this](bool bOn) {
    QV_LOG(ltLevel4, ltDontShowMessage,
           QStringLiteral("Alerts: show message ") + (bOn ? QStringLiteral("on") : QStringLiteral("off")));
    Changed();
  });
  connect(mmMessage, &QPlainTextEdit::textChanged, this, [this] { Changed(); });

  auto *actions = new QHBoxLayout;
  page->addLayout(actions);
  cbEnableActions = new QCheckBox(this);
  btActions = NewLinkButton(this);
  connect(btActions, &QPushButton::clicked, this, [this] {
    if (OnEditActions)
      OnEditActions();
  });
  actions->addWidget(cbEnableActions);
  actions->addWidget(btActions);
  actions->addStretch();

  auto *sound = new QHBoxLayout;
  page->addLayout(sound);
  cbEnableSound = new QCheckBox(this);
  btSoundFile = NewLinkButton(this);
  btPlaySound = new QPushButton(this);
  btStopSound = new QPushButton(this);
  sound->addWidget(cbEnableSound);
  sound->addWidget(btSoundFile, 1);
  sound->addWidget(btPlaySound);
  sound->addWidget(btStopSound);

  // A switch turned on by the user may ask for its details first.
  const auto switched = [this](QCheckBox *box, TPart part) {
    // Checking a box always reports the change. OnSwitchedOn fires only when the user turned the
    // box on, never while Show is filling the controls.
    connect(box, &QCheckBox::toggled, this, [this, box, part] {
      Changed();
      if (!bShowing && box->isChecked() && OnSwitchedOn)
        OnSwitchedOn(part);
    });
  };
  switched(cbEnableActions, apActions);
  switched(cbEnableSound, apSound);
  connect(btSoundFile, &QPushButton::clicked, this, [this] {
    if (OnChooseSoundFile)
      OnChooseSoundFile();
  });
  connect(btPlaySound, &QPushButton::clicked, this, [this] {
    if (OnPlaySound)
      OnPlaySound();
  });
  connect(btStopSound, &QPushButton::clicked, this, [this] {
    if (OnStopSound)
      OnStopSound();
  });
  Translate();
}

void TframeAlerts::Translate() {
  // Each entry pairs a button with its translatable text, so one loop sets every caption.
  const std::pair<QAbstractButton *, TListText> texts[] = {
      {cbShowMessage, TrText(3235, QStringLiteral("Show &message"))},
      {btEditMessage, TrText(3236, QStringLiteral("Edit message window"))},
      {cbEnableActions, TrText(3237, QStringLiteral("Enable a&ctions"))},
      {cbEnableSound, TrText(3238, QStringLiteral("Enable &sound"))},
      {btPlaySound, TrText(3239, QStringLiteral("Play sound"))},
      {btStopSound, TrText(3240, QStringLiteral("Stop playing sound"))},
      {cbCopyMsgFromTitle, TrText(4425, QStringLiteral("Cop&y message text from countdown title"))},
  };
  for (const auto &[button, text] : texts)
    button->setText(text.Text());
}

// The enabling follows every change, even one made by Show; only the report to the editor is held
// back while bShowing is set.
void TframeAlerts::Changed() {
  UpdateEnabling();
  if (!bShowing && OnChanged)
    OnChanged();
}

// The message's text, its title box and its window link are usable only while the message switch
// is on.
void TframeAlerts::UpdateEnabling() {
  mmMessage->setEnabled(cbShowMessage->isChecked());
  cbCopyMsgFromTitle->setEnabled(cbShowMessage->isChecked());
  btEditMessage->setEnabled(cbShowMessage->isChecked());
}

void TframeAlerts::Show(const TAlertSettings &Settings) {
  // The earlier flag is saved and restored rather than cleared, so a Show that runs inside another
  // Show does not turn reporting on too early.
  const bool bWasShowing = bShowing;
  bShowing = true;
  cbShowMessage->setChecked(Settings.bMessageActive);
  const QString text = Settings.slMessage.join(u'\n');
  // The text is replaced only when it differs, because setPlainText resets the cursor and clears
  // the undo history.
  if (mmMessage->toPlainText() != text)
    mmMessage->setPlainText(text);
  cbEnableSound->setChecked(Settings.bPlaySoundActive);
  // With no sound file set, the link shows resource string 646; otherwise it shows the file's name
  // without its folder, and the full path goes into the tooltip.
  btSoundFile->setText(Settings.sSoundFile.isEmpty() ? ResStr(646)
                                                     : QFileInfo(Settings.sSoundFile).fileName());
  btSoundFile->setToolTip(Settings.sSoundFile);
  cbEnableActions->setChecked(Settings.bRunActionActive);
  btActions->setText(Settings.sActions);
  // UpdateEnabling is called directly because setChecked with an unchanged value emits no toggled
  // signal, so Changed would not run.
  UpdateEnabling();
  bShowing = bWasShowing;
}

QString TframeAlerts::MessageText() const { return mmMessage->toPlainText(); }

void TframeAlerts::Read(TAlertSettings &Settings) const {
  Settings.bMessageActive = cbShowMessage->isChecked();
  const QString text = mmMessage->toPlainText();
  // Empty text gives an empty list, not one empty line; "a\nb" gives two lines.
  Settings.slMessage = text.isEmpty() ? QStringList() : text.split(u'\n');
  Settings.bPlaySoundActive = cbEnableSound->isChecked();
  Settings.bRunActionActive = cbEnableActions->isChecked();
}

// The file dialog starts at the current sound file, or at sSoundFolder when there is none. An
// empty result means nothing was chosen: the method returns false and leaves Settings unchanged.
bool TframeAlerts::ChooseSoundFile(TAlertSettings &Settings, const QString &sSoundFolder) {
  QString start = Settings.sSoundFile;
  if (start.isEmpty())
    start = sSoundFolder;
  const QString file = GlobalServices().OpenFile(start, 3);
  if (file.isEmpty())
    return false;
  Settings.sSoundFile = file;
  return true;
}

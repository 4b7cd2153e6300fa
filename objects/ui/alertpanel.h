#pragma once
// What an object does when its rule fires, as its editor shows it: the
// message (switch, text, the message window's look), the actions (switch and
// summary) and the sound (switch, file, play and stop). The reminder editor
// and the editors of the kinds built on the reminder (countdowns, auction
// watches) use it. It edits the values of TAlertSettings; the editor around
// it opens the message window's editor and the actions editor and plays the
// sound.

#include "app/ui/commonform.h"

#include <QStringList>
#include <functional>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

struct TAlertSettings {
  bool bMessageActive = true;
  QStringList slMessage;
  bool bRunActionActive = false;
  QString sActions; // the actions' summary as shown
  bool bPlaySoundActive = false;
  QString sSoundFile;
};

class TframeAlerts : public TCommonForm {
  Q_OBJECT
public:
  enum TPart : int { apMessage, apActions, apSound };

  explicit TframeAlerts(QWidget *parent = nullptr);
  void Translate() override;

  // Values -> controls (changes are not reported meanwhile).
  void Show(const TAlertSettings &Settings);
  // Controls -> values (the actions' summary and the sound file are kept).
  void Read(TAlertSettings &Settings) const;
  // The message text as typed.
  QString MessageText() const;
  // Lets the user choose a sound file, starting at the current one or in
  // sSoundFolder; true with the file in Settings.
  bool ChooseSoundFile(TAlertSettings &Settings, const QString &sSoundFolder);

  // --- what the editor around it does ---
  std::function<void()> OnChanged;            // a switch or the text changed
  std::function<void(TPart Part)> OnSwitchedOn; // a part was switched on by the user
  std::function<void()> OnEditMessageWindow;
  std::function<void()> OnEditActions;
  std::function<void()> OnChooseSoundFile;
  std::function<void()> OnPlaySound;
  std::function<void()> OnStopSound;

  // The message: its switch, its text and the link to the window's look.
  QCheckBox *cbShowMessage = nullptr;
  QPlainTextEdit *mmMessage = nullptr;
  QPushButton *btEditMessage = nullptr;
  // "Copy message text from countdown title", for the kinds whose message can
  // be their window's title (hidden unless the editor shows it); it goes
  // with the message switch.
  QCheckBox *cbCopyMsgFromTitle = nullptr;
  // The actions: their switch and their summary (a link to their editor).
  QCheckBox *cbEnableActions = nullptr;
  QPushButton *btActions = nullptr;
  // The sound: its switch, its file (a link to the file dialog), play and stop.
  QCheckBox *cbEnableSound = nullptr;
  QPushButton *btSoundFile = nullptr, *btPlaySound = nullptr, *btStopSound = nullptr;

private:
  bool bShowing = false; // the values are being shown: no change is reported
  void Changed();
  void UpdateEnabling();
};

#pragma once
// The close confirmation of the Main Window: "Do you want to close Quorvant?"
// with a count-down from 15 that answers "OK" by itself when it reaches 0, and
// "Do not display this message again", which switches the confirmation off.

#include "app/ui/commonform.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTimer;

class TformMsgClose : public TCommonDialog {
  Q_OBJECT
public:
  explicit TformMsgClose(QWidget *parent = nullptr);
  void Translate() override;

  // The one-second tick: shows the count and lowers it; the tick that shows 0
  // ends the dialog as "OK".
  void TimerCloseTimer();
  // When the dialog ends: the check box's unticked state becomes the option
  // "ConfirmClose", and the options are saved when that changed it.
  void StoreConfirmClose();

  // Shows the confirmation modally; true on "OK" (or when the count ran out).
  static bool Confirm(QWidget *parent);

  int iCount = 15;
  QTimer *TimerClose = nullptr;
  QLabel *lbQuestion = nullptr;
  QLabel *lbAutoClose = nullptr;
  QLabel *lbCount = nullptr;
  QLabel *lbSeconds = nullptr;
  QCheckBox *cbDoNotDisplay = nullptr;
  QPushButton *btOK = nullptr;
  QPushButton *btCancel = nullptr;

protected:
  void done(int r) override;
};

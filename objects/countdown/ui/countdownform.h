#pragma once
// A countdown's desktop window: the shared countdown-view window with the
// countdown's name ("Countdown #" + id), caption and context menu (edit,
// zoom, disable, delete, history, the main menu). A double click asks for
// the editor.

#include "floating/ui/countdownviewform.h"

class TformCountdownFloatingForm : public TformCountdownViewForm {
  Q_OBJECT
public:
  explicit TformCountdownFloatingForm(QWidget *parent = nullptr);
  QString GetFloatingWindowName() const override {
    return QStringLiteral("Countdown #") + QString::number(iParentID);
  }
  void Translate() override;
  void BuildContextMenu(QMenu &menu) override;
  // Sends a command to the countdown.
  void Command(TWindowCommand Command);
};

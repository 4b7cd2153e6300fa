#pragma once
// A countdown's desktop window: the shared countdown window with the
// countdown's name ("Countdown #" + id), caption and context menu (edit,
// zoom, disable, delete, history, the main menu). A double click asks for
// the editor.

#include "floating/ui/countdownform.h"

class QAction;

class TformCountdownFloatingForm : public TformCountdownForm {
  Q_OBJECT
public:
  explicit TformCountdownFloatingForm(QWidget *parent = nullptr);
  QString GetFloatingWindowName() const override {
    return QStringLiteral("Countdown #") + QString::number(iParentID);
  }
  // "Countdown", untranslated: the title a section without one has.
  QString GetFloatingFormTitle() const override { return QStringLiteral("Countdown"); }
  QString WindowCaption() const override;
  void Translate() override;
  void BuildContextMenu(QMenu &menu) override;

  QAction *mnEditCountdown = nullptr;
  QAction *mnDisableCountdown = nullptr;
  QAction *mnDelete = nullptr;
  QAction *mnShowHistory = nullptr;
};

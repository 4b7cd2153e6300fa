#pragma once
// The log's message window: a small non-modal window that shows a message the
// user must see, with the time it came and a history of the messages of this
// run (newest first), which the modal history window lists line by line.

#include "app/translator.h"
#include <QDialog>
#include <QString>
#include <QWidget>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

class TformLogMessage : public QWidget, public ITranslatable {
  Q_OBJECT
public:
  // A top-level window of its own (own taskbar entry), captioned with the
  // application title, at 20,10 of the screen, not sizeable.
  TformLogMessage();
  ~TformLogMessage() override;
  // The texts of the window in the current language (a message may come
  // before the language is loaded; the translator calls this once it is).
  void Translate() override;
  // Counts the window among those the stay-on-top desktop windows give way
  // to (again, once the start has reset that count).
  void HoldDesktopWindowsBelow();

  // Shows one message: the current time, the text split into lines, and the
  // message put in front of the history; the window is shown (not modal).
  void ShowMessage(const QString &sMessage);
  // Opens the modal history window.
  void ShowHistory();
  const QString &History() const { return sHistory; }

  // Help topic of this window; the help button waits for the help system.
  static constexpr int iHelpTopic = 250;

  QLabel *lbTime = nullptr;
  QPlainTextEdit *mmMessage = nullptr;
  QLabel *lbShowHistory = nullptr;
  QPushButton *btHelp = nullptr;
  QPushButton *btOK = nullptr;

protected:
  void keyPressEvent(QKeyEvent *e) override;
  void hideEvent(QHideEvent *e) override;

private:
  QString sHistory;
  // While the window is shown, the stay-on-top desktop windows stay below it.
  bool bStayOnTopCancelled = false;
  bool bChangingModality = false;
};

class TformLogMessageHistory : public QDialog {
  Q_OBJECT
public:
  // Lists every line of the history text.
  explicit TformLogMessageHistory(const QString &sHistory, QWidget *parent = nullptr);

  QListWidget *lbHistory = nullptr;
  QPushButton *btClose = nullptr;
};

// The log's show path: creates the message window on first use and reuses it.
// An error while showing is logged at level 0 without a message box.
void ShowLogMessage(const QString &sMessage);
// The message window once it was created, else null.
TformLogMessage *LogMessageWindow();
// Frees the message window (at the end of the program).
void FreeLogMessageWindow();

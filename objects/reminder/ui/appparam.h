#pragma once
// The dialog for one program or document of a reminder's run list: file,
// comment, parameters, start folder and how its window is shown.

#include "app/ui/commonform.h"
#include "objects/reminder/reminderaction.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class TformAppParam : public TCommonDialog {
  Q_OBJECT
public:
  explicit TformAppParam(QWidget *parent = nullptr);

  // Loads the controls from an entry; iParentID is the reminder the entry
  // belongs to.
  void Init(const TApplicationParams &App, int iParentID = 0);
  // The entry as the controls describe it ("Run": 1 "Normal Window",
  // 6 "Minimized", 3 otherwise).
  TApplicationParams GetApp() const;
  // Copies the controls into an entry.
  void ApplyTo(TApplicationParams &App) const { App = GetApp(); }
  // Runs the entry as it stands now; false when it could not be started.
  bool Test();

  // OK needs a file: an empty "File" warns and keeps the dialog open.
  void accept() override;
  void Translate() override;

  QLabel *lbFile = nullptr;
  QLineEdit *edFile = nullptr;
  QToolButton *btFile = nullptr;
  QLabel *lbComment = nullptr;
  QLineEdit *edComment = nullptr;
  QLabel *lbParams = nullptr;
  QLineEdit *edParams = nullptr;
  QLabel *lbStartIn = nullptr;
  QLineEdit *edStartIn = nullptr;
  QToolButton *btStartIn = nullptr;
  QLabel *lbRun = nullptr;
  QComboBox *cbRun = nullptr;
  QPushButton *btTest = nullptr;
  QPushButton *btOK = nullptr;
  QPushButton *btCancel = nullptr;

private:
  void SelectFile();
  void SelectFolder();
  void LogFailure(const char *sHandler, const QString &sText) const;

  int iParentID = 0;
};

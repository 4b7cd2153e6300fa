#pragma once
// The dialog for one web link of a reminder's run list: comment and link. A
// link dropped from a browser onto the dialog fills the field.

#include "app/ui/commonform.h"
#include "objects/reminder/reminderaction.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TformLink : public TCommonDialog {
  Q_OBJECT
public:
  explicit TformLink(QWidget *parent = nullptr);

  void Init(const TApplicationParams &App, int iParentID = 0);
  // The entry as the controls describe it (the link completed).
  TApplicationParams GetApp() const;
  void ApplyTo(TApplicationParams &App) const;
  // Opens the link (completed) through the link service.
  bool Test();
  // A link without "://" gets "http://" in front; blanks around it are dropped.
  static QString CompleteLink(const QString &sLink);

  // OK needs a link: an empty field warns and keeps the dialog open.
  void accept() override;
  void Translate() override;

  QLabel *lbComment = nullptr;
  QLineEdit *edComment = nullptr;
  QLabel *lbLink = nullptr;
  QLineEdit *edLink = nullptr;
  QLabel *lbNote = nullptr;
  QPushButton *btTest = nullptr;
  QPushButton *btOK = nullptr;
  QPushButton *btCancel = nullptr;

protected:
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dropEvent(QDropEvent *event) override;

private:
  void LogFailure(const char *sHandler, const QString &sText) const;

  int iParentID = 0;
};

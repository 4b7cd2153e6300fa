#pragma once
// The small windows of the global services: the password prompt, the About
// window and its System Info window.

#include "app/ui/commonform.h"

#include <QStringList>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The password prompt.
class TformEnterPassword : public TCommonDialog {
  Q_OBJECT
public:
  TformEnterPassword(const QString &sCaption, const QString &sText, QWidget *parent = nullptr);
  void Translate() override;
  QString Password() const;

  QLabel *lbText = nullptr;
  QLineEdit *edPassword = nullptr;
  QPushButton *btOK = nullptr;
  QPushButton *btCancel = nullptr;
};

// Version, the maker's addresses and the way to the System Info window.
class TformAbout : public TCommonDialog {
  Q_OBJECT
public:
  explicit TformAbout(QWidget *parent = nullptr);
  void Translate() override;

  QLabel *lbName = nullptr;
  QLabel *lbVersion = nullptr;
  QLabel *lbDescription = nullptr;
  QLabel *lbWebCaption = nullptr;
  QLabel *lbWeb = nullptr;
  QLabel *lbMailCaption = nullptr;
  QLabel *lbMail = nullptr;
  QLabel *lbSystemInfo = nullptr;
  QPushButton *btOK = nullptr;
};

// "OS Version", "Application Path" and "Data Path", with "Copy".
class TformSystemInfo : public TCommonDialog {
  Q_OBJECT
public:
  explicit TformSystemInfo(QWidget *parent = nullptr);
  void Translate() override;
  QStringList Lines() const { return slLines; }

  QPlainTextEdit *mmInfo = nullptr;
  QPushButton *btOK = nullptr;
  QPushButton *btCopy = nullptr;

private:
  QStringList slLines;
};

#pragma once
// Asks for the name under which the message editor keeps a scheme.

#include "app/ui/commonform.h"

#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;

class TformSchemeName : public TCommonDialog {
  Q_OBJECT
public:
  explicit TformSchemeName(QWidget *parent = nullptr);

  // The proposed name and the names of the schemes that exist.
  void Init(const QString &sName, const QStringList &A_slSchemes);
  // The name as entered, without blanks around it.
  QString SchemeName() const;

  // An empty name (or one that cannot be a section name) warns and keeps the
  // dialog open; the name of an existing scheme (any case) asks whether to
  // overwrite it, and Cancel keeps the dialog open.
  void accept() override;
  void Translate() override;

  QLabel *lbName = nullptr;
  QLineEdit *edName = nullptr;
  QPushButton *btOK = nullptr;
  QPushButton *btCancel = nullptr;

private:
  QStringList slSchemes;
};

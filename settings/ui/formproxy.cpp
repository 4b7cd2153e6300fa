/*
 * Builds and reads the "Proxy server" dialog. The constructor lays out the checkbox and four
 * labelled fields, fills them from the given settings, then calls Translate to set every caption.
 * Settings reads the controls back into a fresh TProxySettings, and the static Summary formats any
 * settings without needing a dialog.
 */
#include "settings/ui/formproxy.h"

#include "core/datetime.h"
#include "core/resourcestrings.h"
#include "settings/ui/optionstexts.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace optionstext;

TformProxy::TformProxy(const TProxySettings &Settings, bool bKeptInKeyring, QWidget *parent)
    : TCommonDialog(parent), bKeyring(bKeptInKeyring) {
  setObjectName(QStringLiteral("formProxy"));
  auto *main = new QVBoxLayout(this);
  cbUseProxy = new QCheckBox(this);
  main->addWidget(cbUseProxy);
  auto *form = new QFormLayout;
  lbAddress = new QLabel(this);
  edAddress = new QLineEdit(this);
  lbPort = new QLabel(this);
  edPort = new QLineEdit(this);
  lbUser = new QLabel(this);
  edUser = new QLineEdit(this);
  lbPassword = new QLabel(this);
  edPassword = new QLineEdit(this);
  // Password mode shows placeholders instead of the typed characters.
  edPassword->setEchoMode(QLineEdit::Password);
  // Buddies let the "&" mnemonics in the label captions move focus to the matching field.
  lbAddress->setBuddy(edAddress);
  lbPort->setBuddy(edPort);
  lbUser->setBuddy(edUser);
  lbPassword->setBuddy(edPassword);
  form->addRow(lbAddress, edAddress);
  form->addRow(lbPort, edPort);
  form->addRow(lbUser, edUser);
  form->addRow(lbPassword, edPassword);
  main->addLayout(form);
  lbNote = new QLabel(this);
  lbNote->setWordWrap(true);
  main->addWidget(lbNote);
  bbButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  main->addWidget(bbButtons);
  connect(bbButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(bbButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  cbUseProxy->setChecked(Settings.bUse);
  edAddress->setText(Settings.sServer);
  edPort->setText(QString::number(Settings.iPort));
  edUser->setText(Settings.sUser);
  edPassword->setText(Settings.sPassword);
  // Translate comes last because it sets text on every control, including the button box created
  // above.
  Translate();
}

void TformProxy::Translate() {
  setWindowTitle(Tr(ProxyCaption, QStringLiteral("Proxy server")));
  cbUseProxy->setText(Tr(ProxyUse, QStringLiteral("Use proxy server")));
  lbAddress->setText(Tr(ProxyAddress, QStringLiteral("&Address:")));
  lbPort->setText(Tr(ProxyPort, QStringLiteral("&Port:")));
  lbUser->setText(Tr(ProxyUser, QStringLiteral("&User Name:")));
  lbPassword->setText(Tr(ProxyPassword, QStringLiteral("Pass&word:")));
  // bKeyring is fixed at construction, so Translate keeps showing the same note.
  lbNote->setText(bKeyring ? Tr(ProxyNoteKeyring,
                                QStringLiteral("If login required (the password is kept in the "
                                               "desktop's keyring)"))
                           : Tr(ProxyNoteSession,
                                QStringLiteral("If login required (no keyring is available: the "
                                               "password is kept only until Quorvant ends)")));
  bbButtons->button(QDialogButtonBox::Ok)->setText(Tr(ButtonOK, QStringLiteral("OK")));
  bbButtons->button(QDialogButtonBox::Cancel)->setText(Tr(ButtonCancel, QStringLiteral("Cancel")));
}

TProxySettings TformProxy::Settings() const {
  TProxySettings s;
  s.bUse = cbUseProxy->isChecked();
  s.sServer = edAddress->text().trimmed();
  // A port that is not a number gives 0; for example " 8080 " trims to 8080.
  s.iPort = qv::StrToIntDef(edPort->text().trimmed(), 0);
  // A number outside the TCP port range, such as 70000, is also stored as 0.
  if (s.iPort < 0 || s.iPort > 65535)
    s.iPort = 0;
  // The user name and password are not trimmed, so leading or trailing spaces are kept.
  s.sUser = edUser->text();
  s.sPassword = edPassword->text();
  return s;
}

QString TformProxy::Summary(const TProxySettings &Settings) {
  if (Settings.sServer.isEmpty())
    return ResStr(638); // "<undefined>"
  // The port is always appended, even when it is 0; for example server "host", port 3128 and user
  // "u" give "host:3128 (u)".
  QString s = Settings.sServer + u':' + QString::number(Settings.iPort);
  if (!Settings.sUser.isEmpty())
    s += QStringLiteral(" (") + Settings.sUser + u')';
  return s;
}

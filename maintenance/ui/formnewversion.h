#pragma once
// The window "Quorvant New version": the installed and the newest version, the
// verdict, links to the maker's product and download pages, and "Do not notify
// me about this update". Not modal; freed when closed. Closing it with the box
// ticked moves the next silent check 60 days ahead ("NewVer").

#include "app/ui/commonform.h"

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;

class TformNewVersion : public TCommonForm {
  Q_OBJECT
public:
  // sNewest is shown as plain text (it is version-shaped or empty); bNewer
  // chooses the verdict and enables the check box. sGlobalIni is "qv.ini".
  TformNewVersion(const QString &sNewest, bool bNewer, const QString &sGlobalIni,
                  QWidget *parent = nullptr);
  void Translate() override;

  // The two pages, as opened (with "?a=nv").
  static QString ProductPageLink();
  static QString DownloadPageLink();
  // Opens a page in a new browser window (the global services by default).
  std::function<void(const QString &sLink)> OpenLink;

  QLabel *lbInstalledCaption = nullptr;
  QLabel *lbInstalled = nullptr;
  QLabel *lbNewestCaption = nullptr;
  QLabel *lbNewest = nullptr;
  QLabel *lbVerdict = nullptr;
  QLabel *lbWebsite = nullptr;
  QLabel *lbDownload = nullptr;
  QCheckBox *cbDoNotNotify = nullptr;
  QPushButton *btClose = nullptr;

protected:
  void closeEvent(QCloseEvent *e) override;
  void keyPressEvent(QKeyEvent *e) override;

private:
  bool bNewer = false;
  QString sGlobalIni;
};

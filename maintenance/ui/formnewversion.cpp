/*
 * Builds the non-modal new-version window: the installed and newest version, a verdict, two link
 * labels and a "do not notify" box, laid out at a fixed size. Translate sets every caption and
 * sizes the verdict; the constructor calls it last, and as an override it can run again later.
 * Link clicks reach the replaceable OpenLink callback instead of Qt's own link opening. Every way
 * of closing (the button, Escape, the title bar) ends in closeEvent, which stores a postponed day
 * only when the box is both enabled and ticked.
 */
#include "maintenance/ui/formnewversion.h"

#include "app/services_model.h"
#include "app/ui/services.h"
#include "app/webaddresses.h"
#include "core/log.h"
#include "core/resourcestrings.h"
#include "maintenance/newversion.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// Rich text makes the anchor a link; the focus policy and the keyboard link flag let Tab reach it
// and Enter follow it. With external opening off, linkActivated is the only way a link gets
// opened.
QLabel *LinkLabel(QWidget *parent) {
  auto *label = new QLabel(parent);
  label->setTextFormat(Qt::RichText);
  label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  label->setFocusPolicy(Qt::StrongFocus);
  label->setOpenExternalLinks(false);
  return label;
}
QString Anchor(const QString &sHref, const QString &sText) {
  // Both the address and the text are HTML-escaped, so a translated caption such as "A & B" is
  // shown as written rather than read as markup.
  return QStringLiteral("<a href=\"%1\">%2</a>").arg(sHref.toHtmlEscaped(), sText.toHtmlEscaped());
}
} // namespace

TformNewVersion::TformNewVersion(const QString &sNewest, bool bNewer, const QString &sGlobalIni,
                                 QWidget *parent)
    : TCommonForm(parent, Qt::Window), bNewer(bNewer), sGlobalIni(sGlobalIni) {
  setObjectName(QStringLiteral("TformNewVersion"));
  // The window frees itself once closeEvent accepts, so a caller must not keep the pointer after
  // the window closes.
  setAttribute(Qt::WA_DeleteOnClose);
  OpenLink = [](const QString &sLink) { GlobalServices().OpenLink(sLink, true); };

  lbInstalledCaption = new QLabel(this);
  lbInstalled = new QLabel(ProgramVersion(), this);
  lbNewestCaption = new QLabel(this);
  // Untrusted text, even when version-shaped: never read as markup.
  lbNewest = new QLabel(this);
  lbNewest->setTextFormat(Qt::PlainText);
  lbNewest->setText(sNewest);
  lbNewest->setObjectName(QStringLiteral("lbNewest"));
  // Only the two values are bold; their captions keep the normal font.
  for (QLabel *l : {lbInstalled, lbNewest}) {
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
  }
  lbVerdict = new QLabel(this);
  lbVerdict->setWordWrap(true);
  QFont big = lbVerdict->font();
  big.setBold(true);
  // The verdict is bold and 1.2 times larger: a 10 pt font becomes 12 pt.
  big.setPointSizeF(big.pointSizeF() * 1.2);
  lbVerdict->setFont(big);
  lbWebsite = LinkLabel(this);
  lbDownload = LinkLabel(this);
  cbDoNotNotify = new QCheckBox(this);
  // With no newer version the box stays disabled, and closeEvent then saves nothing even if it is
  // ticked.
  cbDoNotNotify->setEnabled(bNewer);
  btClose = new QPushButton(this);
  btClose->setDefault(true);

  connect(lbWebsite, &QLabel::linkActivated, this, [this](const QString &s) { OpenLink(s); });
  connect(lbDownload, &QLabel::linkActivated, this, [this](const QString &s) { OpenLink(s); });
  connect(btClose, &QPushButton::clicked, this, &QWidget::close);

  auto *versions = new QGridLayout;
  versions->addWidget(lbInstalledCaption, 0, 0);
  versions->addWidget(lbInstalled, 0, 1);
  versions->addWidget(lbNewestCaption, 1, 0);
  versions->addWidget(lbNewest, 1, 1);
  versions->setColumnStretch(1, 1);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btClose);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(lbVerdict);
  layout->addLayout(versions);
  layout->addSpacing(6);
  layout->addWidget(lbWebsite);
  layout->addWidget(lbDownload);
  layout->addSpacing(6);
  layout->addWidget(cbDoNotNotify);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  // Focus starts on Close, so Enter or Space closes the window instead of following a link.
  btClose->setFocus();
  Translate();
}

QString TformNewVersion::ProductPageLink() {
  // The query is appended after the address is expanded, so it always comes last in the link that
  // is opened.
  return ExpandWebAddress(QLatin1String(qv::web::kProductPage)) +
         QLatin1String(qv::web::kNewVersionQuery);
}

QString TformNewVersion::DownloadPageLink() {
  return ExpandWebAddress(QLatin1String(qv::web::kDownloadPage)) +
         QLatin1String(qv::web::kNewVersionQuery);
}

void TformNewVersion::Translate() {
  setWindowTitle(Tr(4240, QStringLiteral("Quorvant New version")));
  lbInstalledCaption->setText(Tr(4241, QStringLiteral("Installed version:")));
  lbNewestCaption->setText(Tr(4242, QStringLiteral("Newest version:")));
  lbVerdict->setText(bNewer ? Tr(4243, QStringLiteral("New Quorvant version is available"))
                            : Tr(4244, QStringLiteral("You are using the most recent version")));
  lbWebsite->setText(Anchor(ProductPageLink(), Tr(4246, QStringLiteral("Visit Quorvant website"))));
  lbDownload->setText(Anchor(DownloadPageLink(), Tr(4247, QStringLiteral("Download new version"))));
  cbDoNotNotify->setText(Tr(4245, QStringLiteral("&Do not notify me about this update")));
  btClose->setText(Tr(4248, QStringLiteral("&Close")));
  // Wide enough for the verdict on one line and for the caption in the
  // window manager's (bold) title bar, in every language.
  QFont bold = font();
  bold.setBold(true);
  // The title is measured as the window manager shows it: the window title, a dash and the
  // application's display name, all in bold.
  const int title = QFontMetrics(bold).horizontalAdvance(windowTitle() + QStringLiteral(" \u2014 ") +
                                                         QApplication::applicationDisplayName());
  // Worked example: a verdict 300 px wide gives 312 and a title 250 px wide gives 360, so the
  // minimum is 360. Because the layout is fixed-size, this width also sets the window's width.
  lbVerdict->setMinimumWidth(
      std::max(QFontMetrics(lbVerdict->font()).horizontalAdvance(lbVerdict->text()) + 12, title + 110));
}

void TformNewVersion::closeEvent(QCloseEvent *e) {
  try {
    // isEnabled stands for "a newer version exists"; a ticked but disabled box is ignored.
    if (cbDoNotNotify->isEnabled() && cbDoNotNotify->isChecked()) {
      // Today plus 60 days: day 20000 gives 20060, and that day is saved as the first day on which
      // to notify again.
      const int day = TodayDayNumber() + 60;
      AddToLog(QStringLiteral("CheckNewVersion: not notifying before day ") + QString::number(day),
               ltLevel3);
      SaveNewVer(sGlobalIni, day);
    }
  } catch (const std::exception &ex) {
    AddToLog(QStringLiteral("TformNewVersion.FormClose: ") + QString::fromUtf8(ex.what()), ltLevel0,
             ltDontShowMessage);
  }
  e->accept();
}

void TformNewVersion::keyPressEvent(QKeyEvent *e) {
  // Escape goes through close(), so it postpones the notice just as the Close button does; every
  // other key goes to the base form.
  if (e->key() == Qt::Key_Escape) {
    close();
    return;
  }
  TCommonForm::keyPressEvent(e);
}

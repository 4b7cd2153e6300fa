/*
 * Three dialogs built on TCommonDialog: a password prompt, the About box and the System Info
 * window. Each constructor creates its widgets, lays them out, attaches a help topic number and
 * calls Translate last. Translate sets every translatable text and can run again when the language
 * changes. The About box hands its links to GlobalServices instead of opening them itself; its
 * System Info link opens the System Info dialog, which shows the lines from SystemInfoLines.
 */
#include "app/ui/aboutbox.h"
#include "app/ui/services.h"

#include "app/ui/services_support.h"

#include "app/global.h"
#include "core/log.h"
#include "core/resourcestrings.h"
#include "app/services_model.h"
#include "app/ui/colorvalue.h"
#include "app/ui/mainwindow.h"
#include "app/webaddresses.h"
#include "platform/datetimesettings.h"
#include "platform/desktopwindows.h"
#include "settings/optionsdata.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStandardPaths>
#include <QTimer>
#include <QTreeWidgetItem>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

#include <exception>
#include <memory>

using namespace qvservices;

// --- password prompt ---------------------------------------------------------------------------

TformEnterPassword::TformEnterPassword(const QString &sCaption, const QString &sText,
                                       QWidget *parent)
    : TCommonDialog(parent) {
  setObjectName(QStringLiteral("TformEnterPassword"));
  setWindowTitle(sCaption);
  lbText = new QLabel(sText, this);
  lbText->setWordWrap(true);
  edPassword = new QLineEdit(this);
  edPassword->setEchoMode(QLineEdit::Password);
  lbText->setBuddy(edPassword);
  auto *buttons = new QDialogButtonBox(this);
  btOK = buttons->addButton(QDialogButtonBox::Ok);
  btCancel = buttons->addButton(QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(lbText);
  layout->addWidget(edPassword);
  layout->addWidget(buttons);
  // With SetFixedSize the dialog takes its content's size hint and cannot be resized; it follows
  // text changes made by Translate.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  edPassword->setFocus();
  GlobalServices().InstallHelp(this, 170);
  // Called last, because it writes into buttons that must already exist.
  Translate();
}

void TformEnterPassword::Translate() {
  btOK->setText(Tr(14, QStringLiteral("OK")));
  btCancel->setText(Tr(16, QStringLiteral("Cancel")));
}

// Read by the caller after exec() has returned; the text stays in the edit after the dialog
// closes.
QString TformEnterPassword::Password() const { return edPassword->text(); }

// --- About ------------------------------------------------------------------------------------

namespace {
// Links react to mouse and keyboard, but external opening is off, so only linkActivated fires and
// the connected handler decides what to do.
QLabel *LinkLabel(QWidget *parent) {
  auto *label = new QLabel(parent);
  label->setTextFormat(Qt::RichText);
  label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  label->setOpenExternalLinks(false);
  return label;
}

// Both the address and the shown text are HTML-escaped, so "a&b" becomes "a&amp;b" and quotes
// cannot end the href attribute.
QString Anchor(const QString &sHref, const QString &sText) {
  return QStringLiteral("<a href=\"%1\">%2</a>").arg(sHref.toHtmlEscaped(), sText.toHtmlEscaped());
}
} // namespace

TformAbout::TformAbout(QWidget *parent) : TCommonDialog(parent) {
  setObjectName(QStringLiteral("TformAbout"));
  lbName = new QLabel(QStringLiteral("Quorvant"), this);
  QFont big = lbName->font();
  big.setBold(true);
  // Scales the current size by 1.6, e.g. 9 pt becomes 14.4 pt.
  big.setPointSizeF(big.pointSizeF() * 1.6);
  lbName->setFont(big);
  lbVersion = new QLabel(this);
  lbDescription = new QLabel(this);
  lbDescription->setWordWrap(true);
  lbWebCaption = new QLabel(this);
  lbWeb = LinkLabel(this);
  lbMailCaption = new QLabel(this);
  lbMail = LinkLabel(this);
  lbSystemInfo = LinkLabel(this);
  lbWebCaption->setBuddy(lbWeb);
  lbMailCaption->setBuddy(lbMail);

  auto *buttons = new QDialogButtonBox(this);
  btOK = buttons->addButton(QDialogButtonBox::Ok);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

  connect(lbWeb, &QLabel::linkActivated, this,
          [](const QString &sLink) { GlobalServices().OpenLink(sLink, true); });
  connect(lbMail, &QLabel::linkActivated, this,
          [](const QString &sLink) { GlobalServices().OpenLink(sLink, false); });
  // The href is ignored: any activation of this label opens System Info with the About box as
  // parent.
  connect(lbSystemInfo, &QLabel::linkActivated, this,
          [this](const QString &) { GlobalServices().ShowSystemInfo(this); });

  auto *addresses = new QGridLayout;
  addresses->addWidget(lbWebCaption, 0, 0);
  addresses->addWidget(lbWeb, 0, 1);
  addresses->addWidget(lbMailCaption, 1, 0);
  addresses->addWidget(lbMail, 1, 1);
  addresses->setColumnStretch(1, 1);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(lbName);
  layout->addWidget(lbVersion);
  layout->addWidget(lbDescription);
  layout->addLayout(addresses);
  layout->addWidget(lbSystemInfo);
  layout->addWidget(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  GlobalServices().InstallHelp(this, 50);
  btOK->setFocus();
  Translate();
}

// Room for a window title in the title bar: the title in a bold font and the
// window's icon and buttons beside it.
static int TitleBarWidth(const QWidget *w) {
  QFont bold = w->font();
  bold.setBold(true);
  // Example: a bold title 240 px wide gives 400.
  return QFontMetrics(bold).horizontalAdvance(w->windowTitle()) + 160;
}

void TformAbout::Translate() {
  // The title is set first, because TitleBarWidth on the next line measures windowTitle().
  setWindowTitle(Tr(2450, QStringLiteral("About Quorvant")));
  // The dialog is as wide as its content: at least as wide as its title.
  lbName->setMinimumWidth(TitleBarWidth(this) - 2 * layout()->contentsMargins().left());
  // Resource string 687 followed by the version compiled into the program.
  lbVersion->setText(ResStr(687) + u' ' + QStringLiteral(QV_VERSION));
  lbDescription->setText(Tr(2451, QStringLiteral("A desktop time-management utility: reminders, "
                                                 "countdowns, clocks, timers, stopwatches, "
                                                 "stickers and auction watches.")));
  lbWebCaption->setText(Tr(2452, QStringLiteral("&Web site:")));
  // Recomputed on every Translate, so the language folder in the address follows the current
  // language.
  const QString sWeb = ExpandWebAddress(QLatin1String(qv::web::kProductPage));
  lbWeb->setText(Anchor(sWeb, sWeb));
  lbMailCaption->setText(Tr(2453, QStringLiteral("&E-mail:")));
  const QString sMail = QLatin1String(qv::web::kSupportMail);
  // Only the href gets the "mailto:" prefix; the label shows the bare address.
  lbMail->setText(Anchor(QStringLiteral("mailto:") + sMail, sMail));
  lbSystemInfo->setText(
      Anchor(QStringLiteral("#systeminfo"), Tr(2454, QStringLiteral("System Info"))));
  btOK->setText(Tr(14, QStringLiteral("OK")));
}

// --- System Info -------------------------------------------------------------------------------

TformSystemInfo::TformSystemInfo(QWidget *parent) : TCommonDialog(parent) {
  setObjectName(QStringLiteral("TformSystemInfo"));
  // Without formGlobal, it falls back to the executable's folder with a trailing slash and an
  // empty data path.
  const QString sApp = formGlobal ? formGlobal->GetAppEXEPath()
                                  : QCoreApplication::applicationDirPath() + u'/';
  const QString sData = formGlobal ? formGlobal->GetDataPath() : QString();
  // Kept as a member so that Copy puts exactly the shown text on the clipboard.
  slLines = SystemInfoLines(sApp, sData);
  mmInfo = new QPlainTextEdit(this);
  mmInfo->setReadOnly(true);
  mmInfo->setLineWrapMode(QPlainTextEdit::NoWrap);
  mmInfo->setPlainText(slLines.join(u'\n'));
  const QFontMetrics fm(mmInfo->font());
  // At least 60 average characters wide and two lines taller than the text; e.g. 20 lines at 16 px
  // spacing need 352 px.
  mmInfo->setMinimumSize(fm.averageCharWidth() * 60, fm.lineSpacing() * (int(slLines.size()) + 2));

  auto *buttons = new QDialogButtonBox(this);
  btOK = buttons->addButton(QDialogButtonBox::Ok);
  // Created without text; Translate gives it its caption.
  btCopy = buttons->addButton(QString(), QDialogButtonBox::ActionRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(btCopy, &QPushButton::clicked, this,
          [this] { GlobalServices().CopyToClipboard(slLines.join(u'\n')); });

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(mmInfo);
  layout->addWidget(buttons);
  GlobalServices().InstallHelp(this, 200);
  btOK->setFocus();
  Translate();
}

void TformSystemInfo::Translate() {
  setWindowTitle(Tr(2454, QStringLiteral("System Info")));
  btOK->setText(Tr(14, QStringLiteral("OK")));
  btCopy->setText(Tr(2455, QStringLiteral("&Copy")));
}

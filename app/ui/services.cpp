#include "app/ui/services.h"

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

namespace {

TGlobalServices *gServices = nullptr;

void LogLine(TLogType level, const QString &sText) {
  if (LogLevelEnabled(level))
    ::AddToLog(sText, level, ltDontShowMessage);
}

void LogError(const char *sOperation, const QString &sText) {
  ::AddToLog(QStringLiteral("TformGlobal.") + QLatin1String(sOperation) + QStringLiteral(": ") +
                 sText,
             ltLevel0, ltDontShowMessage);
}

void LogError(const char *sOperation, const std::exception &e) {
  LogError(sOperation, QString::fromUtf8(e.what()));
}

QWidget *DialogParent() {
  if (QWidget *w = QApplication::activeModalWidget())
    return w;
  return QApplication::activeWindow();
}

// What a link or file name means to the desktop.
QUrl UrlFor(const QString &sLink) {
  const QString s = sLink.trimmed();
  if (s.contains(QLatin1String("://")) || s.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
    return QUrl(s, QUrl::TolerantMode);
  if (s.startsWith(u'/') || QFileInfo::exists(s))
    return QUrl::fromLocalFile(QFileInfo(s).absoluteFilePath());
  return QUrl::fromUserInput(s);
}

bool StartDetached(const QStringList &argv, const QString &sStartIn) {
  if (argv.isEmpty())
    return false;
  return QProcess::startDetached(argv.first(), argv.mid(1), sStartIn);
}

bool WaitUntilActive(QWidget *window, int iMSecs) {
  QElapsedTimer timer;
  timer.start();
  while (!window->isActiveWindow() && timer.elapsed() < iMSecs)
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
  return window->isActiveWindow();
}

void SetTopMost(QWidget *form, bool bOn) {
  if (form->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == bOn)
    return;
  Qt::WindowFlags flags = form->windowFlags();
  flags.setFlag(Qt::WindowStaysOnTopHint, bOn);
  QWindow *handle = form->windowHandle();
  if (handle && form->isVisible()) {
    // Told to the window system directly, so that the window is neither
    // hidden, moved nor activated.
    form->overrideWindowFlags(flags);
    handle->setFlags(flags);
  } else {
    form->setWindowFlags(flags);
  }
}

void CopyMenu(QMenu *target, QMenu *source) {
  for (QAction *a : source->actions()) {
    if (a->isSeparator()) {
      target->addSeparator()->setVisible(a->isVisible());
      continue;
    }
    if (QMenu *sub = a->menu()) {
      QMenu *copy = target->addMenu(a->icon(), a->text());
      copy->menuAction()->setVisible(a->isVisible());
      copy->menuAction()->setEnabled(a->isEnabled());
      copy->menuAction()->setToolTip(a->toolTip());
      copy->menuAction()->setStatusTip(a->statusTip());
      copy->menuAction()->setData(a->data());
      CopyMenu(copy, sub);
      continue;
    }
    QAction *copy = target->addAction(a->icon(), a->text());
    copy->setToolTip(a->toolTip());
    copy->setStatusTip(a->statusTip());
    copy->setShortcuts(a->shortcuts());
    copy->setVisible(a->isVisible());
    copy->setEnabled(a->isEnabled());
    copy->setCheckable(a->isCheckable());
    copy->setChecked(a->isChecked());
    copy->setData(a->data());
    QPointer<QAction> original(a);
    QObject::connect(copy, &QAction::triggered, copy, [original] {
      if (original)
        original->trigger();
    });
  }
}

} // namespace

// --- the object ---------------------------------------------------------------------------

TGlobalServices::TGlobalServices(QObject *parent) : QObject(parent) {
  if (!gServices)
    gServices = this;
  MonitorTimer = new QTimer(this);
  MonitorTimer->setSingleShot(true);
  MonitorTimer->setInterval(0);
  connect(MonitorTimer, &QTimer::timeout, this, &TGlobalServices::InitMonitor);
}

TGlobalServices::~TGlobalServices() {
  DeInit();
  if (gServices == this)
    gServices = nullptr;
}

TGlobalServices &GlobalServices() {
  if (!gServices)
    new TGlobalServices(QCoreApplication::instance()); // lives as long as the application
  return *gServices;
}

void TGlobalServices::Init() {
  if (bInited)
    return;
  bInited = true;
  if (formGlobal)
    formGlobal->StayOnTop.Reset();
  WatchScreens();
  InitMonitor();
}

void TGlobalServices::DeInit() {
  if (!bInited)
    return;
  bInited = false;
  if (formGlobal) {
    formGlobal->StopPlaySound();
    formGlobal->Monitors.Clear();
  }
}

void TGlobalServices::WatchScreens() {
  const auto watch = [this](QScreen *screen) {
    connect(screen, &QScreen::geometryChanged, MonitorTimer, qOverload<>(&QTimer::start));
    connect(screen, &QScreen::availableGeometryChanged, MonitorTimer, qOverload<>(&QTimer::start));
  };
  for (QScreen *screen : QGuiApplication::screens())
    watch(screen);
  connect(qGuiApp, &QGuiApplication::screenAdded, this, [this, watch](QScreen *screen) {
    watch(screen);
    MonitorTimer->start();
  });
  connect(qGuiApp, &QGuiApplication::screenRemoved, MonitorTimer, qOverload<>(&QTimer::start));
  connect(qGuiApp, &QGuiApplication::primaryScreenChanged, MonitorTimer, qOverload<>(&QTimer::start));
}

// --- links, documents, programs ---------------------------------------------------------------

bool TGlobalServices::OpenLink(const QString &sLink, bool bNewWindow) {
  LogLine(ltLevel3, QStringLiteral("OpenLink: ") + sLink);
  try {
    if (sLink.trimmed().isEmpty())
      return false;
    if (bNewWindow) {
      // The browser that opens web pages, asked the way the desktop's file
      // manager would: which program opens an ".html" file.
      const QString sTemp = GenerateTempFileName(QStringLiteral(".html"), false);
      const QStringList argv = OpenCommandForFile(sTemp, {UrlFor(sLink).toString()});
      QFile::remove(sTemp);
      LogLine(ltLevel3, QStringLiteral("DefaultBrowser: ") + argv.value(0));
      if (StartDetached(argv, QString()))
        return true;
    }
    if (QDesktopServices::openUrl(UrlFor(sLink)))
      return true;
    LogError("OpenLink", QStringLiteral("cannot open ") + sLink);
    return false;
  } catch (const std::exception &e) {
    LogError("OpenLink", e);
    return false;
  }
}

bool TGlobalServices::ShellOpen(const QString &sFile, const QString &sParams,
                                const QString &sStartIn, int iWindowState) {
  LogLine(ltLevel3, QStringLiteral("ShellOpen: ") + sFile + QStringLiteral(" params: ") + sParams +
                    QStringLiteral(" start in: ") + sStartIn +
                    QStringLiteral(" window: ") + QString::number(iWindowState));
  try {
    const QString sName = sFile.trimmed();
    if (sName.isEmpty())
      return false;
    const QStringList params = QProcess::splitCommand(sParams);
    const QFileInfo info(sName);
    bool bStarted = false;
    if (info.isFile() && info.isExecutable()) {
      bStarted = QProcess::startDetached(info.absoluteFilePath(), params, sStartIn);
    } else if (info.exists()) {
      // A document or folder: its application, with the parameters behind.
      QStringList argv;
      if (!params.isEmpty() && info.isFile())
        argv = OpenCommandForFile(info.absoluteFilePath(), {info.absoluteFilePath()});
      bStarted = argv.isEmpty() ? QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()))
                                : StartDetached(argv + params, sStartIn);
    } else if (sName.contains(QLatin1String("://")) || sName.startsWith(QLatin1String("mailto:"))) {
      bStarted = QDesktopServices::openUrl(QUrl(sName, QUrl::TolerantMode));
    } else if (!sName.contains(u'/')) {
      // A program name found on the search path.
      const QString sProgram = QStandardPaths::findExecutable(sName);
      bStarted = !sProgram.isEmpty() && QProcess::startDetached(sProgram, params, sStartIn);
    }
    if (!bStarted)
      LogError("ShellOpen", QStringLiteral("cannot start ") + sFile);
    return bStarted;
  } catch (const std::exception &e) {
    LogError("ShellOpen", e);
    return false;
  }
}

bool TGlobalServices::ShowHelp(int iContextID) {
  try {
    const int iTopic = iContextID == 0 ? 10 : iContextID;
    LogLine(ltLevel3, QStringLiteral("ShowHelp: ") + QString::number(iTopic));
    const QString sPage = HelpPageForTopic(iTopic);
    const QString sFile = sPage.section(u'#', 0, 0);
    const QString sAnchor = sPage.section(u'#', 1);
    const QString sFolder = formGlobal ? formGlobal->GetAppEXEPath()
                                       : QCoreApplication::applicationDirPath() + u'/';
    const QString sPath = sFolder + QStringLiteral("Help/") + sFile;
    if (!QFileInfo(sPath).isFile()) {
      LogError("ShowHelp", QStringLiteral("help page not found: ") + sPath);
      return false;
    }
    QUrl url = QUrl::fromLocalFile(sPath);
    if (!sAnchor.isEmpty())
      url.setFragment(sAnchor);
    return QDesktopServices::openUrl(url);
  } catch (const std::exception &e) {
    LogError("ShowHelp", e);
    return false;
  }
}

void TGlobalServices::InstallHelp(QWidget *form, int iContextID) {
  auto *shortcut = new QShortcut(QKeySequence::HelpContents, form);
  shortcut->setContext(Qt::WindowShortcut);
  connect(shortcut, &QShortcut::activated, this, [this, iContextID] { ShowHelp(iContextID); });
}

bool TGlobalServices::ShowQuickstart(const QString &sCampaign) {
  return OpenLink(QuickstartUrl(sCampaign), true);
}

bool TGlobalServices::RunControlPanelApplet(const QString &sAppletFileName) {
  LogLine(ltLevel3, QStringLiteral("RunControlPanelApplet: ") + sAppletFileName);
  try {
    // Only the date-and-time applet has a counterpart on this desktop.
    if (!sAppletFileName.isEmpty() &&
        sAppletFileName.compare(QLatin1String("timedate.cpl"), Qt::CaseInsensitive) != 0) {
      LogError("RunControlPanelApplet", QStringLiteral("no settings for ") + sAppletFileName);
      return false;
    }
    QString sStarted;
    if (OpenDateTimeSettings(sStarted)) {
      LogLine(ltLevel3, QStringLiteral("RunControlPanelApplet: started ") + sStarted);
      return true;
    }
    LogError("RunControlPanelApplet", QStringLiteral("no date and time settings found"));
    QMessageBox::information(
        DialogParent(), QApplication::applicationDisplayName(),
        Tr(2456, QStringLiteral("No date and time settings were found on this desktop.;"
                                "The clock can be set with the time synchronisation of Quorvant "
                                "or with the command \"timedatectl set-time\"."),
           tkLines));
    return false;
  } catch (const std::exception &e) {
    LogError("RunControlPanelApplet", e);
    return false;
  }
}

// --- dialogs -------------------------------------------------------------------------------

namespace {

QString RunFileDialog(QFileDialog &dlg, const QString &sInitialDir, int iFilterType) {
  const TFileDialogFilter filter = FileDialogFilter(iFilterType);
  dlg.setNameFilters(filter.slFilters);
  dlg.setDefaultSuffix(filter.sDefaultSuffix);
  const QFileInfo initial(sInitialDir);
  if (!sInitialDir.isEmpty() && initial.isFile()) {
    dlg.setDirectory(initial.absolutePath());
    dlg.selectFile(initial.fileName());
  } else if (!sInitialDir.isEmpty()) {
    dlg.setDirectory(sInitialDir);
  }
  TStayOnTopCancel cancel;
  if (dlg.exec() != QDialog::Accepted)
    return QString();
  return dlg.selectedFiles().value(0);
}

} // namespace

QString TGlobalServices::OpenFile(const QString &sInitialDir, int iFilterType) {
  try {
    QFileDialog dlg(DialogParent());
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFile);
    return RunFileDialog(dlg, sInitialDir, iFilterType);
  } catch (const std::exception &e) {
    LogError("OpenFile", e);
    return QString();
  }
}

QString TGlobalServices::SaveFile(const QString &sInitialDir, const QString &sDefFile,
                                  int iFilterType) {
  try {
    QFileDialog dlg(DialogParent());
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    if (sDefFile.isEmpty())
      return RunFileDialog(dlg, sInitialDir, iFilterType);
    if (!sInitialDir.isEmpty())
      dlg.setDirectory(sInitialDir);
    dlg.selectFile(sDefFile);
    return RunFileDialog(dlg, QString(), iFilterType);
  } catch (const std::exception &e) {
    LogError("SaveFile", e);
    return QString();
  }
}

QString TGlobalServices::OpenFolder(const QString &sInitialDir) {
  try {
    QFileDialog dlg(DialogParent());
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::Directory);
    dlg.setOption(QFileDialog::ShowDirsOnly, true);
    if (!sInitialDir.isEmpty())
      dlg.setDirectory(sInitialDir);
    TStayOnTopCancel cancel;
    if (dlg.exec() != QDialog::Accepted)
      return QString();
    return dlg.selectedFiles().value(0);
  } catch (const std::exception &e) {
    LogError("OpenFolder", e);
    return QString();
  }
}

QColor TGlobalServices::ColorFromInt(int iColor) {
  // The colour part only: the dialog starts from a fixed colour.
  return ColorToQColor(TColorValue(iColor) & 0x00FFFFFFu, QPalette());
}

int TGlobalServices::ColorToInt(const QColor &color) { return int(ColorFromQColor(color)); }

TDialogChoice TGlobalServices::SelectColor(int iInitColor, int &iResult) {
  try {
    const QColor initial = ColorFromInt(iInitColor);
    QColorDialog::setCustomColor(0, initial);
    QColorDialog dlg(initial, DialogParent());
    TStayOnTopCancel cancel;
    if (dlg.exec() != QDialog::Accepted)
      return TDialogChoice::Cancelled;
    iResult = ColorToInt(dlg.selectedColor());
    return TDialogChoice::Confirmed;
  } catch (const std::exception &e) {
    LogError("SelectColor", e);
    return TDialogChoice::Cancelled;
  }
}

void TGlobalServices::CopyToClipboard(const QString &sText) {
  if (QClipboard *clipboard = QGuiApplication::clipboard())
    clipboard->setText(sText);
}

QString TGlobalServices::GetEnterPassword(const QString &sCaption, const QString &sText) {
  try {
    TformEnterPassword dlg(sCaption, sText, DialogParent());
    TStayOnTopCancel cancel;
    if (dlg.exec() != QDialog::Accepted)
      return QString();
    return dlg.Password();
  } catch (const std::exception &e) {
    LogError("GetEnterPassword", e);
    return QString();
  }
}

void TGlobalServices::ShowAbout() {
  TformAbout about(DialogParent());
  DialogDisplay(&about);
}

void TGlobalServices::ShowSystemInfo(QWidget *parent) {
  TformSystemInfo info(parent ? parent : DialogParent());
  DialogDisplay(&info);
}

// --- windows --------------------------------------------------------------------------------

void TGlobalServices::SetStayOnTop(QWidget *form) {
  if (!form)
    return;
  try {
    const bool bOption = formGlobal && formGlobal->OptionsData && formGlobal->OptionsData->bStayOnTop;
    const bool bOn = formGlobal && formGlobal->StayOnTop.bStayOnTop && bOption;
    SetTopMost(form, bOn);
    if (bOn) {
      LogLine(ltLevel4, QStringLiteral("TformGlobal.SetStayOnTop: stay on top applied to ") +
                        form->objectName());
    } else {
      ForceForegroundWindow(form);
      LogLine(ltLevel4, QStringLiteral("TformGlobal.SetStayOnTop: stay on top cancelled ") +
                        form->objectName());
    }
  } catch (const std::exception &e) {
    LogError("SetStayOnTop", e);
  }
}

void TGlobalServices::AppCancelStayOnTop() {
  if (!formGlobal)
    return;
  const bool bOption = formGlobal->OptionsData && formGlobal->OptionsData->bStayOnTop;
  if (formGlobal->StayOnTop.Cancel(bOption, formGlobal->bClosing))
    Q_EMIT ApplyStayOnTopOptions(true);
}

void TGlobalServices::AppApplyStayOnTop() {
  if (!formGlobal)
    return;
  if (formGlobal->StayOnTop.Apply())
    Q_EMIT ApplyStayOnTopOptions(true);
}

int TGlobalServices::DialogDisplay(QDialog *form) {
  if (!form)
    return 0;
  try {
    // The nesting, rather than switching the option itself off, keeps the
    // floating windows below the dialog: a dialog that edits the option (the
    // options window) then keeps the user's choice.
    TStayOnTopCancel cancel;
    return form->exec();
  } catch (const std::exception &e) {
    LogError("DialogDisplay", e);
    return 0;
  }
}

bool TGlobalServices::ForceForegroundWindow(QWidget *window) {
  if (!window)
    return false;
  try {
    if (window->isMinimized())
      window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    if (!window->isVisible())
      window->show();
    window->raise();
    window->activateWindow();
    if (WaitUntilActive(window, 100))
      return true;
    DesktopWindows().RequestActivation(quintptr(window->winId()));
    return WaitUntilActive(window, 200);
  } catch (const std::exception &e) {
    LogError("ForceForegroundWindow", e);
    return false;
  }
}

void TGlobalServices::ShowFormKeepFocus(QWidget *form) {
  if (!form)
    return;
  // The window system reads the wish from the native window when it maps it.
  const char *sProperty = "_q_showWithoutActivating";
  const bool bHad = form->testAttribute(Qt::WA_ShowWithoutActivating);
  form->setAttribute(Qt::WA_ShowWithoutActivating, true);
  if (QWindow *handle = form->windowHandle())
    handle->setProperty(sProperty, true);
  form->show();
  form->setAttribute(Qt::WA_ShowWithoutActivating, bHad);
  if (QWindow *handle = form->windowHandle())
    handle->setProperty(sProperty, bHad);
}

bool TGlobalServices::CheckIfModalDialog() {
  bool bFound = false;
  for (QWidget *w : QApplication::topLevelWidgets()) {
    if (!w->isVisible() || w->windowModality() == Qt::NonModal)
      continue;
    bFound = true;
    w->raise();
    w->activateWindow();
  }
  return bFound;
}

void TGlobalServices::AddMainMenu(QMenu *target, QMenu *source) {
  if (!target)
    return;
  if (!source && TformMain::Instance())
    source = TformMain::Instance()->PopupMenu;
  if (!source)
    return;
  try {
    CopyMenu(target, source);
  } catch (const std::exception &e) {
    LogError("AddMainMenu", e);
  }
}

void TGlobalServices::ShowPopupMenuForButton(QWidget *button, QMenu *menu) {
  if (!button || !menu)
    return;
  menu->popup(button->mapToGlobal(QPoint(0, button->height())));
}

// --- list views -------------------------------------------------------------------------------

void TGlobalServices::SetSelectedAfterDelete(QAbstractItemView *list, int iDeleted) {
  if (!list || !list->model())
    return;
  const int iRow = GetSelectedID(list->model()->rowCount(list->rootIndex()), iDeleted);
  if (iRow < 0) {
    if (list->selectionModel())
      list->selectionModel()->clearSelection();
    return;
  }
  SetSelectedFocused(list, iRow);
}

bool TGlobalServices::GetListViewRowColumn(QAbstractItemView *list, const QPoint &pos, int &iRow,
                                           int &iColumn) {
  iRow = -1;
  iColumn = -1;
  if (!list)
    return false;
  const QModelIndex index = list->indexAt(pos);
  if (!index.isValid())
    return false;
  iRow = index.row();
  iColumn = index.column();
  return true;
}

void TGlobalServices::SetSelectedFocused(QAbstractItemView *list, int iRow) {
  if (!list || !list->model() || !list->selectionModel())
    return;
  const QModelIndex index = list->model()->index(iRow, 0, list->rootIndex());
  if (!index.isValid())
    return;
  list->selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  list->scrollTo(index);
  list->setFocus();
}

void TGlobalServices::AddSubItems(QTreeWidgetItem *item, const QStringList &slTexts) {
  if (!item)
    return;
  int iColumn = std::max(item->columnCount(), 1);
  for (const QString &s : slTexts)
    item->setText(iColumn++, s);
}

void TGlobalServices::AddSubItemImage(QTreeWidgetItem *item, int iColumn, const QIcon &image) {
  if (item && iColumn >= 0)
    item->setIcon(iColumn, image);
}

// --- monitors ----------------------------------------------------------------------------------

void TGlobalServices::InitMonitor() {
  if (!formGlobal)
    return;
  try {
    QList<TScreenArea> screens;
    for (QScreen *screen : QGuiApplication::screens())
      screens.append({quintptr(screen), screen->geometry(), screen->availableGeometry()});
    formGlobal->Monitors.Rebuild(screens);
    Q_EMIT MonitorsChanged();
  } catch (const std::exception &e) {
    LogError("InitMonitor", e);
  }
}

QRect TGlobalServices::GetCurrMonitorSize(QWidget *form) const {
  if (!form)
    return QRect();
  if (formGlobal)
    if (const TNSMonitor *m = formGlobal->Monitors.MonitorNearest(form->frameGeometry()))
      return m->BoundsRect;
  return form->screen() ? form->screen()->geometry() : QRect();
}

QRect TGlobalServices::GetCurrMonitorWorkArea(QWidget *form) const {
  if (!form)
    return QRect();
  if (formGlobal)
    if (const TNSMonitor *m = formGlobal->Monitors.MonitorNearest(form->frameGeometry()))
      return m->WorkareaRect;
  return form->screen() ? form->screen()->availableGeometry() : QRect();
}

// --- texts ----------------------------------------------------------------------------------

void TGlobalServices::SetSystemSeparator(QComboBox *combobox) {
  if (!combobox)
    return;
  const QString sDate = SystemDateSeparator();
  const QString sTime = SystemTimeSeparator();
  for (int i = 0; i < combobox->count(); ++i)
    combobox->setItemText(i, ApplySystemSeparators(combobox->itemText(i), sDate, sTime));
}

void TGlobalServices::SetFormat185(QComboBox *list, int iMode) {
  if (!list)
    return;
  const int iIndex = list->currentIndex();
  list->clear();
  list->addItems(GetFormat185Texts(iMode, GlobalTranslator().sCodepage));
  if (iIndex >= 0 && iIndex < list->count())
    list->setCurrentIndex(iIndex);
}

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
  layout->setSizeConstraint(QLayout::SetFixedSize);
  edPassword->setFocus();
  GlobalServices().InstallHelp(this, 170);
  Translate();
}

void TformEnterPassword::Translate() {
  btOK->setText(Tr(14, QStringLiteral("OK")));
  btCancel->setText(Tr(16, QStringLiteral("Cancel")));
}

QString TformEnterPassword::Password() const { return edPassword->text(); }

// --- About ------------------------------------------------------------------------------------

namespace {
QLabel *LinkLabel(QWidget *parent) {
  auto *label = new QLabel(parent);
  label->setTextFormat(Qt::RichText);
  label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  label->setOpenExternalLinks(false);
  return label;
}

QString Anchor(const QString &sHref, const QString &sText) {
  return QStringLiteral("<a href=\"%1\">%2</a>").arg(sHref.toHtmlEscaped(), sText.toHtmlEscaped());
}
} // namespace

TformAbout::TformAbout(QWidget *parent) : TCommonDialog(parent) {
  setObjectName(QStringLiteral("TformAbout"));
  auto *lbName = new QLabel(QStringLiteral("Quorvant"), this);
  QFont big = lbName->font();
  big.setBold(true);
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

void TformAbout::Translate() {
  setWindowTitle(Tr(2450, QStringLiteral("About Quorvant")));
  lbVersion->setText(ResStr(687) + u' ' + QStringLiteral(QV_VERSION));
  lbDescription->setText(Tr(2451, QStringLiteral("A desktop time-management utility: reminders, "
                                                 "countdowns, clocks, timers, stopwatches, "
                                                 "stickers and auction watches.")));
  lbWebCaption->setText(Tr(2452, QStringLiteral("&Web site:")));
  const QString sWeb = ExpandWebAddress(QLatin1String(qv::web::kProductPage));
  lbWeb->setText(Anchor(sWeb, sWeb));
  lbMailCaption->setText(Tr(2453, QStringLiteral("&E-mail:")));
  const QString sMail = QLatin1String(qv::web::kSupportMail);
  lbMail->setText(Anchor(QStringLiteral("mailto:") + sMail, sMail));
  lbSystemInfo->setText(
      Anchor(QStringLiteral("#systeminfo"), Tr(2454, QStringLiteral("System Info"))));
  btOK->setText(Tr(14, QStringLiteral("OK")));
}

// --- System Info -------------------------------------------------------------------------------

TformSystemInfo::TformSystemInfo(QWidget *parent) : TCommonDialog(parent) {
  setObjectName(QStringLiteral("TformSystemInfo"));
  const QString sApp = formGlobal ? formGlobal->GetAppEXEPath()
                                  : QCoreApplication::applicationDirPath() + u'/';
  const QString sData = formGlobal ? formGlobal->GetDataPath() : QString();
  slLines = SystemInfoLines(sApp, sData);
  mmInfo = new QPlainTextEdit(this);
  mmInfo->setReadOnly(true);
  mmInfo->setLineWrapMode(QPlainTextEdit::NoWrap);
  mmInfo->setPlainText(slLines.join(u'\n'));
  const QFontMetrics fm(mmInfo->font());
  mmInfo->setMinimumSize(fm.averageCharWidth() * 60, fm.lineSpacing() * (int(slLines.size()) + 2));

  auto *buttons = new QDialogButtonBox(this);
  btOK = buttons->addButton(QDialogButtonBox::Ok);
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

/*
 * Provides the shared helpers of the global services (logging, the dialog parent, link resolution,
 * detached starts, waiting for activation, top-most switching, menu copying) and the
 * TGlobalServices object's lifetime together with its openers for links, programs, help pages and
 * the date and time settings. The first object constructed becomes the process-wide instance that
 * GlobalServices() returns, and GlobalServices() creates one parented to the application when none
 * exists. A single-shot timer with interval 0 is restarted by every screen geometry, work-area,
 * add, remove and primary-screen signal, so a burst of display changes leads to one InitMonitor
 * call. Init and DeInit are guarded by bInited, and the openers log and return false instead of
 * letting a std::exception escape.
 */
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

namespace qvservices {


// The line goes to the log only when its level is enabled, and never as a message shown to the
// user.
void LogLine(TLogType level, const QString &sText) {
  if (LogLevelEnabled(level))
    ::AddToLog(sText, level, ltDontShowMessage);
}

// Errors always go at level 0; for example LogError("OpenLink", "x") logs "TformGlobal.OpenLink:
// x".
void LogError(const char *sOperation, const QString &sText) {
  ::AddToLog(QStringLiteral("TformGlobal.") + QLatin1String(sOperation) + QStringLiteral(": ") +
                 sText,
             ltLevel0, ltDontShowMessage);
}

void LogError(const char *sOperation, const std::exception &e) {
  // The exception's what() text is read as UTF-8.
  LogError(sOperation, QString::fromUtf8(e.what()));
}

// A modal widget wins over the active window, so a dialog opened from inside another dialog stacks
// on it; with neither present the result is null and the dialog becomes top-level.
QWidget *DialogParent() {
  if (QWidget *w = QApplication::activeModalWidget())
    return w;
  return QApplication::activeWindow();
}

// What a link or file name means to the desktop.
QUrl UrlFor(const QString &sLink) {
  // Trimmed first so that surrounding spaces do not defeat the checks below.
  const QString s = sLink.trimmed();
  // A scheme separator or a mailto: prefix (any case) means the text is already an address, parsed
  // as written in tolerant mode.
  if (s.contains(QLatin1String("://")) || s.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
    return QUrl(s, QUrl::TolerantMode);
  if (s.startsWith(u'/') || QFileInfo::exists(s))
    return QUrl::fromLocalFile(QFileInfo(s).absoluteFilePath());
  // Anything else is left to Qt's guess; "example.org", for instance, becomes an http address.
  return QUrl::fromUserInput(s);
}

bool StartDetached(const QStringList &argv, const QString &sStartIn) {
  // An empty command means no program was found; false lets callers fall back to another way of
  // opening.
  if (argv.isEmpty())
    return false;
  // No shell is involved, so quotes and shell characters in the arguments reach the program
  // literally.
  return QProcess::startDetached(argv.first(), argv.mid(1), sStartIn);
}

bool WaitUntilActive(QWidget *window, int iMSecs) {
  QElapsedTimer timer;
  timer.start();
  while (!window->isActiveWindow() && timer.elapsed() < iMSecs)
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
  // The state is read again after the loop, so activation that arrives just as the time runs out
  // still counts as success.
  return window->isActiveWindow();
}

void SetTopMost(QWidget *form, bool bOn) {
  // Returns early when the flag already matches, so an unchanged window is not touched.
  if (form->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == bOn)
    return;
  Qt::WindowFlags flags = form->windowFlags();
  flags.setFlag(Qt::WindowStaysOnTopHint, bOn);
  QWindow *handle = form->windowHandle();
  if (handle && form->isVisible()) {
    // Told to the window system directly, so that the window is neither
    // hidden, moved nor activated.
    form->overrideWindowFlags(flags);
    // overrideWindowFlags only updates the widget's record of its flags; setting them on the
    // native window is what makes the change take effect.
    handle->setFlags(flags);
  } else {
    // A hidden window, or one without a native handle yet, can take the ordinary call because
    // there is nothing visible to disturb.
    form->setWindowFlags(flags);
  }
}

void CopyMenu(QMenu *target, QMenu *source) {
  // The source's actions are copied rather than moved, so the source menu keeps all of its
  // entries.
  for (QAction *a : source->actions()) {
    if (a->isSeparator()) {
      // A separator keeps its visibility, so a hidden group stays hidden in the copy.
      target->addSeparator()->setVisible(a->isVisible());
      continue;
    }
    if (QMenu *sub = a->menu()) {
      // A submenu's states are carried by its menu action; its entries are then filled in by
      // recursion.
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
    // The QPointer makes the copy do nothing once the original action has been deleted; the
    // connection's context is the copy, so it ends with the copy.
    QPointer<QAction> original(a);
    QObject::connect(copy, &QAction::triggered, copy, [original] {
      if (original)
        original->trigger();
    });
  }
}

} // namespace qvservices

using namespace qvservices;

namespace {
// Set by the first constructor and cleared only by that same object's destructor.
TGlobalServices *gServices = nullptr;
} // namespace

// --- the object ---------------------------------------------------------------------------

TGlobalServices::TGlobalServices(QObject *parent) : QObject(parent) {
  // Later objects still work, but GlobalServices() keeps returning the first one.
  if (!gServices)
    gServices = this;
  // Several start() calls in one event-loop pass only restart the same pending timeout, so
  // InitMonitor runs once per burst of screen signals.
  MonitorTimer = new QTimer(this);
  MonitorTimer->setSingleShot(true);
  MonitorTimer->setInterval(0);
  connect(MonitorTimer, &QTimer::timeout, this, &TGlobalServices::InitMonitor);
}

TGlobalServices::~TGlobalServices() {
  // DeInit runs before the pointer is cleared, so the sound is stopped and the monitor table freed
  // while this is still the process's services object.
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
  // The guard keeps a second Init from connecting the screen signals again, which would add
  // duplicate connections.
  if (bInited)
    return;
  bInited = true;
  if (formGlobal)
    formGlobal->StayOnTop.Reset();
  WatchScreens();
  // The table is built at once instead of waiting for the first screen signal.
  InitMonitor();
}

void TGlobalServices::DeInit() {
  if (!bInited)
    return;
  // Clearing the flag lets a later Init run again.
  bInited = false;
  if (formGlobal) {
    formGlobal->StopPlaySound();
    formGlobal->Monitors.Clear();
  }
}

void TGlobalServices::WatchScreens() {
  // Each screen's geometry and work-area signals only restart the timer; the rebuild happens when
  // it fires.
  const auto watch = [this](QScreen *screen) {
    connect(screen, &QScreen::geometryChanged, MonitorTimer, qOverload<>(&QTimer::start));
    connect(screen, &QScreen::availableGeometryChanged, MonitorTimer, qOverload<>(&QTimer::start));
  };
  for (QScreen *screen : QGuiApplication::screens())
    watch(screen);
  // A new screen has to be watched as well, and it adds a monitor, so the table is rebuilt; watch
  // is captured by value.
  connect(qGuiApp, &QGuiApplication::screenAdded, this, [this, watch](QScreen *screen) {
    watch(screen);
    MonitorTimer->start();
  });
  // Removing a screen or changing the primary one needs no new connections, only a rebuild.
  connect(qGuiApp, &QGuiApplication::screenRemoved, MonitorTimer, qOverload<>(&QTimer::start));
  connect(qGuiApp, &QGuiApplication::primaryScreenChanged, MonitorTimer, qOverload<>(&QTimer::start));
}

// --- links, documents, programs ---------------------------------------------------------------

bool TGlobalServices::OpenLink(const QString &sLink, bool bNewWindow) {
  // Logged before validation, so empty links also show up in the trace.
  LogLine(ltLevel3, QStringLiteral("OpenLink: ") + sLink);
  try {
    // A blank link fails without an error line.
    if (sLink.trimmed().isEmpty())
      return false;
    if (bNewWindow) {
      // The browser that opens web pages, asked the way the desktop's file
      // manager would: which program opens an ".html" file.
      const QString sTemp = GenerateTempFileName(QStringLiteral(".html"), false);
      // The browser is found through the program that opens an ".html" file, and the link's
      // address is passed in place of the file as its argument.
      const QStringList argv = OpenCommandForFile(sTemp, {UrlFor(sLink).toString()});
      // Only the name was needed for the lookup, so the file is removed at once.
      QFile::remove(sTemp);
      LogLine(ltLevel3, QStringLiteral("DefaultBrowser: ") + argv.value(0));
      // When no browser was found or it fails to start, the link falls through to the desktop's
      // own opening below.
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
    // Quotes group words, so -a "b c" becomes the two parameters -a and b c.
    const QStringList params = QProcess::splitCommand(sParams);
    const QFileInfo info(sName);
    bool bStarted = false;
    // An executable file is started directly, by its absolute path.
    if (info.isFile() && info.isExecutable()) {
      bStarted = QProcess::startDetached(info.absoluteFilePath(), params, sStartIn);
    } else if (info.exists()) {
      // A document or folder: its application, with the parameters behind.
      QStringList argv;
      // A program is looked up only when there are parameters to hand on and the item is a file;
      // folders and parameterless documents go straight to the desktop.
      if (!params.isEmpty() && info.isFile())
        argv = OpenCommandForFile(info.absoluteFilePath(), {info.absoluteFilePath()});
      // When no program was found, the parameters are dropped and the desktop opens the item.
      bStarted = argv.isEmpty() ? QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()))
                                : StartDetached(argv + params, sStartIn);
    } else if (sName.contains(QLatin1String("://")) || sName.startsWith(QLatin1String("mailto:"))) {
      // Reached only for names that do not exist on disk; the mailto: prefix is matched
      // case-sensitively here.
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
    // Topic 0 stands for the contents, topic 10.
    const int iTopic = iContextID == 0 ? 10 : iContextID;
    LogLine(ltLevel3, QStringLiteral("ShowHelp: ") + QString::number(iTopic));
    const QString sPage = HelpPageForTopic(iTopic);
    // The page is "file#anchor": "page.html#x" gives the file "page.html" and the anchor "x", and
    // with no "#" the anchor is empty.
    const QString sFile = sPage.section(u'#', 0, 0);
    const QString sAnchor = sPage.section(u'#', 1);
    // The fallback folder gets the trailing slash that the path built below relies on.
    const QString sFolder = formGlobal ? formGlobal->GetAppEXEPath()
                                       : QCoreApplication::applicationDirPath() + u'/';
    const QString sPath = sFolder + QStringLiteral("Help/") + sFile;
    if (!QFileInfo(sPath).isFile()) {
      // A missing page is only logged; the user sees no message.
      LogError("ShowHelp", QStringLiteral("help page not found: ") + sPath);
      return false;
    }
    QUrl url = QUrl::fromLocalFile(sPath);
    if (!sAnchor.isEmpty())
      url.setFragment(sAnchor);
    // The program that opens web pages on this desktop shows the page; with
    // none set up the user is told so (and where the help is) instead of
    // nothing happening.
    if (!OpenCommandForFile(sPath, {}).isEmpty())
      return QDesktopServices::openUrl(url);
    // A missing program is logged at level 2 because the user is told in the message box that
    // follows.
    LogLine(ltLevel2, QStringLiteral("ShowHelp: no program to show ") + url.toString());
    QMessageBox::information(
          DialogParent(), QApplication::applicationDisplayName(),
          Tr(4054, QStringLiteral("No web browser is set up on this desktop, so the help cannot "
                                  "be shown.;The help pages are in the folder \"%s\"; set up a "
                                  "web browser as the desktop's default to open them from here."),
             tkLines)
              .replace(QStringLiteral("%s"), QDir::toNativeSeparators(sFolder + QStringLiteral("Help"))));
    return false;
  } catch (const std::exception &e) {
    LogError("ShowHelp", e);
    return false;
  }
}

void TGlobalServices::InstallHelp(QWidget *form, int iContextID) {
  // The shortcut is a child of the form and goes away with it; with a window context it fires only
  // while that form's window is active.
  auto *shortcut = new QShortcut(QKeySequence::HelpContents, form);
  shortcut->setContext(Qt::WindowShortcut);
  connect(shortcut, &QShortcut::activated, this, [this, iContextID] { ShowHelp(iContextID); });
}

bool TGlobalServices::ShowQuickstart(const QString &sCampaign) {
  // Always opens in a new browser window.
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
    // On success sStarted holds what was started, for the trace line.
    if (OpenDateTimeSettings(sStarted)) {
      LogLine(ltLevel3, QStringLiteral("RunControlPanelApplet: started ") + sStarted);
      return true;
    }
    LogError("RunControlPanelApplet", QStringLiteral("no date and time settings found"));
    // The user is told only when no settings program could be started.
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

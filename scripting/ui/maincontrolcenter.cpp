/*
 * Hosts one page per object kind in a stacked widget and switches between them with checkable
 * actions in an exclusive action group. Each action's data holds its page mode. List pages are
 * made in the constructor, while add-on pages are only made when first selected.
 * InitMainControlCenter creates the single instance if there is none, routes the main form's
 * command messages to ExecuteObjectCommand and ShowOnPage, then calls Init. Init loads the
 * placement, initialises the pages and runs the scripts that were queued while bIniting was set.
 * DeInitMainControlCenter removes those handlers before it calls DeInit and deletes the window.
 */
#include "scripting/ui/maincontrolcenter.h"

#include "app/global.h"
#include "core/inifile.h"
#include "core/log.h"
#include "app/ui/commandmessages.h"
#include "app/ui/mainwindow.h"
#include "app/ui/services.h"
#include "objects/ui/kindregistry.h"
#include "objects/ui/listwindow.h"
#include "scripting/ui/msgclose.h"
#include "scripting/ui/quicktask.h"
#include "settings/optionsdata.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>
#include <memory>

namespace {

// The instance that Instance() returns. The constructor sets it, and the destructor clears it only
// while it still points to that object.
TformMainControlCenter *gInstance = nullptr;

// The forms ini section in which LoadPlacement and SavePlacement keep Left, Top, Width, Height and
// Maximized.
const QString kPlacementSection = QStringLiteral("QuorvantManager");
// The client area the window opens with, and the smallest it can be made.
constexpr QSize kDefaultClientSize(721, 367);

// Escaping keeps a translated text containing characters such as & or < from being read as markup.
// The href is never used, because the linkActivated handlers ignore the link.
QString LinkText(const QString &sText) {
  return QStringLiteral("<a href=\"#\">") + sText.toHtmlEscaped() + QStringLiteral("</a>");
}

// Null until formGlobal exists. Every caller checks for null and then acts as if every option were
// off.
const TOptionsData *Options() { return formGlobal ? formGlobal->OptionsData.get() : nullptr; }

} // namespace

TformMainControlCenter::TformMainControlCenter(QWidget *parent) : TCommonForm(parent, Qt::Window) {
  setObjectName(QStringLiteral("formMainControlCenter"));
  gInstance = this;
  // The default asks through the close message dialog. This is a replaceable function, and
  // closeEvent treats an empty one as a refusal.
  ConfirmClose = [this] { return TformMsgClose::Confirm(this); };
  // Goes through the main form's own closing when that form exists; otherwise it quits the Qt
  // application directly.
  EndProgram = [] {
    if (TformMain *main = TformMain::Instance())
      main->CloseApp();
    else
      QApplication::quit();
  };

  tbPages = new QToolBar(this);
  tbPages->setToolButtonStyle(Qt::ToolButtonTextOnly);
  tbPages->setMovable(false);
  agPages = new QActionGroup(this);
  agPages->setExclusive(true);
  // The mode stored in data() is what PageAction and UpdatePageActions read back. Each action
  // stays hidden until a page with its mode is added.
  auto addPageAction = [this](int iMode) {
    auto *a = new QAction(this);
    a->setCheckable(true);
    a->setData(iMode);
    a->setVisible(false);
    agPages->addAction(a);
    connect(a, &QAction::triggered, this, [this, iMode] { SelectDisplay(iMode); });
    return a;
  };
  acReminder = addPageAction(mpReminders);
  acCountdown = addPageAction(mpCountdowns);
  acClock = addPageAction(mpClocks);
  acStopwatch = addPageAction(mpStopwatches);
  acTimer = addPageAction(mpTimers);
  acSticker = addPageAction(mpStickers);
  acAuctionWatch = addPageAction(mpAuctionWatch);
  acWebExport = addPageAction(mpWebExport);
  // Only the six list kinds sit on the toolbar itself. Auction watch and web export are reached
  // through the Add-ons button's menu.
  for (QAction *a : {acReminder, acCountdown, acClock, acStopwatch, acTimer, acSticker})
    tbPages->addAction(a);
  pmAddOns = new QMenu(this);
  pmAddOns->addAction(acAuctionWatch);
  pmAddOns->addAction(acWebExport);
  btAddOns = new QToolButton(this);
  btAddOns->setMenu(pmAddOns);
  btAddOns->setPopupMode(QToolButton::InstantPopup);
  // In a toolbar, a widget is hidden through the action that addWidget returns, not through the
  // widget itself, so UpdatePageActions toggles acAddOns.
  acAddOns = tbPages->addWidget(btAddOns);
  acAddOns->setVisible(false);

  pnContent = new QStackedWidget(this);

  lbSynchronizeTime = new QLabel(this);
  lbShowOptions = new QLabel(this);
  for (QLabel *link : {lbSynchronizeTime, lbShowOptions}) {
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    link->setFocusPolicy(Qt::TabFocus);
  }
  connect(lbSynchronizeTime, &QLabel::linkActivated, this, [] {
    // The handler checks the main form and its hook itself, so an activation while either is
    // missing does nothing.
    if (TformMain *main = TformMain::Instance(); main && main->Hooks.SynchronizeTime)
      main->Hooks.SynchronizeTime();
  });
  connect(lbShowOptions, &QLabel::linkActivated, this,
          [] { PostMainMessage(cmShowOptions, 1, -1); });
  btHelp = new QPushButton(this);
  connect(btHelp, &QPushButton::clicked, this, [] { GlobalServices().ShowHelp(iHelpTopic); });
  btClose = new QPushButton(this);
  connect(btClose, &QPushButton::clicked, this, &QWidget::close);
  GlobalServices().InstallHelp(this, iHelpTopic);

  auto *bottom = new QHBoxLayout;
  bottom->addWidget(lbSynchronizeTime);
  // Separates the two links by three average character widths.
  bottom->addSpacing(fontMetrics().averageCharWidth() * 3);
  bottom->addWidget(lbShowOptions);
  bottom->addStretch(1);
  bottom->addWidget(btHelp);
  bottom->addWidget(btClose);

  auto *layout = new QVBoxLayout(this);
  // setMenuBar places the toolbar above all the other layout items, across the whole width.
  layout->setMenuBar(tbPages);
  layout->addWidget(pnContent, 1);
  layout->addLayout(bottom);

  // The list windows of the kinds the program has, in the order they load.
  for (const TObjectKind &kind : ObjectKinds()) {
    // The first kind that claims a page number wins it. Kinds without a list factory or without a
    // page number get no page.
    if (!kind.CreateList || kind.iMainPage < 0 || HasPage(kind.iMainPage))
      continue;
    TformObjectList *list = kind.CreateList(pnContent);
    if (!list)
      continue;
    // The window's own help button serves its pages.
    list->btHelp->hide();
    AddPage(kind.iMainPage, list, [list] { list->Init(); }, [list] { list->DeInit(); });
    // The mode was checked as free and the form as non-null, so AddPage has just pushed this page
    // and back() is it. ListPage finds commands' target lists through this pointer.
    Pages.back().List = list;
  }
  // The kinds' add-on pages, made when first shown.
  for (const TObjectKind &kind : ObjectKinds())
    if (kind.CreateAddOnPage && kind.iAddOnPage >= 0)
      AddPageOnDemand(kind.iAddOnPage, kind.CreateAddOnPage);

  // The default size is both the starting size and the minimum. Translate then lets FitToTexts
  // raise the minimum.
  setMinimumSize(kDefaultClientSize);
  resize(kDefaultClientSize);
  Translate();
}

TformMainControlCenter::~TformMainControlCenter() {
  // Undoes a stay-on-top cancel that showEvent made and no hideEvent undid, so the program's
  // windows are not left stripped of it.
  if (bStayOnTopCancelled) {
    bStayOnTopCancelled = false;
    GlobalServices().AppApplyStayOnTop();
  }
  if (gInstance == this)
    gInstance = nullptr;
}

TformMainControlCenter *TformMainControlCenter::Instance() { return gInstance; }

void TformMainControlCenter::LogFailure(const char *sMethod, const QString &sText) const {
  // Logs at level 0 without a message box, prefixed with the class and the method name.
  AddToLog(QStringLiteral("TformMainControlCenter.") + QLatin1String(sMethod) +
               QStringLiteral(": ") + sText,
           ltLevel0, ltDontShowMessage);
}

void TformMainControlCenter::Translate() {
  setWindowTitle(Tr(3100, QStringLiteral("Quorvant Main Window")));
  // The pages' letters differ from those of the list pages' own controls.
  acReminder->setText(Tr(3101, QStringLiteral("&Reminder")));
  acCountdown->setText(Tr(3102, QStringLiteral("Countdo&wn")));
  acClock->setText(Tr(3103, QStringLiteral("C&lock")));
  acStopwatch->setText(Tr(3104, QStringLiteral("Stopwatc&h")));
  acTimer->setText(Tr(3105, QStringLiteral("T&imer")));
  acSticker->setText(Tr(3106, QStringLiteral("Stic&ker")));
  btAddOns->setText(Tr(3107, QStringLiteral("Add-ons")));
  acAuctionWatch->setText(Tr(3108, QStringLiteral("Auction &watch")));
  acWebExport->setText(Tr(3109, QStringLiteral("Web &export")));
  lbSynchronizeTime->setText(LinkText(Tr(3110, QStringLiteral("Synchronize Time"))));
  lbShowOptions->setText(LinkText(Tr(3111, QStringLiteral("Show Options"))));
  btHelp->setText(Tr(309, QStringLiteral("Help")));
  // Only hides the window: not the tray menu's "Close", which ends the program.
  btClose->setText(Tr(4053, QStringLiteral("Close")));
  // New texts can change what the layout needs, so the minimum size is worked out again.
  FitToTexts();
}

// The window grows with its texts: never smaller than its layout needs in the
// current language (German and Russian texts are longer than English ones).
void TformMainControlCenter::FitToTexts() {
  if (!layout())
    return;
  // activate makes the layout recompute its minimum size from the new texts before that size is
  // read.
  layout()->activate();
  // expandedTo takes the larger value of each dimension. For example, a layout needing 800x300
  // gives a minimum of 800x367.
  setMinimumSize(kDefaultClientSize.expandedTo(layout()->minimumSize()));
  // The window only grows to meet the new minimum; a window that is already larger keeps its size.
  if (width() < minimumWidth() || height() < minimumHeight())
    resize(size().expandedTo(minimumSize()));
}

// --- pages ------------------------------------------------------------------------------

void TformMainControlCenter::AddPage(int iMode, QWidget *Form, std::function<void()> Init,
                                     std::function<void()> DeInit) {
  // Null forms and modes that already have a page are ignored, so the first page given for a mode
  // stays.
  if (!Form || HasPage(iMode))
    return;
  pnContent->addWidget(Form);
  Pages.push_back({iMode, Form, nullptr, std::move(Init), std::move(DeInit)});
  UpdatePageActions();
}

void TformMainControlCenter::AddPageOnDemand(int iMode, std::function<QWidget *(QWidget *Parent)> Create) {
  if (!Create || HasPage(iMode))
    return;
  // A page without a Form: SelectDisplay calls Create when the page is first chosen.
  TPage page;
  page.iMode = iMode;
  page.Create = std::move(Create);
  Pages.push_back(std::move(page));
  UpdatePageActions();
}

bool TformMainControlCenter::HasPage(int iMode) const {
  for (const TPage &page : Pages)
    if (page.iMode == iMode)
      return true;
  return false;
}

// A linear search by mode. It returns null for modes that have no action, such as mpKeep.
QAction *TformMainControlCenter::PageAction(int iMode) const {
  for (QAction *a : agPages->actions())
    if (a->data().toInt() == iMode)
      return a;
  return nullptr;
}

void TformMainControlCenter::UpdatePageActions() {
  for (QAction *a : agPages->actions())
    a->setVisible(HasPage(a->data().toInt()));
  // The Add-ons button shows when at least one of its two pages exists.
  acAddOns->setVisible(HasPage(mpAuctionWatch) || HasPage(mpWebExport));
  // Without any other page the toolbar has nothing to switch.
  tbPages->setVisible(Pages.size() > 1);
}

void TformMainControlCenter::SelectDisplay(int iMode) {
  try {
    // mpKeep keeps the current page. Before any page has been chosen, it picks the first page in
    // Pages order instead.
    if (iMode == mpKeep) {
      if (iCurrentMode >= 0)
        return;
      if (Pages.empty())
        return;
      iMode = Pages.front().iMode;
    }
    // A mode that no page has falls out of the loop and changes nothing.
    for (TPage &page : Pages) {
      if (page.iMode != iMode)
        continue;
      // When Create returns null, Form stays null and nothing is shown. Create is then tried again
      // the next time this page is selected.
      if (!page.Form && page.Create) {
        page.Form = page.Create(pnContent);
        if (!page.Form)
          return;
        pnContent->addWidget(page.Form);
      }
      pnContent->setCurrentWidget(page.Form);
      iCurrentMode = iMode;
      // Checking the action keeps the toolbar in step when code chooses the page; the exclusive
      // group unchecks the other actions.
      if (QAction *a = PageAction(iMode))
        a->setChecked(true);
      return;
    }
  } catch (const std::exception &e) {
    LogFailure("SelectDisplay", QString::fromUtf8(e.what()));
  }
}

void TformMainControlCenter::ShowOnPage(int iMode) {
  try {
    // The page is chosen before the window shows. Placement is loaded only on the first showing,
    // because LoadPlacement sets bPlaced.
    SelectDisplay(iMode);
    ApplyOptions();
    if (!bPlaced)
      LoadPlacement();
    if (isMinimized())
      showNormal();
    show();
    raise();
    GlobalServices().ForceForegroundWindow(this);
  } catch (const std::exception &e) {
    LogFailure("ShowOnPage", QString::fromUtf8(e.what()));
  }
}

// --- start and end ----------------------------------------------------------------------

void TformMainControlCenter::Init() {
  try {
    // While bIniting is set, RunScript queues scripts instead of running them. It is cleared
    // before RunQueuedScripts so that those scripts run rather than queue again.
    bIniting = true;
    LoadPlacement();
    for (const TPage &page : Pages)
      if (page.Init)
        page.Init();
    bIniting = false;
    RunQueuedScripts();
    // When no page has the reminders mode, SelectDisplay finds nothing and no page is selected
    // here.
    SelectDisplay(mpReminders);
  } catch (const std::exception &e) {
    // Cleared on failure too, so that scripts arriving later are not queued for good.
    bIniting = false;
    LogFailure("Init", QString::fromUtf8(e.what()));
  }
}

void TformMainControlCenter::DeInit() {
  try {
    // A window that was hidden already saved its place when hideEvent ran.
    if (isVisible())
      SavePlacement();
    for (const TPage &page : Pages)
      if (page.DeInit)
        page.DeInit();
  } catch (const std::exception &e) {
    LogFailure("DeInit", QString::fromUtf8(e.what()));
  }
}

void TformMainControlCenter::ApplyOptions() {
  const TOptionsData *options = Options();
  // With its own taskbar button the window closes the program: it has no
  // "Close" button of its own then.
  btClose->setVisible(!(options && options->bTaskbarButton));
  // The links of windows the program does not have are disabled.
  const TformMain *main = TformMain::Instance();
  // The hook tests match the link handlers, so a link is only enabled when activating it would do
  // something.
  lbSynchronizeTime->setEnabled(main && main->Hooks.SynchronizeTime);
  lbShowOptions->setEnabled(main && main->Hooks.ShowOptionsDialog);
}

// --- placement ---------------------------------------------------------------------------

void TformMainControlCenter::LoadPlacement() {
  try {
    // Set first, so that a load that throws is not tried again by ShowOnPage.
    bPlaced = true;
    QRect rect;
    bool bMaximized = false;
    if (formGlobal) {
      const TMemIniFile ini(formGlobal->GetFormsIni());
      // Missing keys read as 0. A place that was never saved therefore has zero size and counts as
      // off-screen.
      rect = QRect(ini.ReadInteger(kPlacementSection, QStringLiteral("Left"), 0),
                   ini.ReadInteger(kPlacementSection, QStringLiteral("Top"), 0),
                   ini.ReadInteger(kPlacementSection, QStringLiteral("Width"), 0),
                   ini.ReadInteger(kPlacementSection, QStringLiteral("Height"), 0));
      bMaximized = ini.ReadBool(kPlacementSection, QStringLiteral("Maximized"), false);
    }
    // A stored place that no screen shows any more is not used; one that lies
    // partly off the screens after a monitor or scale change is moved, whole,
    // onto the nearest work area.
    bool bOnScreen = false;
    // For example, a stored rectangle at x 3000 with a single 1920-wide screen meets no screen, so
    // the default size is centred instead.
    if (rect.width() > 0 && rect.height() > 0)
      for (const QScreen *screen : QGuiApplication::screens())
        bOnScreen = bOnScreen || screen->availableGeometry().intersects(rect);
    if (bOnScreen) {
      // The stored size grows to at least the current minimum, which the texts may have raised.
      rect.setSize(rect.size().expandedTo(minimumSize()));
      setGeometry(TGlobalServices::PlaceOnNearestWorkArea(rect));
    } else {
      resize(kDefaultClientSize);
      const QScreen *screen = QGuiApplication::primaryScreen();
      if (screen) {
        QRect centred(QPoint(), kDefaultClientSize);
        centred.moveCenter(screen->availableGeometry().center());
        setGeometry(centred);
      }
    }
    // The maximised state is applied after the geometry, so un-maximising returns to the stored or
    // centred rectangle.
    if (bMaximized)
      setWindowState(windowState() | Qt::WindowMaximized);
  } catch (const std::exception &e) {
    LogFailure("LoadPlacement", QString::fromUtf8(e.what()));
  }
}

void TformMainControlCenter::SavePlacement() const {
  try {
    if (!formGlobal)
      return;
    // A maximised window stores its normal rectangle, so the next start restores to that size; the
    // Maximized flag is saved separately.
    const QRect rect = isMaximized() ? normalGeometry() : geometry();
    TMemIniFile ini(formGlobal->GetFormsIni());
    ini.WriteInteger(kPlacementSection, QStringLiteral("Left"), rect.left());
    ini.WriteInteger(kPlacementSection, QStringLiteral("Top"), rect.top());
    ini.WriteInteger(kPlacementSection, QStringLiteral("Width"), rect.width());
    ini.WriteInteger(kPlacementSection, QStringLiteral("Height"), rect.height());
    ini.WriteBool(kPlacementSection, QStringLiteral("Maximized"), isMaximized());
    // A failed write is only logged, with the file's path.
    if (!ini.UpdateFile())
      LogFailure("SavePlacement", QStringLiteral("cannot write ") + formGlobal->GetFormsIni());
  } catch (const std::exception &e) {
    LogFailure("SavePlacement", QString::fromUtf8(e.what()));
  }
}

// --- showing and closing -----------------------------------------------------------------

void TformMainControlCenter::showEvent(QShowEvent *event) {
  // The program's stay-on-top windows give way while the window is shown.
  if (!bStayOnTopCancelled) {
    // The flag pairs this cancel with a single apply in hideEvent or the destructor, so repeated
    // shows cancel only once.
    bStayOnTopCancelled = true;
    GlobalServices().AppCancelStayOnTop();
  }
  TCommonForm::showEvent(event);
}

void TformMainControlCenter::hideEvent(QHideEvent *event) {
  TCommonForm::hideEvent(event);
  // A minimised window is still open.
  if (event->spontaneous() && isMinimized())
    return;
  SavePlacement();
  if (bStayOnTopCancelled) {
    bStayOnTopCancelled = false;
    GlobalServices().AppApplyStayOnTop();
  }
}

void TformMainControlCenter::closeEvent(QCloseEvent *event) {
  try {
    const TOptionsData *options = Options();
    // Asks only when the option is on and no end-of-session query has arrived.
    if (options && options->bConfirmClose && !bDoNotShowCloseQuery) {
      // A missing ConfirmClose counts as a refusal, so the close is ignored.
      if (!ConfirmClose || !ConfirmClose()) {
        event->ignore();
        return;
      }
    }
    event->accept();
    // With its own taskbar button, closing the window ends the program. singleShot(0) defers this
    // until the close event has finished.
    if (options && options->bTaskbarButton)
      QTimer::singleShot(0, this, [this] {
        if (EndProgram)
          EndProgram();
      });
  } catch (const std::exception &e) {
    LogFailure("FormClose", QString::fromUtf8(e.what()));
  }
}

void TformMainControlCenter::QueryEndSession() {
  // After an end-of-session query, every later close skips the confirmation.
  bDoNotShowCloseQuery = true;
  QV_LOG(ltLevel4, ltDontShowMessage, QStringLiteral("WM_QUERYENDSESSION"));
}

// --- commands and scripts -----------------------------------------------------------------

TformObjectList *TformMainControlCenter::ListPage(int iMode) const {
  for (const TPage &page : Pages)
    if (page.iMode == iMode)
      return page.List;
  return nullptr;
}

void TformMainControlCenter::ExecuteObjectCommand(int iMessage, int iCommand, int iID) {
  // The message picks the kind and the kind's list page. When either is missing, the command is
  // dropped.
  const TObjectKind *kind = FindObjectKindByMessage(iMessage);
  if (TformObjectList *list = kind ? ListPage(kind->iMainPage) : nullptr)
    list->ExecuteCommand(TListCommand(iCommand), iID);
}

void TformMainControlCenter::RunScript(const QString &sScript, int iObjectID, bool bCalledManual) {
  try {
    // While Init runs, scripts wait in slScriptQueue with their object IDs and are run by
    // RunQueuedScripts.
    if (bIniting) {
      slScriptQueue.append({sScript, iObjectID});
      QV_LOG(ltLevel3, ltDontShowMessage, QStringLiteral("Script postponed: ") + sScript);
      return;
    }
    // Without a runner, the script is only logged and never run.
    if (ScriptRunner) {
      ScriptRunner(sScript, iObjectID, bCalledManual);
      return;
    }
    QV_LOG(ltLevel3, ltDontShowMessage,
           QStringLiteral("Script not run (no script runner): ") + sScript +
               QStringLiteral(" Object:") + QString::number(iObjectID) +
               QStringLiteral(" Manual:") +
               (bCalledManual ? QStringLiteral("True") : QStringLiteral("False")));
  } catch (const std::exception &e) {
    LogFailure("RunScript", QString::fromUtf8(e.what()));
  }
}

void TformMainControlCenter::RunQueuedScripts() {
  // exchange empties the queue before the loop, so anything queued during the loop lands in a
  // fresh queue. Queued scripts run as not called manually.
  const QList<TQueuedScript> queue = std::exchange(slScriptQueue, {});
  for (const TQueuedScript &script : queue)
    RunScript(script.sScript, script.iObjectID, false);
}

// --- the Main Window in the running program -------------------------------------------------

void InitMainControlCenter() {
  try {
    TformMainControlCenter *center = TformMainControlCenter::Instance();
    // Created only when there is no instance yet, so a second call reuses the existing window.
    if (!center)
      center = new TformMainControlCenter;
    if (TformMain *main = TformMain::Instance()) {
      for (const TObjectKind &kind : ObjectKinds()) {
        // Handlers are set only for kinds that have both a command message and a list page.
        if (!kind.iCommandMessage || !center->ListPage(kind.iMainPage))
          continue;
        const int iMessage = kind.iCommandMessage;
        main->SetCommandHandler(iMessage,
                                [center, iMessage](qintptr wParam, qintptr lParam) -> qintptr {
                                  center->ExecuteObjectCommand(iMessage, int(lParam), int(wParam));
                                  return 1;
                                });
      }
      // wParam carries the page mode handed to ShowOnPage.
      main->SetCommandHandler(cmShowMainControlCenter, [center](qintptr wParam, qintptr) -> qintptr {
        center->ShowOnPage(int(wParam));
        return 1;
      });
    }
    // Init runs after the handlers are set, so a command can already reach the window while its
    // pages initialise.
    center->Init();
    // With its own taskbar button the window is there from the start.
    if (const TOptionsData *options = Options(); options && options->bTaskbarButton)
      center->ShowOnPage(mpKeep);
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("TformMainControlCenter.Init: ") + QString::fromUtf8(e.what()), ltLevel0,
             ltDontShowMessage);
  }
}

void DeInitMainControlCenter() {
  try {
    if (TformMain *main = TformMain::Instance()) {
      // An empty function replaces each handler. This is done first, so no command reaches the
      // window while it is being torn down.
      for (const TObjectKind &kind : ObjectKinds())
        if (kind.iCommandMessage)
          main->SetCommandHandler(kind.iCommandMessage, {});
      main->SetCommandHandler(cmShowMainControlCenter, {});
    }
    // The quick task window is deleted before the main window.
    if (TFormQuickTask *quick = TFormQuickTask::Current())
      delete quick;
    if (TformMainControlCenter *center = TformMainControlCenter::Instance()) {
      // DeInit saves the placement and deinitialises the pages before the window is deleted.
      center->DeInit();
      delete center;
    }
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("TformMainControlCenter.DeInit: ") + QString::fromUtf8(e.what()),
             ltLevel0, ltDontShowMessage);
  }
}

void ShowQuickTask() { TFormQuickTask::ShowQuickTask(); }

void MainControlCenterQueryEndSession() {
  // Does nothing when no instance exists.
  if (TformMainControlCenter *center = TformMainControlCenter::Instance())
    center->QueryEndSession();
}

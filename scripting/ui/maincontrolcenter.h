#pragma once
// The Main Window: the one visible management window. It hosts the list
// window of every registered kind of object as a page (switched by its
// toolbar), loads them at start in the kinds' order, forwards the object
// commands of the main window to them, and runs scripts for the objects it
// reaches through them.

#include "app/ui/commonform.h"

#include <QList>
#include <functional>
#include <vector>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QPushButton;
class QStackedWidget;
class QToolBar;
class QToolButton;
class TformObjectList;

// The pages (display modes of message 2350 and of the tray menu).
enum TMainPage : int {
  mpKeep = -1, // the page shown stays
  mpReminders = 0,
  mpClocks = 1,
  mpStopwatches = 2,
  mpTimers = 3,
  mpStickers = 4,
  mpAuctionWatch = 5,
  mpWebExport = 6,
  mpCountdowns = 7,
};

class TformMainControlCenter : public TCommonForm {
  Q_OBJECT
public:
  explicit TformMainControlCenter(QWidget *parent = nullptr);
  ~TformMainControlCenter() override;

  // The Main Window of the program, or null.
  static TformMainControlCenter *Instance();

  // A list window as the page of a display mode. Pages are initialised (and
  // de-initialised) in the order they are added; a kind without a page has no
  // toolbar button.
  void AddPage(int iMode, QWidget *Form, std::function<void()> Init,
               std::function<void()> DeInit);
  // A page made inside the content area when it is first shown.
  void AddPageOnDemand(int iMode, std::function<QWidget *(QWidget *Parent)> Create);
  bool HasPage(int iMode) const;
  // The page shown (-1 before the first).
  int CurrentPage() const { return iCurrentMode; }

  // Start: each page loads its objects (scripts that arrive meanwhile wait),
  // then the waiting scripts run, and the reminder page is shown. The window
  // takes its placement from "forms.ini".
  void Init();
  // End: every page stops; the placement is saved.
  void DeInit();

  // Shows the page of iMode and hides the others; -1 keeps the page shown. A
  // mode without a page changes nothing.
  void SelectDisplay(int iMode);
  // Selects the page, then shows the window restored and in front.
  void ShowOnPage(int iMode);

  // The list window of a page (null when the page is none or not a list).
  TformObjectList *ListPage(int iMode) const;
  // An object command of the main window for a kind (its command message,
  // the command, the object id): the kind's list carries it out.
  void ExecuteObjectCommand(int iMessage, int iCommand, int iID);

  // Runs a script on behalf of an object (0: none). While the pages are
  // loading it is queued and run once they have all loaded.
  void RunScript(const QString &sScript, int iObjectID, bool bCalledManual);
  // The desktop asks whether the session may end: closing is not held up.
  void QueryEndSession();

  // The placement in "forms.ini", section "QuorvantManager".
  void LoadPlacement();
  void SavePlacement() const;
  // Shows or hides the "Close" button from the option "TaskbarButton", and
  // enables the links whose windows the program has.
  void ApplyOptions();

  void Translate() override;
  void FitToTexts();

  // --- fields ---
  bool bIniting = false;
  struct TQueuedScript {
    QString sScript;
    int iObjectID = 0;
  };
  QList<TQueuedScript> slScriptQueue;
  bool bDoNotShowCloseQuery = false;

  // Runs script statements; empty until the program has a script runner (the
  // script is then logged and not run).
  std::function<void(const QString &sScript, int iObjectID, bool bCalledManual)> ScriptRunner;
  // The close confirmation; true when closing may go on. Tests replace it.
  std::function<bool()> ConfirmClose;
  // Ends the program (after the window closed with "TaskbarButton" on).
  std::function<void()> EndProgram;

  QToolBar *tbPages = nullptr;
  QActionGroup *agPages = nullptr;
  QAction *acReminder = nullptr;
  QAction *acCountdown = nullptr;
  QAction *acClock = nullptr;
  QAction *acStopwatch = nullptr;
  QAction *acTimer = nullptr;
  QAction *acSticker = nullptr;
  QToolButton *btAddOns = nullptr;
  QAction *acAddOns = nullptr;
  QMenu *pmAddOns = nullptr;
  QAction *acAuctionWatch = nullptr;
  QAction *acWebExport = nullptr;
  QStackedWidget *pnContent = nullptr;
  QLabel *lbSynchronizeTime = nullptr;
  QLabel *lbShowOptions = nullptr;
  QPushButton *btHelp = nullptr;
  QPushButton *btClose = nullptr;

  static constexpr int iHelpTopic = 27;

protected:
  void closeEvent(QCloseEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private:
  struct TPage {
    int iMode = 0;
    QWidget *Form = nullptr;
    TformObjectList *List = nullptr;
    std::function<void()> Init;
    std::function<void()> DeInit;
    std::function<QWidget *(QWidget *Parent)> Create; // a page made on first use
  };
  QAction *PageAction(int iMode) const;
  void UpdatePageActions();
  void RunQueuedScripts();
  void LogFailure(const char *sMethod, const QString &sText) const;

  std::vector<TPage> Pages;
  int iCurrentMode = -1;
  bool bStayOnTopCancelled = false;
  bool bPlaced = false;
};

// --- the Main Window in the running program ---
// Creates the Main Window with a page for every kind that has a list, takes
// the kinds' command messages (2341 ...) and 2350 (show the Main Window), and
// initialises it.
void InitMainControlCenter();
// De-initialises and frees the Main Window; the messages are released.
void DeInitMainControlCenter();
// Opens the Quick Task window.
void ShowQuickTask();
// The desktop asks whether the session may end.
void MainControlCenterQueryEndSession();

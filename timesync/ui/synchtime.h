#pragma once
// The window "Time Synchronization": asks the user's time servers in list
// order until one answers, shows how far the computer clock is off, and sets
// the clock (fully, or only its minutes and seconds) through the platform's
// clock setter. The page "Atomic servers" edits the server list, which is
// saved at every change. The automatic synchronisation uses the same window
// without showing it.

#include "app/ui/commonform.h"
#include "core/datetime.h"
#include "timesync/adjustment.h"
#include "timesync/timeservers.h"

#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class TSecondTicker;
struct TClockSetResult;

class TformSynchTime : public TCommonForm {
  Q_OBJECT
public:
  explicit TformSynchTime(QWidget *parent = nullptr);
  ~TformSynchTime() override;
  void Translate() override;

  // Resets the view, starts the one-second display and loads the server
  // list; with A_bAutoSynch it runs a check at once (it has ended when Init
  // returns) and applies the result by A_iAutoApply (0 not, 1 as proposed,
  // 2 minutes and seconds only). Ignored while a check runs.
  void Init(bool A_bAutoSynch, int A_iAutoApply);
  // The server list from "qv.ini" into the list view, and back.
  void Load();
  bool Save();

  // A check of the servers ("Start"); returns when it has ended.
  void Run();
  // "Stop": the check ends after the server being asked.
  void StopRun();
  // Sets the clock by the measured adjustment. The system answers later:
  // Applied follows.
  void Apply(qvtime::TApplyMode Mode);
  // Opens the modal "Time Synchronization Log".
  void ShowLog();

  // --- state ---
  bool bStart = false;        // a check is running
  bool bStopRequested = false; // "Stop" was pressed: the check ends after the current server
  TDateTime dtAdjustment = 0; // server time minus computer time, in days
  bool bOK = false;           // a server answered in the last check
  bool bAutoSynch = false;    // started by the automatic synchronisation
  int iAutoApply = 0;
  TDateTime dtResult = 0;     // the proposed time on display
  bool bApplying = false;     // a request to set the clock is waiting for its answer
  QStringList slLog;          // the lines of the window log
  QList<TTimeServer> Servers;

  // --- controls ---
  QTabWidget *pcSynch = nullptr;
  QLabel *lbCurrentTimeCaption = nullptr, *lbProposedTimeCaption = nullptr,
         *lbAdjustmentCaption = nullptr;
  QLabel *lbCurrentTime = nullptr, *lbProposedTime = nullptr, *lbAdjustment = nullptr;
  QProgressBar *pbProgress = nullptr;
  QPushButton *btStart = nullptr, *btStop = nullptr, *btShowLog = nullptr, *btApply = nullptr;
  QToolButton *btApplyMenu = nullptr;
  QMenu *mnApply = nullptr;
  QAction *mnApplyAll = nullptr, *mnApplyMinSec = nullptr;
  QPushButton *btOptions = nullptr, *btSystemTime = nullptr, *btClose = nullptr;
  QTreeWidget *lvServers = nullptr;
  QPushButton *btAdd = nullptr, *btEdit = nullptr, *btDelete = nullptr;
  QToolButton *btUp = nullptr, *btDown = nullptr;

  // --- the server list page ---
  void AddServer();
  void EditServer();
  void DeleteServer();
  void MoveServer(int iBy);

Q_SIGNALS:
  // A check has ended (with bOK telling whether a server answered).
  void RunFinished();
  // The system answered a request to set the clock.
  void Applied(bool bDone);

protected:
  void closeEvent(QCloseEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private:
  void ResetView();
  void UpdateButtons();
  void OnTick();
  void FillServers(int iSelect);
  void OnApplied(qvtime::TApplyMode Mode, const TClockSetResult &Result);
  void Free();
  void LogError(const char *sMethod, const QString &sText);
  QString FormatClock(TDateTime v) const;

  TSecondTicker *Ticker = nullptr;
  bool bStayOnTopCancelled = false;
  bool bFreeAfterRun = false;
};

// The log window: the lines, read-only, without word wrap.
class TformSynchTimeLog : public TCommonDialog {
  Q_OBJECT
public:
  TformSynchTimeLog(const QStringList &slLines, QWidget *parent = nullptr);
  void Translate() override;
  QPlainTextEdit *mmLog = nullptr;
  QPushButton *btClose = nullptr;
};

// The dialog "Atomic clock server".
class TformSynchTimeServer : public TCommonDialog {
  Q_OBJECT
public:
  explicit TformSynchTimeServer(QWidget *parent = nullptr);
  void Translate() override;
  void SetServer(const TTimeServer &Server);
  TTimeServer GetServer() const;
  // Accepts only a server entry that can be used; otherwise says why.
  void accept() override;

  QLabel *lbServer = nullptr, *lbDescription = nullptr, *lbProtocol = nullptr, *lbHint = nullptr;
  QLineEdit *edServer = nullptr, *edDescription = nullptr;
  QComboBox *cbProtocol = nullptr;
  QPushButton *btOK = nullptr, *btCancel = nullptr;

private:
  int iOtherProtocol = -1;  // a stored protocol number the list does not offer
};

// The one window of the process (created when missing).
TformSynchTime *SynchTimeForm(bool bCreate = true);
// Opens the window restored and in front; without bKeepResult it starts in
// its initial view (a running check is never reset). Opened from inside a
// modal dialog, it is modal itself, so that it can be used.
void ShowSynchronizeTime(bool bKeepResult = false);
// The user-visible text of a refused request to set the clock.
QString ClockSetFailureText(const TClockSetResult &Result);

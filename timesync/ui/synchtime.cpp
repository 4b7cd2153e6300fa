/*
 * The time-synchronisation window with its log dialog and server dialog. Run() asks the servers of
 * the list in order, each through a TTreadTimeSync while a local event loop keeps the window
 * responsive, and stops at the first one that answers; its offset becomes dtAdjustment in days,
 * which OnTick turns into the proposed time every second. Apply() hands the difference between
 * target and now to the platform clock setter, and OnApplied handles the outcome later. Servers
 * holds the list; every change is saved and redrawn through FillServers. gForm keeps one window at
 * a time, and Free() delays deletion until a running check has ended.
 */
#include "timesync/ui/synchtime.h"

#include "app/global.h"
#include "app/services_model.h"
#include "app/ui/commandmessages.h"
#include "app/ui/services.h"
#include "core/inifile.h"
#include "core/log.h"
#include "core/resourcestrings.h"
#include "core/secondticker.h"
#include "platform/clocksetter.h"
#include "timesync/net/timequery.h"
#include "timesync/ui/synchtimetexts.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>

using namespace synchtimetext;

namespace {

// A guarded pointer: it becomes null by itself when the window is deleted, so SynchTimeForm never
// returns a dangling one.
QPointer<TformSynchTime> gForm;

QString Stamp(TDateTime v) { return qv::FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss zzz"), v); }

void Trace(const QString &sText) { QV_LOG(ltLevel3, ltDontShowMessage, sText); }

// Empty without the global form; Load then leaves the list empty and Save returns false.
QString GlobalIni() { return formGlobal ? formGlobal->GetGlobalIni() : QString(); }

} // namespace

// --- the window --------------------------------------------------------------------------------

TformSynchTime::TformSynchTime(QWidget *parent) : TCommonForm(parent, Qt::Window) {
  setObjectName(QStringLiteral("formSynchTime"));
  // Closing this window never counts as closing the application's last window.
  setAttribute(Qt::WA_QuitOnClose, false);
  auto *main = new QVBoxLayout(this);
  pcSynch = new QTabWidget(this);
  main->addWidget(pcSynch);

  // "Synchronize Time"
  auto *page = new QWidget(pcSynch);
  auto *l = new QVBoxLayout(page);
  auto *grid = new QGridLayout;
  lbCurrentTimeCaption = new QLabel(page);
  lbProposedTimeCaption = new QLabel(page);
  lbAdjustmentCaption = new QLabel(page);
  lbCurrentTime = new QLabel(page);
  lbProposedTime = new QLabel(page);
  lbAdjustment = new QLabel(page);
  QFont big = lbCurrentTime->font();
  // The three values are shown 1.5 times the label size, in bold.
  big.setPointSizeF(big.pointSizeF() * 1.5);
  big.setBold(true);
  int row = 0;
  for (auto [caption, value] : {std::pair{lbCurrentTimeCaption, lbCurrentTime},
                                std::pair{lbProposedTimeCaption, lbProposedTime},
                                std::pair{lbAdjustmentCaption, lbAdjustment}}) {
    value->setFont(big);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(caption, row, 0);
    grid->addWidget(value, row, 1);
    ++row;
  }
  grid->setColumnStretch(1, 1);
  l->addLayout(grid);
  pbProgress = new QProgressBar(page);
  pbProgress->setTextVisible(false);
  l->addWidget(pbProgress);

  auto *run = new QHBoxLayout;
  btStart = new QPushButton(page);
  btStop = new QPushButton(page);
  btApply = new QPushButton(page);
  btApplyMenu = new QToolButton(page);
  btApplyMenu->setText(QStringLiteral("..."));
  // InstantPopup opens the menu on any click of "...", so the button has no action of its own.
  mnApply = new QMenu(this);
  mnApplyAll = mnApply->addAction(QString());
  mnApplyMinSec = mnApply->addAction(QString());
  btApplyMenu->setMenu(mnApply);
  btApplyMenu->setPopupMode(QToolButton::InstantPopup);
  btShowLog = new QPushButton(page);
  run->addWidget(btStart);
  run->addWidget(btStop);
  run->addWidget(btApply);
  run->addWidget(btApplyMenu);
  run->addStretch();
  run->addWidget(btShowLog);
  l->addLayout(run);
  l->addStretch();
  pcSynch->addTab(page, QString());

  // "Atomic servers"
  auto *servers = new QWidget(pcSynch);
  auto *sl = new QHBoxLayout(servers);
  lvServers = new QTreeWidget(servers);
  lvServers->setColumnCount(3);
  lvServers->setRootIsDecorated(false);
  lvServers->setUniformRowHeights(true);
  lvServers->setSelectionMode(QAbstractItemView::SingleSelection);
  lvServers->header()->setStretchLastSection(true);
  sl->addWidget(lvServers, 1);
  auto *side = new QVBoxLayout;
  btAdd = new QPushButton(servers);
  btEdit = new QPushButton(servers);
  btDelete = new QPushButton(servers);
  btUp = new QToolButton(servers);
  btUp->setArrowType(Qt::UpArrow);
  btDown = new QToolButton(servers);
  btDown->setArrowType(Qt::DownArrow);
  for (QWidget *w : {static_cast<QWidget *>(btAdd), static_cast<QWidget *>(btEdit),
                     static_cast<QWidget *>(btDelete)})
    side->addWidget(w);
  auto *arrows = new QHBoxLayout;
  arrows->addWidget(btUp);
  arrows->addWidget(btDown);
  arrows->addStretch();
  side->addLayout(arrows);
  side->addStretch();
  sl->addLayout(side);
  pcSynch->addTab(servers, QString());

  auto *bottom = new QHBoxLayout;
  btOptions = new QPushButton(this);
  btSystemTime = new QPushButton(this);
  btClose = new QPushButton(this);
  bottom->addWidget(btOptions);
  bottom->addWidget(btSystemTime);
  bottom->addStretch();
  bottom->addWidget(btClose);
  main->addLayout(bottom);

  connect(btStart, &QPushButton::clicked, this, [this] { Run(); });
  connect(btStop, &QPushButton::clicked, this, [this] { StopRun(); });
  connect(btApply, &QPushButton::clicked, this, [this] { Apply(qvtime::TApplyMode::All); });
  connect(mnApplyAll, &QAction::triggered, this, [this] { Apply(qvtime::TApplyMode::All); });
  connect(mnApplyMinSec, &QAction::triggered, this,
          [this] { Apply(qvtime::TApplyMode::MinSecOnly); });
  connect(btShowLog, &QPushButton::clicked, this, [this] { ShowLog(); });
  // The options window is opened by a message to the main window, not from here.
  connect(btOptions, &QPushButton::clicked, this, [] { PostMainMessage(cmShowOptions, 3, -1); });
  connect(btSystemTime, &QPushButton::clicked, this,
          [] { GlobalServices().RunControlPanelApplet(QStringLiteral("timedate.cpl")); });
  connect(btClose, &QPushButton::clicked, this, &QWidget::close);
  connect(btAdd, &QPushButton::clicked, this, [this] { AddServer(); });
  connect(btEdit, &QPushButton::clicked, this, [this] { EditServer(); });
  connect(btDelete, &QPushButton::clicked, this, [this] { DeleteServer(); });
  connect(btUp, &QToolButton::clicked, this, [this] { MoveServer(-1); });
  connect(btDown, &QToolButton::clicked, this, [this] { MoveServer(1); });
  connect(lvServers, &QTreeWidget::itemDoubleClicked, this, [this] { EditServer(); });
  connect(lvServers, &QTreeWidget::currentItemChanged, this, [this] { UpdateButtons(); });
  // WidgetShortcut: Insert and Ctrl+Delete act only while the list has focus.
  auto *insert = new QShortcut(QKeySequence(Qt::Key_Insert), lvServers);
  insert->setContext(Qt::WidgetShortcut);
  connect(insert, &QShortcut::activated, this, [this] { AddServer(); });
  auto *remove = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete), lvServers);
  remove->setContext(Qt::WidgetShortcut);
  connect(remove, &QShortcut::activated, this, [this] { DeleteServer(); });
  // Escape closes through closeEvent, and so through Free.
  auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(escape, &QShortcut::activated, this, &QWidget::close);

  // The ticker drives OnTick once a second from the moment Init starts it.
  Ticker = new TSecondTicker(this);
  connect(Ticker, &TSecondTicker::Tick, this, [this] { OnTick(); });
  GlobalServices().InstallHelp(this, 200);

  // ResetView comes before Translate, which reads bOK and the log button's visibility that
  // ResetView sets.
  ResetView();
  Translate();
  resize(sizeHint().expandedTo(QSize(520, 300)));
}

// Gives back the stay-on-top state that showEvent withdrew, when hideEvent has not done so
// already.
TformSynchTime::~TformSynchTime() {
  if (bStayOnTopCancelled)
    GlobalServices().AppApplyStayOnTop();
}

void TformSynchTime::Translate() {
  setWindowTitle(Tr(Caption, QStringLiteral("Time Synchronization")));
  pcSynch->setTabText(0, Tr(PageSynchronize, QStringLiteral("Synchronize Time")));
  pcSynch->setTabText(1, Tr(PageServers, QStringLiteral("Atomic servers")));
  lbCurrentTimeCaption->setText(Tr(CurrentTime, QStringLiteral("Current time:")));
  lbProposedTimeCaption->setText(Tr(ProposedTime, QStringLiteral("Proposed time:")));
  lbAdjustmentCaption->setText(Tr(Adjustment, QStringLiteral("Adjustment:")));
  btStart->setText(Tr(Start, QStringLiteral("&Start")));
  btStop->setText(Tr(Stop, QStringLiteral("S&top")));
  btShowLog->setText(Tr(ShowLogCaption, QStringLiteral("Show &Log")));
  btOptions->setText(Tr(Options, QStringLiteral("&Options...")));
  btSystemTime->setText(Tr(SystemTime, QStringLiteral("S&ystem time")));
  btApply->setText(Tr(ApplyNow, QStringLiteral("&Apply now")));
  mnApplyAll->setText(Tr(ApplyAll, QStringLiteral("Apply as proposed")));
  mnApplyMinSec->setText(Tr(ApplyMinSec, QStringLiteral("Apply minutes and seconds ONLY")));
  btApplyMenu->setToolTip(Tr(ApplyMenuHint, QStringLiteral("More ways to apply"), tkHint));
  lvServers->setHeaderLabels(
      Tr(Columns, QStringLiteral("Server;Description;Protocol"), tkItems).split(u'\n'));
  btAdd->setText(Tr(Add, QStringLiteral("&Add...")));
  btEdit->setText(Tr(Edit, QStringLiteral("&Edit...")));
  btDelete->setText(Tr(Delete, QStringLiteral("&Delete...")));
  btUp->setToolTip(Tr(MoveUp, QStringLiteral("Move up"), tkHint));
  btDown->setToolTip(Tr(MoveDown, QStringLiteral("Move down"), tkHint));
  btClose->setText(Tr(Close, QStringLiteral("&Close")));
  // The protocol column and the texts on display.
  FillServers(lvServers->currentIndex().row());
  // The same condition Run uses after a check without any answer, so that text is shown in the new
  // language.
  if (!bOK && !btShowLog->isHidden() && !bStart)
    lbProposedTime->setText(ResStr(639));
  // Redraws the clock and, after a good check, the proposed time and adjustment in the new
  // language.
  OnTick();
}

void TformSynchTime::LogError(const char *sMethod, const QString &sText) {
  AddToLog(QStringLiteral("TformSynchTime.") + QLatin1String(sMethod) + QStringLiteral(": ") +
               sText,
           ltLevel0, ltDontShowMessage);
}

QString TformSynchTime::FormatClock(TDateTime v) const {
  return ApplySystemSeparators(qv::FormatDateTime(QStringLiteral("hh:nn:ss"), v), QStringLiteral("/"),
                               SystemTimeSeparator());
}

// Clears the result of the last check; the server list and bStart stay as they are.
void TformSynchTime::ResetView() {
  slLog.clear();
  dtAdjustment = 0;
  dtResult = 0;
  bOK = false;
  lbProposedTime->clear();
  lbAdjustment->clear();
  btApply->hide();
  btApplyMenu->hide();
  // The log button stays hidden until a check ends; OnTick and Translate take its visibility as
  // the sign that a check is over.
  btShowLog->hide();
  pbProgress->hide();
  pbProgress->setValue(0);
  UpdateButtons();
}

void TformSynchTime::UpdateButtons() {
  // Start and Stop swap places while a check runs.
  btStart->setVisible(!bStart);
  btStop->setVisible(bStart);
  btApply->setEnabled(!bApplying);
  btApplyMenu->setEnabled(!bApplying);
  const int row = lvServers->currentIndex().row();
  const bool selected = row >= 0 && row < Servers.size();
  // All list changes are off during a check; each handler tests bStart again, since the keyboard
  // shortcuts bypass the buttons.
  btEdit->setEnabled(selected && !bStart);
  btDelete->setEnabled(selected && !bStart);
  btUp->setEnabled(selected && row > 0 && !bStart);
  // Down needs a row below: with three servers, row 2 cannot move down.
  btDown->setEnabled(selected && row < Servers.size() - 1 && !bStart);
  btAdd->setEnabled(!bStart);
}

void TformSynchTime::Init(bool A_bAutoSynch, int A_iAutoApply) {
  try {
    // A call during a check leaves that check and its settings alone.
    if (bStart)
      return;
    bAutoSynch = A_bAutoSynch;
    // Compared with the TApplyMode values after the check: 1 applies as proposed, 2 minutes and
    // seconds only, anything else only shows.
    iAutoApply = A_iAutoApply;
    ResetView();
    Ticker->Start();
    OnTick();
    Load();
    // An automatic check starts at once, even when the window is hidden; the empty-list message is
    // skipped then, as it needs a visible window.
    if (bAutoSynch)
      Run();
  } catch (const std::exception &e) {
    LogError("Init", QString::fromUtf8(e.what()));
  }
}

void TformSynchTime::OnTick() {
  const TDateTime now = qv::Now();
  lbCurrentTime->setText(FormatClock(now));
  // The proposed time and the adjustment are drawn only after a successful check has ended.
  if (bOK && !bStart && !btShowLog->isHidden()) {
    // Always counted from the measurement: a late or missed tick must not
    // change the adjustment that "Apply now" would set.
    dtResult = now + dtAdjustment;
    lbProposedTime->setText(FormatClock(dtResult));
    lbAdjustment->setText(qvtime::FormatAdjustment(dtAdjustment, SystemTimeSeparator(),
                                                   ResStr(rsDay), ResStr(rsDays)));
  }
}

// --- the check -----------------------------------------------------------------------------------

void TformSynchTime::Run() {
  if (bStart)
    return;
  // Message boxes and processEvents can run code that deletes this window; self becomes null then,
  // and every later step returns without touching members.
  QPointer<TformSynchTime> self(this);
  try {
    Trace(QStringLiteral("Starting syncronization"));
    ResetView();
    // Only a visible window warns about an empty list and switches to the servers page; the check
    // still goes on and simply finds nothing to ask.
    if (Servers.isEmpty() && isVisible()) {
      QMessageBox::information(this, windowTitle(),
                               Tr(EmptyList, QStringLiteral("There are no time servers in the "
                                                            "list. Add one on the page \"Atomic "
                                                            "servers\".")));
      if (self)
        pcSynch->setCurrentIndex(1);
    }
    if (!self)
      return;
    // A maximum of at least 1 keeps the range valid for an empty list.
    pbProgress->setRange(0, int(std::max<qsizetype>(1, Servers.size())));
    pbProgress->show();
    bStart = true;
    bStopRequested = false;
    btStop->setEnabled(true);
    UpdateButtons();
    // The loop works on a copy of the list as it was when the check started.
    const QList<TTimeServer> servers = Servers;
    for (int i = 0; i < servers.size(); ++i) {
      // Set before each server: with three servers the bar shows 1 of 3 while the first is asked.
      pbProgress->setValue(i + 1);
      // Lets clicks and repaints through between servers; a stop request is noticed only here,
      // never during a query.
      QCoreApplication::processEvents();
      if (!self)
        return;
      if (bStopRequested)
        break;
      const TTimeServer &server = servers[i];
      Trace(QStringLiteral("Sync to server: ") + server.sServer);
      TDateTime dtServer = -1;
      double adjustmentMs = 0;
      QString error;
      // An unknown protocol number is logged as an error without any query.
      if (server.iProtocol != int(TTreadTimeSyncType::ttTime) &&
          server.iProtocol != int(TTreadTimeSyncType::ttSNTP)) {
        error = QStringLiteral("Error: unknown protocol ") + QString::number(server.iProtocol);
      } else {
        auto worker = std::make_unique<TTreadTimeSync>(TTreadTimeSyncType(server.iProtocol),
                                                       server.sServer);
        QEventLoop loop;
        // Connected before start so the end of the worker is never missed; isFinished skips the
        // loop for a worker that has already ended.
        connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
        worker->start();
        // The window stays responsive while the worker asks.
        if (!worker->isFinished())
          loop.exec();
        // The thread may still be returning from run() after finished; wait() ensures it has ended
        // before its fields are read and the unique_ptr deletes it.
        worker->wait();
        // If the window was deleted while the loop ran, the worker goes with its unique_ptr and
        // its destructor waits again.
        if (!self)
          return;
        dtServer = worker->dtTime;
        adjustmentMs = worker->dAdjustmentMs;
        error = worker->sError;
        QV_LOG(ltLevel4, ltDontShowMessage,
               QStringLiteral("Round trip: ") + QString::number(worker->dDelayMs, 'f', 1) +
                   QStringLiteral(" ms"));
      }
      // Both -1 and 0 mean no answer; the next server is tried.
      if (dtServer <= 0) {
        Trace(QStringLiteral("Server ERR: ") + error);
        // Host fitted to 30 characters, a tab, then the result, for the log window.
        slLog << qvtime::FitHostName(server.sServer) + u'\t' + QStringLiteral("ERROR: ") + error;
        continue;
      }
      Trace(QStringLiteral("Server OK: ") + Stamp(dtServer));
      bOK = true;
      // Milliseconds to days: 1500 ms gives 1500 / 86,400,000, about 0.0000174 days.
      dtAdjustment = adjustmentMs / 86400000.0;
      Trace(QStringLiteral("Proposed Adjustment: ") + (dtAdjustment < 0 ? QStringLiteral("-") : QString()) +
            qv::FormatDateTime(QStringLiteral("hh:nn:ss zzz"), std::fabs(dtAdjustment)));
      slLog << qvtime::FitHostName(server.sServer) + u'\t' + QStringLiteral("OK");
      // The bar is filled and the loop ends: the first server that answers ends the check.
      pbProgress->setValue(pbProgress->maximum());
      break;
    }
    // Reached after an answer, after a stop, or once every server has failed.
    bStart = false;
    bStopRequested = false;
    btShowLog->show();
    pbProgress->hide();
    // Apply is offered only for at least one whole second, in either direction.
    const bool worth = bOK && qvtime::IsWorthApplying(dtAdjustment);
    btApply->setVisible(worth);
    btApplyMenu->setVisible(worth);
    if (!bOK) {
      lbProposedTime->setText(ResStr(639));
      lbAdjustment->clear();
    }
    UpdateButtons();
    // Draws the proposed time at once instead of at the next tick.
    OnTick();
    // An automatic check sets the clock by itself when the adjustment is
    // worth it (the same second as "Apply now").
    if (worth && iAutoApply == int(qvtime::TApplyMode::All))
      Apply(qvtime::TApplyMode::All);
    else if (worth && iAutoApply == int(qvtime::TApplyMode::MinSecOnly))
      Apply(qvtime::TApplyMode::MinSecOnly);
    Q_EMIT RunFinished();
    // bFreeAfterRun is set by Free when the window was closed during the check; now that the check
    // is over, the window goes.
    if (bFreeAfterRun && self)
      Free();
  } catch (const std::exception &e) {
    // The flags are reset only when the window still exists.
    if (self) {
      bStart = false;
      bStopRequested = false;
      UpdateButtons();
    }
    LogError("Run", QString::fromUtf8(e.what()));
  }
}

void TformSynchTime::StopRun() {
  if (!bStart)
    return;
  // The check ends when the server being asked has answered.
  bStopRequested = true;
  // Disabled until the next check enables it, so one stop request is made per check.
  btStop->setEnabled(false);
}

// --- setting the clock ---------------------------------------------------------------------------

void TformSynchTime::Apply(qvtime::TApplyMode Mode) {
  try {
    // Nothing happens without a successful check, while a previous apply is pending, or for None.
    if (!bOK || bApplying || Mode == qvtime::TApplyMode::None)
      return;
    const TDateTime now = qv::Now();
    // The target is computed from the current time, not taken from dtResult; the clock is then
    // moved by target - now.
    const TDateTime target = qvtime::ApplyTarget(Mode, now, dtAdjustment);
    if (Mode == qvtime::TApplyMode::All)
      Trace(QStringLiteral("SyncTime Apply All: ") + Stamp(target));
    else
      Trace(QStringLiteral("SyncTime Apply MinSec: ") +
            qv::FormatDateTime(QStringLiteral("yyyy-mm-dd hh:"), now) +
            qv::FormatDateTime(QStringLiteral("nn:ss zzz"), target));
    // bApplying disables both apply buttons until OnApplied runs, so a second click cannot move
    // the clock twice.
    bApplying = true;
    UpdateButtons();
    // The clock is moved by a difference in microseconds, not set to an absolute time: an
    // adjustment of 2 s moves it by 2,000,000 µs. The outcome arrives later through the callback.
    ClockSetter().MoveClock(qvtime::DaysToUSecs(target - now), this,
                            [this, Mode](const TClockSetResult &r) { OnApplied(Mode, r); });
  } catch (const std::exception &e) {
    bApplying = false;
    UpdateButtons();
    LogError("Apply", QString::fromUtf8(e.what()));
  }
}

// The user's text for each outcome; Done gives an empty text, and Failed falls through to the
// general refusal followed by the system's detail.
QString ClockSetFailureText(const TClockSetResult &Result) {
  switch (Result.Status) {
  case TClockSetStatus::Done: return QString();
  case TClockSetStatus::AutomaticSyncOn:
    return Tr(RefusedAutomatic, QStringLiteral("The system refused to set the clock: automatic "
                                               "time synchronization is on."));
  case TClockSetStatus::NotAuthorized:
    return Tr(RefusedNotAuthorized, QStringLiteral("The system refused to set the clock: you "
                                                   "are not authorized to set it."));
  case TClockSetStatus::Unavailable:
    return Tr(CannotSet, QStringLiteral("The clock cannot be set: the system's time service "
                                        "(systemd-timedated) is not available."));
  case TClockSetStatus::Failed: break;
  }
  return Tr(Refused, QStringLiteral("The system refused to set the clock:")) + u'\n' +
         Result.sDetail;
}

void TformSynchTime::OnApplied(qvtime::TApplyMode Mode, const TClockSetResult &Result) {
  // Cleared first, on success and failure alike, so the buttons work again.
  bApplying = false;
  if (Result.Status == TClockSetStatus::Done) {
    Trace(QStringLiteral("After Apply"));
    // The adjustment is used up: OnTick then shows the proposed time equal to now and an
    // adjustment of zero.
    dtAdjustment = 0;
    dtResult = 0;
    btApply->hide();
    btApplyMenu->hide();
    UpdateButtons();
    OnTick();
    Q_EMIT Applied(true);
    return;
  }
  UpdateButtons();
  // The log gets the system's detail when there is one, otherwise the user's text.
  LogError(Mode == qvtime::TApplyMode::All ? "ApplyAll" : "ApplyMinSec",
           Result.sDetail.isEmpty() ? ClockSetFailureText(Result) : Result.sDetail);
  const QString text = ClockSetFailureText(Result);
  // The message box runs an event loop in which the window may be deleted; self guards the signal
  // after it.
  QPointer<TformSynchTime> self(this);
  // A hidden window, as after an automatic check, reports through the program's log as a shown
  // message instead of a box.
  if (isVisible())
    QMessageBox::warning(this, windowTitle(), text);
  else
    AddToLog(Tr(AutomaticPrefix, QStringLiteral("Automatic time synchronization:")) + u' ' + text,
             ltLevel0, ltShowMessage | ltDontLogInFile);
  if (self)
    Q_EMIT Applied(false);
}

void TformSynchTime::ShowLog() {
  TformSynchTimeLog log(slLog, this);
  log.exec();
}

// --- the server list -----------------------------------------------------------------------------

void TformSynchTime::Load() {
  try {
    Servers.clear();
    // Without a file name the list stays empty, which is not treated as an error.
    if (!GlobalIni().isEmpty()) {
      TMemIniFile ini(GlobalIni());
      Servers = qvtime::LoadTimeServers(ini);
    }
    FillServers(0);
  } catch (const std::exception &e) {
    LogError("Load", QString::fromUtf8(e.what()));
  }
}

bool TformSynchTime::Save() {
  try {
    if (GlobalIni().isEmpty())
      return false;
    TMemIniFile ini(GlobalIni());
    // The file is written only when the section was rebuilt without failure; either failure leads
    // to the warning.
    if (qvtime::SaveTimeServers(ini, Servers) && ini.UpdateFile())
      return true;
    LogError("Save", QStringLiteral("the server list could not be written to ") + GlobalIni());
    QMessageBox::warning(this, windowTitle(),
                         ResFormat(Tr(NotSaved, QStringLiteral("The server list could not be "
                                                               "saved to %s.")),
                                   {GlobalIni()}));
  } catch (const std::exception &e) {
    LogError("Save", QString::fromUtf8(e.what()));
  }
  return false;
}

void TformSynchTime::FillServers(int iSelect) {
  // The list is rebuilt in full from Servers, so each row index equals the index in Servers.
  lvServers->clear();
  for (const TTimeServer &s : Servers)
    new QTreeWidgetItem(lvServers, {s.sServer, s.sDescription,
                                    qvtime::ProtocolName(s.iProtocol, ResStr(638))});
  if (!Servers.isEmpty()) {
    // iSelect -1 or 0 selects row 0; iSelect 5 with three servers selects row 2.
    const int row = std::clamp(iSelect, 0, int(Servers.size()) - 1);
    TGlobalServices::SetSelectedFocused(lvServers, row);
  }
  // Only server and description are fitted; the last column stretches to the width.
  for (int c = 0; c < 2; ++c)
    lvServers->resizeColumnToContents(c);
  UpdateButtons();
}

void TformSynchTime::AddServer() {
  if (bStart)
    return;
  TformSynchTimeServer dlg(this);
  if (dlg.exec() != QDialog::Accepted)
    return;
  // The new server goes to the end and becomes the selected row.
  Servers << dlg.GetServer();
  // Save warns the user by itself when the file cannot be written; the window keeps the change
  // either way.
  Save();
  FillServers(int(Servers.size()) - 1);
}

void TformSynchTime::EditServer() {
  const int row = lvServers->currentIndex().row();
  if (bStart || row < 0 || row >= Servers.size())
    return;
  TformSynchTimeServer dlg(this);
  dlg.SetServer(Servers[row]);
  if (dlg.exec() != QDialog::Accepted)
    return;
  Servers[row] = dlg.GetServer();
  Save();
  FillServers(row);
}

void TformSynchTime::DeleteServer() {
  const int row = lvServers->currentIndex().row();
  if (bStart || row < 0 || row >= Servers.size())
    return;
  const QString question = ResStr(629) + u'\n' + Servers[row].sServer + u'?';
  // Cancel is the default button, so Enter does not delete.
  if (QMessageBox::question(this, windowTitle(), question, QMessageBox::Ok | QMessageBox::Cancel,
                            QMessageBox::Cancel) != QMessageBox::Ok)
    return;
  Servers.removeAt(row);
  Save();
  // After a delete the first row is selected.
  FillServers(0);
}

void TformSynchTime::MoveServer(int iBy) {
  const int row = lvServers->currentIndex().row();
  const int to = row + iBy;
  if (bStart || row < 0 || row >= Servers.size() || to < 0 || to >= Servers.size())
    return;
  // Neighbouring rows simply swap: row 2 moved up goes to 1, and row 1 to 2.
  Servers.move(row, to);
  Save();
  FillServers(to);
}

// --- showing and closing -------------------------------------------------------------------------

void TformSynchTime::showEvent(QShowEvent *event) {
  // The application's stay-on-top is withdrawn on the first show and given back on hide or in the
  // destructor; the flag keeps those calls paired.
  if (!bStayOnTopCancelled) {
    bStayOnTopCancelled = true;
    GlobalServices().AppCancelStayOnTop();
  }
  TCommonForm::showEvent(event);
}

void TformSynchTime::hideEvent(QHideEvent *event) {
  // Spontaneous hides from the window system, such as minimising, keep it withdrawn; only a hide
  // by the program gives it back.
  if (bStayOnTopCancelled && !event->spontaneous()) {
    bStayOnTopCancelled = false;
    GlobalServices().AppApplyStayOnTop();
  }
  TCommonForm::hideEvent(event);
}

void TformSynchTime::closeEvent(QCloseEvent *event) {
  // The close is always accepted; Free decides when the window actually goes.
  event->accept();
  Free();
}

void TformSynchTime::Free() {
  // From now on the next opening makes a new window.
  if (gForm == this)
    gForm = nullptr;
  if (bStart) {
    // The check ends after the server being asked; the window goes then.
    bFreeAfterRun = true;
    // Run finds bFreeAfterRun after its loop and calls Free again, which then takes the path
    // below.
    StopRun();
    hide();
    return;
  }
  hide();
  QWidget *form = this;
  // The window is deleted by the main window's message handler when the message can be posted,
  // otherwise by deleteLater; either way not within this call.
  if (!PostMainMessage(cmFormFree, reinterpret_cast<qintptr>(form), 0))
    deleteLater();
}

// --- the log window ------------------------------------------------------------------------------

TformSynchTimeLog::TformSynchTimeLog(const QStringList &slLines, QWidget *parent)
    : TCommonDialog(parent) {
  auto *l = new QVBoxLayout(this);
  mmLog = new QPlainTextEdit(this);
  mmLog->setReadOnly(true);
  // One server per line, without wrapping.
  mmLog->setLineWrapMode(QPlainTextEdit::NoWrap);
  // A fixed-width font lines up the host names that FitHostName pads to 30 characters.
  QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  mmLog->setFont(mono);
  mmLog->setPlainText(slLines.join(u'\n'));
  l->addWidget(mmLog);
  auto *buttons = new QHBoxLayout;
  btClose = new QPushButton(this);
  // Enter closes the log.
  btClose->setDefault(true);
  buttons->addStretch();
  buttons->addWidget(btClose);
  l->addLayout(buttons);
  connect(btClose, &QPushButton::clicked, this, &QDialog::accept);
  GlobalServices().InstallHelp(this, 200);
  Translate();
  resize(QSize(560, 260));
}

void TformSynchTimeLog::Translate() {
  setWindowTitle(Tr(LogCaption, QStringLiteral("Time Synchronization Log")));
  btClose->setText(Tr(Close, QStringLiteral("&Close")));
}

// --- the server dialog ---------------------------------------------------------------------------

TformSynchTimeServer::TformSynchTimeServer(QWidget *parent) : TCommonDialog(parent) {
  auto *l = new QVBoxLayout(this);
  auto *form = new QFormLayout;
  lbServer = new QLabel(this);
  lbDescription = new QLabel(this);
  lbProtocol = new QLabel(this);
  edServer = new QLineEdit(this);
  edDescription = new QLineEdit(this);
  cbProtocol = new QComboBox(this);
  // The buddies let each label's & shortcut move focus to its field.
  lbServer->setBuddy(edServer);
  lbDescription->setBuddy(edDescription);
  lbProtocol->setBuddy(cbProtocol);
  form->addRow(lbServer, edServer);
  lbHint = new QLabel(this);
  lbHint->setWordWrap(true);
  QFont small = lbHint->font();
  small.setPointSizeF(small.pointSizeF() * 0.9);
  lbHint->setFont(small);
  form->addRow(QString(), lbHint);
  form->addRow(lbDescription, edDescription);
  form->addRow(lbProtocol, cbProtocol);
  l->addLayout(form);
  auto *box = new QDialogButtonBox(this);
  btOK = box->addButton(QDialogButtonBox::Ok);
  btCancel = box->addButton(QDialogButtonBox::Cancel);
  l->addWidget(box);
  connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
  GlobalServices().InstallHelp(this, 200);
  Translate();
  // New servers default to SNTP; set after Translate, which fills the combo box.
  cbProtocol->setCurrentIndex(int(TTreadTimeSyncType::ttSNTP));
  setMinimumWidth(420);
}

void TformSynchTimeServer::Translate() {
  setWindowTitle(Tr(ServerCaption, QStringLiteral("Atomic clock server")));
  lbServer->setText(Tr(Server, QStringLiteral("&Server:")));
  lbDescription->setText(Tr(Description, QStringLiteral("&Description:")));
  lbProtocol->setText(Tr(Protocol, QStringLiteral("&Protocol:")));
  lbHint->setText(Tr(ServerHint,
                     QStringLiteral("A host name or an address. Another port follows after a "
                                    "colon: time.example.org:1123, [2001:db8::1]:1123.")));
  // The selection is kept by index while the items are refilled.
  const int current = cbProtocol->currentIndex();
  cbProtocol->clear();
  cbProtocol->addItems(Tr(ProtocolItems,
                          QStringLiteral("Time - TCP 37 Time protocol;SNTP - UDP 123 Simple "
                                         "Network Time Protocol"),
                          tkItems)
                           .split(u'\n')
                           .mid(0, 2));
  // A third item for a protocol number the dialog does not know; GetServer maps index 2 back to
  // it.
  if (iOtherProtocol >= 0)
    cbProtocol->addItem(ResStr(638));
  cbProtocol->setCurrentIndex(current);
  btOK->setText(Tr(14, QStringLiteral("OK")));
  btCancel->setText(Tr(16, QStringLiteral("Cancel")));
}

void TformSynchTimeServer::SetServer(const TTimeServer &Server) {
  edServer->setText(Server.sServer);
  edDescription->setText(Server.sDescription);
  // Indexes 0 and 1 equal the protocol numbers themselves.
  if (Server.iProtocol == 0 || Server.iProtocol == 1) {
    cbProtocol->setCurrentIndex(Server.iProtocol);
  } else {
    // A number the dialog does not know stays as it is unless changed.
    iOtherProtocol = Server.iProtocol;
    // Translate again so that the third item exists before it is selected.
    Translate();
    cbProtocol->setCurrentIndex(2);
  }
}

TTimeServer TformSynchTimeServer::GetServer() const {
  TTimeServer s;
  s.sServer = edServer->text().trimmed();
  s.sDescription = edDescription->text();
  // Index 2 exists only when iOtherProtocol was set, so it gives back the stored number.
  s.iProtocol = cbProtocol->currentIndex() == 2 ? iOtherProtocol : cbProtocol->currentIndex();
  return s;
}

void TformSynchTimeServer::accept() {
  qvtime::TServerAddress address;
  const QString entry = edServer->text().trimmed();
  QString why;
  // kSntpPort only completes the parse; the entry is kept as typed, and the dialog closes only
  // when it parses.
  switch (qvtime::ParseServerEntry(entry, qvtime::kSntpPort, address)) {
  case qvtime::TServerEntryError::None: TCommonDialog::accept(); return;
  case qvtime::TServerEntryError::Empty:
    why = Tr(NoServer, QStringLiteral("Please enter a server."));
    break;
  case qvtime::TServerEntryError::BadHost:
    why = ResFormat(Tr(BadHost, QStringLiteral("\"%s\" is not a host name or an address.")),
                    {entry});
    break;
  case qvtime::TServerEntryError::BadAddress:
    why = ResFormat(Tr(BadAddress, QStringLiteral("\"%s\" is not an IPv6 address.")), {entry});
    break;
  case qvtime::TServerEntryError::BadPort:
    why = Tr(BadPort, QStringLiteral("The port must be a number from 1 to 65535."));
    break;
  }
  QMessageBox::warning(this, windowTitle(), why);
  // After the warning the entry stays open and selected for correction.
  edServer->setFocus();
  edServer->selectAll();
}

// --- the one window ------------------------------------------------------------------------------

TformSynchTime *SynchTimeForm(bool bCreate) {
  // Created on the first call with bCreate; a call with false returns null when no window exists.
  if (!gForm && bCreate) {
    gForm = new TformSynchTime(nullptr);
    // Gone before the application object, whatever else happens.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, gForm.data(), [] {
      // A window in the middle of a check is not deleted here, as Run is still running on the
      // stack.
      if (gForm && !gForm->bStart)
        delete gForm.data();
    });
  }
  return gForm.data();
}

void ShowSynchronizeTime(bool bKeepResult) {
  try {
    TformSynchTime *form = SynchTimeForm(true);
    // bKeepResult keeps the last result; otherwise Init clears it, unless a check is running.
    if (!bKeepResult && !form->bStart)
      form->Init(false, 0);
    // Modality is decided only when the window is about to appear; the Options button is off while
    // it is modal.
    if (!form->isVisible()) {
      // Under a modal dialog (the options' "Synchronize now") a window that
      // is not modal itself could not be used.
      const bool modal = QApplication::activeModalWidget() != nullptr;
      form->setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
      form->btOptions->setEnabled(!modal);
    }
    form->showNormal();
    form->raise();
    form->activateWindow();
    // Keyboard users start on the first page's main button.
    if (!form->isActiveWindow() || !form->focusWidget() || !form->focusWidget()->isVisible()) {
      form->pcSynch->setCurrentIndex(0);
      (form->bStart ? form->btStop : form->btStart)->setFocus();
    }
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("TformGlobal.ShowSynchronizeTime: ") + QString::fromUtf8(e.what()),
             ltLevel0, ltDontShowMessage);
  }
}

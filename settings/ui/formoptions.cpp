/*
 * Builds and runs the options dialog. The constructor creates five top-level tabs, the fifth
 * nesting the work-day, holiday and holiday-general pages. LoadControls copies a TOptionsData into
 * the widgets and into working lists. SaveOptions copies them back into a fresh TOptionsData,
 * saves it, and only then replaces the caller's Options. Holidays, Easter Sundays, proxy settings
 * and hotkeys are edited in members of the form (slHoliday, slEaster, proxy, arHotKey) rather than
 * in Options, and each holiday here points at the form's own slEaster, so Easter edits change the
 * dates in the holiday grid. Translate sets every text and refills the combo item lists, so combo
 * indexes must be applied after it. Exceptions in handlers are logged without a message box.
 */
#include "settings/ui/formoptions.h"

#include "app/global.h"
#include "core/log.h"
#include "core/resourcestrings.h"
#include "platform/autostart.h"
#include "platform/secretstore.h"
#include "settings/ui/formholidayedit.h"
#include "settings/ui/formholidayimport.h"
#include "settings/ui/options.h"
#include "settings/ui/optionstexts.h"
#include "timesync/ui/synchtime.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

using namespace optionstext;

// Used as the description of the login-start shortcut that SaveOptions writes when the user ticks
// automatic launch.
const char *const sStartupDescription =
    "Quorvant - reminder, countdown, clock, stopwatch, timer, sticker and more";

// The holiday grid's five year columns start at this year, both in the headers (Translate) and in
// the cells (FillHolidayList), so both must use this same function.
int CurrentYear() { return qv::ToQDate(qv::Date()).year(); }

// Formats a holiday date as the locale's short month name, a dot, a space and the day, e.g. "Dec.
// 25" when the locale gives "Dec". A date of exactly 0 yields an empty cell in the grid.
QString HolidayDateText(TDateTime dtDate) {
  if (dtDate == 0)
    return QString();
  const QDate d = qv::ToQDate(dtDate);
  QString month = QLocale::system().monthName(d.month(), QLocale::ShortFormat);
  // The dot is added only when missing, so a short month name that already ends in '.' does not
  // end with two.
  if (!month.endsWith(u'.'))
    month += u'.';
  return month + u' ' + QString::number(d.day());
}

namespace {

// Every handler's catch block reports here: the text is "TformOptions.<handler>: <what()>", logged
// at ltLevel0 with ltDontShowMessage, so the user sees no dialog for it.
void LogError(const char *sHandler, const std::exception &e) {
  AddToLog(QStringLiteral("TformOptions.") + QLatin1String(sHandler) + QStringLiteral(": ") +
               QString::fromUtf8(e.what()),
           ltLevel0, ltDontShowMessage);
}

// Replaces a combo's items with the newline-separated lines of sItems but restores the previous
// index, so a repeated Translate keeps the user's choice. On the first fill the combo is empty and
// the saved index is -1, so the combo is left with no choice until LoadControls sets one.
void SetItems(QComboBox *Combo, const QString &sItems) {
  const int current = Combo->currentIndex();
  Combo->clear();
  Combo->addItems(sItems.split(u'\n'));
  Combo->setCurrentIndex(current);
}

// All three transparency sliders run 20..255 with a page step of 10. A stored coefficient outside
// this range cannot be shown, which is why LoadControls maps a basket coefficient below 20 to 255.
QSlider *CreateCoeffSlider(QWidget *parent) {
  auto *s = new QSlider(Qt::Horizontal, parent);
  s->setRange(20, 255);
  s->setPageStep(10);
  return s;
}

// The time editors show hours and minutes only; stored seconds are invisible, which is why
// ReadWorkdays compares the shown time with the stored one before writing.
QTimeEdit *CreateTimeEdit(QWidget *parent) {
  auto *t = new QTimeEdit(parent);
  t->setDisplayFormat(QStringLiteral("HH:mm"));
  return t;
}

// Rounds the day fraction of a TDateTime to whole milliseconds: 0.375 gives 32400000 ms, i.e.
// 09:00. The clamp keeps the value within 0..86399999, so a fraction that rounds up to a full day
// becomes 23:59:59.999 and a negative result becomes midnight, instead of a time outside the range
// QTime accepts.
QTime TimeOfDay(TDateTime dt) {
  const qint64 ms = qRound64(qv::Frac(dt) * 86400000.0);
  return QTime::fromMSecsSinceStartOfDay(int(std::clamp<qint64>(ms, 0, 86399999)));
}

// Inverse of TimeOfDay: 12:30 is 45000000 ms, giving 45000000 / 86400000 = 0.520833… of a day.
TDateTime FractionOfDay(const QTime &t) { return t.msecsSinceStartOfDay() / 86400000.0; }

} // namespace

// workdaysAtOpen keeps the work-day list as the form received it; ReadWorkdays uses it as the
// reference for unchanged times. Options is held by reference, so a successful save updates the
// caller's object directly.
TformOptions::TformOptions(TOptionsData &AOptions, QWidget *parent)
    : TCommonDialog(parent), Options(AOptions), workdaysAtOpen(AOptions.slWorkday) {
  setObjectName(QStringLiteral("formOptions"));
  // Checked once per dialog; LoadControls disables the floating-window transparency box and leaves
  // it unticked when this is false, whatever the stored option says.
  bTransparencyAvailable = HasWindowTransparency();

  auto *main = new QVBoxLayout(this);
  pcOptions = new QTabWidget(this);
  pcOptions->addTab(CreateGeneralPage(), QString());
  pcOptions->addTab(CreateTimeSyncPage(), QString());
  pcOptions->addTab(CreateAuctionPage(), QString());
  pcOptions->addTab(CreateAdvancedPage(), QString());
  // The nested work-day tabs become tab index 4 of pcOptions, and their own indexes 0..2; SetPage
  // and Translate address them by these fixed positions.
  pcWorkDays = new QTabWidget(this);
  pcWorkDays->addTab(CreateWorkdaysPage(), QString());
  pcWorkDays->addTab(CreateHolidaysPage(), QString());
  pcWorkDays->addTab(CreateHolidaysGeneralPage(), QString());
  pcOptions->addTab(pcWorkDays, QString());
  main->addWidget(pcOptions, 1);

  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  btOK = new QPushButton(this);
  btOK->setDefault(true);
  btCancel = new QPushButton(this);
  btApply = new QPushButton(this);
  buttons->addWidget(btOK);
  buttons->addWidget(btCancel);
  buttons->addWidget(btApply);
  main->addLayout(buttons);
  // OK closes the dialog only when the save succeeded; on failure the user's edits stay on screen.
  connect(btOK, &QPushButton::clicked, this, [this] {
    if (SaveOptions())
      accept();
  });
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
  // Apply saves without closing. Because a successful save assigns Options, a later Cancel does
  // not undo what Apply stored.
  connect(btApply, &QPushButton::clicked, this, [this] { SaveOptions(); });

  // Loading happens before the coupling connections below, so the programmatic setChecked calls
  // neither copy the taskbar box into the close-confirmation box nor open the proxy editor.
  LoadControls();

  // Coupled controls (connected after loading, so that only the user's changes couple).
  connect(cbTaskbarButton, &QCheckBox::clicked, this,
          [this](bool bChecked) { cbConfirmClose->setChecked(bChecked); });
  // Toggling any of these boxes or radios re-runs UpdateCoupled, which enables or shows the
  // controls that depend on them.
  for (QAbstractButton *b : std::initializer_list<QAbstractButton *>{
           cbAutoSynch, rbAutoApply, rbManualApply, cbTransparency, cbMsgTransparency,
           cbAuctionBasketTransparent, cbRefreshAuctionDetails, cbAuctionProxy})
    connect(b, &QAbstractButton::toggled, this, [this] { UpdateCoupled(); });
  // clicked fires only for user clicks. Ticking with no server yet opens the proxy editor at once;
  // unticking just clears proxy.bUse and keeps server, port and credentials for a later tick.
  connect(cbAuctionProxy, &QCheckBox::clicked, this, [this](bool bChecked) {
    proxy.bUse = bChecked;
    if (bChecked && proxy.sServer.isEmpty())
      EditProxy();
  });
  // The flat summary button under the proxy box shows the current settings and opens the same
  // editor.
  connect(btProxySummary, &QPushButton::clicked, this, [this] { EditProxy(); });

  Translate();
  // Needed once explicitly: the toggled signals that fired while LoadControls set the boxes were
  // not yet connected, so the dependent controls would otherwise keep their default state.
  UpdateCoupled();
  // The dialog opens at its layout's preferred size but never smaller than 720 x 520.
  resize(sizeHint().expandedTo(QSize(720, 520)));
}

// --- pages -----------------------------------------------------------------------------

QWidget *TformOptions::CreateGeneralPage() {
  // Each page builder creates widgets parented to the page, stores them in members, and leaves
  // their texts to Translate.
  auto *page = new QWidget(this);
  auto *l = new QVBoxLayout(page);
  cbAutoStart = new QCheckBox(page);
  cbSoundEnable = new QCheckBox(page);
  cbTaskbarButton = new QCheckBox(page);
  cbConfirmClose = new QCheckBox(page);
  cbShowQuickTask = new QCheckBox(page);
  for (QWidget *w : {static_cast<QWidget *>(cbAutoStart), static_cast<QWidget *>(cbSoundEnable),
                     static_cast<QWidget *>(cbTaskbarButton),
                     static_cast<QWidget *>(cbConfirmClose),
                     static_cast<QWidget *>(cbShowQuickTask)})
    l->addWidget(w);

  // The two radio buttons are exclusive within the group box; LoadControls checks the first for
  // access type 0 and the second for any other value.
  gbMainWindowAccess = new QGroupBox(page);
  auto *ga = new QVBoxLayout(gbMainWindowAccess);
  rbMainWindowMenu = new QRadioButton(gbMainWindowAccess);
  rbMyItemsMenu = new QRadioButton(gbMainWindowAccess);
  ga->addWidget(rbMainWindowMenu);
  ga->addWidget(rbMyItemsMenu);
  l->addWidget(gbMainWindowAccess);

  gbTrayIcon = new QGroupBox(page);
  auto *gt = new QGridLayout(gbTrayIcon);
  lbTrayClick = new QLabel(gbTrayIcon);
  cbTrayIcoActionClick = new QComboBox(gbTrayIcon);
  // With a buddy set, the '&' mnemonic in the label text that Translate sets moves focus to the
  // combo.
  lbTrayClick->setBuddy(cbTrayIcoActionClick);
  lbTrayDoubleClick = new QLabel(gbTrayIcon);
  cbTrayIcoAction = new QComboBox(gbTrayIcon);
  lbTrayDoubleClick->setBuddy(cbTrayIcoAction);
  cbHideQVIconTrayClock = new QCheckBox(gbTrayIcon);
  cbHideQVIconFloatingWindow = new QCheckBox(gbTrayIcon);
  gt->addWidget(lbTrayClick, 0, 0);
  gt->addWidget(cbTrayIcoActionClick, 0, 1);
  gt->addWidget(lbTrayDoubleClick, 1, 0);
  gt->addWidget(cbTrayIcoAction, 1, 1);
  gt->addWidget(cbHideQVIconTrayClock, 2, 0, 1, 2);
  gt->addWidget(cbHideQVIconFloatingWindow, 3, 0, 1, 2);
  gt->setColumnStretch(1, 1);
  l->addWidget(gbTrayIcon);
  l->addStretch();
  return page;
}

// The interval, its unit and the apply mode below are enabled only while automatic synchronization
// is ticked (see UpdateCoupled).
QWidget *TformOptions::CreateTimeSyncPage() {
  auto *page = new QWidget(this);
  auto *l = new QVBoxLayout(page);
  cbAutoSynch = new QCheckBox(page);
  l->addWidget(cbAutoSynch);
  auto *every = new QHBoxLayout;
  lbSynchEvery = new QLabel(page);
  seSynchEvery = new QSpinBox(page);
  // Interval count 1..9999; its unit is the index of cbSynchEveryType, which SaveOptions stores as
  // is.
  seSynchEvery->setRange(1, 9999);
  lbSynchEvery->setBuddy(seSynchEvery);
  cbSynchEveryType = new QComboBox(page);
  every->addSpacing(20);
  every->addWidget(lbSynchEvery);
  every->addWidget(seSynchEvery);
  every->addWidget(cbSynchEveryType);
  every->addStretch();
  l->addLayout(every);
  auto *apply = new QGridLayout;
  rbAutoApply = new QRadioButton(page);
  rbManualApply = new QRadioButton(page);
  cbApplyMinSecOnly = new QCheckBox(page);
  // Empty 20-pixel columns indent the apply radios under the automatic box, and the
  // minutes/seconds box again under the automatic-apply radio, matching the enabling rule in
  // UpdateCoupled.
  apply->setColumnMinimumWidth(0, 20);
  apply->addWidget(rbAutoApply, 0, 1, 1, 2);
  apply->setColumnMinimumWidth(1, 20);
  apply->addWidget(cbApplyMinSecOnly, 1, 2);
  apply->addWidget(rbManualApply, 2, 1, 1, 2);
  apply->setColumnStretch(2, 1);
  l->addLayout(apply);
  auto *now = new QHBoxLayout;
  btSynchronizeNow = new QPushButton(page);
  // Manual synchronization runs regardless of the automatic settings and of whether they have been
  // saved.
  connect(btSynchronizeNow, &QPushButton::clicked, this, [] { ShowSynchronizeTime(); });
  now->addWidget(btSynchronizeNow);
  now->addStretch();
  l->addLayout(now);
  l->addStretch();
  return page;
}

// Refresh interval and notification lead time are both in minutes; the end-of-auction box is
// enabled only while refreshing is ticked.
QWidget *TformOptions::CreateAuctionPage() {
  auto *page = new QWidget(this);
  auto *l = new QVBoxLayout(page);
  auto *refresh = new QHBoxLayout;
  cbRefreshAuctionDetails = new QCheckBox(page);
  seRefreshAuctionDetailsEvery = new QSpinBox(page);
  // Refresh interval 1..10000 minutes.
  seRefreshAuctionDetailsEvery->setRange(1, 10000);
  lbRefreshMinutes = new QLabel(page);
  refresh->addWidget(cbRefreshAuctionDetails);
  refresh->addWidget(seRefreshAuctionDetailsEvery);
  refresh->addWidget(lbRefreshMinutes);
  refresh->addStretch();
  l->addLayout(refresh);
  auto *disable = new QHBoxLayout;
  cbDisableAuctionOnEnd = new QCheckBox(page);
  disable->addSpacing(20);
  disable->addWidget(cbDisableAuctionOnEnd);
  disable->addStretch();
  l->addLayout(disable);
  auto *notify = new QHBoxLayout;
  lbNotifyFor = new QLabel(page);
  seAuctionNotifyBefore = new QSpinBox(page);
  // Notification lead time 1..10000 minutes before the auction ends.
  seAuctionNotifyBefore->setRange(1, 10000);
  lbNotifyFor->setBuddy(seAuctionNotifyBefore);
  lbNotifyMinutes = new QLabel(page);
  notify->addWidget(lbNotifyFor);
  notify->addWidget(seAuctionNotifyBefore);
  notify->addWidget(lbNotifyMinutes);
  notify->addStretch();
  l->addLayout(notify);
  cbShowAuctionBasket = new QCheckBox(page);
  l->addWidget(cbShowAuctionBasket);
  auto *basket = new QHBoxLayout;
  cbAuctionBasketTransparent = new QCheckBox(page);
  // The basket slider is visible only while its transparency box is ticked (UpdateCoupled).
  tbAuctionBasketTransparency = CreateCoeffSlider(page);
  basket->addWidget(cbAuctionBasketTransparent);
  basket->addWidget(tbAuctionBasketTransparency, 1);
  l->addLayout(basket);
  cbAuctionProxy = new QCheckBox(page);
  l->addWidget(cbAuctionProxy);
  auto *summary = new QHBoxLayout;
  // A flat button with a pointing-hand cursor, so the proxy summary reads like a link; it is
  // hidden while the proxy box is unticked.
  btProxySummary = new QPushButton(page);
  btProxySummary->setFlat(true);
  btProxySummary->setCursor(Qt::PointingHandCursor);
  summary->addSpacing(20);
  summary->addWidget(btProxySummary);
  summary->addStretch();
  l->addLayout(summary);
  gbQuickAdd = new QGroupBox(page);
  auto *q = new QVBoxLayout(gbQuickAdd);
  btResetProtocol = new QPushButton(gbQuickAdd);
  btIntegrateFirefox = new QPushButton(gbQuickAdd);
  // The "quorvantau:" address hand-off and its browser instructions come with
  // the auction basket; until then these stay disabled.
  btResetProtocol->setEnabled(false);
  btIntegrateFirefox->setEnabled(false);
  q->addWidget(btResetProtocol);
  q->addWidget(btIntegrateFirefox);
  l->addWidget(gbQuickAdd);
  l->addStretch();
  return page;
}

// Floating and message windows each get a stay-on-top box and a transparency box with a slider in
// a two-column grid.
QWidget *TformOptions::CreateAdvancedPage() {
  auto *page = new QWidget(this);
  auto *l = new QVBoxLayout(page);
  gbFloating = new QGroupBox(page);
  {
    auto *g = new QGridLayout(gbFloating);
    cbStayOnTop = new QCheckBox(gbFloating);
    cbDragOutScreen = new QCheckBox(gbFloating);
    cbTransparency = new QCheckBox(gbFloating);
    tbTransparency = CreateCoeffSlider(gbFloating);
    g->addWidget(cbStayOnTop, 0, 0, 1, 2);
    g->addWidget(cbDragOutScreen, 1, 0, 1, 2);
    g->addWidget(cbTransparency, 2, 0);
    g->addWidget(tbTransparency, 2, 1);
    g->setColumnStretch(1, 1);
  }
  l->addWidget(gbFloating);
  gbMessage = new QGroupBox(page);
  {
    auto *g = new QGridLayout(gbMessage);
    cbMsgStayOnTop = new QCheckBox(gbMessage);
    cbMsgShowTaskbarButton = new QCheckBox(gbMessage);
    cbMsgTransparency = new QCheckBox(gbMessage);
    tbMsgTransparency = CreateCoeffSlider(gbMessage);
    lbMsgPosition = new QLabel(gbMessage);
    cbMsgPosition = new QComboBox(gbMessage);
    lbMsgPosition->setBuddy(cbMsgPosition);
    g->addWidget(cbMsgStayOnTop, 0, 0, 1, 2);
    g->addWidget(cbMsgShowTaskbarButton, 1, 0, 1, 2);
    g->addWidget(cbMsgTransparency, 2, 0);
    g->addWidget(tbMsgTransparency, 2, 1);
    g->addWidget(lbMsgPosition, 3, 0);
    g->addWidget(cbMsgPosition, 3, 1);
    g->setColumnStretch(1, 1);
  }
  l->addWidget(gbMessage);
  auto *shortcuts = new QHBoxLayout;
  cbShortcutsEnabled = new QCheckBox(page);
  btEditShortcuts = new QPushButton(page);
  // The shortcut editor comes with the scripting; until then only the switch.
  btEditShortcuts->setEnabled(false);
  shortcuts->addWidget(cbShortcutsEnabled);
  shortcuts->addWidget(btEditShortcuts);
  shortcuts->addStretch();
  l->addLayout(shortcuts);
  auto *log = new QHBoxLayout;
  lbLogLevel = new QLabel(page);
  edLogLevel = new QLineEdit(page);
  // At most three characters; SaveOptions turns anything that is not a number 0..4 into 2.
  edLogLevel->setMaxLength(3);
  // Wide enough for four digits in the current font plus 16 pixels of frame and padding.
  edLogLevel->setMaximumWidth(edLogLevel->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 16);
  lbLogLevel->setBuddy(edLogLevel);
  log->addWidget(lbLogLevel);
  log->addWidget(edLogLevel);
  log->addStretch();
  l->addLayout(log);
  l->addStretch();
  return page;
}

// Seven rows under a header row; row i of the grid is arWorkday[i], and ShowWorkdays and
// ReadWorkdays map it to weekday id i + 1. Translate labels row 0 with Sunday and rows 1..6 Monday
// to Saturday.
QWidget *TformOptions::CreateWorkdaysPage() {
  auto *page = new QWidget(this);
  auto *l = new QVBoxLayout(page);
  auto *g = new QGridLayout;
  lbWorkDayHead = new QLabel(page);
  lbWorkStartHead = new QLabel(page);
  lbLunchStartHead = new QLabel(page);
  lbLunchEndHead = new QLabel(page);
  lbWorkEndHead = new QLabel(page);
  g->addWidget(lbWorkDayHead, 0, 0);
  g->addWidget(lbWorkStartHead, 0, 1);
  g->addWidget(lbLunchStartHead, 0, 2);
  g->addWidget(lbLunchEndHead, 0, 3);
  g->addWidget(lbWorkEndHead, 0, 4);
  // Rows start at grid row 1 because row 0 holds the column headings.
  for (int i = 0; i < 7; ++i) {
    TWorkdayRow &r = arWorkday[size_t(i)];
    r.cbWorkDay = new QCheckBox(page);
    r.teWorkStart = CreateTimeEdit(page);
    r.teLunchStart = CreateTimeEdit(page);
    r.teLunchEnd = CreateTimeEdit(page);
    r.teWorkEnd = CreateTimeEdit(page);
    g->addWidget(r.cbWorkDay, i + 1, 0);
    g->addWidget(r.teWorkStart, i + 1, 1);
    g->addWidget(r.teLunchStart, i + 1, 2);
    g->addWidget(r.teLunchEnd, i + 1, 3);
    g->addWidget(r.teWorkEnd, i + 1, 4);
  }
  l->addLayout(g);
  auto *restore = new QHBoxLayout;
  btRestoreWorkdays = new QPushButton(page);
  restore->addWidget(btRestoreWorkdays);
  restore->addStretch();
  l->addLayout(restore);
  l->addStretch();
  connect(btRestoreWorkdays, &QPushButton::clicked, this, [this] { RestoreWorkdays(); });
  return page;
}

// Seven columns: description, rule, then five years starting with the current one; row n of the
// tree is always slHoliday[n].
QWidget *TformOptions::CreateHolidaysPage() {
  auto *page = new QWidget(this);
  auto *l = new QHBoxLayout(page);
  lvHolidays = new QTreeWidget(page);
  lvHolidays->setRootIsDecorated(false);
  lvHolidays->setColumnCount(7);
  // Single selection, so SelectedHoliday has at most one row to report.
  lvHolidays->setSelectionMode(QAbstractItemView::SingleSelection);
  lvHolidays->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  l->addWidget(lvHolidays, 1);
  auto *b = new QVBoxLayout;
  btHolidayAdd = new QPushButton(page);
  btHolidayEdit = new QPushButton(page);
  btHolidayDelete = new QPushButton(page);
  btHolidayUp = new QPushButton(page);
  btHolidayDown = new QPushButton(page);
  btHolidayImport = new QPushButton(page);
  btHolidayExport = new QPushButton(page);
  b->addWidget(btHolidayAdd);
  b->addWidget(btHolidayEdit);
  b->addWidget(btHolidayDelete);
  b->addSpacing(12);
  b->addWidget(btHolidayUp);
  b->addWidget(btHolidayDown);
  b->addSpacing(12);
  b->addWidget(btHolidayImport);
  b->addWidget(btHolidayExport);
  b->addStretch();
  l->addLayout(b);
  connect(btHolidayAdd, &QPushButton::clicked, this, [this] { AddHoliday(); });
  connect(btHolidayEdit, &QPushButton::clicked, this, [this] { EditHoliday(); });
  // Double-clicking a row edits it like the Edit button.
  connect(lvHolidays, &QTreeWidget::itemDoubleClicked, this, [this] { EditHoliday(); });
  connect(btHolidayDelete, &QPushButton::clicked, this, [this] { DeleteHoliday(); });
  // Up and Down move the selected holiday by one place (-1 and +1) through MoveHoliday.
  connect(btHolidayUp, &QPushButton::clicked, this, [this] { MoveHoliday(-1); });
  connect(btHolidayDown, &QPushButton::clicked, this, [this] { MoveHoliday(1); });
  connect(btHolidayImport, &QPushButton::clicked, this, [this] { ImportHolidays(); });
  connect(btHolidayExport, &QPushButton::clicked, this, [this] { ExportHolidays(); });
  return page;
}

// Easter Sundays on the left, the weekend rule, country and imported preset name on the right.
QWidget *TformOptions::CreateHolidaysGeneralPage() {
  auto *page = new QWidget(this);
  auto *l = new QHBoxLayout(page);
  auto *easter = new QVBoxLayout;
  lbEasterList = new QLabel(page);
  lbEaster = new QListWidget(page);
  lbEasterList->setBuddy(lbEaster);
  easter->addWidget(lbEasterList);
  easter->addWidget(lbEaster, 1);
  auto *add = new QHBoxLayout;
  deEaster = new QDateEdit(page);
  deEaster->setCalendarPopup(true);
  // Dates are entered in the system's short date format, and the editor starts at today.
  deEaster->setDisplayFormat(QLocale::system().dateFormat(QLocale::ShortFormat));
  deEaster->setDate(qv::ToQDate(qv::Date()));
  btEasterAdd = new QPushButton(page);
  btEasterDelete = new QPushButton(page);
  add->addWidget(deEaster);
  add->addWidget(btEasterAdd);
  add->addWidget(btEasterDelete);
  easter->addLayout(add);
  l->addLayout(easter);
  auto *form = new QFormLayout;
  lbWeekendRule = new QLabel(page);
  cbWeekendRule = new QComboBox(page);
  lbWeekendRule->setBuddy(cbWeekendRule);
  lbCountry = new QLabel(page);
  edCountry = new QLineEdit(page);
  lbCountry->setBuddy(edCountry);
  lbLoadedFrom = new QLabel(page);
  edLoadedFrom = new QLineEdit(page);
  // Read-only: only ImportHolidays sets it, and it is stored and used for export naming.
  edLoadedFrom->setReadOnly(true);
  lbLoadedFrom->setBuddy(edLoadedFrom);
  form->addRow(lbWeekendRule, cbWeekendRule);
  form->addRow(lbCountry, edCountry);
  form->addRow(lbLoadedFrom, edLoadedFrom);
  l->addLayout(form, 1);
  connect(btEasterAdd, &QPushButton::clicked, this, [this] { AddEaster(); });
  connect(btEasterDelete, &QPushButton::clicked, this, [this] { DeleteEaster(); });
  return page;
}

// --- texts -----------------------------------------------------------------------------

void TformOptions::Translate() {
  // Can run many times: every text is set again, the combo lists are rebuilt by SetItems (which
  // keeps each index), and the holiday grid is refilled.
  setWindowTitle(Tr(OptionsCaption, QStringLiteral("Options")));
  pcOptions->setTabText(0, Tr(PageGeneral, QStringLiteral("General")));
  pcOptions->setTabText(1, Tr(PageTimeSync, QStringLiteral("Time synchronization")));
  pcOptions->setTabText(2, Tr(PageAuction, QStringLiteral("Auction Watch")));
  pcOptions->setTabText(3, Tr(PageAdvanced, QStringLiteral("Advanced")));
  pcOptions->setTabText(4, Tr(PageWorkDays, QStringLiteral("Work days")));
  pcWorkDays->setTabText(0, Tr(PageWorkDaysHours, QStringLiteral("Work days/hours")));
  pcWorkDays->setTabText(1, Tr(PageHolidays, QStringLiteral("Holidays")));
  pcWorkDays->setTabText(2, Tr(PageHolidaysGeneral, QStringLiteral("Holidays - general")));
  btOK->setText(Tr(ButtonOK, QStringLiteral("OK")));
  btCancel->setText(Tr(ButtonCancel, QStringLiteral("Cancel")));
  btApply->setText(Tr(ButtonApply, QStringLiteral("Apply")));

  cbAutoStart->setText(Tr(AutoStart, QStringLiteral("Launch automatically when I log in")));
  cbSoundEnable->setText(Tr(SoundEnable, QStringLiteral("Enable sounds")));
  cbTaskbarButton->setText(Tr(TaskbarButton, QStringLiteral("Show Main window on the taskbar")));
  cbConfirmClose->setText(Tr(ConfirmClose, QStringLiteral("Confirm Main window closing")));
  cbShowQuickTask->setText(Tr(ShowQuickTask, QStringLiteral("Show Quick Task window at start")));
  gbMainWindowAccess->setTitle(Tr(MainWindowAccess, QStringLiteral("Tray menu")));
  rbMainWindowMenu->setText(Tr(MainWindowMenu, QStringLiteral("Show Main Window menu")));
  rbMyItemsMenu->setText(
      Tr(MyItemsMenu, QStringLiteral("Show My Reminders, My Countdowns menu  items etc.")));
  gbTrayIcon->setTitle(Tr(TrayIcon, QStringLiteral("Tray icon")));
  lbTrayClick->setText(Tr(TrayClick, QStringLiteral("&Single click:")));
  lbTrayDoubleClick->setText(Tr(TrayDoubleClick, QStringLiteral("&Double click:")));
  // One action list serves both the single-click and the double-click combos, so their indexes
  // mean the same actions.
  const QString actions =
      Tr(TrayActionItems,
         QStringLiteral("<no action>;Show Main Window;Hide/Restore floating windows"), tkItems);
  SetItems(cbTrayIcoActionClick, actions);
  SetItems(cbTrayIcoAction, actions);
  cbHideQVIconTrayClock->setText(
      Tr(HideIconTrayClock, QStringLiteral("Hide Quorvant tray icon when tray clock is replaced")));
  cbHideQVIconFloatingWindow->setText(
      Tr(HideIconFloating,
         QStringLiteral("Hide Quorvant tray icon when there are floating windows")));

  cbAutoSynch->setText(Tr(AutoSynch, QStringLiteral("Synchronize time automatically")));
  lbSynchEvery->setText(Tr(SynchEvery, QStringLiteral("every")));
  SetItems(cbSynchEveryType, Tr(SynchEveryItems, QStringLiteral("hour;day"), tkItems));
  rbAutoApply->setText(Tr(AutoApply, QStringLiteral("Apply automatically")));
  rbManualApply->setText(Tr(ManualApply, QStringLiteral("Apply manually")));
  cbApplyMinSecOnly->setText(Tr(ApplyMinSecOnly, QStringLiteral("Apply minutes and seconds ONLY")));
  btSynchronizeNow->setText(Tr(SynchronizeNow, QStringLiteral("Synchronize now")));

  cbRefreshAuctionDetails->setText(
      Tr(RefreshAuction, QStringLiteral("Refresh auction details automatically every")));
  lbRefreshMinutes->setText(Tr(Minutes, QStringLiteral("minutes")));
  cbDisableAuctionOnEnd->setText(
      Tr(DisableAuctionOnEnd, QStringLiteral("Disable auction watch automatically when ended")));
  lbNotifyFor->setText(Tr(NotifyFor, QStringLiteral("Notify for")));
  lbNotifyMinutes->setText(Tr(NotifyMinutesBefore, QStringLiteral("minutes before auction ends")));
  cbShowAuctionBasket->setText(Tr(ShowAuctionBasket, QStringLiteral("Show Auction Basket window")));
  cbAuctionBasketTransparent->setText(
      Tr(AuctionBasketTransparent, QStringLiteral("Transparent Auction Basket window")));
  cbAuctionProxy->setText(Tr(UseProxy, QStringLiteral("Use proxy server")));
  gbQuickAdd->setTitle(Tr(QuickAddOptions, QStringLiteral("Quick add options")));
  btResetProtocol->setText(Tr(ResetProtocol, QStringLiteral("Reset protocol")));
  btIntegrateFirefox->setText(
      Tr(IntegrateFirefox,
         QStringLiteral("Integrate Quick Add button into Mozilla Firefox (web link)")));

  gbFloating->setTitle(Tr(FloatingWindows, QStringLiteral("Floating windows")));
  cbStayOnTop->setText(Tr(StayOnTop, QStringLiteral("Stay on top")));
  cbDragOutScreen->setText(Tr(DragOutScreen, QStringLiteral("Allow drag out of desktop")));
  cbTransparency->setText(Tr(Transparency, QStringLiteral("Transparency")));
  gbMessage->setTitle(Tr(MessageWindows, QStringLiteral("Message windows")));
  cbMsgStayOnTop->setText(Tr(MsgStayOnTop, QStringLiteral("Stay on top")));
  cbMsgShowTaskbarButton->setText(Tr(MsgTaskbarButton, QStringLiteral("Show taskbar button")));
  cbMsgTransparency->setText(Tr(MsgTransparency, QStringLiteral("Transparency")));
  lbMsgPosition->setText(Tr(MsgPosition, QStringLiteral("&Position:")));
  SetItems(cbMsgPosition,
           Tr(MsgPositionItems,
              QStringLiteral("Center;Left - Top Corner;Left - Bottom Corner;Right - Top "
                             "Corner;Right - Bottom Corner"),
              tkItems));
  cbShortcutsEnabled->setText(Tr(ShortcutsEnabled, QStringLiteral("Enable shortcuts")));
  btEditShortcuts->setText(Tr(EditShortcuts, QStringLiteral("Edit")));
  lbLogLevel->setText(Tr(LogLevel, QStringLiteral("Log Level (0-4)")));

  lbWorkDayHead->setText(Tr(WorkDay, QStringLiteral("Work day")));
  lbWorkStartHead->setText(Tr(WorkStart, QStringLiteral("Work start")));
  lbLunchStartHead->setText(Tr(LunchStart, QStringLiteral("Lunch start")));
  lbLunchEndHead->setText(Tr(LunchEnd, QStringLiteral("Lunch end")));
  lbWorkEndHead->setText(Tr(WorkEnd, QStringLiteral("Work end")));
  // QLocale numbers days 1 = Monday to 7 = Sunday; mapping i == 0 to 7 labels row 0 as Sunday and
  // rows 1..6 as Monday to Saturday.
  for (int i = 0; i < 7; ++i)
    arWorkday[size_t(i)].cbWorkDay->setText(
        QLocale::system().dayName(i == 0 ? 7 : i, QLocale::LongFormat));
  btRestoreWorkdays->setText(Tr(RestoreWorkdaysButton, QStringLiteral("Restore...")));

  // The five year headings must match the five date columns filled by FillHolidayList.
  QStringList headers = {Tr(ColDescription, QStringLiteral("Description")),
                         Tr(ColRule, QStringLiteral("Rule"))};
  const int year = CurrentYear();
  for (int y = year; y < year + 5; ++y)
    headers << QString::number(y);
  lvHolidays->setHeaderLabels(headers);
  btHolidayAdd->setText(Tr(HolidayAdd, QStringLiteral("Add...")));
  btHolidayEdit->setText(Tr(HolidayEdit, QStringLiteral("Edit")));
  btHolidayDelete->setText(Tr(HolidayDelete, QStringLiteral("Delete...")));
  btHolidayImport->setText(Tr(HolidayImport, QStringLiteral("Import...")));
  btHolidayExport->setText(Tr(HolidayExport, QStringLiteral("Export...")));
  btHolidayUp->setText(Tr(MoveUp, QStringLiteral("Move up")));
  btHolidayDown->setText(Tr(MoveDown, QStringLiteral("Move down")));

  lbEasterList->setText(Tr(EasterSundays, QStringLiteral("&Easter Sundays:")));
  btEasterAdd->setText(Tr(EasterAdd, QStringLiteral("Add")));
  btEasterDelete->setText(Tr(EasterDelete, QStringLiteral("Delete")));
  lbWeekendRule->setText(Tr(DefaultWeekendRule, QStringLiteral("Default &weekend rule:")));
  // The weekend rule items come from FillWeekendRuleCombo; the chosen index is the integer value
  // of mtwWeekendToWorkday.
  FillWeekendRuleCombo(cbWeekendRule);
  lbCountry->setText(Tr(Country, QStringLiteral("&Country:")));
  lbLoadedFrom->setText(Tr(LoadedFrom, QStringLiteral("Imported preset:")));

  UpdateProxySummary();
  // The rule texts follow the language too.
  for (THolidayData &h : slHoliday)
    h.GetHolidayRule();
  // The current selection survives the refill because its index is passed back in.
  FillHolidayList(SelectedHoliday());
}

// Maps a page constant to the tab: opWorkDays also opens the "Work days/hours" sub-tab, and any
// other value shows the General tab.
void TformOptions::SetPage(int iPage) {
  switch (iPage) {
  case opTimeSync:
    pcOptions->setCurrentIndex(1);
    break;
  case opAuction:
    pcOptions->setCurrentIndex(2);
    break;
  case opAdvanced:
    pcOptions->setCurrentIndex(3);
    break;
  case opWorkDays:
    pcOptions->setCurrentIndex(4);
    pcWorkDays->setCurrentIndex(0);
    break;
  default:
    pcOptions->setCurrentIndex(0);
    break;
  }
}

// --- options into the controls and back ------------------------------------------------

void TformOptions::LoadControls() {
  // Copies Options into the widgets and working lists. Combo indexes are set only after the
  // Translate call below, because that call fills the item lists.
  const TOptionsData &o = Options;
  // Launch at login is read from the actual startup shortcut, not from the stored options.
  cbAutoStart->setChecked(TStartupShortcut::CheckStartupShortcut());
  cbSoundEnable->setChecked(o.bSoundEnable);
  cbTaskbarButton->setChecked(o.bTaskbarButton);
  cbConfirmClose->setChecked(o.bConfirmClose);
  cbShowQuickTask->setChecked(o.bShowQuickTask);
  (o.iMainWindowAccessType == 0 ? rbMainWindowMenu : rbMyItemsMenu)->setChecked(true);
  // The item lists are filled by Translate; the indexes are set after it.
  cbHideQVIconTrayClock->setChecked(o.bHideQVIconTrayClock);
  cbHideQVIconFloatingWindow->setChecked(o.bHideQVIconFloatingWindow);

  cbAutoSynch->setChecked(o.bAutoSynch);
  seSynchEvery->setValue(o.iSynchEvery);
  (o.bAutoApply ? rbAutoApply : rbManualApply)->setChecked(true);
  cbApplyMinSecOnly->setChecked(o.bApplyMinSecOnly);

  cbRefreshAuctionDetails->setChecked(o.bRefreshAuctionDetails);
  seRefreshAuctionDetailsEvery->setValue(o.iRefreshAuctionDetailsEvery);
  cbDisableAuctionOnEnd->setChecked(o.bDisableAuctionOnEnd);
  seAuctionNotifyBefore->setValue(o.iAuctionNotifyBefore);
  cbShowAuctionBasket->setChecked(o.bShowAuctionBasket);
  cbAuctionBasketTransparent->setChecked(o.bAuctionBasketTransparent);
  // Keeps the stored raw coefficient so SaveOptions can write it back unchanged if the slider is
  // left alone. A stored -1 is below 20, so the slider shows 255.
  iBasketCoeffAtOpen = o.iAuctionBasketTransparencyCoeff;
  tbAuctionBasketTransparency->setValue(iBasketCoeffAtOpen < 20 ? 255 : iBasketCoeffAtOpen);
  cbAuctionProxy->setChecked(o.bAuctionProxy);
  // The working proxy copy, including the password, that EditProxy changes and SaveOptions writes
  // back.
  proxy = {o.bAuctionProxy, o.sAuctionProxyServer, o.iAuctionProxyPort, o.sAuctionProxyUser,
           o.sAuctionProxyPassword};

  cbStayOnTop->setChecked(o.bStayOnTop);
  cbDragOutScreen->setChecked(o.bDragOutScreen);
  // Without window transparency the box is unticked and disabled, so SaveOptions stores false for
  // it.
  cbTransparency->setChecked(o.bTransparency && bTransparencyAvailable);
  cbTransparency->setEnabled(bTransparencyAvailable);
  tbTransparency->setValue(o.iTransparencyCoeff);
  cbMsgStayOnTop->setChecked(o.bMsgStayOnTop);
  cbMsgShowTaskbarButton->setChecked(o.bMsgShowTaskbarButton);
  cbMsgTransparency->setChecked(o.bMsgTransparency);
  tbMsgTransparency->setValue(o.iMsgTransparencyCoeff);
  cbShortcutsEnabled->setChecked(o.bShortcutsEnabled);
  // Without formGlobal the field shows 2, the same fallback SaveOptions uses.
  edLogLevel->setText(QString::number(formGlobal ? formGlobal->iLogLevel : 2));

  // Hotkeys and script hotkeys are copied to members and carried back unchanged by SaveOptions.
  arHotKey = o.arHotKey;
  TOptionsData::CopyScriptHotKeyList(o.listScriptHotKey, listScriptHotKey);

  ShowWorkdays(o.slWorkday);
  slEaster = o.slEaster;
  // Each holiday is copied and re-pointed at the form's slEaster, so date calculations use the
  // list being edited here instead of the one in Options.
  slHoliday.assign(o.slHoliday.size(), THolidayData());
  for (size_t i = 0; i < o.slHoliday.size(); ++i) {
    slHoliday[i].CopyFrom(o.slHoliday[i]);
    slHoliday[i].slEaster = &slEaster;
  }
  // Display order is list order; stable_sort orders by iOrderID and leaves holidays with equal ids
  // in their stored order.
  std::stable_sort(slHoliday.begin(), slHoliday.end(),
                   [](const THolidayData &a, const THolidayData &b) {
                     return a.iOrderID < b.iOrderID;
                   });
  edCountry->setText(o.sCountry);
  edLoadedFrom->setText(o.sLoadedFrom);

  // Combo boxes get their items from Translate.
  Translate();
  // Clamped to the item counts: three tray actions (0..2) and five message positions (0..4). A
  // nonzero sync unit becomes index 1.
  cbTrayIcoActionClick->setCurrentIndex(std::clamp(o.iTrayIcoActionClickType, 0, 2));
  cbTrayIcoAction->setCurrentIndex(std::clamp(o.iTrayIcoActionType, 0, 2));
  cbSynchEveryType->setCurrentIndex(o.iSyncheveryType == 0 ? 0 : 1);
  cbMsgPosition->setCurrentIndex(std::clamp(o.iMsgPositionType, 0, 4));
  // The enum value is used directly as the combo index.
  cbWeekendRule->setCurrentIndex(int(o.mtwWeekendToWorkday));
  // Selects the first holiday, or nothing when there are none.
  FillHolidayList(slHoliday.empty() ? -1 : 0);
  FillEasterList(-1);
}

// Rows beyond the end of List get a default TWorkdayData built with weekday id i + 1.
void TformOptions::ShowWorkdays(const TWorkdayList &List) {
  for (size_t i = 0; i < 7; ++i) {
    const TWorkdayData d = i < List.size() ? List[i] : TWorkdayData(int(i) + 1, QString());
    TWorkdayRow &r = arWorkday[i];
    r.cbWorkDay->setChecked(d.bWorkDay);
    r.teWorkStart->setTime(TimeOfDay(d.dtWorkStart));
    r.teLunchStart->setTime(TimeOfDay(d.dtLunchStart));
    r.teLunchEnd->setTime(TimeOfDay(d.dtLunchEnd));
    r.teWorkEnd->setTime(TimeOfDay(d.dtWorkEnd));
  }
}

// Always returns seven entries with weekday ids 1..7, one per grid row.
TWorkdayList TformOptions::ReadWorkdays() const {
  TWorkdayList list;
  list.reserve(7);
  // A time the user left as shown keeps its exact stored value.
  auto time = [](const QTimeEdit *edit, TDateTime dtBefore) {
    return edit->time() == TimeOfDay(dtBefore) ? qv::Frac(dtBefore) : FractionOfDay(edit->time());
  };
  for (size_t i = 0; i < 7; ++i) {
    // The reference is the list the form opened with, not the current Options, and it is also used
    // after Apply.
    const TWorkdayData before =
        i < workdaysAtOpen.size() ? workdaysAtOpen[i] : TWorkdayData(int(i) + 1, QString());
    const TWorkdayRow &r = arWorkday[i];
    TWorkdayData d;
    d.iWeekDayID = int(i) + 1;
    d.bWorkDay = r.cbWorkDay->isChecked();
    d.dtWorkStart = time(r.teWorkStart, before.dtWorkStart);
    d.dtLunchStart = time(r.teLunchStart, before.dtLunchStart);
    d.dtLunchEnd = time(r.teLunchEnd, before.dtLunchEnd);
    d.dtWorkEnd = time(r.teWorkEnd, before.dtWorkEnd);
    d.PackWorkDayData();
    list.push_back(d);
  }
  return list;
}

// Starts from a copy of Options, so fields the form does not show keep their values. Options is
// replaced only after o.Save succeeds. Returns false on a failed save or any exception, leaving
// Options untouched.
bool TformOptions::SaveOptions() {
  try {
    TOptionsData o(Options);
    o.bSoundEnable = cbSoundEnable->isChecked();
    o.bTaskbarButton = cbTaskbarButton->isChecked();
    o.bConfirmClose = cbConfirmClose->isChecked();
    o.bShowQuickTask = cbShowQuickTask->isChecked();
    // Choosing the second radio keeps a stored nonzero access type (e.g. 2 stays 2) and turns 0
    // into 1.
    if (rbMainWindowMenu->isChecked())
      o.iMainWindowAccessType = 0;
    else if (o.iMainWindowAccessType == 0)
      o.iMainWindowAccessType = 1;
    o.iTrayIcoActionClickType = cbTrayIcoActionClick->currentIndex();
    o.iTrayIcoActionType = cbTrayIcoAction->currentIndex();
    o.bHideQVIconTrayClock = cbHideQVIconTrayClock->isChecked();
    o.bHideQVIconFloatingWindow = cbHideQVIconFloatingWindow->isChecked();

    o.bAutoSynch = cbAutoSynch->isChecked();
    o.iSynchEvery = seSynchEvery->value();
    o.iSyncheveryType = cbSynchEveryType->currentIndex();
    o.bAutoApply = rbAutoApply->isChecked();
    o.bApplyMinSecOnly = cbApplyMinSecOnly->isChecked();

    o.bRefreshAuctionDetails = cbRefreshAuctionDetails->isChecked();
    o.iRefreshAuctionDetailsEvery = seRefreshAuctionDetailsEvery->value();
    o.bDisableAuctionOnEnd = cbDisableAuctionOnEnd->isChecked();
    o.iAuctionNotifyBefore = seAuctionNotifyBefore->value();
    o.bShowAuctionBasket = cbShowAuctionBasket->isChecked();
    o.bAuctionBasketTransparent = cbAuctionBasketTransparent->isChecked();
    // A stored -1 stays while the slider shows the value it was given for it.
    const int shownCoeff = iBasketCoeffAtOpen < 20 ? 255 : iBasketCoeffAtOpen;
    o.iAuctionBasketTransparencyCoeff = tbAuctionBasketTransparency->value() == shownCoeff
                                            ? iBasketCoeffAtOpen
                                            : tbAuctionBasketTransparency->value();
    // Proxy values come from the working copy and are written even when the box is unticked, so
    // they survive for later use.
    o.bAuctionProxy = cbAuctionProxy->isChecked();
    o.sAuctionProxyServer = proxy.sServer;
    o.iAuctionProxyPort = proxy.iPort;
    o.sAuctionProxyUser = proxy.sUser;
    o.sAuctionProxyPassword = proxy.sPassword;

    o.bStayOnTop = cbStayOnTop->isChecked();
    o.bDragOutScreen = cbDragOutScreen->isChecked();
    o.bTransparency = cbTransparency->isChecked();
    o.iTransparencyCoeff = tbTransparency->value();
    o.bMsgStayOnTop = cbMsgStayOnTop->isChecked();
    o.bMsgShowTaskbarButton = cbMsgShowTaskbarButton->isChecked();
    o.bMsgTransparency = cbMsgTransparency->isChecked();
    o.iMsgTransparencyCoeff = tbMsgTransparency->value();
    o.iMsgPositionType = cbMsgPosition->currentIndex();
    o.bShortcutsEnabled = cbShortcutsEnabled->isChecked();
    o.arHotKey = arHotKey;
    TOptionsData::CopyScriptHotKeyList(listScriptHotKey, o.listScriptHotKey);

    o.slWorkday = ReadWorkdays();
    o.CopyEasterListFrom(slEaster);
    o.CopyHolidayListFrom(slHoliday);
    o.sCountry = edCountry->text();
    o.sLoadedFrom = edLoadedFrom->text();
    o.mtwWeekendToWorkday = MoveToWorkdayFromInt(cbWeekendRule->currentIndex());

    // "Log Level": a number 0..4; anything else is 2.
    int level = qv::StrToIntDef(edLogLevel->text().trimmed(), 2);
    if (level < 0 || level > 4)
      level = 2;
    const int levelBefore = formGlobal ? formGlobal->iLogLevel : 2;
    // The new level takes effect before saving and is rolled back if saving fails, so the running
    // level always matches what was stored.
    if (formGlobal)
      formGlobal->SetLogLevel(level);
    // On failure the error is shown, the dialog keeps its edits, and Options is left as it was.
    if (!o.Save()) {
      if (formGlobal)
        formGlobal->SetLogLevel(levelBefore);
      Inform(Tr(SaveFailed,
                QStringLiteral("The options could not be saved. The log has the details.")),
             true);
      return false;
    }
    // Shows the normalized level, e.g. "7" becomes "2" in the field.
    edLogLevel->setText(QString::number(level));
    Options = o;
    // The startup shortcut is written only after the options were saved; its working folder is
    // GetAppEXEPath, or the application folder when formGlobal is null.
    TStartupShortcut::SetStartupShortcut(
        cbAutoStart->isChecked(), QString::fromUtf8(sStartupDescription),
        QCoreApplication::applicationFilePath(),
        formGlobal ? formGlobal->GetAppEXEPath() : QCoreApplication::applicationDirPath());
    return true;
  } catch (const std::exception &e) {
    LogError("SaveOptions", e);
    return false;
  }
}

// --- coupled controls ------------------------------------------------------------------

void TformOptions::UpdateCoupled() {
  // Enables or shows dependent controls from the current box states; it reads only widgets and
  // changes no option.
  const bool autoSynch = cbAutoSynch->isChecked();
  seSynchEvery->setEnabled(autoSynch);
  cbSynchEveryType->setEnabled(autoSynch);
  lbSynchEvery->setEnabled(autoSynch);
  rbAutoApply->setEnabled(autoSynch);
  rbManualApply->setEnabled(autoSynch);
  // The minutes-and-seconds-only box needs both automatic synchronization and automatic apply.
  cbApplyMinSecOnly->setEnabled(autoSynch && rbAutoApply->isChecked());
  tbTransparency->setVisible(cbTransparency->isChecked());
  tbMsgTransparency->setVisible(cbMsgTransparency->isChecked());
  tbAuctionBasketTransparency->setVisible(cbAuctionBasketTransparent->isChecked());
  const bool refresh = cbRefreshAuctionDetails->isChecked();
  seRefreshAuctionDetailsEvery->setEnabled(refresh);
  lbRefreshMinutes->setEnabled(refresh);
  cbDisableAuctionOnEnd->setEnabled(refresh);
  // The proxy summary link is shown only while the proxy box is ticked.
  btProxySummary->setVisible(cbAuctionProxy->isChecked());
}

void TformOptions::UpdateProxySummary() { btProxySummary->setText(TformProxy::Summary(proxy)); }

// The editor opens with the box's current state as bUse and is told whether a secret store exists
// and is available. Accepting replaces the whole working copy and updates the box and summary;
// cancelling changes nothing.
void TformOptions::EditProxy() {
  try {
    TProxySettings shown = proxy;
    shown.bUse = cbAuctionProxy->isChecked();
    TSecretStore *store = GetSecretStore();
    TformProxy dlg(shown, store && store->IsAvailable(), this);
    if (dlg.exec() != QDialog::Accepted)
      return;
    proxy = dlg.Settings();
    // setChecked emits toggled (re-running UpdateCoupled) but not clicked, so this does not reopen
    // the editor through the proxy box's click handler.
    cbAuctionProxy->setChecked(proxy.bUse);
    UpdateProxySummary();
    UpdateCoupled();
  } catch (const std::exception &e) {
    LogError("EditProxy", e);
  }
}

// --- message boxes ---------------------------------------------------------------------

bool TformOptions::Confirm(const QString &sText) {
  // OK is the default button, and only OK counts as confirmation.
  return QMessageBox::question(this, QStringLiteral("Quorvant"), sText,
                               QMessageBox::Ok | QMessageBox::Cancel,
                               QMessageBox::Ok) == QMessageBox::Ok;
}

void TformOptions::Inform(const QString &sText, bool bError) {
  if (bError)
    QMessageBox::critical(this, QStringLiteral("Quorvant"), sText);
  else
    QMessageBox::information(this, QStringLiteral("Quorvant"), sText);
}

// --- work days -------------------------------------------------------------------------

void TformOptions::RestoreWorkdays() {
  // Only the widgets are reset to DefaultWorkdayList; nothing is stored until OK or Apply.
  try {
    if (Confirm(ResStr(767)))
      ShowWorkdays(DefaultWorkdayList());
  } catch (const std::exception &e) {
    LogError("RestoreWorkdays", e);
  }
}

// --- holidays --------------------------------------------------------------------------

int TformOptions::SelectedHoliday() const {
  // The current item must also be selected; after a refill with no selection, or with an empty
  // list, this returns -1.
  const QTreeWidgetItem *item = lvHolidays->currentItem();
  if (!item || !item->isSelected())
    return -1;
  return lvHolidays->indexOfTopLevelItem(const_cast<QTreeWidgetItem *>(item));
}

// Rebuilds every row from slHoliday, so row index equals list index. iSelect outside 0..row count
// - 1 selects nothing.
void TformOptions::FillHolidayList(int iSelect) {
  lvHolidays->clear();
  const int year = CurrentYear();
  for (THolidayData &h : slHoliday) {
    auto *item = new QTreeWidgetItem(lvHolidays);
    item->setText(0, h.sDescription);
    item->setText(1, h.sRule);
    for (int y = 0; y < 5; ++y)
      item->setText(2 + y, HolidayDateText(h.GetHolidayDateForYear(year + y)));
  }
  if (iSelect >= 0 && iSelect < lvHolidays->topLevelItemCount()) {
    QTreeWidgetItem *item = lvHolidays->topLevelItem(iSelect);
    lvHolidays->setCurrentItem(item);
    item->setSelected(true);
  }
}

void TformOptions::AddHoliday() {
  try {
    // The new holiday starts linked to the form's slEaster; it is added only if the editor is
    // accepted.
    THolidayData h = THolidayData::CreateNew(&slEaster);
    TformHolidayEdit dlg(this);
    dlg.LoadFrom(h);
    if (dlg.exec() != QDialog::Accepted)
      return;
    dlg.SaveTo(h);
    int order = 0;
    // The new order id is the largest one plus 1, e.g. ids 3, 7, 5 give 8, matching its place at
    // the end of the list, where it is then selected.
    for (const THolidayData &x : slHoliday)
      order = std::max(order, x.iOrderID);
    h.iOrderID = order + 1;
    h.PackHolidayData();
    slHoliday.push_back(h);
    FillHolidayList(int(slHoliday.size()) - 1);
  } catch (const std::exception &e) {
    LogError("AddHoliday", e);
  }
}

void TformOptions::EditHoliday() {
  try {
    const int i = SelectedHoliday();
    if (i < 0) {
      // Editing without a selected row only shows an informational message.
      Inform(ResStr(768), false);
      return;
    }
    TformHolidayEdit dlg(this);
    dlg.LoadFrom(slHoliday[size_t(i)]);
    if (dlg.exec() != QDialog::Accepted)
      return;
    // The editor writes straight into the list entry; the grid is then refilled with the same row
    // selected.
    dlg.SaveTo(slHoliday[size_t(i)]);
    FillHolidayList(i);
  } catch (const std::exception &e) {
    LogError("EditHoliday", e);
  }
}

void TformOptions::DeleteHoliday() {
  try {
    const int i = SelectedHoliday();
    if (i < 0) {
      Inform(ResStr(768), false);
      return;
    }
    if (!Confirm(ResStr(766) + QStringLiteral(" \"") + slHoliday[size_t(i)].sDescription +
                 QStringLiteral("\"?")))
      return;
    // After removing, the same index is selected, or the new last row, e.g. deleting index 4 of
    // five selects index 3. An empty list gives -1, so nothing is selected.
    slHoliday.erase(slHoliday.begin() + i);
    FillHolidayList(std::min(i, int(slHoliday.size()) - 1));
  } catch (const std::exception &e) {
    LogError("DeleteHoliday", e);
  }
}

void TformOptions::MoveHoliday(int iDelta) {
  try {
    const int i = SelectedHoliday();
    const int j = i + iDelta;
    // Does nothing without a selection or at either end of the list.
    if (i < 0 || j < 0 || j >= int(slHoliday.size()))
      return;
    // Moving swaps the order numbers of the two neighbours; numbers that do not
    // rise strictly (imported lists may repeat them) are renumbered first.
    bool rising = true;
    for (size_t k = 1; k < slHoliday.size(); ++k)
      rising = rising && slHoliday[k - 1].iOrderID < slHoliday[k].iOrderID;
    if (!rising)
      for (size_t k = 0; k < slHoliday.size(); ++k)
        slHoliday[k].iOrderID = int(k) + 1;
    THolidayData &a = slHoliday[size_t(i)];
    THolidayData &b = slHoliday[size_t(j)];
    // Order ids are swapped first, then the entries, so the ids stay with the positions. Example:
    // ids 1, 2, 3, moving index 2 up: the entry that was at index 2 ends up at index 1 with id 2,
    // the other at index 2 with id 3, and the ids still rise.
    std::swap(a.iOrderID, b.iOrderID);
    std::swap(a, b);
    // Every entry is packed again because the renumbering above may have changed all of their ids.
    for (size_t k = 0; k < slHoliday.size(); ++k)
      slHoliday[k].PackHolidayData();
    FillHolidayList(j);
  } catch (const std::exception &e) {
    LogError("MoveHoliday", e);
  }
}

void TformOptions::ImportHolidays() {
  try {
    // Without formGlobal the path is empty, and the dialog finds no presets.
    const QString file = formGlobal ? formGlobal->GetHolidayConfigIni() : QString();
    // The dialog preselects the preset named like the one this form last imported, ignoring letter
    // case.
    TformHolidayImport dlg(file, edLoadedFrom->text(), this);
    if (!dlg.HasPresets()) {
      Inform(Tr(NoPresets, QStringLiteral("No holiday presets found in")) + u' ' + file, true);
      return;
    }
    if (dlg.exec() != QDialog::Accepted)
      return;
    // The preset replaces the Easter list, all holidays, the weekend rule, the country and the
    // imported name. Nothing is stored until OK or Apply.
    const TOptionsData &preset = dlg.Preview();
    slEaster = preset.slEaster;
    slHoliday.assign(preset.slHoliday.size(), THolidayData());
    for (size_t i = 0; i < preset.slHoliday.size(); ++i) {
      slHoliday[i].CopyFrom(preset.slHoliday[i]);
      // Copies are re-pointed at the form's slEaster, not at the preview's Easter list, which goes
      // away with the dialog.
      slHoliday[i].slEaster = &slEaster;
    }
    cbWeekendRule->setCurrentIndex(int(preset.mtwWeekendToWorkday));
    // The country field is set to the preset's name, the same text as the imported name.
    edCountry->setText(dlg.PresetName());
    edLoadedFrom->setText(dlg.PresetName());
    FillHolidayList(slHoliday.empty() ? -1 : 0);
    FillEasterList(-1);
  } catch (const std::exception &e) {
    LogError("ImportHolidays", e);
  }
}

void TformOptions::ExportHolidays() {
  try {
    QString confirm = ResStr(769);
    // The confirmation resource separates its lines with ';'; they are turned into line breaks.
    confirm.replace(u';', u'\n');
    if (!Confirm(confirm))
      return;
    const QString proposed =
        (formGlobal ? formGlobal->GetTmpPath() : QString()) + QStringLiteral("holiday_preset.ini");
    const QString file = QFileDialog::getSaveFileName(
        this, Tr(HolidayExport, QStringLiteral("Export...")), proposed,
        Tr(PresetFiles, QStringLiteral("Holiday presets")) + QStringLiteral(" (*.ini);;") +
            ResStr(697) + QStringLiteral(" (*)"));
    // An empty name means the file dialog was cancelled.
    if (file.isEmpty())
      return;
    TOptionsData e;
    e.CopyEasterListFrom(slEaster);
    e.CopyHolidayListFrom(slHoliday);
    e.sCountry = edCountry->text();
    // The preset is named after the one it came from, else after the country.
    e.sLoadedFrom = !edLoadedFrom->text().isEmpty() ? edLoadedFrom->text()
                    : !edCountry->text().isEmpty()  ? edCountry->text()
                                                    : Tr(PageHolidays, QStringLiteral("Holidays"));
    e.mtwWeekendToWorkday = MoveToWorkdayFromInt(cbWeekendRule->currentIndex());
    // ExportHolidayPreset reports failure by returning false, which is shown as an error naming
    // the file.
    if (!e.ExportHolidayPreset(file))
      Inform(Tr(ExportFailed, QStringLiteral("Cannot write the file")) + u' ' + file, true);
  } catch (const std::exception &e) {
    LogError("ExportHolidays", e);
  }
}

// --- Easter Sundays --------------------------------------------------------------------

void TformOptions::FillEasterList(int iSelect) {
  // Rebuilds one row per Easter date in the system's short date format; row n is slEaster[n].
  lbEaster->clear();
  for (const TEasterData &e : slEaster)
    lbEaster->addItem(QLocale::system().toString(qv::ToQDate(e.dtEaster), QLocale::ShortFormat));
  if (iSelect >= 0 && iSelect < lbEaster->count())
    lbEaster->setCurrentRow(iSelect);
}

void TformOptions::AddEaster() {
  try {
    // The date and year come from the same date editor, so the replacement check and the insertion
    // use one date.
    const TDateTime date = qv::FromQDate(deEaster->date());
    const int year = deEaster->date().year();
    // One Easter Sunday per year: a date for a year that has one replaces it
    // (the calculations would only ever see the first). The list stays sorted.
    auto same = std::find_if(slEaster.begin(), slEaster.end(), [year](const TEasterData &e) {
      // Entries are compared by calendar year only, e.g. adding 21 April 2025 removes a stored 20
      // April 2025.
      return qv::ToQDate(e.dtEaster).year() == year;
    });
    if (same != slEaster.end())
      slEaster.erase(same);
    auto at = std::find_if(slEaster.begin(), slEaster.end(),
                           [date](const TEasterData &e) { return e.dtEaster > date; });
    // Inserted before the first later date; insert returns the new position, which becomes the
    // selected row.
    at = slEaster.insert(at, TEasterData{date});
    FillEasterList(int(at - slEaster.begin()));
    // Holidays that depend on Easter get new dates, so the grid is refilled with its selection
    // kept.
    FillHolidayList(SelectedHoliday());
  } catch (const std::exception &e) {
    LogError("AddEaster", e);
  }
}

void TformOptions::DeleteEaster() {
  try {
    const int i = lbEaster->currentRow();
    // Needs a valid current row that is also selected, otherwise only the informational message is
    // shown.
    if (i < 0 || i >= int(slEaster.size()) || !lbEaster->currentItem()->isSelected()) {
      Inform(ResStr(768), false);
      return;
    }
    slEaster.erase(slEaster.begin() + i);
    // Selects the same index or the new last row; with an empty list nothing is selected, and the
    // holiday grid is refilled for the changed Easter dates.
    FillEasterList(std::min(i, int(slEaster.size()) - 1));
    FillHolidayList(SelectedHoliday());
  } catch (const std::exception &e) {
    LogError("DeleteEaster", e);
  }
}

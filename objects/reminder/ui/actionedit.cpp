/*
 * Edits a reminder's actions in a modal dialog: whether they are enabled, whether they run a list
 * of entries or perform one system action, and which system action. Init stores the caller's
 * TReminderAction pointer and deep-copies its run list into slAppList, which the list widget
 * mirrors row for row. AddApp, EditApp and DeleteApp change the list and the widget together, and
 * each entry goes through the dialog of its kind via EditEntry. DisplayActions loads the controls
 * from the action, or from defaults when there is none, and UpdateEnabled shows, hides and enables
 * the panels after every toggle. Nothing reaches the caller's action until StoreTo writes the
 * controls and the copied list back, which EditReminderActions does only after OK.
 */
#include "objects/reminder/ui/actionedit.h"

#include "core/log.h"
#include "app/ui/services.h"
#include "objects/reminder/ui/appparam.h"
#include "objects/reminder/ui/linkedit.h"
#include "objects/reminder/ui/scriptedit.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

namespace {
// Longest list text of an entry without comment.
constexpr int iMaxListText = 100;
} // namespace

// Builds two panels, of which UpdateEnabled shows one at a time, and wires every toggle to
// UpdateEnabled. It ends by loading defaults, because ReminderAction is still null until Init.
TformReminderActionEdit::TformReminderActionEdit(QWidget *parent) : TCommonDialog(parent) {
  setObjectName(QStringLiteral("formReminderActionEdit"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setModal(true);

  cbEnableActions = new QCheckBox(this);
  rbRunApplications = new QRadioButton(this);
  rbShutdownPC = new QRadioButton(this);
  // The two kind buttons and the five system-action buttons sit in separate QButtonGroups, so each
  // set is exclusive on its own and checking a system action never unchecks the kind.
  auto *kindGroup = new QButtonGroup(this);
  kindGroup->addButton(rbRunApplications);
  kindGroup->addButton(rbShutdownPC);

  // The run list with its buttons.
  pnRun = new QWidget(this);
  lvApps = new QListWidget(pnRun);
  lvApps->setSelectionMode(QAbstractItemView::SingleSelection);
  lvApps->setIconSize(QSize(16, 16));
  btAddApp = new QPushButton(pnRun);
  btAddLink = new QPushButton(pnRun);
  btAddScript = new QPushButton(pnRun);
  btEdit = new QPushButton(pnRun);
  btDelete = new QPushButton(pnRun);
  auto *runButtons = new QVBoxLayout;
  for (QPushButton *b : {btAddApp, btAddLink, btAddScript, btEdit, btDelete}) {
    // With auto-default off, focusing one of these buttons does not make it the default, so Enter
    // still goes to OK.
    b->setAutoDefault(false);
    runButtons->addWidget(b);
  }
  runButtons->addStretch(1);
  auto *runLayout = new QHBoxLayout(pnRun);
  runLayout->setContentsMargins(0, 0, 0, 0);
  runLayout->addWidget(lvApps, 1);
  runLayout->addLayout(runButtons);

  // The system actions.
  pnShutdown = new QWidget(this);
  rbShutDown = new QRadioButton(pnShutdown);
  rbRestart = new QRadioButton(pnShutdown);
  rbLogOff = new QRadioButton(pnShutdown);
  rbLockComputer = new QRadioButton(pnShutdown);
  rbTurnOffMonitor = new QRadioButton(pnShutdown);
  auto *shutdownGroup = new QButtonGroup(this);
  cbForceToClose = new QCheckBox(pnShutdown);
  lbWarning = new QLabel(pnShutdown);
  lbWarning->setWordWrap(true);
  QPalette warn = lbWarning->palette();
  warn.setColor(QPalette::WindowText, Qt::red);
  lbWarning->setPalette(warn);
  auto *shutdownLayout = new QVBoxLayout(pnShutdown);
  shutdownLayout->setContentsMargins(0, 0, 0, 0);
  for (QRadioButton *r : {rbShutDown, rbRestart, rbLogOff, rbLockComputer, rbTurnOffMonitor}) {
    shutdownGroup->addButton(r);
    shutdownLayout->addWidget(r);
  }
  shutdownLayout->addSpacing(6);
  shutdownLayout->addWidget(cbForceToClose);
  shutdownLayout->addWidget(lbWarning);
  shutdownLayout->addStretch(1);

  // AddOkCancel fills btOK and btCancel, so it must run before Translate, which sets their texts.
  QDialogButtonBox *buttons = AddOkCancel(this, btOK, btCancel);

  auto *kindRow = new QHBoxLayout;
  kindRow->addWidget(rbRunApplications);
  kindRow->addWidget(rbShutdownPC);
  kindRow->addStretch(1);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(cbEnableActions);
  layout->addLayout(kindRow);
  layout->addWidget(pnRun, 1);
  layout->addWidget(pnShutdown, 1);
  layout->addWidget(buttons);
  setMinimumSize(460, 300);

  // Every control that changes which panel or option is visible or enabled re-runs UpdateEnabled.
  connect(cbEnableActions, &QCheckBox::toggled, this, [this] { UpdateEnabled(); });
  connect(rbRunApplications, &QRadioButton::toggled, this, [this] { UpdateEnabled(); });
  connect(cbForceToClose, &QCheckBox::toggled, this, [this] { UpdateEnabled(); });
  for (QRadioButton *r : {rbShutDown, rbRestart, rbLogOff, rbLockComputer, rbTurnOffMonitor})
    connect(r, &QRadioButton::toggled, this, [this] { UpdateEnabled(); });
  // The three add buttons differ only in the kind passed, which picks the dialog and, for scripts,
  // the starting text.
  connect(btAddApp, &QPushButton::clicked, this, [this] { AddApp(akProgram); });
  connect(btAddLink, &QPushButton::clicked, this, [this] { AddApp(akLink); });
  connect(btAddScript, &QPushButton::clicked, this, [this] { AddApp(akScript); });
  connect(btEdit, &QPushButton::clicked, this, [this] { EditApp(); });
  // Double-clicking a row does the same as Edit on the current row.
  connect(lvApps, &QListWidget::itemDoubleClicked, this, [this] { EditApp(); });
  connect(btDelete, &QPushButton::clicked, this, [this] { DeleteApp(); });

  Translate();
  // Loads the defaults: run applications, turn off monitor, nothing enabled and an empty list,
  // because ReminderAction is null here.
  DisplayActions();
}

TformReminderActionEdit::~TformReminderActionEdit() = default;

void TformReminderActionEdit::Translate() {
  setWindowTitle(Tr(3420, QStringLiteral("Actions")));
  cbEnableActions->setText(Tr(3421, QStringLiteral("&Enable actions")));
  rbRunApplications->setText(Tr(3422, QStringLiteral("&Run applications/links")));
  rbShutdownPC->setText(Tr(3423, QStringLiteral("S&hut down PC")));
  btAddApp->setText(Tr(3424, QStringLiteral("Add &App")));
  btAddApp->setToolTip(Tr(3425, QStringLiteral("Add New Application/Document"), tkHint));
  btAddLink->setText(Tr(3426, QStringLiteral("Add &Link")));
  btAddLink->setToolTip(Tr(3427, QStringLiteral("Add New Link"), tkHint));
  btAddScript->setText(Tr(3428, QStringLiteral("Add &Script")));
  btEdit->setText(Tr(3430, QStringLiteral("E&dit")));
  btEdit->setToolTip(Tr(3431, QStringLiteral("Edit Selected Action"), tkHint));
  btDelete->setText(Tr(3432, QStringLiteral("Dele&te...")));
  btDelete->setToolTip(Tr(3433, QStringLiteral("Delete Selected Action"), tkHint));
  rbShutDown->setText(Tr(3434, QStringLiteral("Shut Down")));
  rbRestart->setText(Tr(3435, QStringLiteral("Restart")));
  rbLogOff->setText(Tr(3436, QStringLiteral("Log Off")));
  rbLockComputer->setText(Tr(3437, QStringLiteral("Lock Computer")));
  rbTurnOffMonitor->setText(Tr(3438, QStringLiteral("Turn off monitor")));
  cbForceToClose->setText(Tr(3439, QStringLiteral("&Force applications to close")));
  // The warning is three translated lines joined by line breaks, and word wrap may break them
  // further when the panel is narrow.
  lbWarning->setText(Tr(3440, QStringLiteral("WARNING!")) + QLatin1Char('\n') +
                     Tr(3441, QStringLiteral("If using this option")) + QLatin1Char('\n') +
                     Tr(3442, QStringLiteral("all unsaved data in opened applications might be lost")));
  btOK->setText(Tr(14, QStringLiteral("OK")));
  btCancel->setText(Tr(16, QStringLiteral("Cancel")));
}

void TformReminderActionEdit::Init(int A_iParentID, const QString &A_sIniFile,
                                   TReminderAction *A_ReminderAction) {
  // An exception is logged and swallowed, so the controls may keep what they showed before.
  try {
    iParentID = A_iParentID;
    sIniFile = A_sIniFile;
    ReminderAction = A_ReminderAction;
    // The editor keeps its own deep copy, so edits in the dialog leave the caller's list untouched
    // until StoreTo. With no action the list starts empty.
    if (ReminderAction)
      CopyAppList(ReminderAction->slAppList, slAppList);
    else
      slAppList.clear();
    DisplayActions();
  } catch (const std::exception &e) {
    LogFailure("Init", QString::fromUtf8(e.what()));
  }
}

void TformReminderActionEdit::CopyAppList(
    const std::vector<std::unique_ptr<TApplicationParams>> &slAppListFrom,
    std::vector<std::unique_ptr<TApplicationParams>> &slAppListTo) {
  // The target's previous entries are freed first, and null source entries are skipped, so the
  // copy can be shorter than the source.
  slAppListTo.clear();
  for (const auto &App : slAppListFrom)
    if (App)
      slAppListTo.push_back(std::make_unique<TApplicationParams>(*App));
}

TAppEntryKind TformReminderActionEdit::GetAppKind(const TApplicationParams &App) {
  // Matching ignores case and looks anywhere in the text. The link test comes first, so a text
  // containing both markers counts as a link.
  const QString s = App.sApplication.toLower();
  if (s.contains(QStringLiteral("http://")))
    return akLink;
  if (s.contains(QStringLiteral("script://")))
    return akScript;
  return akProgram;
}

QString TformReminderActionEdit::GetAppListText(const TApplicationParams &App) {
  // A comment, when present, is shown whole, without the length cap.
  if (!App.sComment.isEmpty())
    return App.sComment;
  switch (GetAppKind(App)) {
  case akScript: return App.sApplication.mid(9, iMaxListText);
  case akLink: return App.sApplication.mid(7, iMaxListText);
  case akProgram:
  default: {
    // Both separators count: entries may come from files written elsewhere.
    QString s = App.sApplication;
    s.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // For example, "C:\Tools\app.exe" becomes "C:/Tools/app.exe", and its file name "app.exe" is
    // what the list shows.
    return QFileInfo(s).fileName().left(iMaxListText);
  }
  }
}

void TformReminderActionEdit::SetListItem(QListWidgetItem *item, const TApplicationParams &App) {
  // Indexed by TAppEntryKind (program 0, link 1, script 2), so the order of the icons must match
  // the enum.
  static const QStyle::StandardPixmap icons[] = {QStyle::SP_ComputerIcon, QStyle::SP_DriveNetIcon,
                                                 QStyle::SP_FileDialogContentsView};
  item->setText(GetAppListText(App));
  item->setIcon(style()->standardIcon(icons[GetAppKind(App)]));
  // The tooltip always shows the full application text, even when the row shows a comment.
  item->setToolTip(App.sApplication);
}

// Maps a TReminderAction shutdown type to its radio button, and gives null for a type it does not
// know.
QRadioButton *TformReminderActionEdit::ShutdownButton(int iType) const {
  switch (iType) {
  case TReminderAction::stShutDown: return rbShutDown;
  case TReminderAction::stRestart: return rbRestart;
  case TReminderAction::stLogOff: return rbLogOff;
  case TReminderAction::stLockComputer: return rbLockComputer;
  case TReminderAction::stTurnOffMonitor: return rbTurnOffMonitor;
  default: return nullptr;
  }
}

int TformReminderActionEdit::CheckedShutdownType() const {
  // Walks the types from stShutDown to stTurnOffMonitor and returns the first one whose button is
  // checked. With none checked it reports stTurnOffMonitor, the same default DisplayActions uses.
  for (int i = TReminderAction::stShutDown; i <= TReminderAction::stTurnOffMonitor; ++i)
    if (ShutdownButton(i)->isChecked())
      return i;
  return TReminderAction::stTurnOffMonitor;
}

void TformReminderActionEdit::DisplayActions() {
  // bDisplaying is true only while the controls are being loaded. The catch below lets control
  // reach the reset even when loading throws.
  bDisplaying = true;
  try {
    // With no action the defaults are run applications, turn off monitor, not forced and not
    // enabled.
    const int atType = ReminderAction ? ReminderAction->atActionType : TReminderAction::atRunApplications;
    rbRunApplications->setChecked(atType == TReminderAction::atRunApplications);
    rbShutdownPC->setChecked(atType == TReminderAction::atShutdownPC);
    const int stType = ReminderAction ? ReminderAction->stShutdownPCType : TReminderAction::stTurnOffMonitor;
    // A stored type with no button checks nothing new, leaving whatever was checked before.
    if (QRadioButton *r = ShutdownButton(stType))
      r->setChecked(true);
    cbForceToClose->setChecked(ReminderAction && ReminderAction->bForceToClose);
    cbEnableActions->setChecked(ReminderAction && ReminderAction->bRunActionActive);
    // The list is rebuilt from slAppList in order, which keeps row i matching slAppList[i] for
    // EditApp and DeleteApp.
    lvApps->clear();
    for (const auto &App : slAppList)
      SetListItem(new QListWidgetItem(lvApps), *App);
    // The first row is selected, so Edit and Delete have a target at once.
    if (lvApps->count() > 0)
      lvApps->setCurrentRow(0);
  } catch (const std::exception &e) {
    LogFailure("DisplayActions", QString::fromUtf8(e.what()));
  }
  bDisplaying = false;
  // Visibility and enabling are settled once more after all the toggles above.
  UpdateEnabled();
}

void TformReminderActionEdit::UpdateEnabled() {
  const bool bRun = rbRunApplications->isChecked();
  const bool bShutdown = rbShutdownPC->isChecked();
  // The run panel also shows when neither kind is checked, so at least one panel is always
  // visible.
  pnRun->setVisible(bRun || !bShutdown);
  pnShutdown->setVisible(bShutdown);
  const int st = CheckedShutdownType();
  // Forcing applies only to shut down, restart and log off; lock and monitor off hide the option.
  // The warning appears only while the force box is both visible and checked.
  const bool bForceVisible = st == TReminderAction::stShutDown || st == TReminderAction::stRestart ||
                             st == TReminderAction::stLogOff;
  cbForceToClose->setVisible(bForceVisible);
  lbWarning->setVisible(bForceVisible && cbForceToClose->isChecked());
  // Every listed control follows the enable box, so with actions off only the enable box and
  // OK/Cancel stay usable.
  const bool bOn = cbEnableActions->isChecked();
  for (QWidget *w : std::initializer_list<QWidget *>{
           rbRunApplications, rbShutdownPC, lvApps, btAddApp, btAddLink, btAddScript, btEdit,
           btDelete, rbShutDown, rbRestart, rbLogOff, rbLockComputer, rbTurnOffMonitor,
           cbForceToClose, lbWarning})
    w->setEnabled(bOn);
}

void TformReminderActionEdit::StoreTo(TReminderAction &Action) const {
  Action.bRunActionActive = cbEnableActions->isChecked();
  // Anything other than a checked system action is stored as run applications.
  Action.atActionType = rbShutdownPC->isChecked() ? TReminderAction::atShutdownPC
                                                  : TReminderAction::atRunApplications;
  // The target's list is replaced by a fresh deep copy, so the editor keeps its own list and
  // StoreTo can run again.
  CopyAppList(slAppList, Action.slAppList);
  // The system action and force flag are stored even when the kind is run applications, so
  // DisplayActions shows them again later.
  Action.stShutdownPCType = CheckedShutdownType();
  Action.bForceToClose = cbForceToClose->isChecked();
}

bool TformReminderActionEdit::EditEntry(TApplicationParams &App, TAppEntryKind Kind) {
  // Each kind has its own dialog, and all follow the same steps: Init from the entry and the
  // reminder id, show the dialog modally through the global services, then copy back with ApplyTo
  // only on Accepted. Cancel therefore leaves App unchanged.
  switch (Kind) {
  case akLink: {
    TformLink dlg(this);
    dlg.Init(App, iParentID);
    if (GlobalServices().DialogDisplay(&dlg) != QDialog::Accepted)
      return false;
    dlg.ApplyTo(App);
    return true;
  }
  case akScript: {
    TformScriptEdit dlg(this);
    dlg.Init(App, iParentID);
    if (GlobalServices().DialogDisplay(&dlg) != QDialog::Accepted)
      return false;
    dlg.ApplyTo(App);
    return true;
  }
  // An unknown kind falls back to the program dialog.
  case akProgram:
  default: {
    TformAppParam dlg(this);
    dlg.Init(App, iParentID);
    if (GlobalServices().DialogDisplay(&dlg) != QDialog::Accepted)
      return false;
    dlg.ApplyTo(App);
    return true;
  }
  }
}

bool TformReminderActionEdit::AddApp(TAppEntryKind Kind) {
  try {
    // The new entry stays local until its dialog is confirmed; on Cancel it is freed and the list
    // is untouched.
    auto App = std::make_unique<TApplicationParams>();
    // A script entry starts with the text that TformScriptEdit::ScriptPrefix gives, while the
    // other kinds start empty.
    if (Kind == akScript)
      App->sApplication = TformScriptEdit::ScriptPrefix();
    if (!EditEntry(*App, Kind))
      return false;
    // The row and the entry are both added at the end, keeping row and vector index equal, and the
    // new row becomes current.
    auto *item = new QListWidgetItem(lvApps);
    SetListItem(item, *App);
    slAppList.push_back(std::move(App));
    lvApps->setCurrentItem(item);
    return true;
  } catch (const std::exception &e) {
    LogFailure("AddApp", QString::fromUtf8(e.what()));
    return false;
  }
}

bool TformReminderActionEdit::EditApp() {
  try {
    // The current row doubles as the index into slAppList, so no selection (-1) or a row past the
    // list does nothing.
    const int i = lvApps->currentRow();
    if (i < 0 || i >= int(slAppList.size()))
      return false;
    // The dialog works on a copy, so a failure leaves the entry as it was.
    TApplicationParams App = *slAppList[size_t(i)];
    // The dialog is chosen from the entry's stored text, not from the button that added it.
    if (!EditEntry(App, GetAppKind(App)))
      return false;
    *slAppList[size_t(i)] = App;
    SetListItem(lvApps->item(i), App);
    return true;
  } catch (const std::exception &e) {
    LogFailure("btEditClick", QString::fromUtf8(e.what()));
    return false;
  }
}

bool TformReminderActionEdit::DeleteApp() {
  try {
    const int i = lvApps->currentRow();
    if (i < 0 || i >= int(slAppList.size()))
      return false;
    // Nothing is removed unless the user answers Ok, which is also the default button.
    if (QMessageBox::question(this, QApplication::applicationDisplayName(),
                              Tr(3443, QStringLiteral("Do you want to delete selected action?")),
                              QMessageBox::Ok | QMessageBox::Cancel,
                              QMessageBox::Ok) == QMessageBox::Cancel)
      return false;
    // The entry and the row are removed at the same index to keep them aligned. takeItem only
    // detaches the item, so it is deleted here.
    slAppList.erase(slAppList.begin() + i);
    delete lvApps->takeItem(i);
    // The selection stays on the same row, or moves to the new last row. With three rows, deleting
    // row 2 leaves two rows and selects row min(2, 1) = 1.
    if (lvApps->count() > 0)
      lvApps->setCurrentRow(std::min(i, lvApps->count() - 1));
    return true;
  } catch (const std::exception &e) {
    LogFailure("btDeleteClick", QString::fromUtf8(e.what()));
    return false;
  }
}

void TformReminderActionEdit::LogFailure(const char *sHandler, const QString &sText) const {
  // The log line is the class name, the handler name and the exception message, for example
  // "TformReminderActionEdit.AddApp: " followed by the message.
  AddToLog(QStringLiteral("TformReminderActionEdit.") + QLatin1String(sHandler) +
               QStringLiteral(": ") + sText,
           ltLevel0, ltDontShowMessage);
}

// The editor is built on the stack and reads the id and ini file from the actions themselves.
// StoreTo runs only on Accepted, and any exception is logged and treated as Cancel.
bool EditReminderActions(QWidget *parent, TReminderAction &actions) {
  try {
    TformReminderActionEdit dlg(parent);
    dlg.Init(actions.iParentID, actions.sIniFile, &actions);
    if (GlobalServices().DialogDisplay(&dlg) != QDialog::Accepted)
      return false;
    dlg.StoreTo(actions);
    return true;
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("TformReminderActionEdit.Execute: ") + QString::fromUtf8(e.what()),
             ltLevel0, ltDontShowMessage);
    return false;
  }
}

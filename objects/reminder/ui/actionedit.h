#pragma once
// The editor of a reminder's actions: whether they are on, whether the
// reminder runs a list of programs, documents, links and scripts or performs a
// system action, the list itself, and the system action with its force option.
// The editor works on its own copy of the run list; the caller takes the
// controls' state and the copy after OK (TformReminderActionEdit::StoreTo).

#include "app/ui/commonform.h"
#include "objects/reminder/reminderaction.h"

#include <memory>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QWidget;

// The kinds of run-list entry, by the entry's application text.
enum TAppEntryKind : int { akProgram = 0, akLink = 1, akScript = 2 };

class TformReminderActionEdit : public TCommonDialog {
  Q_OBJECT
public:
  explicit TformReminderActionEdit(QWidget *parent = nullptr);
  ~TformReminderActionEdit() override;

  // Remembers id and actions, copies the run list and loads the controls.
  void Init(int A_iParentID, const QString &A_sIniFile, TReminderAction *A_ReminderAction);
  // Loads the controls from the actions and the copied run list.
  void DisplayActions();
  // Writes the controls' state and the copied list into the actions.
  void StoreTo(TReminderAction &Action) const;

  // Frees the target's entries, then appends a copy of every source entry.
  static void CopyAppList(const std::vector<std::unique_ptr<TApplicationParams>> &slAppListFrom,
                          std::vector<std::unique_ptr<TApplicationParams>> &slAppListTo);
  // Link when the lower-cased text contains "http://", else script when it
  // contains "script://", else program or document.
  static TAppEntryKind GetAppKind(const TApplicationParams &App);
  // The list text: the comment, or without one the statements (script), the
  // file name (program or document) or the address after "http://" (link),
  // at most 100 characters.
  static QString GetAppListText(const TApplicationParams &App);

  // The entry buttons (also reachable for tests). Each runs the entry's dialog
  // modally; true when an entry was added, changed or deleted.
  bool AddApp(TAppEntryKind Kind);
  bool EditApp();
  bool DeleteApp();

  void Translate() override;

  int iParentID = 0;
  QString sIniFile;
  TReminderAction *ReminderAction = nullptr;
  std::vector<std::unique_ptr<TApplicationParams>> slAppList;
  bool bDisplaying = false;

  QCheckBox *cbEnableActions = nullptr;
  QRadioButton *rbRunApplications = nullptr;
  QRadioButton *rbShutdownPC = nullptr;
  QWidget *pnRun = nullptr;
  QListWidget *lvApps = nullptr;
  QPushButton *btAddApp = nullptr;
  QPushButton *btAddLink = nullptr;
  QPushButton *btAddScript = nullptr;
  QPushButton *btEdit = nullptr;
  QPushButton *btDelete = nullptr;
  QWidget *pnShutdown = nullptr;
  QRadioButton *rbShutDown = nullptr;
  QRadioButton *rbRestart = nullptr;
  QRadioButton *rbLogOff = nullptr;
  QRadioButton *rbLockComputer = nullptr;
  QRadioButton *rbTurnOffMonitor = nullptr;
  QCheckBox *cbForceToClose = nullptr;
  QLabel *lbWarning = nullptr;
  QPushButton *btOK = nullptr;
  QPushButton *btCancel = nullptr;

private:
  // Runs the dialog of the entry's kind on it; true when confirmed.
  bool EditEntry(TApplicationParams &App, TAppEntryKind Kind);
  void SetListItem(QListWidgetItem *item, const TApplicationParams &App);
  void UpdateEnabled();
  QRadioButton *ShutdownButton(int iType) const;
  int CheckedShutdownType() const;
  void LogFailure(const char *sHandler, const QString &sText) const;
};

// Opens the action editor on a reminder's actions (the caller's working copy);
// on OK the actions take the editor's state and true is returned, on Cancel
// they stay as they were.
bool EditReminderActions(QWidget *parent, TReminderAction &actions);

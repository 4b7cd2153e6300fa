#pragma once
// The reminder list: the registry of every reminder of the reminder file, one
// row each. It loads them at start, ticks them once a second, drives the
// countdown windows' digit animation every 30 ms, and lets the user add, edit,
// copy, delete, reorder and switch them. It is the owner the reminders send
// their requests to, and it carries out the reminder command messages of the
// main window (ExecuteCommand).

#include "core/secondticker.h"
#include "app/ui/commonform.h"

#include <QIcon>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QDialog;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class TCustomIniFile;
class TReminder;

// Windows that live elsewhere and that the list opens. An empty entry means
// that window is not part of the program (yet): what needs it is disabled.
struct TReminderListServices {
  // The reminder editor, modal, on page iMode (1 "Reminder", 2 "Countdown").
  // It works on its own copy of the reminder and, when confirmed, has saved
  // that copy to the reminder's file under Reminder.iObjectID (a new reminder
  // gets its id set there); the answer is whether it was confirmed.
  std::function<bool(TReminder &Reminder, int iMode, QWidget *Parent)> EditReminder;
  // Puts a copy of the reminder into the countdown web export and opens the
  // web export page.
  std::function<void(TReminder &Reminder)> ExportReminder;
};
TReminderListServices &ReminderListServices();

// The pictures of the five state columns and check boxes.
enum TReminderState : int { stEnabled = 0, stMessage, stCountdown, stSound, stActions };
// The picture of a state, switched on or off; the same icon object every time.
const QIcon &ReminderStateIcon(TReminderState State, bool bOn);

class TformReminderList : public TCommonForm {
  Q_OBJECT
public:
  // Columns of the list: the title, the next run, then the five states.
  enum TColumn : int {
    colTitle = 0,
    colNextRun = 1,
    colEnabled = 2,
    colMessage = 3,
    colCountdown = 4,
    colSound = 5,
    colActions = 6,
    colCount = 7,
  };

  explicit TformReminderList(QWidget *parent = nullptr);
  ~TformReminderList() override;

  // Start: loads the list, starts the timers and runs one tick at once.
  void Init();
  // End: stops the timers.
  void DeInit();

  // (Re)loads every reminder of the file: one row per section whose name is a
  // decimal id, the first row selected, the order ids renumbered 0, 1, ...
  void LoadList();
  // Frees every row and its reminder.
  void UnLoadList();
  // Loads the reminder iID (from the reader, or from its file), adds its row
  // at its place in the order and becomes its owner; the reminder.
  TReminder *ObjectAdd(int iID, const TCustomIniFile *memIniFile = nullptr);
  TReminder *GetReminderByID(int iID) const;
  // 1: every reminder's tick in row order; 2: the countdown windows' animation.
  void ExecuteReminders(int a);
  // The reminder command message: 0 edit (refresh when confirmed), 1 refresh
  // the row, 2 "Add..."; other commands and unknown ids do nothing.
  void ExecuteCommand(int iCommand, int iReminderID);
  // The editor on page iMode (1 "Reminder", 2 "Countdown"); when confirmed the
  // reminder reloads itself from its file and the answer is true.
  bool ObjectEdit(TReminder *Reminder, int iMode);
  // Requests of a reminder: 1 edit, 2 refresh, 3 history, 4 edit its
  // countdown, 5 delete after confirmation.
  void ReminderCallBack(int iOperationType, TReminder *Reminder);
  // Asks whether to delete the reminder; when confirmed, erases it from its
  // file. True when it was erased.
  bool ReminderDelete(TReminder *Reminder);
  // The row's texts and icons, and the check boxes when it is the selected row.
  void UpdateStates(QTreeWidgetItem *Item);
  void UpdateStates(TReminder *Reminder);

  // --- what the buttons, the menu and the keys do ---
  void ReminderAdd();
  void ReminderEdit();
  void ReminderCopy();
  void ReminderDeleteSelected();
  void ReminderMoveUp();
  void ReminderMoveDown();
  void ReminderExport();
  void ShowHistory(TReminder *Reminder);
  void StopSound();
  // A click on a state column of a row: the switch of that state.
  void SwitchColumn(QTreeWidgetItem *Item, int iColumn);
  // A click on a state check box below the list.
  void SwitchCheckBox(QCheckBox *CheckBox);

  // --- rows ---
  int RowCount() const;
  TReminder *ReminderAt(int iRow) const;
  QTreeWidgetItem *ItemOf(const TReminder *Reminder) const;
  int RowOf(const TReminder *Reminder) const;
  TReminder *SelectedReminder() const;
  void SelectRow(int iRow);

  // --- the two timers' handlers ---
  void TimerExecuteTimer();
  void TimerMorphTimer();

  void Translate() override;

  // Asks a warning question (OK and Cancel); true on OK. Tests replace it.
  std::function<bool(const QString &sQuestion)> AskQuestion;
  // Runs a modal dialog with the floating windows out of its way. Tests replace it.
  std::function<int(QDialog &Dialog)> ExecDialog;

  // Set while the program fills the check boxes (their clicks are not switches).
  bool bCheckBoxDisplay = false;
  // Set while a check box click is carried out.
  bool bCheckBoxClick = false;

  // The tick, aligned to the whole second; the animation timer runs only while
  // a countdown window animates.
  TSecondTicker *TimerExecute = nullptr;
  QTimer *TimerMorph = nullptr;

  QTreeWidget *lvData = nullptr;
  QCheckBox *cbEnableReminder = nullptr;
  QCheckBox *cbShowMessage = nullptr;
  QCheckBox *cbShowCountdown = nullptr;
  QCheckBox *cbEnableSound = nullptr;
  QCheckBox *cbEnableActions = nullptr;
  QPushButton *btAdd = nullptr;
  QPushButton *btEdit = nullptr;
  QPushButton *btCopy = nullptr;
  QPushButton *btDelete = nullptr;
  QPushButton *btUp = nullptr;
  QPushButton *btDown = nullptr;
  QPushButton *btHelp = nullptr;
  QPushButton *btExport = nullptr;

  QMenu *pmList = nullptr;
  QAction *mnAdd = nullptr;
  QAction *mnEdit = nullptr;
  QAction *mnCopy = nullptr;
  QAction *mnDelete = nullptr;
  QAction *mnMoveUp = nullptr;
  QAction *mnMoveDown = nullptr;
  QAction *mnHistory = nullptr;
  QAction *mnStopSound = nullptr;
  QAction *mnRefresh = nullptr;

  // Help topic of the list pages (the Main Window's).
  static constexpr int iHelpTopic = 27;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  class TBusy;
  friend class TBusy;

  void CreateControls();
  // Enables the buttons and menu entries for the selection and the windows there are.
  void UpdateActions();
  void UpdateCheckBoxes(const TReminder *Reminder);
  // Order ids 0, 1, ... in row order (each change is written at once).
  void Renumber();
  // Rows in order-id order; the selection stays with its reminder.
  void SortRows();
  void SwapWithRow(int iOffset);
  // Takes a row out of the list. Its reminder is freed at once, or, while a
  // reminder's request, a tick or a modal window is being handled (the reminder
  // may be the one asking), as soon as that has finished.
  void DisposeRow(QTreeWidgetItem *Item);
  void FreeDisposedRows();
  void LogFailure(const char *sHandler, const QString &sText) const;

  int iBusy = 0;
  bool bEditorOpen = false; // the reminder editor is open (it is modal)
  bool RunEditor(const std::function<bool()> &run);
  bool bExecuting = false;
  std::vector<std::unique_ptr<QTreeWidgetItem>> DisposedRows;
};

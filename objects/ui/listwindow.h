#pragma once
// The list window of a kind: the registry's objects, one row each, with the
// columns of the kind's column table (title, event and the state columns,
// whose pictures come from the shared state icons), a check box per state
// below the list, the buttons Add, Edit, Copy, Delete, Up and Down, the
// context menu, the one-editor-at-a-time guard, and the kind's page of the
// Main Window. It carries out the objects' requests and the kind's command
// messages. A kind's list is a thin subclass: its setup (columns, states,
// texts, editor), its own extra buttons and menu entries, its history window.

#include "app/ui/commonform.h"
#include "objects/objectlistmodel.h"
#include "objects/objectregistry.h"
#include "objects/ui/stateicons.h"

#include <QIcon>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QDialog;
class QMenu;
class QPushButton;
class QTreeView;
class QVBoxLayout;
class TSecondTicker;

// What a kind gives its list window.
struct TListSetup {
  QString sObjectName; // the window's object name ("formReminderList")
  QString sLogName;    // the class name in the log ("TformReminderList")
  QString sObjects;    // the objects in the load line of the log ("reminders")
  TObjectRegistry::TFactory Factory;
  std::vector<TListColumn> Columns;
  // Per state of the objects (in state order): its picture and the text of
  // its check box.
  struct TState {
    TStateIcon Icon = TStateIcon::Enabled;
    TListText Box;
  };
  std::vector<TState> States;
  // The editor on page iMode (1 the object, 2 its countdown part): it works
  // on its own copy and, when confirmed, has saved that copy under the
  // object's id (a new object gets its id there); empty: there is no editor.
  std::function<bool(TListedObject &Object, int iMode, QWidget *Parent)> Edit;
  std::function<bool()> HasEditor;
  // The object's run history, shown modal over the list; empty: none.
  std::function<std::unique_ptr<QDialog>(TListedObject &Object, QWidget *Parent)> History;
  TListText Add, EditButton, Copy, Delete, MoveUpHint, MoveDownHint, MenuMoveUp, MenuMoveDown,
      MenuRefresh, DeleteQuestion;
  int iHelpTopic = 27;
};

class TformObjectList : public TCommonForm {
  Q_OBJECT
public:
  explicit TformObjectList(TListSetup A_Setup, QWidget *parent = nullptr);
  ~TformObjectList() override;

  // Start: loads the list, then ticks every object once and goes on with
  // the tick. End: the tick stops.
  virtual void Init();
  virtual void DeInit();

  // (Re)loads every object of the kind's file, the first row selected.
  void LoadList();
  void UnLoadList();
  TListedObject *ObjectAdd(int iID, const TCustomIniFile *Ini = nullptr);

  // --- rows ---
  int RowCount() const;
  TListedObject *ObjectAt(int iRow) const;
  int RowOf(const TListedObject *Object) const;
  TListedObject *ObjectByID(int iID) const;
  TListedObject *SelectedObject() const;
  void SelectRow(int iRow);
  // What a cell shows (its text, or the picture of a state cell).
  QString CellText(int iRow, int iColumn) const;
  QIcon CellIcon(int iRow, int iColumn) const;

  // --- commands and requests ---
  // The kind's command message: Edit (refresh when confirmed), Refresh the
  // row, Add; other commands and unknown ids do nothing.
  void ExecuteCommand(TListCommand Command, int iID);
  // The editor on page iMode; when confirmed the object reloads itself from
  // its file and the answer is true. One editor at a time: a request that
  // arrives while the editor's own loop runs is ignored.
  bool ObjectEdit(TListedObject *Object, int iMode);
  // An object's request.
  void ObjectRequest(TObjectRequest Request, TListedObject &Object);
  // Asks whether to delete the object; when confirmed, erases it from its
  // file. True when it was erased.
  bool ObjectDelete(TListedObject *Object);

  // --- what the buttons, the menu and the keys do ---
  void ObjectNew();
  void ObjectEditSelected();
  void ObjectCopy();
  void ObjectDeleteSelected();
  void ObjectMoveUp();
  void ObjectMoveDown();
  // A click on a state column of a row: the switch of that state (the other
  // states switch only where they apply).
  void SwitchColumn(int iRow, int iColumn);
  void SwitchCheckBox(QCheckBox *CheckBox);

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

  TListSetup Setup;
  TObjectRegistry *Registry = nullptr;
  TObjectListModel *Model = nullptr;
  // The registry's tick and animation timer.
  TSecondTicker *TimerExecute = nullptr;

  QTreeView *lvData = nullptr;
  std::vector<QCheckBox *> StateBoxes;
  QPushButton *btAdd = nullptr;
  QPushButton *btEdit = nullptr;
  QPushButton *btCopy = nullptr;
  QPushButton *btDelete = nullptr;
  QPushButton *btUp = nullptr;
  QPushButton *btDown = nullptr;
  QPushButton *btHelp = nullptr;

  QMenu *pmList = nullptr;
  QAction *mnAdd = nullptr;
  QAction *mnEdit = nullptr;
  QAction *mnCopy = nullptr;
  QAction *mnDelete = nullptr;
  QAction *mnMoveUp = nullptr;
  QAction *mnMoveDown = nullptr;
  QAction *mnRefresh = nullptr;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  // The history of an object (the kind's window); nothing by default.
  virtual void ShowHistory(TListedObject &Object);
  // Enables the buttons and menu entries for the selection and the windows
  // there are (a kind extends it for its own).
  virtual void UpdateActions();
  void UpdateCheckBoxes(const TListedObject *Object);
  // A kind's own button below Up and Down, and its own menu entry before "Refresh".
  void AddBottomButton(QPushButton *Button);
  QAction *AddMenuEntry(const std::function<void()> &Handler);
  bool HasEditor() const;
  void LogFailure(const char *sHandler, const QString &sText) const;

private:
  void CreateControls();
  void Swap(int iOffset);
  bool RunEditor(const std::function<bool()> &run);

  QVBoxLayout *BottomButtons = nullptr;
  bool bEditorOpen = false; // the editor is open (it is modal)
};

/*
 * A list window for one kind of listed object, set up by TListSetup. A tree view shows the
 * TObjectListModel rows through a proxy that turns state values into pictures, and the check boxes
 * below it mirror the selected object's states. Buttons, a context menu and list shortcuts add,
 * edit, copy, delete and move objects. The window owns a TObjectRegistry: the registry's requests
 * come back through OnRequest to ObjectRequest, while editors and history dialogs come from
 * callbacks in the setup. Init loads the list and starts the registry; DeInit and the destructor
 * stop it.
 */
#include "objects/ui/listwindow.h"

#include "app/ui/services.h"
#include "core/log.h"
#include "core/secondticker.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>
#include <exception>

namespace {

// The list's rows as the view shows them: the states become their pictures,
// the state columns' headers the "on" picture of their state.
class TStatePictures : public QIdentityProxyModel {
public:
  // There is one icon per column. A column whose iState indexes Setup.States gets that state's
  // icon, and every other column gets TStateIcon::Enabled; with two states, a column with iState 2
  // also gets Enabled.
  TStatePictures(const TListSetup &Setup, QObject *parent) : QIdentityProxyModel(parent) {
    for (const TListColumn &col : Setup.Columns)
      ColumnIcons.push_back(col.iState >= 0 && col.iState < int(Setup.States.size())
                                ? Setup.States[size_t(col.iState)].Icon
                                : TStateIcon::Enabled);
  }

  // The picture comes from StateRole. An invalid or negative value shows no picture, 1 shows the
  // icon with true, and any other value, such as 0, shows it with false.
  QVariant data(const QModelIndex &index, int role) const override {
    if (role == Qt::DecorationRole) {
      const QVariant state = QIdentityProxyModel::data(index, TObjectListModel::StateRole);
      if (!state.isValid() || state.toInt() < 0)
        return {};
      return StateIcon(IconOfColumn(index.column()), state.toInt() == 1);
    }
    return QIdentityProxyModel::data(index, role);
  }

  // Only a horizontal header whose source column kind is State gets a picture, always its "on"
  // form.
  QVariant headerData(int iSection, Qt::Orientation Orientation, int role) const override {
    if (Orientation == Qt::Horizontal && role == Qt::DecorationRole &&
        sourceModel()->headerData(iSection, Orientation, TObjectListModel::ColumnKindRole).toInt() ==
            TListColumn::State)
      return StateIcon(IconOfColumn(iSection), true);
    return QIdentityProxyModel::headerData(iSection, Orientation, role);
  }

private:
  // A column outside the table falls back to Enabled instead of indexing past the vector.
  TStateIcon IconOfColumn(int iColumn) const {
    return iColumn >= 0 && iColumn < int(ColumnIcons.size()) ? ColumnIcons[size_t(iColumn)]
                                                             : TStateIcon::Enabled;
  }
  std::vector<TStateIcon> ColumnIcons;
};

} // namespace

// The order matters here. The registry comes first, the model is built on the registry, and
// CreateControls needs the model. Calling UpdateCheckBoxes with null disables the first box until
// a row is selected.
TformObjectList::TformObjectList(TListSetup A_Setup, QWidget *parent)
    : TCommonForm(parent), Setup(std::move(A_Setup)) {
  setObjectName(Setup.sObjectName);
  AskQuestion = [this](const QString &sQuestion) {
    // Cancel is the default button, so pressing Enter does not confirm. The question counts as
    // answered only when Ok is pressed, and it runs through ExecDialog like every other dialog.
    QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), sQuestion,
                    QMessageBox::Ok | QMessageBox::Cancel, this);
    box.setDefaultButton(QMessageBox::Cancel);
    return ExecDialog(box) == QMessageBox::Ok;
  };
  // AskQuestion and ExecDialog are plain assignments, so both can be replaced after construction.
  ExecDialog = [](QDialog &Dialog) { return GlobalServices().DialogDisplay(&Dialog); };

  Registry = new TObjectRegistry(Setup.Factory, Setup.sLogName, Setup.sObjects, this);
  Registry->OnRequest = [this](TObjectRequest Request, TListedObject &Object) {
    ObjectRequest(Request, Object);
  };
  TimerExecute = Registry->Ticker;
  Model = new TObjectListModel(*Registry, Setup.Columns, this);

  CreateControls();
  UpdateCheckBoxes(nullptr);
  UpdateActions();
}

TformObjectList::~TformObjectList() {
  Registry->Stop();
  // The view goes first (it reads the model while it goes), then the objects,
  // before the window's other controls.
  delete lvData;
  lvData = nullptr;
  // OnRequest is cleared before the registry is deleted, so nothing that happens while the objects
  // go away can call back into this half-destroyed window.
  Registry->OnRequest = {};
  delete Registry;
  Registry = nullptr;
}

void TformObjectList::LogFailure(const char *sHandler, const QString &sText) const {
  // Example: with sLogName "Reminders", a failure in Init is logged as "Reminders.Init: <text>" at
  // level 0, without a message box.
  AddToLog(Setup.sLogName + u'.' + QLatin1String(sHandler) + QStringLiteral(": ") + sText, ltLevel0,
           ltDontShowMessage);
}

void TformObjectList::CreateControls() {
  lvData = new QTreeView(this);
  auto *pictures = new TStatePictures(Setup, this);
  pictures->setSourceModel(Model);
  lvData->setModel(pictures);
  lvData->setRootIsDecorated(false);
  lvData->setUniformRowHeights(true);
  lvData->setItemsExpandable(false);
  lvData->setSelectionMode(QAbstractItemView::SingleSelection);
  lvData->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvData->setAllColumnsShowFocus(true);
  lvData->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvData->setContextMenuPolicy(Qt::CustomContextMenu);
  lvData->header()->setStretchLastSection(false);
  lvData->header()->setSectionsMovable(false);
  // Setup.Columns must have at least as many entries as the model has columns. The Title column
  // takes the spare width and the other columns fit their contents.
  for (int col = 0; col < Model->columnCount(); ++col)
    lvData->header()->setSectionResizeMode(
        col, Setup.Columns[size_t(col)].Kind == TListColumn::Title ? QHeaderView::Stretch
                                                                  : QHeaderView::ResizeToContents);
  // The viewport filter catches clicks below the last row. The filter installed on lvData below
  // catches the Show event, which lets the model resume.
  lvData->viewport()->installEventFilter(this);
  // A hidden list leaves its rows to be read when it is shown.
  Model->IsViewed = [this] { return lvData && lvData->isVisible(); };
  lvData->installEventFilter(this);

  // Box i belongs to state i. UpdateCheckBoxes and SwitchCheckBox both depend on the boxes staying
  // in the order of Setup.States.
  for (const TListSetup::TState &state : Setup.States) {
    auto *cb = new QCheckBox(this);
    cb->setIcon(StateIcon(state.Icon, true));
    connect(cb, &QCheckBox::clicked, this, [this, cb] { SwitchCheckBox(cb); });
    StateBoxes.push_back(cb);
  }

  btAdd = new QPushButton(this);
  btEdit = new QPushButton(this);
  btCopy = new QPushButton(this);
  btDelete = new QPushButton(this);
  btUp = new QPushButton(this);
  btUp->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
  btDown = new QPushButton(this);
  btDown->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
  btHelp = new QPushButton(this);
  connect(btAdd, &QPushButton::clicked, this, &TformObjectList::ObjectNew);
  connect(btEdit, &QPushButton::clicked, this, &TformObjectList::ObjectEditSelected);
  connect(btCopy, &QPushButton::clicked, this, &TformObjectList::ObjectCopy);
  connect(btDelete, &QPushButton::clicked, this, &TformObjectList::ObjectDeleteSelected);
  connect(btUp, &QPushButton::clicked, this, &TformObjectList::ObjectMoveUp);
  connect(btDown, &QPushButton::clicked, this, &TformObjectList::ObjectMoveDown);
  connect(btHelp, &QPushButton::clicked, this,
          [this] { GlobalServices().ShowHelp(Setup.iHelpTopic); });

  pmList = new QMenu(this);
  // Each menu entry calls the same slot as its button, so the menu and the buttons always do the
  // same thing.
  mnAdd = pmList->addAction(QString(), this, &TformObjectList::ObjectNew);
  mnEdit = pmList->addAction(QString(), this, &TformObjectList::ObjectEditSelected);
  mnCopy = pmList->addAction(QString(), this, &TformObjectList::ObjectCopy);
  mnDelete = pmList->addAction(QString(), this, &TformObjectList::ObjectDeleteSelected);
  pmList->addSeparator();
  mnMoveUp = pmList->addAction(QString(), this, &TformObjectList::ObjectMoveUp);
  mnMoveDown = pmList->addAction(QString(), this, &TformObjectList::ObjectMoveDown);
  pmList->addSeparator();
  // Refresh reloads the whole list through LoadList. Entries added by AddMenuEntry are inserted
  // above it.
  mnRefresh = pmList->addAction(QString(), this, &TformObjectList::LoadList);

  connect(lvData, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
    // The actions are updated just before the menu pops up, so their enabled state matches the
    // current row.
    UpdateActions();
    pmList->popup(lvData->viewport()->mapToGlobal(pos));
  });
  connect(lvData->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    UpdateCheckBoxes(SelectedObject());
    UpdateActions();
  });
  // A single click goes to SwitchColumn, which ignores every column that is not a State column.
  connect(lvData, &QAbstractItemView::clicked, this,
          [this](const QModelIndex &index) { SwitchColumn(index.row(), index.column()); });
  connect(lvData, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
    // A double click on a State column does not open the editor, so quickly clicking a state to
    // switch it does not also start an edit.
    if (Setup.Columns[size_t(index.column())].Kind != TListColumn::State)
      ObjectEditSelected();
  });
  // The selected row's boxes follow its object; the buttons follow the rows.
  connect(Model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &from) {
    const TListedObject *selected = SelectedObject();
    // Only the first row of the changed range is compared with the selected row.
    if (selected && RowOf(selected) == from.row())
      UpdateCheckBoxes(selected);
  });
  // Any change in the number of rows can change which move, edit and delete actions apply.
  for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
    connect(Model, signal, this, [this] { UpdateActions(); });
  connect(Model, &QAbstractItemModel::layoutChanged, this, [this] { UpdateActions(); });
  connect(Model, &QAbstractItemModel::modelReset, this, [this] {
    UpdateCheckBoxes(SelectedObject());
    UpdateActions();
  });

  // Keys of the list: Insert adds, Enter opens, Delete (also Ctrl+Delete)
  // deletes the selected row, Ctrl+Up/Down move.
  auto listKey = [this](const QKeySequence &key, void (TformObjectList::*handler)()) {
    // Each shortcut belongs to lvData with WidgetShortcut context, so the keys work only while the
    // list has focus.
    auto *shortcut = new QShortcut(key, lvData);
    shortcut->setContext(Qt::WidgetShortcut);
    connect(shortcut, &QShortcut::activated, this, handler);
  };
  listKey(QKeySequence(Qt::Key_Insert), &TformObjectList::ObjectNew);
  listKey(QKeySequence(Qt::CTRL | Qt::Key_Delete), &TformObjectList::ObjectDeleteSelected);
  listKey(QKeySequence(Qt::Key_Delete), &TformObjectList::ObjectDeleteSelected);
  listKey(QKeySequence(Qt::Key_Return), &TformObjectList::ObjectEditSelected);
  listKey(QKeySequence(Qt::Key_Enter), &TformObjectList::ObjectEditSelected);
  listKey(QKeySequence(Qt::CTRL | Qt::Key_Up), &TformObjectList::ObjectMoveUp);
  listKey(QKeySequence(Qt::CTRL | Qt::Key_Down), &TformObjectList::ObjectMoveDown);

  // The switches that need an enabled object stand below its own switch.
  auto *states = new QGridLayout;
  // Box 0 sits on the first row, spanning all columns but one; the others sit on the second row.
  // With four states, box 0 spans three columns and boxes 1 to 3 fill columns 0 to 2. With one
  // state, box 0 spans one column.
  for (size_t i = 0; i < StateBoxes.size(); ++i) {
    if (i == 0)
      states->addWidget(StateBoxes[0], 0, 0, 1, std::max(1, int(StateBoxes.size()) - 1));
    else
      states->addWidget(StateBoxes[i], 1, int(i) - 1);
  }
  states->setColumnStretch(std::max(1, int(StateBoxes.size()) - 1), 1);

  auto *left = new QVBoxLayout;
  left->addWidget(lvData, 1);
  left->addLayout(states);

  auto *buttons = new QVBoxLayout;
  for (QPushButton *b : {btAdd, btEdit, btCopy, btDelete})
    buttons->addWidget(b);
  // A gap twice the style's vertical spacing separates the edit buttons from the move buttons.
  buttons->addSpacing(style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing) * 2);
  auto *moves = new QHBoxLayout;
  moves->addWidget(btUp);
  moves->addWidget(btDown);
  buttons->addLayout(moves);
  buttons->addStretch(1);
  // AddBottomButton places the kind's own buttons here, below the stretch and above Help.
  BottomButtons = new QVBoxLayout;
  buttons->addLayout(BottomButtons);
  buttons->addWidget(btHelp);

  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(left, 1);
  layout->addLayout(buttons);

  // Tab goes from the list through the state boxes in their order and then to Add.
  QWidget *previous = lvData;
  for (QCheckBox *cb : StateBoxes) {
    setTabOrder(previous, cb);
    previous = cb;
  }
  setTabOrder(previous, btAdd);
}

void TformObjectList::AddBottomButton(QPushButton *Button) { BottomButtons->addWidget(Button); }

QAction *TformObjectList::AddMenuEntry(const std::function<void()> &Handler) {
  // The action belongs to the menu and is inserted above Refresh. It gets no text here, so the
  // caller sets it through the returned pointer.
  auto *a = new QAction(pmList);
  connect(a, &QAction::triggered, this, Handler);
  pmList->insertAction(mnRefresh, a);
  return a;
}

void TformObjectList::Translate() {
  // The model is translated first. The boxes take texts only up to the shorter of the two lists.
  Model->Retranslate();
  for (size_t i = 0; i < StateBoxes.size() && i < Setup.States.size(); ++i)
    StateBoxes[i]->setText(Setup.States[i].Box.Text());
  btAdd->setText(Setup.Add.Text());
  btEdit->setText(Setup.EditButton.Text());
  btCopy->setText(Setup.Copy.Text());
  btDelete->setText(Setup.Delete.Text());
  const QString sUp = Setup.MoveUpHint.Text();
  const QString sDown = Setup.MoveDownHint.Text();
  btUp->setToolTip(sUp);
  btUp->setAccessibleName(sUp);
  btDown->setToolTip(sDown);
  btDown->setAccessibleName(sDown);
  btHelp->setText(Tr(309, QStringLiteral("Help")));

  // The menu copies the button texts, so these lines must follow the button texts set above.
  mnAdd->setText(btAdd->text());
  mnEdit->setText(btEdit->text());
  mnCopy->setText(btCopy->text());
  mnDelete->setText(btDelete->text());
  mnMoveUp->setText(Setup.MenuMoveUp.Text());
  mnMoveDown->setText(Setup.MenuMoveDown.Text());
  mnRefresh->setText(Setup.MenuRefresh.Text());
  // Copy and Refresh show no key because no list shortcut carries them out.
  mnDelete->setShortcut(QKeySequence(Qt::Key_Delete));
  mnAdd->setShortcut(QKeySequence(Qt::Key_Insert));
  mnEdit->setShortcut(QKeySequence(Qt::Key_Return));
  mnMoveUp->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Up));
  mnMoveDown->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Down));
  for (QAction *a : {mnAdd, mnEdit, mnDelete, mnMoveUp, mnMoveDown}) {
    a->setShortcutVisibleInContextMenu(true);
    // The menu only shows the keys; the list's own shortcuts carry them out.
    a->setShortcutContext(Qt::WidgetShortcut);
  }
}

// --- start and end ---------------------------------------------------------------------

void TformObjectList::Init() {
  try {
    // The list is loaded before the registry starts, so the first ticks already find the objects.
    // LoadList logs its own failures, so a failure caught here comes from Start.
    LoadList();
    Registry->Start();
  } catch (const std::exception &e) {
    LogFailure("Init", QString::fromUtf8(e.what()));
  }
}

// DeInit only stops the registry; the objects stay in the list.
void TformObjectList::DeInit() { Registry->Stop(); }

void TformObjectList::LoadList() {
  try {
    Registry->Load();
    // Row 0 is selected after every load. For an empty list, SelectRow does nothing and the
    // buttons show no selection.
    SelectRow(0);
    UpdateCheckBoxes(SelectedObject());
    UpdateActions();
  } catch (const std::exception &e) {
    LogFailure("LoadList", QString::fromUtf8(e.what()));
  }
}

void TformObjectList::UnLoadList() {
  // Without a selection the check boxes do not follow each row as it goes.
  lvData->clearSelection();
  Registry->Unload();
}

TListedObject *TformObjectList::ObjectAdd(int iID, const TCustomIniFile *Ini) {
  // ObjectAdd only adds the object to the registry; it neither selects it nor updates the buttons.
  return Registry->Add(iID, Ini);
}

// --- rows ------------------------------------------------------------------------------

int TformObjectList::RowCount() const { return Registry->Count(); }
TListedObject *TformObjectList::ObjectAt(int iRow) const { return Registry->At(iRow); }
int TformObjectList::RowOf(const TListedObject *Object) const { return Registry->RowOf(Object); }
TListedObject *TformObjectList::ObjectByID(int iID) const { return Registry->ByID(iID); }

TListedObject *TformObjectList::SelectedObject() const {
  // The view allows single selection only, so the first selected row is the only one. The result
  // is null when nothing is selected.
  const QModelIndexList rows = lvData->selectionModel()->selectedRows();
  return rows.isEmpty() ? nullptr : ObjectAt(rows.first().row());
}

void TformObjectList::SelectRow(int iRow) {
  // A row outside 0 to RowCount()-1 is ignored, so SelectRow(RowOf(x)) for an object that is not
  // listed does nothing.
  if (iRow >= 0 && iRow < RowCount())
    TGlobalServices::SetSelectedFocused(lvData, iRow);
}

QString TformObjectList::CellText(int iRow, int iColumn) const {
  // The cell is read through the view's model, the picture proxy, so CellIcon returns the state
  // pictures rather than the raw state values.
  return lvData->model()->index(iRow, iColumn).data(Qt::DisplayRole).toString();
}

QIcon TformObjectList::CellIcon(int iRow, int iColumn) const {
  return lvData->model()->index(iRow, iColumn).data(Qt::DecorationRole).value<QIcon>();
}

// --- check boxes and buttons ------------------------------------------------------------

void TformObjectList::UpdateCheckBoxes(const TListedObject *Object) {
  // While this flag is set, SwitchCheckBox returns at once, so filling the boxes never switches a
  // state.
  bCheckBoxDisplay = true;
  for (size_t i = 0; i < StateBoxes.size(); ++i) {
    const TObjectState state = Object ? Object->StateOf(int(i)) : TObjectState();
    StateBoxes[i]->setChecked(state.bOn);
    // The object's own switch is there for any object; the others where they apply.
    StateBoxes[i]->setEnabled(i == 0 ? Object != nullptr : state.bApplies);
  }
  bCheckBoxDisplay = false;
}

// A setup without a HasEditor callback counts as having no editor, which disables Add and Edit.
bool TformObjectList::HasEditor() const { return Setup.HasEditor && Setup.HasEditor(); }

void TformObjectList::UpdateActions() {
  // With no selection, RowOf gives a negative row and everything except Add turns off. Example:
  // with three rows and row 2 selected, Up is enabled and Down is not, because 2 < 2 is false.
  const int row = RowOf(SelectedObject());
  const bool bSelected = row >= 0;
  const bool bEditor = HasEditor();
  btAdd->setEnabled(bEditor);
  mnAdd->setEnabled(bEditor);
  btEdit->setEnabled(bEditor && bSelected);
  mnEdit->setEnabled(bEditor && bSelected);
  // Copy and Delete need only a selected row, not an editor.
  for (QWidget *w : {static_cast<QWidget *>(btCopy), static_cast<QWidget *>(btDelete)})
    w->setEnabled(bSelected);
  mnCopy->setEnabled(bSelected);
  mnDelete->setEnabled(bSelected);
  btUp->setEnabled(bSelected && row > 0);
  mnMoveUp->setEnabled(bSelected && row > 0);
  btDown->setEnabled(bSelected && row < RowCount() - 1);
  mnMoveDown->setEnabled(bSelected && row < RowCount() - 1);
}

// --- the ticks -------------------------------------------------------------------------

void TformObjectList::TimerExecuteTimer() { Registry->Tick(); }

void TformObjectList::TimerMorphTimer() { Registry->AnimationStep(); }

// --- commands and requests -------------------------------------------------------------

void TformObjectList::ExecuteCommand(TListCommand Command, int iID) {
  try {
    // The registry stays busy until the command is done. An id that matches no object gives null,
    // and ObjectEdit then returns false.
    TObjectRegistry::TBusy busy(*Registry);
    switch (Command) {
    case TListCommand::Edit:
      ObjectEdit(ObjectByID(iID), 1);
      break;
    case TListCommand::Refresh:
      Model->RefreshRow(RowOf(ObjectByID(iID)));
      break;
    case TListCommand::Add:
      ObjectNew();
      break;
    }
  } catch (const std::exception &e) {
    LogFailure("ExecuteCommand", QString::fromUtf8(e.what()));
  }
}

bool TformObjectList::RunEditor(const std::function<bool()> &run) {
  // bEditorOpen stays set while the editor runs and is cleared by the destructor even if run
  // throws. While it is set, ObjectEdit and ObjectNew refuse to open a second editor.
  struct TOpen {
    bool &b;
    explicit TOpen(bool &A_b) : b(A_b) { b = true; }
    ~TOpen() { b = false; }
  } open(bEditorOpen);
  return run();
}

bool TformObjectList::ObjectEdit(TListedObject *Object, int iMode) {
  try {
    // Nothing opens without an object, an editor, an Edit callback, or while another editor is
    // open. iMode is passed to Setup.Edit unchanged; this file passes 1, and 2 for a countdown
    // edit.
    if (!Object || !HasEditor() || !Setup.Edit || bEditorOpen)
      return false;
    TObjectRegistry::TBusy busy(*Registry);
    const bool bConfirmed = RunEditor([&] { return Setup.Edit(*Object, iMode, this); });
    if (!bConfirmed)
      return false;
    // The object reloads itself from what the editor saved; its row follows.
    Object->LoadObject(Object->ObjectID(), nullptr);
    // The result is true only when the editor was confirmed, and the object and its row have then
    // been reloaded.
    Model->RefreshRow(RowOf(Object));
    return true;
  } catch (const std::exception &e) {
    LogFailure("ObjectEdit", QString::fromUtf8(e.what()));
    return false;
  }
}

void TformObjectList::ObjectRequest(TObjectRequest Request, TListedObject &Object) {
  try {
    // The row check keeps a request from an object that was removed from this list from acting on
    // it.
    if (RowOf(&Object) < 0)
      return; // not (or no longer) one of this list's objects
    TObjectRegistry::TBusy busy(*Registry);
    switch (Request) {
    case TObjectRequest::Edit:
      ObjectEdit(&Object, 1);
      break;
    case TObjectRequest::Refresh:
      Model->RefreshRow(RowOf(&Object));
      break;
    case TObjectRequest::History:
      ShowHistory(Object);
      break;
    case TObjectRequest::EditCountdown:
      ObjectEdit(&Object, 2);
      break;
    case TObjectRequest::Delete:
      // Reloaded only when deleted: a cancelled question leaves the object's
      // open windows alone.
      if (ObjectDelete(&Object))
        LoadList();
      break;
    }
  } catch (const std::exception &e) {
    LogFailure("ReminderCallBack", QString::fromUtf8(e.what()));
  }
}

bool TformObjectList::ObjectDelete(TListedObject *Object) {
  try {
    if (!Object)
      return false;
    TObjectRegistry::TBusy busy(*Registry);
    // The question ends with the object's DisplayTitle(40) in quotes. With no AskQuestion set,
    // nothing is deleted.
    const QString sQuestion = Setup.DeleteQuestion.Text() + QStringLiteral("\n\"") +
                              Object->DisplayTitle(40) + QStringLiteral("\"?");
    if (!AskQuestion || !AskQuestion(sQuestion))
      return false;
    // ObjectDelete only erases the object. Its callers remove it from the list themselves,
    // ObjectDeleteSelected directly and ObjectRequest by reloading.
    return Object->EraseObject();
  } catch (const std::exception &e) {
    LogFailure("ReminderDelete", QString::fromUtf8(e.what()));
    return false;
  }
}

// --- the user's actions ----------------------------------------------------------------

void TformObjectList::ObjectNew() {
  try {
    if (!HasEditor() || !Setup.Edit || bEditorOpen)
      return;
    TObjectRegistry::TBusy busy(*Registry);
    // The new object is not in the list yet. The editor works on it, and it joins the list only
    // after a confirmed save.
    std::unique_ptr<TListedObject> object = Registry->Create();
    object->SetOrder(RowCount(), false); // a new object goes to the end
    const bool bConfirmed = RunEditor([&] { return Setup.Edit(*object, 1, this); });
    if (!bConfirmed)
      return;
    // An id of 0 or less after a confirmed edit means nothing was saved under an id, so nothing is
    // added.
    const int id = object->ObjectID();
    // The temporary object is dropped first, and then the saved object is loaded again by its id.
    object.reset();
    if (id <= 0)
      return;
    if (TListedObject *o = ObjectAdd(id)) {
      // At the end, whatever order id the editor gave it.
      Registry->MoveToEnd(o);
      SelectRow(RowOf(o));
    }
    UpdateActions();
  } catch (const std::exception &e) {
    LogFailure("ReminderAdd", QString::fromUtf8(e.what()));
  }
}

void TformObjectList::ObjectEditSelected() { ObjectEdit(SelectedObject(), 1); }

void TformObjectList::ObjectCopy() {
  // Copy acts only when the registry returns a copy, and the copy then becomes the selected row.
  if (TListedObject *copy = Registry->Copy(SelectedObject())) {
    SelectRow(RowOf(copy));
    UpdateActions();
  }
}

void TformObjectList::ObjectDeleteSelected() {
  try {
    TListedObject *o = SelectedObject();
    if (!o)
      return;
    TObjectRegistry::TBusy busy(*Registry);
    // The row is read before the delete, because SetSelectedAfterDelete needs the deleted object's
    // former position to pick the next selection.
    const int row = RowOf(o);
    if (!ObjectDelete(o))
      return;
    Registry->Remove(o);
    // Renumbering follows the removal, so the order numbers of the remaining rows close the gap.
    Registry->Renumber();
    GlobalServices().SetSelectedAfterDelete(lvData, row);
    UpdateCheckBoxes(SelectedObject());
    UpdateActions();
  } catch (const std::exception &e) {
    LogFailure("ReminderDeleteSelected", QString::fromUtf8(e.what()));
  }
}

void TformObjectList::Swap(int iOffset) {
  // With no selection, RowOf gives a negative row and the registry decides what Swap does. The
  // buttons change only when the swap succeeds.
  if (Registry->Swap(RowOf(SelectedObject()), iOffset))
    UpdateActions();
}

void TformObjectList::ObjectMoveUp() { Swap(-1); }

void TformObjectList::ObjectMoveDown() { Swap(1); }

void TformObjectList::SwitchColumn(int iRow, int iColumn) {
  try {
    TListedObject *o = ObjectAt(iRow);
    // Rows and columns out of range and columns that are not State columns are ignored, so
    // ordinary clicks fall through here.
    if (!o || iColumn < 0 || iColumn >= int(Setup.Columns.size()))
      return;
    const TListColumn &col = Setup.Columns[size_t(iColumn)];
    if (col.Kind != TListColumn::State)
      return;
    // A state that means nothing now is not switched (only the object's own
    // switch always is).
    if (col.iState != 0 && !o->StateOf(col.iState).bApplies)
      return;
    o->SwitchState(col.iState);
    // The row is refreshed after the switch so its picture and the check boxes, through
    // dataChanged, follow the new state.
    Model->RefreshRow(RowOf(o));
  } catch (const std::exception &e) {
    LogFailure("SwitchColumn", QString::fromUtf8(e.what()));
  }
}

void TformObjectList::SwitchCheckBox(QCheckBox *CheckBox) {
  // This guard stops a box change made here or by UpdateCheckBoxes from starting another switch.
  if (bCheckBoxDisplay || bCheckBoxClick)
    return;
  TListedObject *o = SelectedObject();
  // With no selected row, a click only resets the boxes and switches nothing.
  if (!o) {
    UpdateCheckBoxes(nullptr);
    return;
  }
  bCheckBoxClick = true;
  for (size_t i = 0; i < StateBoxes.size(); ++i)
    if (StateBoxes[i] == CheckBox)
      SwitchColumn(RowOf(o), Model->ColumnOfState(int(i)));
  bCheckBoxClick = false;
  // The boxes show the object's state, whatever the click did.
  UpdateCheckBoxes(o);
}

void TformObjectList::ShowHistory(TListedObject &Object) {
  // A setup without a History callback shows nothing.
  if (!Setup.History)
    return;
  try {
    TObjectRegistry::TBusy busy(*Registry);
    // The dialog belongs to the unique_ptr and is deleted once ExecDialog returns. A null dialog
    // shows nothing.
    if (const std::unique_ptr<QDialog> history = Setup.History(Object, this))
      ExecDialog(*history);
  } catch (const std::exception &e) {
    LogFailure("ShowHistory", QString::fromUtf8(e.what()));
  }
}

bool TformObjectList::eventFilter(QObject *watched, QEvent *event) {
  if (watched == lvData && event->type() == QEvent::Show)
    Model->Resume();
  // A click below the last row selects the last row.
  if (watched == lvData->viewport() && event->type() == QEvent::MouseButtonPress) {
    const auto *mouse = static_cast<QMouseEvent *>(event);
    // A click on a row, or any click in an empty list, goes on to the view unchanged.
    if (!lvData->indexAt(mouse->position().toPoint()).isValid() && RowCount() > 0) {
      SelectRow(RowCount() - 1);
      if (mouse->button() == Qt::RightButton)
        return false; // the context menu still opens
      // A left click below the last row is consumed after selecting that row.
      return true;
    }
  }
  return TCommonForm::eventFilter(watched, event);
}

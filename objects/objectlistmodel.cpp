/*
 * Presents the object registry as a table with one row per object, using columns from a table of
 * title, event and state columns. Each registry signal is mirrored by the matching Qt model
 * begin/end pair, and a cached TRow per object is read through the TListedObject interface. A
 * refresh compares a freshly read row with the cached one and emits dataChanged only over the
 * columns that differ. When an object ticks while IsViewed reports the list hidden, its row is
 * only marked stale; data rereads stale rows on demand, and Resume refreshes them.
 */
#include "objects/objectlistmodel.h"

#include "app/translator.h"
#include "core/log.h"
#include "objects/objectregistry.h"

#include <exception>

// Looks the text up by id on every call, so a language switch shows through.
QString TListText::Text() const { return Tr(iID, sDefault); }

TObjectListModel::TObjectListModel(TObjectRegistry &A_Registry, std::vector<TListColumn> A_Columns,
                                   QObject *parent)
    : QAbstractTableModel(parent), Registry(A_Registry), ColumnTable(std::move(A_Columns)) {
  // iStates is one more than the largest state index any column uses, so ReadRow reads every state
  // up to it even where an index has no column; for example, columns for states 0 and 2 give 3.
  for (const TListColumn &c : ColumnTable)
    if (c.Kind == TListColumn::State)
      iStates = std::max(iStates, c.iState + 1);
  connect(&Registry, &TObjectRegistry::AboutToReset, this, [this] { beginResetModel(); });
  connect(&Registry, &TObjectRegistry::Reset, this, [this] {
    // Rows are rebuilt between the begin and end of the reset, so views never see a half-filled
    // list.
    Rows.clear();
    for (int row = 0; row < Registry.Count(); ++row)
      Rows.push_back(ReadRow(row));
    endResetModel();
  });
  connect(&Registry, &TObjectRegistry::AboutToInsert, this,
          [this](int iRow) { beginInsertRows(QModelIndex(), iRow, iRow); });
  connect(&Registry, &TObjectRegistry::Inserted, this, [this](int iRow) {
    // By the time Inserted arrives the registry already holds the new object at iRow, so its row
    // can be read.
    Rows.insert(Rows.begin() + iRow, ReadRow(iRow));
    endInsertRows();
  });
  connect(&Registry, &TObjectRegistry::AboutToRemove, this,
          [this](int iRow) { beginRemoveRows(QModelIndex(), iRow, iRow); });
  connect(&Registry, &TObjectRegistry::Removed, this, [this](int iRow) {
    Rows.erase(Rows.begin() + iRow);
    endRemoveRows();
  });
  connect(&Registry, &TObjectRegistry::AboutToReorder, this,
          [this] { Q_EMIT layoutAboutToBeChanged(); });
  connect(&Registry, &TObjectRegistry::Reordered, this, [this](const std::vector<int> &NewRows) {
    // Rows and the views' selections follow their objects.
    std::vector<TRow> moved(Rows.size());
    // NewRows[old] is the new position of the row that was at old.
    for (size_t old = 0; old < NewRows.size() && old < Rows.size(); ++old)
      moved[size_t(NewRows[old])] = std::move(Rows[old]);
    Rows = std::move(moved);
    QModelIndexList from, to;
    for (const QModelIndex &index : persistentIndexList()) {
      from << index;
      // Each persistent index moves with its row and keeps its column.
      to << this->index(NewRows[size_t(index.row())], index.column());
    }
    changePersistentIndexList(from, to);
    Q_EMIT layoutChanged();
  });
  connect(&Registry, &TObjectRegistry::ObjectChanged, this, &TObjectListModel::RefreshRow);
  connect(&Registry, &TObjectRegistry::ObjectTicked, this, &TObjectListModel::RefreshTickedRow);
  connect(&Registry, &TObjectRegistry::AllChanged, this, &TObjectListModel::RefreshAll);
}

int TObjectListModel::rowCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : int(Rows.size());
}

int TObjectListModel::columnCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : int(ColumnTable.size());
}

int TObjectListModel::ColumnOfState(int iState) const {
  for (size_t i = 0; i < ColumnTable.size(); ++i)
    if (ColumnTable[i].Kind == TListColumn::State && ColumnTable[i].iState == iState)
      return int(i);
  return -1;
}

// For a missing object, or one whose reading throws, the row stays empty or partly filled; the
// failure is only logged.
TObjectListModel::TRow TObjectListModel::ReadRow(int iRow) const {
  TRow row;
  const TListedObject *o = Registry.At(iRow);
  if (!o)
    return row;
  try {
    row.sTitle = o->DisplayTitle(iTitleChars);
    row.sEvent = o->EventText(qv::Now());
    row.sFault = o->FaultText();
    for (int i = 0; i < iStates; ++i)
      row.States.push_back(o->StateOf(i));
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("TObjectListModel.ReadRow: ") + QString::fromUtf8(e.what()), ltLevel0,
             ltDontShowMessage);
  }
  return row;
}

void TObjectListModel::RefreshTickedRow(int iRow) {
  if (iRow < 0 || iRow >= int(Rows.size()))
    return;
  // While IsViewed returns false the row is only marked stale; without an IsViewed hook, every
  // tick refreshes the row.
  if (IsViewed && !IsViewed())
    Rows[size_t(iRow)].bStale = true;
  else
    RefreshRow(iRow);
}

void TObjectListModel::RefreshRow(int iRow) {
  if (iRow < 0 || iRow >= int(Rows.size()))
    return;
  TRow fresh = ReadRow(iRow);
  TRow &kept = Rows[size_t(iRow)];
  kept.bStale = false;
  // An unchanged row emits nothing, and its stale flag is cleared either way.
  if (fresh == kept)
    return;
  int first = -1, last = -1;
  for (size_t c = 0; c < ColumnTable.size(); ++c) {
    const TListColumn &col = ColumnTable[c];
    bool bChanged = false;
    switch (col.Kind) {
    case TListColumn::Title: bChanged = fresh.sTitle != kept.sTitle; break;
    case TListColumn::Event: bChanged = fresh.sEvent != kept.sEvent; break;
    case TListColumn::State:
      bChanged = !(fresh.States[size_t(col.iState)] == kept.States[size_t(col.iState)]);
      break;
    }
    if (bChanged) {
      if (first < 0)
        first = int(c);
      last = int(c);
    }
  }
  // A changed fault shows in every cell's tooltip.
  const bool bFaultChanged = fresh.sFault != kept.sFault;
  kept = std::move(fresh);
  // A change of a state that has no column (or of the states as a whole)
  // is still news for the check boxes.
  if (first < 0 || bFaultChanged) {
    first = 0;
    last = int(ColumnTable.size()) - 1;
  }
  Q_EMIT dataChanged(index(iRow, first), index(iRow, last));
}

void TObjectListModel::RefreshAll() {
  for (int row = 0; row < int(Rows.size()); ++row)
    RefreshRow(row);
}

// Brings every row that was marked stale while hidden up to date.
void TObjectListModel::Resume() {
  for (int row = 0; row < int(Rows.size()); ++row)
    if (Rows[size_t(row)].bStale)
      RefreshRow(row);
}

QVariant TObjectListModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || index.row() >= int(Rows.size()) || index.column() >= columnCount())
    return {};
  TRow &row = Rows[size_t(index.row())];
  // A stale row is read again before use, so a view gets current values even before Resume.
  if (row.bStale)
    row = ReadRow(index.row());
  const TListColumn &col = ColumnTable[size_t(index.column())];
  // A fault replaces the tooltip of every cell in the row, whatever the column.
  if (role == Qt::ToolTipRole && !row.sFault.isEmpty())
    return row.sFault;
  switch (col.Kind) {
  case TListColumn::Title:
    if (role == Qt::DisplayRole)
      return row.sTitle;
    break;
  case TListColumn::Event:
    if (role == Qt::DisplayRole)
      return row.sEvent;
    break;
  case TListColumn::State:
    if (role == StateRole) {
      const TObjectState &s = row.States[size_t(col.iState)];
      // The state role gives 1 for on, 0 for off and -1 where the state does not apply.
      return s.bApplies ? (s.bOn ? 1 : 0) : -1;
    }
    break;
  }
  return {};
}

QVariant TObjectListModel::headerData(int iSection, Qt::Orientation Orientation, int role) const {
  if (Orientation != Qt::Horizontal || iSection < 0 || iSection >= columnCount())
    return {};
  const TListColumn &col = ColumnTable[size_t(iSection)];
  const QString sName = col.Name.Text();
  switch (role) {
  case Qt::DisplayRole:
    // State columns show their picture; their name is the hint.
    return col.Kind == TListColumn::State ? QString() : sName;
  case Qt::ToolTipRole:
  case Qt::AccessibleTextRole:
    return col.Kind == TListColumn::State ? QVariant(sName) : QVariant();
  case ColumnKindRole:
    return int(col.Kind);
  default:
    return {};
  }
}

void TObjectListModel::Retranslate() {
  // Headers and all rows are reread, because column names and row texts both come through Tr.
  if (!ColumnTable.empty())
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, int(ColumnTable.size()) - 1);
  RefreshAll();
}

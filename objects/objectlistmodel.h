#pragma once
// The rows of a kind's list on top of its object registry: a title column, an
// event column (the next run, the time left ...) and the kind's state columns,
// from a column table. Texts and states are read from the objects when a row
// changes and kept, so that painting costs nothing and a row whose texts did
// not change is not repainted. Model level: Qt Core only; the list window
// turns the states into icons.

#include "objects/listedobject.h"

#include <QAbstractTableModel>
#include <QString>
#include <functional>
#include <vector>

class TObjectRegistry;

// A text of the frame's tables: its translation number and its English
// default, translated when it is shown (Text).
struct TListText {
  int iID = 0;
  QString sDefault;
  QString Text() const;
};
// Writes a table's text (the translation tests find its number here).
inline TListText TrText(int iID, const QString &sDefault) { return {iID, sDefault}; }

// One column of a list.
struct TListColumn {
  enum TKind { Title, Event, State };
  TKind Kind = Title;
  TListText Name;  // the column's name
  int iState = -1; // State: the object's state index (TListedObject::StateOf)
};

class TObjectListModel : public QAbstractTableModel {
  Q_OBJECT
public:
  // The state of a state cell: -1 blank, 0 off, 1 on.
  static constexpr int StateRole = Qt::UserRole + 1;
  // The column's kind (TListColumn::TKind) in the header.
  static constexpr int ColumnKindRole = Qt::UserRole + 2;

  TObjectListModel(TObjectRegistry &A_Registry, std::vector<TListColumn> A_Columns,
                   QObject *parent = nullptr);

  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  int columnCount(const QModelIndex &parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int iSection, Qt::Orientation Orientation,
                      int role = Qt::DisplayRole) const override;

  const std::vector<TListColumn> &Columns() const { return ColumnTable; }
  // The column of a state (-1 when the table has none).
  int ColumnOfState(int iState) const;
  // Reads the row's texts and states again; signals the cells that changed.
  void RefreshRow(int iRow);
  void RefreshAll();
  // The same after the object's tick. While no view shows the rows, the row
  // is only marked, and read again when it is asked for or when Resume is
  // called: a hidden list costs nothing at the ticks of objects that change
  // every second.
  void RefreshTickedRow(int iRow);
  // Whether a view shows the rows now (not set: always).
  std::function<bool()> IsViewed;
  // A view shows the rows again: marked rows are read and signalled.
  void Resume();
  // The headers' texts in the current language.
  void Retranslate();

  // Characters of the title shown.
  int iTitleChars = 40;

private:
  struct TRow {
    QString sTitle;
    QString sEvent;
    QString sFault;
    std::vector<TObjectState> States;
    bool bStale = false; // changed while no view showed it
    bool operator==(const TRow &o) const {
      return sTitle == o.sTitle && sEvent == o.sEvent && sFault == o.sFault && States == o.States;
    }
  };
  TRow ReadRow(int iRow) const;

  TObjectRegistry &Registry;
  std::vector<TListColumn> ColumnTable;
  mutable std::vector<TRow> Rows; // a marked row is read when data() asks for it
  int iStates = 0;
};

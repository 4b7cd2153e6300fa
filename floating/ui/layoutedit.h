#pragma once
#include <memory>
// The layout editor of a skinned window: a palette of values, separators,
// title rows and data rows, predefined sets, an edit area that mirrors the
// window's layout row by row (select, drag to move, delete, also from the
// keyboard), the caption and number summaries, and a live preview.
//
// It works on a preview window that the caller creates from the temporary
// file: every change is saved to the temporary file and the preview reloads
// from it. On OK the temporary file holds the new layout; on Cancel the
// temporary file is put back as it was when the editor opened. The preview is
// handed back to the caller (hidden, without a parent) when the editor closes.
//
// Modes: 1 countdown and reminder layouts (all values), 2 clock layouts,
// 3 timer, stopwatch, auction and web-export layouts (no working-day values).

#include "app/ui/commonform.h"
#include "core/intervalrecord.h"
#include "floating/skinlayout.h"
#include "floating/ui/floatingimagesubstance.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPoint>
#include <QPointer>
#include <QString>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

// One panel of the edit area: a whole row (iColumn -1) or one element of it.
class TLayoutPanel;

class TformFloatingFormViewEdit : public TCommonDialog {
  Q_OBJECT
public:
  explicit TformFloatingFormViewEdit(QWidget *parent = nullptr);
  ~TformFloatingFormViewEdit() override;

  void Init(TformFloatingFormImageSubstance *A_FloatingForm, int A_iMode);

  // --- operations behind the controls (also used by the keyboard and the tests) ---
  // A palette button: "title" and "group" insert rows, any other key an element.
  void AddFromPalette(const QString &sWhat);
  // The chosen predefined set is appended as a new last row.
  void AddPredefinedClick();
  void DeleteSelected();
  void DeleteAllClick();
  void RestoreClick();
  void Unselect();
  void ShowCaptionsClick();
  // The companion dialog on tab iTab (1 captions, 2 numbers, 3 separators).
  void EditCaptionsClick(int iTab);
  // Selects a row (iColumn -1) or an element; false when there is none there.
  bool SelectPanel(int iRow, int iColumn);
  // Moves the selected row or element to a boundary: before row iRow (rows), or
  // before element iColumn of data row iRow (elements). False when the
  // position is not valid or nothing would change.
  bool DropSelectedAt(int iRow, int iColumn);
  // The selection: row and column (-1 for a whole row); (-1, -1) for none.
  QPoint Selection() const;
  int RowCount() const { return int(slPanelGroup.size()); }
  // The panel of a row (iColumn -1) or element in the edit area; null when there is none.
  QWidget *PanelWidget(int iRow, int iColumn) const;
  // The element keys of a row as the edit area shows them (empty for a title row).
  QStringList RowCaptions(int iRow) const;

  // The predefined sets of a mode: item text (with "/" and ":") and group text.
  static QList<std::pair<QString, QString>> PredefinedSets(int iMode);

  void Translate() override;
  void done(int r) override;

  QPointer<TformFloatingFormImageSubstance> FloatingForm;
  int iMode = 1;
  int iLeft = 0, iTop = 0;
  TIntervalRecord IntervalRecord;
  QList<TLayoutPanel *> slPanelGroup;
  QPointer<TLayoutPanel> panelSelected;
  QPoint AddedCurr{-1, -1};
  bool bInit = false, bChanged = false;

  // --- controls ---
  QLabel *lbPreview = nullptr;
  QFrame *pnPreview = nullptr;
  QLabel *lbPreviewHint = nullptr;
  QLabel *lbPalette = nullptr;
  QStackedWidget *pcPalette = nullptr;
  QMap<QString, QToolButton *> Buttons; // by the design's button names
  QWidget *pnWorkDays = nullptr;        // the work-day row of the countdown palette
  QLabel *lbLegend = nullptr;
  QLabel *lbPredefined = nullptr;
  QComboBox *cbPredefined = nullptr;
  QPushButton *btAddPredefined = nullptr;
  QLabel *lbLayout = nullptr;
  QScrollArea *sbEditArea = nullptr;
  QWidget *pnEditArea = nullptr;
  QFrame *DropLine = nullptr;
  QPushButton *btUnselect = nullptr;
  QPushButton *btDelete = nullptr;
  QPushButton *btDeleteAll = nullptr;
  QPushButton *btRestore = nullptr;
  QMenu *pmEditArea = nullptr;
  QCheckBox *cbShowCaptions = nullptr;
  QPushButton *btEditCaptions = nullptr;
  QPushButton *lbCaptionSummary = nullptr;
  QPushButton *lbNumberSummary = nullptr;
  QPushButton *lbSeparatorSummary = nullptr;
  QPushButton *btOK = nullptr;
  QPushButton *btCancel = nullptr;

protected:
  bool eventFilter(QObject *watched, QEvent *e) override;

private:
  void BuildPalette();
  void InitFloatingForm();
  void InitEditArea();
  void SetChangedMode(bool bStructure);
  void ShowSummaries();
  void FillPredefined();
  void UpdateLegend();
  void SetSelected(TLayoutPanel *panel);
  void SetHover(TLayoutPanel *panel);
  void RefreshFrames();
  TLayoutPanel *PanelAt(int iRow, int iColumn) const;
  // The drop position of the dragged panel under a point of the edit area.
  bool DropTarget(const QPoint &pos, int &iRow, int &iColumn) const;
  void ShowDropLine(bool bValid, int iRow, int iColumn);
  bool Ask(const QString &sQuestion);
  bool HandleKey(QKeyEvent *e);
  void LogFailure(const char *sMethod, const std::exception &e) const;
  // Every change goes through here: a failing step leaves the layout as it was.
  template <class F> void Change(const char *sMethod, F &&f, bool bStructure);

  TLayoutPanel *panelPressed = nullptr;
  TLayoutPanel *panelHover = nullptr;
  QPoint pDragStart;
  bool bDragging = false;
  // The temporary file as it was when the editor opened (put back on Cancel).
  QByteArray baTmpBefore;
  bool bTmpExisted = false;
  QWidget *PreviewParent = nullptr;
  Qt::WindowFlags PreviewFlags;
};

// Runs the layout editor modally on a preview made from the temporary file.
// True when confirmed: the temporary file then holds the new layout.
bool EditFloatingFormLayout(TformFloatingFormImageSubstance *Preview, int iMode, QWidget *parent = nullptr);

// The layout editor for a window: its settings go to the temporary file, the
// editor works on Preview (a window of the same kind, not yet initialised)
// made from that file, and on OK the window takes the new layout from it.
// The temporary section is removed either way. True when confirmed.
bool EditWindowLayout(TformFloatingFormImageSubstance &Window,
                      std::unique_ptr<TformFloatingFormImageSubstance> Preview, int iMode,
                      QWidget *parent = nullptr);

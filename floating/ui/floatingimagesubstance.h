#pragma once
// The skinned floating window: shows a time span as skinned digits with a
// title and captions, keeps the user's layout and view settings in the owning
// object's INI section, repaints once a second (only what changed), animates
// digit changes, zooms, goes full screen and can show the desktop through its
// background colour. Every timed kind's window derives from it and adds its
// section name, default layout, menu entries and callback.

#include "core/intervalrecord.h"
#include "floating/floatingview.h"
#include "floating/skinlayout.h"
#include "floating/ui/formstick.h"
#include "floating/ui/imagesubstance.h"
#include "floating/ui/imagesubstancepaint.h"

#include <QImage>

class QMenu;

class TformFloatingFormImageSubstance : public TformFloatingForm {
  Q_OBJECT
public:
  explicit TformFloatingFormImageSubstance(QWidget *parent = nullptr);
  // A preview for the editors: sized to the natural size, never registered.
  static void MarkPreview(TformFloatingFormImageSubstance *form) { form->bPreview = true; }

  // --- kind hooks ---
  virtual QString DataTypeToXML(const QString &sKey) const { return TSkinnedLayout::DataTypeToXML(sKey); }
  virtual QStringList DisposeData() const;
  virtual int GetDataLength(const QString &sKey) const { return Layout.GetDataLength(sKey); }
  virtual void GetImageSize(QPoint &size);
  virtual QString GetFloatingFormTitle() const { return QString(); }
  virtual int GetDefaultFormatID() const { return 1; }
  virtual int GetFMonthDefault() const { return 4; }
  virtual int GetFDayDefault() const { return 5; }
  virtual int GetFHourDefault() const { return 6; }
  virtual int GetFMinDefault() const { return 7; }
  virtual int GetFSecDefault() const { return 8; }
  virtual int GetFWeekDefault() const { return 4; }
  // The kind's menu entries; the base adds the zoom submenu.
  virtual void BuildContextMenu(QMenu &menu);
  // A double click: the kind's edit request.
  virtual void FormDblClick();

  // --- TformFloatingForm ---
  void LoadFromInifile(const TCustomIniFile &ini, const QString &sSection) override;
  void SaveToInifile(TCustomIniFile &ini, const QString &sSection) override;
  void GetFormDefaultSizeNoBorder(QPoint &size) override;
  void SetFormSize() override;
  void DoAfterResize() override;
  void RestoreDefault() override;
  void InitTransparentBackground() override;

  void InitFloatingFormImageSubstance(int A_iParentID, const QString &A_sIniFile, bool A_bPreview);
  void LoadPaint();
  void Display(const TIntervalRecord &A_irInterval, const QString &A_sTitle);
  void DisplayMorph();
  void SetActualSize();
  void SetPrevSize();
  void SetFullScreenSize();
  void ZoomIn();
  void ZoomOut();
  void ChangeSkinRandom();
  void ResetSize();
  void FillListMorphs(QList<std::pair<QString, int>> &slMorph) const;
  TImageSubstance *GetImageSubstance() { return &ImageSubstance; }
  TImageSubstancePaint *GetImageSubstancePaint() { return &ImageSubstancePaint; }
  void SetPreviewMode() { bPreview = true; }
  void UnsetPreviewMode() { bPreview = false; }
  void BuildFormat() { Layout.BuildFormat(); }
  TSkinnedKindDefaults KindDefaults() const;

  // --- layout operations ---
  QString DeleteLine(int iLine);
  QPoint InsertLine(int iLine, TLineType iLineType);
  void MoveLine(int iLineFrom, int iLineTo);
  QString DeleteData(int iColumn, int iLine);
  QPoint InsertData(int iColumn, int iLine, const QString &sDataType);
  QPoint InsertDataDirect(int iColumn, int iLine, const QString &sData);
  void MoveData(int iColumnFrom, int iLineFrom, int iColumnTo, int iLineTo);
  int GetTitlePos() const { return Layout.GetTitlePos(); }
  void AddTitle() { Layout.AddTitle(); }
  void DeleteTitles() { Layout.DeleteTitles(); }
  void DeleteAll() { Layout.DeleteAll(); }

  // The painted picture (what the window shows inside its border).
  const QImage &Canvas() const { return ImageOut; }
  // The shape rectangles the colour key leaves (window coordinates); empty
  // when the background is not see-through.
  const QList<QRect> &ShapeRects() const { return arShape; }

  TSkinnedLayout Layout;
  TFloatingCallBack fCallBack;
  TIntervalRecord irIntervalOut;
  QString sTitleOut;
  QImage ImageOut;
  bool bPreview = false;
  QStringList slPaint;
  TImageSubstance ImageSubstance;
  TImageSubstancePaint ImageSubstancePaint{&ImageSubstance};
  int iMorphIteration = 11;
  bool bFullScreen = false;
  QPoint pFormZoomedSizePrev, pLeftBottomDeltaPrev;
  int iLeftPrev = 0, iTopPrev = 0;

protected:
  void DisplayData();
  void FlushDirty();
  void UpdateShape();
  void paintEvent(QPaintEvent *e) override;
  void showEvent(QShowEvent *e) override;
  void keyPressEvent(QKeyEvent *e) override;
  void mouseDoubleClickEvent(QMouseEvent *e) override;
  void contextMenuEvent(QContextMenuEvent *e) override;
  void LogErrorIS(const char *sMethod, const std::exception &e) const;

  QList<QRect> arShape;
  bool bShapeOn = false;
};

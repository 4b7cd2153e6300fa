#pragma once
// The two lowest layers of every floating desktop window.
//
// TformFormStick: a borderless tool window that stays out of the taskbar and
// the window switcher, registers with the sticking manager while shown, stays
// on a monitor's work area and declares the sizing operations the manager
// calls.
//
// TformFloatingForm: keeps position, zoom size, extra space and border in the
// owning object's INI section, works on a temporary copy for editors and does
// the size arithmetic.

#include "app/ui/commonform.h"
#include "floating/floatinggeometry.h"

#include <QPoint>
#include <QString>

class TCustomIniFile;

class TformFormStick : public TCommonForm {
  Q_OBJECT
public:
  explicit TformFormStick(QWidget *parent = nullptr);
  ~TformFormStick() override;

  // --- operations of the sticking manager ---
  virtual void GetFormMinSize(QPoint &pLineMin, QPoint &pZoomMin);
  virtual void GetFormLeftBottomDelta(QPoint &A_pLeftBottomDelta);
  virtual void SetFormNewLeftBottomDelta(QPoint A_pLeftBottomDelta) = 0;
  virtual void SetFormNewSize(QPoint A_pFormSize) = 0;
  virtual void DoAfterResize() = 0;
  virtual void DoAfterMove() = 0;
  virtual QString GetFloatingWindowName() const = 0;
  // The name for log lines; safe while the window is being built.
  QString GetFloatingWindowNameSafe() const { return bBuilt ? GetFloatingWindowName() : objectName(); }
  // Skinned windows make their background colour see-through here.
  virtual void InitTransparentBackground() {}

  // Routes the mouse of the window and its children to the sticking manager again.
  void RefreshEvents();
  // Preview and working-copy windows: never registered, mouse left alone.
  void SetIgnorMode();
  // Pulls the window back onto a monitor's work area when it has left it.
  void MoveFormInDesktop();
  // The native window's bounds (right and bottom as boundaries).
  TBounds Bounds() const;

  bool bIgnor = false;
  bool bFreeResize = false;

protected:
  // Set by the most derived constructor: virtual calls reach the kind from then on.
  bool bBuilt = false;
  void showEvent(QShowEvent *e) override;
  void hideEvent(QHideEvent *e) override;
  bool event(QEvent *e) override;
};

class TformFloatingForm : public TformFormStick {
  Q_OBJECT
public:
  explicit TformFloatingForm(QWidget *parent = nullptr);

  void GetFormMinSize(QPoint &pLineMin, QPoint &pZoomMin) override;
  void GetFormLeftBottomDelta(QPoint &A_pLeftBottomDelta) override;
  void SetFormNewLeftBottomDelta(QPoint A_pLeftBottomDelta) override;
  void SetFormNewSize(QPoint A_pFormSize) override;
  void DoAfterResize() override;
  void DoAfterMove() override;

  virtual void LoadFromInifile(const TCustomIniFile &ini, const QString &sSection);
  virtual void SaveToInifile(TCustomIniFile &ini, const QString &sSection);
  virtual void GetFormDefaultSizeNoBorder(QPoint &size);
  virtual void GetFormSize(QPoint &size);
  virtual void SetFormSize();
  virtual void DisplayBorder() { update(); }
  virtual QString GetSection(int A_iParentID) const = 0;
  virtual void LoadFromTmp();
  virtual void SaveToTmp();
  virtual void DeleteFromTmp();
  virtual void Load();
  virtual void Save(int A_iParentID);
  virtual void RestoreDefault() = 0;

  void InitFloatingForm(int A_iParentID, const QString &A_sIniFile);
  void SaveLeftTop();
  void SaveSizeToFile();
  void SetLeftTop(int aiLeft, int aiTop);
  void ShiftLeftTop();
  int GetFormBorder() const { return Sizes.GetFormBorder(); }
  // The temporary INI file of the editors (empty without the services object).
  static QString TmpFile();

  int iParentID = 0;
  int iLeft = 0, iTop = 0;
  QString sIniFile;
  bool bFormVisible = false;
  TFloatingSizes Sizes; // extra space, natural size, zoomed size, border
  int iBorderColor = 16777215;

protected:
  void showEvent(QShowEvent *e) override;
  void LogError(const char *sMethod, const std::exception &e) const;
};

// Applies the window options (stay on top, opacity, and for skinned windows
// the transparent background colour) to a floating window.
void ApplyOptionsToForm(TformFormStick *form);
// The options "DragOutScreen".
bool AllowDragOutOfDesktop();
// Whether the foreground window covers the whole screen.
bool IsForegroundFullScreen();

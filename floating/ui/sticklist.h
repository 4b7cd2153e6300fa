#pragma once
// The one sticking manager of the process: floating windows register while
// they are shown; it drags them from anywhere on their surface, resizes them
// from their right edge, bottom edge and lower-right corner, snaps them to
// each other and to the monitors' work areas and moves windows stuck to the
// right or bottom side along as a group.

#include "floating/floatinggeometry.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

class TformFormStick;
class QWidget;

class TformStickList : public QObject {
  Q_OBJECT
public:
  static TformStickList &Instance();

  void AddForm(TformFormStick *form);
  void DeleteForm(TformFormStick *form);
  void SetEvents(TformFormStick *form);
  void ApplyOptionsToFormList();
  void MoveFormsInDesktop();
  // One line per window: name, left, top, right, bottom.
  QStringList GetFormList() const;
  QList<TformFormStick *> Forms() const;
  // The monitor table (the services object's, or one read from the screens).
  static const TMonitorTable &Monitors();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  TformStickList() = default;
  void SetDefault();
  TformFormStick *FormOf(QObject *o) const;

  QList<QPointer<TformFormStick>> slFormList;
  QList<TformFormStick *> slFormGroup;
  TSnapPositions snap;
  TformFormStick *formMain = nullptr;
  QPoint pXYPrev;       // pointer in the window at button-down
  QPoint pGlobalDown;   // pointer on the screen at button-down
  QPoint pXYDelta;
  QPoint pFormSizeOld;
  QPoint pFormSize, pLeftBottomDelta;
  bool bMoved = false, bSized = false, bButtonDown = false;
  bool bInSizeArea = false;
  TSizeZone CursorCurr = TSizeZone::None;
};

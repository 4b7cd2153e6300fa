#pragma once
// The registry of one kind's objects: it loads them from the kind's file (one
// object per section whose name is a decimal id), keeps them in their order,
// renumbers the order in one write, copies and disposes of them, and drives
// them with the one-second tick and the 30 ms animation tick.
//
// The tick costs nothing for objects that have nothing to do: each object
// tells when its tick next matters (TListedObject::NextDue); the registry
// keeps them in a queue by that instant, ticks only the objects that are due
// and sleeps until the next due instant (at most a minute, so that a change
// of the clock nobody announced is noticed). A change of an object (its
// switches, a snooze, an edit) moves it in the queue at once; a clock jump, a
// wake from sleep or a log-on wakes every registry (WakeAllRegistries), which
// ticks every object once and rebuilds the queue.
//
// Objects are freed at once, or, while an object's request, a tick or a modal
// window is being handled (the object may be the one asking), as soon as that
// has finished. The list model and the list window follow the registry
// through its signals. Model level: Qt Core only.

#include "objects/listedobject.h"

#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

class QTimer;
class TCustomIniFile;
class TSecondTicker;

class TObjectRegistry : public QObject {
  Q_OBJECT
public:
  using TFactory = std::function<std::unique_ptr<TListedObject>()>;
  // After every load, with the file that was read (the kind's own checks).
  using TAfterLoad = std::function<void(const TCustomIniFile &Ini)>;

  // sLogName names the registry in the log ("TformReminderList"), sObjects
  // the objects in the load line ("reminders").
  TObjectRegistry(TFactory Factory, const QString &sLogName, const QString &sObjects,
                  QObject *parent = nullptr);
  ~TObjectRegistry() override;

  // The kind's file.
  QString sIniFile;
  TAfterLoad AfterLoad;
  void SetFactory(TFactory A_Factory) { Factory = std::move(A_Factory); }
  // The longest sleep of the tick, in milliseconds.
  int iLongestSleepMs = 60000;

  // --- the objects, in order ---
  int Count() const { return int(Objects.size()); }
  TListedObject *At(int iRow) const;
  int RowOf(const TListedObject *Object) const;
  TListedObject *ByID(int iID) const;
  // A new object of the kind (not in the list), with the owner callback set.
  std::unique_ptr<TListedObject> Create() const;

  // (Re)loads every object of the file, in order, and renumbers the order.
  void Load();
  // Takes every object out.
  void Unload();
  // Loads the object iID (from the reader, or from its file) and adds it at
  // its place in the order (after every object with the same or a lower order
  // id); the object, or null when it could not be loaded.
  TListedObject *Add(int iID, const TCustomIniFile *Ini = nullptr);
  // Gives an object the order after the last one and puts it there.
  void MoveToEnd(TListedObject *Object);
  // Order ids 0, 1, ... in list order; the ids that change are written in one
  // write of the file.
  void Renumber();
  // The objects in order-id order.
  void Sort();
  // Swaps the object at iRow with its neighbour (iOffset -1 or 1), order ids
  // and all; false when there is no neighbour.
  bool Swap(int iRow, int iOffset);
  // A copy of the object stored under fresh ids and added right below it.
  TListedObject *Copy(TListedObject *Source);
  // Takes the object out of the list (freed now, or once the registry is no
  // longer busy).
  void Remove(TListedObject *Object);

  // --- the ticks ---
  // Ticks every object once now, then goes on at their due instants.
  void Start();
  void Stop();
  bool IsTicking() const;
  // The one-second tick: the objects that are due, in list order.
  void Tick();
  // Every object once, and the queue rebuilt (after a clock jump, a wake from
  // sleep, a log-on); the next tick lands at the next second.
  void Wake();
  // The animation step of every animating object; the animation timer stops
  // when none animates any more.
  void AnimationStep();
  // Re-reads the object's due instant (after it changed).
  void Reschedule(TListedObject *Object);
  // The earliest due instant of all objects (local time); qv::NeverDue when
  // none is due.
  TDateTime NextDue() const;
  // The objects the last tick touched (for tests and measurements).
  int LastTickCount() const { return iLastTickCount; }

  TSecondTicker *Ticker = nullptr;
  QTimer *AnimationTimer = nullptr;

  // Marks a stretch during which no object may be freed.
  class TBusy {
  public:
    explicit TBusy(TObjectRegistry &A_Registry);
    ~TBusy();
    TBusy(const TBusy &) = delete;
    TBusy &operator=(const TBusy &) = delete;

  private:
    TObjectRegistry &registry;
  };
  bool IsBusy() const { return iBusy > 0; }

  // Requests of the objects (set by the list window).
  std::function<void(TObjectRequest Request, TListedObject &Object)> OnRequest;

Q_SIGNALS:
  void AboutToReset();
  void Reset();
  void AboutToInsert(int iRow);
  void Inserted(int iRow);
  void AboutToRemove(int iRow);
  void Removed(int iRow);
  // The order of the rows changes; NewRows[old row] is the row after it.
  void AboutToReorder();
  void Reordered(const std::vector<int> &NewRows);
  // What the row shows may have changed.
  void ObjectChanged(int iRow);
  // The object of the row had its tick (its time left, its next run ... may
  // show differently).
  void ObjectTicked(int iRow);
  // What any row shows may have changed.
  void AllChanged();

private:
  void Adopt(TListedObject &Object);
  void Dispose(int iRow);
  void FreeDisposed();
  void ScheduleTicker();
  // The tick of the due objects, or (bAll) of every object.
  void RunTick(bool bAll);
  void TickObjects(const std::vector<TListedObject *> &Due, bool bAll);
  // Queues the object by its due instant (from now, or from dtNow).
  void Enqueue(TListedObject *Object);
  void Enqueue(TListedObject *Object, TDateTime dtNow);
  void Unschedule(TListedObject *Object);
  void LogFailure(const char *sMethod, const QString &sText) const;
  // Puts the objects in a new order (NewOrder[new row] = old row).
  void Reorder(const std::vector<int> &NewOrder);

  TFactory Factory;
  QString sLogName;
  QString sObjects;
  std::vector<std::unique_ptr<TListedObject>> Objects;
  std::vector<std::unique_ptr<TListedObject>> Disposed;
  std::multimap<TDateTime, TListedObject *> Queue;
  std::unordered_map<TListedObject *, std::multimap<TDateTime, TListedObject *>::iterator> QueuePlace;
  int iBusy = 0;
  int iLastTickCount = 0;
  int iRemovals = 0;
  bool bTicking = false;
  bool bInTick = false;
};

// Wakes every registry of the program (a clock jump, a wake from sleep, a
// log-on).
void WakeAllRegistries();

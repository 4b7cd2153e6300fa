#pragma once
// One object of a kind's list, as the frame for kinds sees it: the object
// registry loads, orders, copies, ticks and disposes objects through this
// interface, the list model shows them, the list window switches their states
// and the editor base reloads them. Each kind's object (reminder, countdown,
// clock, timer, stopwatch, sticker, auction watch) implements it.
//
// Model level: Qt Core only.

#include "core/datetime.h"
#include "core/opresult.h"

#include <QString>
#include <functional>

class TCustomIniFile;
class TListedObject;

// Requests of an object to its owner (the list window), with their numbers.
enum class TObjectRequest : int {
  Edit = 1,          // open the editor
  Refresh = 2,       // refresh the row
  History = 3,       // show the history
  EditCountdown = 4, // open the editor on its countdown part
  Delete = 5,        // delete after confirmation (the owner may free the object)
};

// The object commands a list window carries out for the main window's command
// messages (2341 ...), with their numbers.
enum class TListCommand : int {
  Edit = 0,    // open the editor; the row is refreshed when confirmed
  Refresh = 1, // refresh the row
  Add = 2,     // the "Add..." dialog, whatever the id
};

// A state the list shows as an icon column and a check box: on or off, and
// whether it means anything now (a reminder's message switch means nothing
// while the reminder is off: its cell stays blank and its box is disabled).
struct TObjectState {
  bool bOn = false;
  bool bApplies = false;
  bool operator==(const TObjectState &) const = default;
};

class TListedObject {
public:
  using TOwnerCallBack = std::function<void(TObjectRequest Request, TListedObject &Object)>;
  using TChangedHook = std::function<void(TListedObject &Object)>;

  virtual ~TListedObject() = default;

  // --- identity, file and order ---
  virtual int ObjectID() const = 0;
  virtual bool ObjectActive() const = 0;
  virtual QString IniFile() const = 0;
  virtual void SetIniFile(const QString &sIniFile) = 0;
  virtual int Order() const = 0;
  // bWrite: the order id is written at once; otherwise the registry writes
  // the order of every object in one go.
  virtual void SetOrder(int iOrder, bool bWrite) = 0;

  // --- storage ---
  // Loads the object iID from the reader (an in-memory copy of the file) or,
  // without one, from its file.
  virtual TOpResult LoadObject(int iID, const TCustomIniFile *Ini) = 0;
  virtual TOpResult SaveObject() = 0;
  // Removes the object's sections from its file.
  virtual bool EraseObject() = 0;
  // Stores this (freshly loaded) object as a copy under new ids, with what
  // belongs to it (window sections ...): the new id, 0 on failure.
  virtual int SaveCopy() = 0;

  // --- the ticks ---
  // The one-second tick with the current time.
  virtual void Tick() = 0;
  // The earliest instant (local wall-clock time) at which the object's tick
  // can change anything: a run, a snooze, a visible window's display. At or
  // before dtNow: tick at the next second; qv::NeverDue: not until it changes.
  virtual TDateTime NextDue(TDateTime dtNow) const = 0;
  // The 30 ms animation step of its desktop window, and whether the window
  // is still animating.
  virtual void AnimationStep() {}
  virtual bool IsAnimating() const { return false; }

  // --- what the list shows ---
  virtual QString DisplayTitle(int iCharCount) const = 0;
  // The text of the event column (the next run, the time left ...).
  virtual QString EventText(TDateTime dtNow) const { return QString(); }
  // Why the object cannot work as stored (a part of it could not be read),
  // for the row's tooltip; empty when it is sound.
  virtual QString FaultText() const { return QString(); }
  // The kind's states in the order of its state columns.
  virtual TObjectState StateOf(int iState) const { return {}; }
  // Switches a state and writes it at once.
  virtual void SwitchState(int iState) {}

  // --- owner ---
  virtual void SetOwnerCallBack(TOwnerCallBack CallBack) = 0;
  // Told whenever the object's state changed in a way that may move its due
  // instant or its row (the registry sets it).
  void SetChangedHook(TChangedHook Hook) { fChanged = std::move(Hook); }

protected:
  void Changed() {
    if (fChanged)
      fChanged(*this);
  }

private:
  TChangedHook fChanged;
};

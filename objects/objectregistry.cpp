#include "objects/objectregistry.h"

#include "core/datetime.h"
#include "core/inifile.h"
#include "core/log.h"
#include "core/secondticker.h"

#include <QSet>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <exception>

namespace {

std::vector<TObjectRegistry *> &AllRegistries() {
  static std::vector<TObjectRegistry *> all;
  return all;
}

// The instant of a local wall-clock time on the UTC clock, in milliseconds.
// Around a change of the UTC offset the earliest reading is taken: a tick
// that comes early finds nothing due and sleeps again.
qint64 LocalToUtcMSecs(TDateTime dtLocal) {
  const qv::TClock &clock = qv::Clock();
  const int offset = std::max({clock.UtcOffsetAt(dtLocal - 3 * qv::OneHour),
                               clock.UtcOffsetAt(dtLocal),
                               clock.UtcOffsetAt(dtLocal + 3 * qv::OneHour)});
  // Never before the instant: a tick that lands on it finds it due.
  return qint64(std::ceil((dtLocal - 25569.0) * 86400000.0 - 0.001)) - qint64(offset) * 1000;
}

} // namespace

// --- re-entrance ----------------------------------------------------------------------

TObjectRegistry::TBusy::TBusy(TObjectRegistry &A_Registry) : registry(A_Registry) {
  ++registry.iBusy;
}

TObjectRegistry::TBusy::~TBusy() {
  if (--registry.iBusy == 0 && !registry.Disposed.empty())
    QMetaObject::invokeMethod(&registry, [r = &registry] { r->FreeDisposed(); },
                              Qt::QueuedConnection);
}

// --- the registry -----------------------------------------------------------------------

TObjectRegistry::TObjectRegistry(TFactory A_Factory, const QString &A_sLogName,
                                 const QString &A_sObjects, QObject *parent)
    : QObject(parent), Factory(std::move(A_Factory)), sLogName(A_sLogName), sObjects(A_sObjects) {
  Ticker = new TSecondTicker(this);
  connect(Ticker, &TSecondTicker::Tick, this, &TObjectRegistry::Tick);
  AnimationTimer = new QTimer(this);
  AnimationTimer->setInterval(30);
  connect(AnimationTimer, &QTimer::timeout, this, &TObjectRegistry::AnimationStep);
  AllRegistries().push_back(this);
}

TObjectRegistry::~TObjectRegistry() {
  auto &all = AllRegistries();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
  Ticker->Stop();
  AnimationTimer->stop();
  Queue.clear();
  QueuePlace.clear();
  // The last objects go first, as a list view frees its rows.
  while (!Objects.empty())
    Objects.pop_back();
  Disposed.clear();
}

void WakeAllRegistries() {
  const std::vector<TObjectRegistry *> all = AllRegistries();
  for (TObjectRegistry *r : all)
    if (r->IsTicking())
      r->Wake();
}

void TObjectRegistry::LogFailure(const char *sMethod, const QString &sText) const {
  AddToLog(sLogName + u'.' + QLatin1String(sMethod) + QStringLiteral(": ") + sText, ltLevel0,
           ltDontShowMessage);
}

// --- the objects ------------------------------------------------------------------------

TListedObject *TObjectRegistry::At(int iRow) const {
  return iRow >= 0 && iRow < Count() ? Objects[size_t(iRow)].get() : nullptr;
}

int TObjectRegistry::RowOf(const TListedObject *Object) const {
  if (!Object)
    return -1;
  for (size_t i = 0; i < Objects.size(); ++i)
    if (Objects[i].get() == Object)
      return int(i);
  return -1;
}

TListedObject *TObjectRegistry::ByID(int iID) const {
  for (const auto &o : Objects)
    if (o->ObjectID() == iID)
      return o.get();
  return nullptr;
}

std::unique_ptr<TListedObject> TObjectRegistry::Create() const {
  std::unique_ptr<TListedObject> object = Factory();
  if (object)
    const_cast<TObjectRegistry *>(this)->Adopt(*object);
  return object;
}

void TObjectRegistry::Adopt(TListedObject &Object) {
  Object.SetOwnerCallBack([this](TObjectRequest Request, TListedObject &From) {
    if (RowOf(&From) < 0)
      return; // not (or no longer) one of this registry's objects
    TBusy busy(*this);
    if (OnRequest)
      OnRequest(Request, From);
  });
  Object.SetChangedHook([this](TListedObject &From) {
    const int row = RowOf(&From);
    if (row < 0)
      return;
    Reschedule(&From);
    Q_EMIT ObjectChanged(row);
  });
}

TListedObject *TObjectRegistry::Add(int iID, const TCustomIniFile *Ini) {
  try {
    std::unique_ptr<TListedObject> object = Factory();
    if (!object)
      return nullptr;
    if (!sIniFile.isEmpty())
      object->SetIniFile(sIniFile);
    if (object->LoadObject(iID, Ini) != TOpResult::Done)
      return nullptr;
    TListedObject *o = object.get();
    // After every object with the same or a lower order id.
    int pos = Count();
    for (int row = 0; row < Count(); ++row)
      if (Objects[size_t(row)]->Order() > o->Order()) {
        pos = row;
        break;
      }
    Q_EMIT AboutToInsert(pos);
    Objects.insert(Objects.begin() + pos, std::move(object));
    Adopt(*o);
    Q_EMIT Inserted(pos);
    Enqueue(o);
    if (!bInTick)
      ScheduleTicker();
    return o;
  } catch (const std::exception &e) {
    LogFailure("ObjectAdd", QString::fromUtf8(e.what()));
    return nullptr;
  }
}

void TObjectRegistry::Load() {
  try {
    Unload();
    if (sIniFile.isEmpty())
      return;
    const TMemIniFile ini(sIniFile);
    // The objects' windows read their sections from this copy too.
    const TIniReadShare share(ini);
    Q_EMIT AboutToReset();
    {
      // Inserted quietly: the views take the whole list at once.
      const QSignalBlocker quiet(this);
      for (const QString &section : ini.ReadSections()) {
        // Only the objects' own sections: those of their parts ("r_", "msg_",
        // "action_", "cd_" ...) are not numbers.
        bool ok = false;
        const int id = section.toInt(&ok, 10);
        if (ok && id > 0)
          Add(id, &ini);
      }
    }
    Q_EMIT Reset();
    if (AfterLoad)
      AfterLoad(ini);
    Renumber();
    QV_LOG(ltLevel3, ltDontShowMessage,
           QStringLiteral("LoadList: ") + QString::number(Count()) + u' ' + sObjects);
  } catch (const std::exception &e) {
    LogFailure("LoadList", QString::fromUtf8(e.what()));
  }
}

void TObjectRegistry::Unload() {
  if (Objects.empty())
    return;
  Q_EMIT AboutToReset();
  {
    const QSignalBlocker quiet(this);
    while (!Objects.empty())
      Dispose(Count() - 1);
  }
  Q_EMIT Reset();
}

void TObjectRegistry::Dispose(int iRow) {
  TListedObject *o = At(iRow);
  if (!o)
    return;
  Unschedule(o);
  ++iRemovals;
  Q_EMIT AboutToRemove(iRow);
  std::unique_ptr<TListedObject> taken = std::move(Objects[size_t(iRow)]);
  Objects.erase(Objects.begin() + iRow);
  Q_EMIT Removed(iRow);
  if (iBusy > 0)
    Disposed.push_back(std::move(taken));
}

void TObjectRegistry::FreeDisposed() {
  if (iBusy == 0)
    Disposed.clear();
}

void TObjectRegistry::Remove(TListedObject *Object) { Dispose(RowOf(Object)); }

void TObjectRegistry::Renumber() {
  // One write for all the objects whose order changes: each object's own
  // single-key write would rewrite the whole file once per object.
  std::map<QString, std::unique_ptr<TMemIniFile>> files;
  for (int row = 0; row < Count(); ++row) {
    TListedObject *o = At(row);
    if (o->Order() == row)
      continue;
    o->SetOrder(row, false);
    if (o->ObjectID() <= 0 || o->IniFile().isEmpty())
      continue;
    auto &ini = files[o->IniFile()];
    if (!ini)
      ini = std::make_unique<TMemIniFile>(o->IniFile());
    ini->WriteString(QString::number(o->ObjectID()), QStringLiteral("OrderID"),
                     QString::number(row));
  }
  for (const auto &[sFile, ini] : files)
    if (!ini->UpdateFile())
      LogFailure("Renumber", QStringLiteral("cannot write the order to ") + sFile);
}

void TObjectRegistry::Reorder(const std::vector<int> &NewOrder) {
  std::vector<int> newRows(NewOrder.size());
  bool bSame = true;
  for (size_t row = 0; row < NewOrder.size(); ++row) {
    newRows[size_t(NewOrder[row])] = int(row);
    bSame = bSame && NewOrder[row] == int(row);
  }
  if (bSame)
    return;
  Q_EMIT AboutToReorder();
  std::vector<std::unique_ptr<TListedObject>> sorted;
  sorted.reserve(Objects.size());
  for (int old : NewOrder)
    sorted.push_back(std::move(Objects[size_t(old)]));
  Objects = std::move(sorted);
  Q_EMIT Reordered(newRows);
}

void TObjectRegistry::Sort() {
  std::vector<int> order(Objects.size());
  for (size_t i = 0; i < order.size(); ++i)
    order[i] = int(i);
  std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
    return Objects[size_t(a)]->Order() < Objects[size_t(b)]->Order();
  });
  Reorder(order);
}

void TObjectRegistry::MoveToEnd(TListedObject *Object) {
  if (RowOf(Object) < 0)
    return;
  Object->SetOrder(Count(), true);
  Sort();
  Renumber();
}

bool TObjectRegistry::Swap(int iRow, int iOffset) {
  try {
    const int other = iRow + iOffset;
    if (!At(iRow) || !At(other))
      return false;
    // Order ids that do not follow the rows would make the swap change nothing.
    Renumber();
    TListedObject *o = At(iRow);
    TListedObject *neighbour = At(other);
    const int iOrder = o->Order();
    o->SetOrder(neighbour->Order(), true);
    neighbour->SetOrder(iOrder, true);
    Sort();
    return true;
  } catch (const std::exception &e) {
    LogFailure("SwapWithRow", QString::fromUtf8(e.what()));
    return false;
  }
}

TListedObject *TObjectRegistry::Copy(TListedObject *Source) {
  try {
    if (RowOf(Source) < 0)
      return nullptr;
    TBusy busy(*this);
    int id = 0;
    {
      std::unique_ptr<TListedObject> copy = Factory();
      copy->SetIniFile(Source->IniFile());
      if (copy->LoadObject(Source->ObjectID(), nullptr) != TOpResult::Done)
        return nullptr;
      id = copy->SaveCopy();
    }
    if (id <= 0)
      return nullptr;
    // The copy has the source's order id: it lands right below it.
    TListedObject *o = Add(id);
    if (o)
      Renumber();
    return o;
  } catch (const std::exception &e) {
    LogFailure("ReminderCopy", QString::fromUtf8(e.what()));
    return nullptr;
  }
}

// --- the ticks --------------------------------------------------------------------------

void TObjectRegistry::Start() {
  bTicking = true;
  Wake();
}

void TObjectRegistry::Stop() {
  bTicking = false;
  Ticker->Stop();
  AnimationTimer->stop();
}

bool TObjectRegistry::IsTicking() const { return bTicking && Ticker->IsActive(); }

void TObjectRegistry::Unschedule(TListedObject *Object) {
  const auto it = QueuePlace.find(Object);
  if (it == QueuePlace.end())
    return;
  Queue.erase(it->second);
  QueuePlace.erase(it);
}

void TObjectRegistry::Enqueue(TListedObject *Object) { Enqueue(Object, qv::Now()); }

void TObjectRegistry::Enqueue(TListedObject *Object, TDateTime dtNow) {
  Unschedule(Object);
  const TDateTime due = Object->NextDue(dtNow);
  if (due < qv::NeverDue)
    QueuePlace[Object] = Queue.emplace(due, Object);
}

void TObjectRegistry::Reschedule(TListedObject *Object) {
  if (RowOf(Object) < 0)
    return;
  Enqueue(Object);
  if (!bInTick)
    ScheduleTicker();
}

TDateTime TObjectRegistry::NextDue() const {
  return Queue.empty() ? qv::NeverDue : Queue.begin()->first;
}

void TObjectRegistry::ScheduleTicker() {
  if (!bTicking)
    return;
  const qint64 now = qv::Clock().UtcMSecs();
  qint64 target = now + iLongestSleepMs;
  const TDateTime due = NextDue();
  if (due < qv::NeverDue) {
    // One tick for the second of the first due instant, at the latest due
    // instant inside that second: each object is ticked not before its own
    // instant and in the second it is decided in.
    const TDateTime secondEnd = (std::floor(due * 86400.0 + 1e-6) + 1.0) / 86400.0;
    TDateTime last = due;
    for (auto it = Queue.begin(); it != Queue.end() && it->first < secondEnd; ++it)
      last = it->first;
    target = std::min(target, LocalToUtcMSecs(last));
  }
  Ticker->ScheduleAt(target);
}

void TObjectRegistry::TickObjects(const std::vector<TListedObject *> &Due, bool bAll) {
  // A tick may change the list (a script, a window's request): an object
  // taken out meanwhile is skipped.
  const int iRemovalsBefore = iRemovals;
  const auto stillListed = [&](TListedObject *o) {
    return iRemovals == iRemovalsBefore || RowOf(o) >= 0;
  };
  for (TListedObject *o : Due)
    if (stillListed(o))
      o->Tick();
  iLastTickCount = int(Due.size());
  bool bAnimating = AnimationTimer->isActive();
  // One reading of the clock for all of them (it is not free).
  const TDateTime now = qv::Now();
  for (TListedObject *o : Due) {
    if (!stillListed(o))
      continue;
    Enqueue(o, now);
    bAnimating = bAnimating || o->IsAnimating();
    if (!bAll)
      Q_EMIT ObjectTicked(RowOf(o));
  }
  if (bAll)
    Q_EMIT AllChanged();
  // Digits that change after this tick animate at the fast rate until they settle.
  if (bAnimating && !AnimationTimer->isActive())
    AnimationTimer->start();
}

void TObjectRegistry::RunTick(bool bAll) {
  if (bInTick)
    return;
  try {
    bInTick = true;
    TBusy busy(*this);
    std::vector<TListedObject *> due;
    if (bAll) {
      // Every object, and the queue rebuilt from what their ticks leave.
      Queue.clear();
      QueuePlace.clear();
      due.reserve(Objects.size());
      for (const auto &o : Objects)
        due.push_back(o.get());
    } else {
      // Due instants are kept to the millisecond (and a little below).
      const TDateTime now = qv::Now() + qv::OneMSec;
      while (!Queue.empty() && Queue.begin()->first <= now) {
        TListedObject *o = Queue.begin()->second;
        QueuePlace.erase(o);
        Queue.erase(Queue.begin());
        due.push_back(o);
      }
      // In list order.
      if (due.size() > 1) {
        const QSet<const TListedObject *> wanted(due.begin(), due.end());
        due.clear();
        for (const auto &o : Objects)
          if (wanted.contains(o.get()))
            due.push_back(o.get());
      }
    }
    TickObjects(due, bAll);
  } catch (const std::exception &e) {
    LogFailure("ExecuteReminders", QString::fromUtf8(e.what()));
  }
  bInTick = false;
  ScheduleTicker();
}

void TObjectRegistry::Tick() { RunTick(false); }

void TObjectRegistry::Wake() { RunTick(true); }

void TObjectRegistry::AnimationStep() {
  try {
    bool bAnimating = false;
    for (const auto &o : Objects) {
      o->AnimationStep();
      bAnimating = bAnimating || o->IsAnimating();
    }
    if (!bAnimating)
      AnimationTimer->stop();
  } catch (const std::exception &e) {
    LogFailure("ExecuteReminders", QString::fromUtf8(e.what()));
  }
}

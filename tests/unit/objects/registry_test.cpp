// The object registry without a display, on a small fake kind: loading the
// numeric sections in order and renumbering them in one write, moving,
// copying, deferred disposal, and the tick that touches only the objects that
// are due and sleeps until the next due instant.

#include "core/datetime.h"
#include "core/inifile.h"
#include "core/objectid.h"
#include "core/secondticker.h"
#include "objects/objectlistmodel.h"
#include "objects/objectregistry.h"
#include "support/testsupport.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <memory>

namespace {

const TDateTime kNow = qv::EncodeDateTime(2025, 3, 1, 12, 0, 0);

// A kind of object that keeps a title, an order and an enabled flag in its
// own section, and a due instant the test sets.
class TFakeObject : public TListedObject {
public:
  explicit TFakeObject(int *A_iAlive) : iAlive(A_iAlive) { ++*iAlive; }
  ~TFakeObject() override { --*iAlive; }

  int ObjectID() const override { return iID; }
  bool ObjectActive() const override { return bActive; }
  QString IniFile() const override { return sFile; }
  void SetIniFile(const QString &s) override { sFile = s; }
  int Order() const override { return iOrder; }
  void SetOrder(int iNew, bool bWrite) override {
    iOrder = iNew;
    if (bWrite) {
      ++iOwnWrites;
      TIniFile(sFile).WriteInteger(QString::number(iID), QStringLiteral("OrderID"), iNew);
    }
  }
  TOpResult LoadObject(int iNewID, const TCustomIniFile *Ini) override {
    std::unique_ptr<TMemIniFile> own;
    if (!Ini)
      Ini = (own = std::make_unique<TMemIniFile>(sFile)).get();
    const QString section = QString::number(iNewID);
    if (!Ini->SectionExists(section))
      return TOpResult::Failed;
    iID = iNewID;
    sTitle = Ini->ReadString(section, QStringLiteral("Title"), QString());
    iOrder = Ini->ReadInteger(section, QStringLiteral("OrderID"), iNewID);
    bActive = Ini->ReadBool(section, QStringLiteral("Active"), true);
    return TOpResult::Done;
  }
  TOpResult SaveObject() override { return TOpResult::Done; }
  bool EraseObject() override {
    TMemIniFile ini(sFile);
    ini.EraseSection(QString::number(iID));
    return ini.UpdateFile();
  }
  int SaveCopy() override {
    TMemIniFile ini(sFile);
    const int id = NextObjectID(&ini);
    ini.WriteString(QString::number(id), QStringLiteral("Title"), sTitle + QStringLiteral(" copy"));
    ini.WriteInteger(QString::number(id), QStringLiteral("OrderID"), iOrder);
    return ini.UpdateFile() ? id : 0;
  }
  void Tick() override {
    ++iTicks;
    if (bEverySecond) // a countdown's window
      dtDue = qv::Now() + qv::OneSecond;
    else if (dtDue <= qv::Now())
      dtDue = qv::NeverDue; // what was due has happened
  }
  TDateTime NextDue(TDateTime) const override { return dtDue; }
  QString DisplayTitle(int) const override {
    ++iTitleReads;
    return sTitle;
  }
  void SetOwnerCallBack(TOwnerCallBack) override {}
  // The object's state changed (as a switch or a snooze would change it).
  void Move(TDateTime dtNewDue) {
    dtDue = dtNewDue;
    Changed();
  }

  int *iAlive;
  mutable int iTitleReads = 0;
  int iID = 0, iOrder = 0, iTicks = 0, iOwnWrites = 0;
  bool bActive = true, bEverySecond = false;
  QString sFile, sTitle;
  TDateTime dtDue = qv::NeverDue;
};

class Registry : public ::testing::Test {
protected:
  Registry() {
    clock.SetLocal(kNow);
    registry.sIniFile = dir.File(QStringLiteral("fake.ini"));
  }

  TFakeObject *At(int row) const { return static_cast<TFakeObject *>(registry.At(row)); }
  QStringList Titles() const {
    QStringList out;
    for (int row = 0; row < registry.Count(); ++row)
      out << At(row)->sTitle;
    return out;
  }
  QString StoredOrder(int id) const {
    return TMemIniFile(registry.sIniFile)
        .ReadString(QString::number(id), QStringLiteral("OrderID"), QStringLiteral("-"));
  }
  void Write(const QByteArray &text) { qvtest::WriteAll(registry.sIniFile, text); }
  void Load3() {
    Write("[1]\nTitle=A\nOrderID=0\n[2]\nTitle=B\nOrderID=1\n[3]\nTitle=C\nOrderID=2\n");
    registry.Load();
  }

  int argc = 1;
  char arg0[13] = "unit_objects";
  char *argv[2] = {arg0, nullptr};
  QCoreApplication app{argc, argv};
  qvtest::TempDir dir;
  qv::TFakeClock clock;
  qv::TScopedClock scoped{&clock};
  int iAlive = 0;
  TObjectRegistry registry{[this] { return std::make_unique<TFakeObject>(&iAlive); },
                           QStringLiteral("TFakeList"), QStringLiteral("fakes")};
};

TEST_F(Registry, LoadsTheNumericSectionsInOrderAndRenumbersThemInOneWrite) {
  Write("[3]\nTitle=C\nOrderID=7\n[x]\nTitle=no\n[r_2]\nTitle=rule\n[1]\nTitle=A\nOrderID=5\n"
        "[-4]\nTitle=negative\n[2]\nTitle=B\nOrderID=9\n[5]\nTitle=tie\nOrderID=7\n");
  registry.Load();
  EXPECT_EQ(Titles(), QStringList({"A", "C", "tie", "B"}));
  for (int row = 0; row < registry.Count(); ++row) {
    EXPECT_EQ(At(row)->Order(), row);
    EXPECT_EQ(StoredOrder(At(row)->iID), QString::number(row));
    // Written by the registry for all of them at once, not by each object.
    EXPECT_EQ(At(row)->iOwnWrites, 0);
  }
  EXPECT_EQ(StoredOrder(-4), "-");
}

TEST_F(Registry, MovesCopiesAndRemovesKeepingTheOrderInTheFile) {
  Load3();
  EXPECT_FALSE(registry.Swap(0, -1));
  EXPECT_FALSE(registry.Swap(2, 1));
  ASSERT_TRUE(registry.Swap(0, 1));
  EXPECT_EQ(Titles(), QStringList({"B", "A", "C"}));
  EXPECT_EQ(StoredOrder(2), "0");
  EXPECT_EQ(StoredOrder(1), "1");

  // The copy lands right below its source, under a fresh id.
  TListedObject *copy = registry.Copy(registry.At(1));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->ObjectID(), 4);
  EXPECT_EQ(Titles(), QStringList({"B", "A", "A copy", "C"}));
  EXPECT_EQ(StoredOrder(4), "2");
  EXPECT_EQ(StoredOrder(3), "3");

  registry.Remove(registry.At(0));
  registry.Renumber();
  EXPECT_EQ(Titles(), QStringList({"A", "A copy", "C"}));
  EXPECT_EQ(StoredOrder(1), "0");
  EXPECT_EQ(iAlive, 3);
}

TEST_F(Registry, AnObjectTakenOutWhileBusyIsFreedAfterwards) {
  Load3();
  {
    TObjectRegistry::TBusy busy(registry);
    registry.Remove(registry.At(1));
    EXPECT_EQ(registry.Count(), 2);
    EXPECT_EQ(iAlive, 3); // the object may be the one asking: it lives on
  }
  EXPECT_EQ(iAlive, 3);
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(iAlive, 2);
}

TEST_F(Registry, TheTickTouchesOnlyDueObjectsAndSleepsUntilTheNextDueInstant) {
  Load3();
  At(0)->dtDue = kNow + 10 * qv::OneSecond;
  At(2)->dtDue = kNow + 3 * qv::OneSecond;
  registry.Start(); // every object once
  EXPECT_EQ(registry.LastTickCount(), 3);
  EXPECT_TRUE(registry.IsTicking());
  EXPECT_DOUBLE_EQ(registry.NextDue(), kNow + 3 * qv::OneSecond);
  // The ticker sleeps until that second (it lands just after it).
  EXPECT_NEAR(double(registry.Ticker->MSecsToNextTick()), 3005.0, 50.0);

  for (int s = 1; s <= 12; ++s) {
    clock.Advance(1000);
    registry.Tick();
  }
  EXPECT_EQ(At(0)->iTicks, 2); // at 10 s
  EXPECT_EQ(At(1)->iTicks, 1); // never due again
  EXPECT_EQ(At(2)->iTicks, 2); // at 3 s
  // Nothing is due any more: the ticker sleeps for its longest sleep.
  EXPECT_EQ(registry.NextDue(), qv::NeverDue);
  EXPECT_NEAR(double(registry.Ticker->MSecsToNextTick()), 60005.0, 1000.0);

  // A change (a switch, a snooze) moves the object in the queue at once.
  At(1)->Move(kNow + 20 * qv::OneSecond);
  EXPECT_DOUBLE_EQ(registry.NextDue(), kNow + 20 * qv::OneSecond);
  clock.Advance(8000);
  registry.Tick();
  EXPECT_EQ(At(1)->iTicks, 2);

  // A wake (the clock was set, the system woke up) ticks everyone once.
  registry.Wake();
  EXPECT_EQ(registry.LastTickCount(), 3);
  registry.Stop();
  EXPECT_FALSE(registry.IsTicking());
}

// While no view shows the list, a ticked object's row is only marked: it is
// read when the view asks for it or shows the list again, and nothing is lost.
// A change outside the tick (a switch, a snooze) is read at once.
TEST_F(Registry, AHiddenListReadsTickedRowsOnlyWhenTheyAreShown) {
  TObjectListModel model(registry, {{TListColumn::Title, TrText(0, QStringLiteral("Title")), -1}});
  Load3();
  ASSERT_EQ(model.rowCount(), 3);
  At(1)->bEverySecond = At(2)->bEverySecond = true;
  registry.Start();
  bool bViewed = false;
  model.IsViewed = [&bViewed] { return bViewed; };
  int iSignals = 0;
  QObject::connect(&model, &QAbstractItemModel::dataChanged, [&iSignals] { ++iSignals; });
  const int iReadsBefore = At(1)->iTitleReads;
  At(1)->sTitle = QStringLiteral("B2");
  At(2)->sTitle = QStringLiteral("C2");
  for (int s = 1; s <= 5; ++s) {
    clock.Advance(1000);
    registry.Tick();
  }
  EXPECT_EQ(At(1)->iTicks, 6);
  EXPECT_EQ(At(1)->iTitleReads, iReadsBefore);
  EXPECT_EQ(iSignals, 0);
  // Asked for directly (a script, a test), the row is up to date.
  EXPECT_EQ(model.data(model.index(1, 0)).toString(), QStringLiteral("B2"));
  // A switch is read at once, hidden or not.
  At(0)->sTitle = QStringLiteral("A2");
  At(0)->Move(kNow + 60 * qv::OneSecond);
  EXPECT_EQ(iSignals, 1);
  // Shown again, every marked row is read once and signalled when it changed.
  bViewed = true;
  model.Resume();
  EXPECT_EQ(iSignals, 2); // row 2; row 1 was read already
  EXPECT_EQ(model.data(model.index(2, 0)).toString(), QStringLiteral("C2"));
  // Shown, a tick is read at once.
  At(2)->sTitle = QStringLiteral("C3");
  clock.Advance(1000);
  registry.Tick();
  EXPECT_EQ(iSignals, 3);
  registry.Stop();
}

TEST_F(Registry, AllRegistriesWakeTogether) {
  Load3();
  registry.Start();
  const int before = At(1)->iTicks;
  WakeAllRegistries();
  EXPECT_EQ(At(1)->iTicks, before + 1);
  registry.Stop();
  WakeAllRegistries(); // a stopped registry sleeps on
  EXPECT_EQ(At(1)->iTicks, before + 1);
}

} // namespace

TEST(SecondTickerSchedule, SleepsUntilTheTargetSecondFasterWhenTheClockRunsFast) {
  struct Case {
    qint64 now, target;
    double rate;
    qint64 delay;
  } cases[] = {
      {10'000, 13'000, 1.0, 3'005},   // the tick of that second
      {10'000, 12'400, 1.0, 2'400},   // a target inside a second: that instant
      {10'000, 12'003, 1.0, 2'005},   // but not before its second's tick
      {10'000, 9'000, 1.0, 5},        // passed: the next second's tick
      {10'500, 10'500, 1.0, 505},
      {10'000, 70'000, 60.0, 1'000},  // a clock 60 times as fast
      {10'000, 10'010, 60.0, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 -> %2 at %3").arg(c.now).arg(c.target).arg(c.rate));
    EXPECT_EQ(TSecondTicker::DelayToTickAt(c.now, c.target, c.rate), c.delay);
  }
}

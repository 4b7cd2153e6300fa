// The reminders at start and on every tick: reading a reminder file of N
// reminders (one or two rules each, of different kinds) into TReminder objects
// the way the list does, and one one-second tick over all of them. Targets on
// the development machine: start-up of 1,000 reminders well under 1 s (the
// whole program must reach the tray in less), one tick of 1,000 under 5 ms.
//
// The ticks are steady ones: no rule fires while the benchmark runs (a firing
// rule adds its message, sound and the write of its last run to the file).

#include "core/datetime.h"
#include "core/inifile.h"
#include "objects/reminder/reminder.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

TDateTime DT(int y, int m, int d, int h = 0, int n = 0, int s = 0) {
  return qv::EncodeDateTime(y, m, d, h, n, s);
}

// 2024-06-12 10:20:00, a Wednesday.
const TDateTime Now = DT(2024, 6, 12, 10, 20, 0);

QByteArray Num(double v) { return QByteArray::number(v, 'g', 15); }

// One rule section as the save writes it. Kinds rotate through once (in the
// future), yearly, monthly, weekly and daily; each rule already ran at its last
// occurrence, so nothing is due at Now.
QByteArray RuleSection(int ruleID, int parentID, int kind) {
  static const int kinds[] = {rtOnce, rtYear, rtMonth, rtWeek, rtDay};
  const int rt = kinds[kind % 5];
  const TDateTime lastRun = rt == rtOnce ? 0 : DT(2024, 6, 12, 9, 0);
  const TDateTime runAt = rt == rtOnce ? DT(2024, 7, 1 + kind % 28, 9, 30) : DT(2000, 1, 1, 9, 0);
  QByteArray s;
  s += "[r_" + QByteArray::number(ruleID) + "]\r\n";
  s += "ObjectID=" + QByteArray::number(ruleID) + "\r\n";
  s += "ObjectActive=1\r\nParentObjectID=" + QByteArray::number(parentID) + "\r\n";
  s += "StartRun=" + Num(DT(2024, 1, 1)) + "\r\nRunCount=" + QByteArray::number(kind) + "\r\n";
  s += "LastRun=" + Num(lastRun) + "\r\nLastRunType=1\r\nLastMainRun=" + Num(lastRun) + "\r\n";
  s += "LastEdited=" + Num(DT(2024, 6, 1, 12, 0)) + "\r\n";
  s += "ReminderType=" + QByteArray::number(rt) + "\r\n";
  s += "RemindBeforeActive=" + QByteArray(kind % 3 == 0 ? "1" : "0") + "\r\nRemindBeforeTime=15\r\n";
  s += "RepeatAfterActive=0\r\nRepeatAfterTime=1\r\nRemindIn=0\r\n";
  s += "RunDateTime=" + Num(runAt) + "\r\nRepeatEvery=1\r\n";
  s += "ArDOW=" + QByteArray(rt == rtWeek ? "2,4,6" : "") + "\r\n";
  s += "Minute=0\r\nMonth=12\r\nDOM=" + QByteArray::number(1 + kind % 28) + "\r\nDOMType=0\r\n";
  s += "MoonType=1\r\nRemindBeforeType=7\r\nRepeatAfterType=7\r\nTimeBoundActive=0\r\n";
  s += "TimeBound=1\r\nStopDateTimeRun=" + Num(DT(2024, 6, 1)) + "\r\n";
  s += "StopTimeRun=0.5\r\nRunWithin=24\r\nStopCount=100\r\nStartEventType=1\r\n";
  s += "StartEventTime=" + Num(DT(2024, 1, 1)) + "\r\n";
  return s;
}

// N reminders with ids 1..N; every second one has a second rule of another
// kind and runs both rules.
QByteArray ReminderFile(int n) {
  QByteArray s;
  for (int id = 1; id <= n; ++id) {
    const bool two = id % 2 == 0;
    s += "[" + QByteArray::number(id) + "]\r\n";
    s += "OrderID=" + QByteArray::number(id - 1) + "\r\n";
    s += "MultiReminder=" + QByteArray(two ? "1" : "0") + "\r\n";
    s += "ReminderMessage=Reminder number " + QByteArray::number(id) + "#13with a second line\r\n";
    s += "ReminderMessageActive=1\r\nRemindBeforeMessage=\r\nRemindBeforeMessageActive=0\r\n";
    s += "RepeatAfterMessage=\r\nRepeatAfterMessageActive=0\r\nReminderCountDownActive=0\r\n";
    s += "PlaySoundActive=0\r\nSoundFile=\r\nRunActionActive=0\r\n";
    s += "ReminderSingleID=" + QByteArray::number(2 * id - 1) + "\r\nItemIndexSingleID=0\r\n";
    s += RuleSection(2 * id - 1, id, id);
    if (two)
      s += RuleSection(2 * id, id, id + 2);
  }
  return s;
}

struct ReminderFixture {
  qv::TFakeClock clock;
  qv::TScopedClock scoped{&clock};
  QTemporaryDir dir;
  QString file;

  explicit ReminderFixture(int n) {
    clock.SetLocal(Now);
    file = dir.filePath(QStringLiteral("reminder.ini"));
    TMemIniFile ini(file);
    ini.SetText(ReminderFile(n));
    ini.UpdateFile();
  }

  // What the list does at start.
  std::vector<std::unique_ptr<TReminder>> LoadAll() const {
    std::vector<std::unique_ptr<TReminder>> list;
    const TMemIniFile ini(file);
    for (const QString &section : ini.ReadSections()) {
      bool ok = false;
      const int id = section.toInt(&ok, 10);
      if (!ok || id <= 0)
        continue;
      auto r = std::make_unique<TReminder>();
      if (r->Load(id, &ini, false) == TOpResult::Done)
        list.push_back(std::move(r));
    }
    return list;
  }
};

// Reading the file and loading every reminder (freeing them is included).
void BM_ReminderLoadAll(benchmark::State &state) {
  ReminderFixture fixture(int(state.range(0)));
  size_t loaded = 0;
  for (auto _ : state) {
    auto list = fixture.LoadAll();
    loaded = list.size();
    benchmark::DoNotOptimize(list.data());
  }
  if (loaded != size_t(state.range(0)))
    state.SkipWithError("not every reminder loaded");
}
BENCHMARK(BM_ReminderLoadAll)->ArgName("reminders")->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// One tick of every reminder, the clock one second further each time.
void BM_ReminderTickAll(benchmark::State &state) {
  ReminderFixture fixture(int(state.range(0)));
  const auto list = fixture.LoadAll();
  for (const auto &r : list) // the first tick after loading settles every rule
    r->Execute();
  int fired = 0;
  for (auto _ : state) {
    fixture.clock.Advance(1000);
    for (const auto &r : list) {
      r->Execute();
      fired += r->ReminderItemRun != nullptr;
    }
  }
  state.counters["reminders"] = double(list.size());
  if (fired > 0)
    state.SkipWithError("a rule fired: the ticks are no longer steady");
}
BENCHMARK(BM_ReminderTickAll)->ArgName("reminders")->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

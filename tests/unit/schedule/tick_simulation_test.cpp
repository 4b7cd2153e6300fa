// Rules ticked second by second with the fake clock: every occurrence fires
// exactly once, none missed, none doubled, also when the timer drifts and
// across the daylight-saving changes.

#include "schedule_support.h"
#include "schedule/ruledue.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>

using namespace schedtest;

namespace {

struct Fire {
  TDateTime at; // whole-second local time of the tick
  TReminderRunType kind;
};

struct SimRule {
  const char *name;
  std::function<void(TCountingRule &)> setup;
  std::vector<Fire> expected;
  std::unique_ptr<TCountingRule> rule;
  std::vector<Fire> fired;
};

TDateTime WholeSecond(TDateTime v) {
  int y, m, d, h, n, s, z;
  qv::DecodeDateTime(v, y, m, d, h, n, s, z);
  return qv::EncodeDateTime(y, m, d, h, n, s);
}

std::string Describe(const std::vector<Fire> &fires) {
  std::string s;
  for (const Fire &f : fires)
    s += Text(f.at).toStdString() + "(" + std::to_string(int(f.kind)) + ") ";
  return s;
}

// Creates the rules at the clock's current time and ticks them; step() gives
// the milliseconds to the next tick.
void Simulate(qv::TFakeClock &clock, std::vector<SimRule> &rules, qint64 iDurationMs,
              const std::function<qint64()> &step) {
  for (SimRule &r : rules) {
    r.rule = std::make_unique<TCountingRule>();
    // Saved just before the start: nothing earlier counts as missed.
    r.rule->dtLastEdited = qv::Now() - qv::OneSecond;
    r.setup(*r.rule);
  }
  for (qint64 elapsed = 0; elapsed < iDurationMs;) {
    const TDateTime now = qv::Now();
    for (SimRule &r : rules) {
      const TOpResult result = r.rule->Execute(now);
      ASSERT_NE(result, TOpResult::Failed) << r.name;
      if (result == TOpResult::Done)
        r.fired.push_back({WholeSecond(now), r.rule->rrtLastRunType});
    }
    const qint64 ms = step();
    clock.Advance(ms);
    elapsed += ms;
  }
}

// Exactly the expected fires, each at most iLateSecs late.
void Check(const std::vector<SimRule> &rules, int iLateSecs) {
  for (const SimRule &r : rules) {
    SCOPED_TRACE(r.name);
    ASSERT_EQ(r.fired.size(), r.expected.size())
        << "fired:    " << Describe(r.fired) << "\nexpected: " << Describe(r.expected);
    for (size_t i = 0; i < r.fired.size(); ++i) {
      const double late = (r.fired[i].at - r.expected[i].at) * 86400;
      EXPECT_GE(late, -0.001) << Text(r.fired[i].at).toStdString();
      EXPECT_LE(late, iLateSecs + 0.001) << Text(r.fired[i].at).toStdString();
      EXPECT_EQ(r.fired[i].kind, r.expected[i].kind) << Text(r.fired[i].at).toStdString();
    }
  }
}

void Daily(TReminderEngine &r, TStartEvent se, int h, int n) {
  r.rtReminderType = rtDay;
  r.seStartEventType = se;
  r.dtStartEventTime = 0;
  r.dtRunDateTime = qv::EncodeTime(h, n, 0);
}

void Every(TReminderEngine &r, TReminderType rt, int N, TStartEvent se, TDateTime start = 0) {
  r.rtReminderType = rt;
  r.iRepeatEvery = N;
  r.seStartEventType = se;
  r.dtStartEventTime = start;
  r.dtRunDateTime = 0;
}

std::vector<SimRule> DayRules(TDateTime day) {
  std::vector<SimRule> rules;
  auto at = [day](int h, int n, int s = 0) { return day + qv::EncodeTime(h, n, s); };
  {
    SimRule r{"daily 09:00", [](TCountingRule &x) { Daily(x, seMidnight, 9, 0); }, {}, {}, {}};
    r.expected = {{at(9, 0), rrtMain}};
    rules.push_back(std::move(r));
  }
  {
    SimRule r{"hourly at :15", [](TCountingRule &x) {
                Every(x, rtHour, 1, seMidnight);
                x.iMinute = 15;
              }, {}, {}, {}};
    for (int h = 0; h < 24; ++h)
      r.expected.push_back({at(h, 15), rrtMain});
    rules.push_back(std::move(r));
  }
  {
    SimRule r{"every 30 min from 09:00",
              [](TCountingRule &x) { Every(x, rtMinute, 30, seDefinedTime, qv::EncodeTime(9, 0, 0)); },
              {}, {}, {}};
    // Midnight closes yesterday's cycle: an occurrence at the very start.
    r.expected.push_back({at(0, 0), rrtMain});
    for (int m = 9 * 60 + 30; m < 24 * 60; m += 30)
      r.expected.push_back({at(m / 60, m % 60), rrtMain});
    rules.push_back(std::move(r));
  }
  {
    SimRule r{"once 14:00, remind 1 h before, repeat every 2 h until 19:00",
              [day](TCountingRule &x) {
                x.rtReminderType = rtOnce;
                x.dtRunDateTime = day + qv::EncodeTime(14, 0, 0);
                x.bRemindBeforeActive = true;
                x.rtRemindBeforeType = rtHour;
                x.iRemindBeforeTime = 1;
                x.bRepeatAfterActive = true;
                x.rtRepeatAfterType = rtHour;
                x.iRepeatAfterTime = 2;
                x.bTimeBoundActive = true;
                x.tbTimeBound = tbRunUntil;
                x.dtStopDateTimeRun = day + qv::EncodeTime(19, 0, 0);
              },
              {}, {}, {}};
    r.expected = {{at(13, 0), rrtRemindBefore},
                  {at(14, 0), rrtMain},
                  {at(16, 0), rrtRepeatAfter},
                  {at(18, 0), rrtRepeatAfter}};
    rules.push_back(std::move(r));
  }
  {
    SimRule r{"weekly on Wednesday 12:00",
              [day](TCountingRule &x) {
                Every(x, rtWeek, 1, seDefinedDateTime, day - 10);
                x.dtRunDateTime = qv::EncodeTime(12, 0, 0);
                x.ClearArrayDOW();
                x.arDOW[qv::DayOfWeek(day)] = 1;
              },
              {}, {}, {}};
    r.expected = {{at(12, 0), rrtMain}};
    rules.push_back(std::move(r));
  }
  {
    SimRule r{"every 20 s from hour begin",
              [](TCountingRule &x) { Every(x, rtSecond, 20, seHourBegin); }, {}, {}, {}};
    for (int s = 0; s < 86400; s += 20)
      r.expected.push_back({day + s * qv::OneSecond, rrtMain});
    rules.push_back(std::move(r));
  }
  {
    // Last run two days ago: yesterday's occurrence is caught up once at start.
    SimRule r{"daily 09:00 with a missed day",
              [day](TCountingRule &x) {
                Daily(x, seMidnight, 9, 0);
                x.dtLastRun = x.dtLastMainRun = x.dtLastEdited = day - 2 + 0.375;
              },
              {}, {}, {}};
    r.expected = {{day, rrtMain}, {at(9, 0), rrtMain}};
    rules.push_back(std::move(r));
  }
  return rules;
}

} // namespace

TEST(TickSimulation, ADayOfExactTicks) {
  qv::TFakeClock clock;
  qv::TScopedClock scoped(&clock);
  const TDateTime day = DT(2024, 6, 12);
  clock.SetLocal(day);
  std::vector<SimRule> rules = DayRules(day);
  Simulate(clock, rules, 86400000, [] { return qint64(1000); });
  Check(rules, 0);
  // Catch-ups are not written as runs; regular runs are, each once.
  EXPECT_EQ(rules[6].rule->iSaveLastRun, 1);
  EXPECT_EQ(rules[6].rule->iSaveLastEdited, 2);
  EXPECT_EQ(rules[1].rule->iRunCount, 24);
}

// Each rule ticked only at the instants its decision can turn at
// (NextRuleDecision): the same fires, on the same seconds, as ticked every
// second.
TEST(TickSimulation, ADayOfTicksOnlyWhenARuleIsDue) {
  qv::TFakeClock clock;
  qv::TScopedClock scoped(&clock);
  const TDateTime day = DT(2024, 6, 12);
  const TDateTime end = day + 1;
  std::vector<SimRule> rules = DayRules(day);
  qint64 ticks = 0;
  for (SimRule &r : rules) {
    clock.SetLocal(day);
    r.rule = std::make_unique<TCountingRule>();
    r.rule->dtLastEdited = qv::Now() - qv::OneSecond;
    r.setup(*r.rule);
    TDateTime lastTick = WholeSecond(qv::Now());
    for (;;) {
      ++ticks;
      if (r.rule->Execute(qv::Now()) == TOpResult::Done)
        r.fired.push_back({WholeSecond(qv::Now()), r.rule->rrtLastRunType});
      lastTick = WholeSecond(qv::Now());
      const TDateTime due = NextRuleDecision(*r.rule, lastTick);
      ASSERT_GT(due, lastTick) << r.name;
      if (due >= end)
        break;
      clock.SetLocal(due);
    }
  }
  Check(rules, 0);
  // A few ticks per fire instead of 86,400 per rule.
  EXPECT_LT(ticks, 3 * 4400);
}

TEST(TickSimulation, DecisionInstants) {
  const TDateTime last = DT(2024, 6, 12, 10, 0, 0);
  const TDateTime sec = qv::OneSecond;
  struct Case {
    const char *name;
    TDateTime next, remindIn;
    bool active, first;
    TDateTime due;
  } cases[] = {
      {"a run on a whole second: that second", last + 60 * sec, 0, true, false, last + 60 * sec},
      {"a run at .2 s: its second, not before it", last + 60.2 * sec, 0, true, false, last + 60.2 * sec},
      {"a run at .7 s: the next whole second", last + 60.7 * sec, 0, true, false, last + 61 * sec},
      {"a run the last tick met: once more a second later", last, 0, true, false, last + sec},
      {"a run long gone: never", last - 60 * sec, 0, true, false, qv::NeverDue},
      {"no run at all: never", -1, 0, true, false, qv::NeverDue},
      {"a snooze before the run", last + 3600 * sec, last + 300 * sec, true, false, last + 300 * sec},
      {"a snooze already gone", last + 3600 * sec, last - 300 * sec, true, false, last + 3600 * sec},
      {"switched off", last + 60 * sec, 0, false, false, qv::NeverDue},
      {"not ticked yet: at once", last + 60 * sec, 0, true, true, last},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TCountingRule rule;
    rule.bFirstExecute = c.first;
    rule.bObjectActive = c.active;
    rule.dtNextRun = c.next;
    rule.dtRemindIn = c.remindIn;
    EXPECT_NEAR(NextRuleDecision(rule, last), c.due, qv::OneMSec);
  }
}

TEST(TickSimulation, ADayOfDriftingTicks) {
  // The one-second timer drifts by up to 300 ms and now and then stalls for a
  // few seconds (a busy machine): seconds are skipped or seen twice.
  qv::TFakeClock clock;
  qv::TScopedClock scoped(&clock);
  const TDateTime day = DT(2024, 6, 12);
  clock.SetLocal(day);
  std::vector<SimRule> rules = DayRules(day);
  std::mt19937 random(20240612);
  std::uniform_int_distribution<int> jitter(700, 1300);
  std::uniform_int_distribution<int> stall(0, 199);
  Simulate(clock, rules, 86400000, [&] {
    return qint64(stall(random) == 0 ? 3400 : jitter(random));
  });
  Check(rules, 4);
}

TEST(TickSimulation, ComputerAsleepAcrossRepeatAndRemindBefore) {
  // Asleep from 12:30 to 13:30 and from 15:30 to 16:30: the remind-before and
  // the first repetition are caught up on waking, and the rule goes on.
  qv::TFakeClock clock;
  qv::TScopedClock scoped(&clock);
  const TDateTime day = DT(2024, 6, 12);
  clock.SetLocal(day + qv::EncodeTime(12, 0, 0));
  std::vector<SimRule> rules;
  SimRule r = std::move(DayRules(day)[3]);
  r.expected = {{day + qv::EncodeTime(13, 30, 0), rrtRemindBefore},
                {day + qv::EncodeTime(14, 0, 0), rrtMain},
                {day + qv::EncodeTime(16, 30, 0), rrtRepeatAfter},
                {day + qv::EncodeTime(18, 0, 0), rrtRepeatAfter}};
  rules.push_back(std::move(r));
  qint64 t = 0;
  Simulate(clock, rules, 8 * 3600000, [&] {
    t += 1000;
    if (t == 1800000 || t == 3 * 3600000 + 1800000) {
      t += 3600000;
      return qint64(3601000);
    }
    return qint64(1000);
  });
  Check(rules, 0);
}

TEST(TickSimulation, DaylightSavingChangesInBerlin) {
  qv::TFakeClock clock(QTimeZone("Europe/Berlin"));
  qv::TScopedClock scoped(&clock);
  auto rulesFor = [](TDateTime day, bool spring) {
    auto at = [day](int h, int n) { return day + qv::EncodeTime(h, n, 0); };
    std::vector<SimRule> rules;
    SimRule daily{"daily 02:30", [](TCountingRule &x) { Daily(x, seMidnight, 2, 30); }, {}, {}, {}};
    SimRule hourly{"hourly at :15", [](TCountingRule &x) {
                     Every(x, rtHour, 1, seMidnight);
                     x.iMinute = 15;
                   }, {}, {}, {}};
    SimRule half{"every 30 min from midnight",
                 [](TCountingRule &x) { Every(x, rtMinute, 30, seMidnight); }, {}, {}, {}};
    if (spring) {
      // 02:00 becomes 03:00: what fell into the gap is caught up on the first
      // tick after it, once for all of a rule's occurrences in the gap.
      daily.expected = {{at(3, 0), rrtMain}};
      hourly.expected = {{at(0, 15), rrtMain}, {at(1, 15), rrtMain}, {at(3, 0), rrtMain},
                         {at(3, 15), rrtMain}, {at(4, 15), rrtMain}, {at(5, 15), rrtMain},
                         {at(6, 15), rrtMain}};
      for (int m : {0, 30, 60, 90})
        half.expected.push_back({at(m / 60, m % 60), rrtMain});
      half.expected.push_back({at(3, 0), rrtMain}); // 02:00 and 02:30
      for (int m : {210, 240, 270, 300, 330, 360, 390})
        half.expected.push_back({at(m / 60, m % 60), rrtMain});
    } else {
      // 03:00 becomes 02:00 again: the repeated hour runs nothing a second time.
      daily.expected = {{at(2, 30), rrtMain}};
      hourly.expected = {{at(0, 15), rrtMain}, {at(1, 15), rrtMain}, {at(2, 15), rrtMain},
                         {at(3, 15), rrtMain}, {at(4, 15), rrtMain}};
      for (int m : {0, 30, 60, 90, 120, 150, 180, 210, 240, 270})
        half.expected.push_back({at(m / 60, m % 60), rrtMain});
    }
    rules.push_back(std::move(daily));
    rules.push_back(std::move(hourly));
    rules.push_back(std::move(half));
    return rules;
  };
  {
    SCOPED_TRACE("spring");
    clock.SetLocal(DT(2024, 3, 31));
    std::vector<SimRule> rules = rulesFor(DT(2024, 3, 31), true);
    Simulate(clock, rules, 6 * 3600000, [] { return qint64(1000); });
    Check(rules, 0);
    TReminderRunType kind;
    TDateTime dtMain;
    EXPECT_NEAR(rules[0].rule->GetNextTimeRun(kind, dtMain, qv::Now()), DT(2024, 4, 1, 2, 30), 1e-9);
  }
  {
    SCOPED_TRACE("autumn");
    clock.SetLocal(DT(2024, 10, 27));
    std::vector<SimRule> rules = rulesFor(DT(2024, 10, 27), false);
    Simulate(clock, rules, 6 * 3600000, [] { return qint64(1000); });
    Check(rules, 0);
  }
}

TEST(TickSimulation, IdleRuleFollowsTheLastInput) {
  // "Every 10 minutes after the last keyboard or mouse input": the user works
  // for five minutes, then leaves; the rule fires after 10, 20, 30 minutes of
  // idleness, each on its second and recorded as a regular run.
  qv::TFakeClock clock;
  qv::TScopedClock scoped(&clock);
  TFakeSession session;
  TScopedSession scopedSession(&session);
  const TDateTime start = DT(2024, 6, 12, 10, 0);
  clock.SetLocal(start);
  clock.SetMSecsSinceStart(3600000);
  TCountingRule rule;
  Every(rule, rtMinute, 10, seLastPCActivity);
  rule.dtLastEdited = start - qv::OneHour;
  std::vector<TDateTime> fired;
  for (int s = 0; s < 40 * 60; ++s) {
    session.iSinceStart = qv::TickCount();
    if (s <= 300)
      session.iLastInput = session.iSinceStart;
    if (rule.Execute(qv::Now()) == TOpResult::Done)
      fired.push_back(WholeSecond(qv::Now()));
    clock.Advance(1000);
  }
  ASSERT_EQ(fired.size(), 3u);
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(fired[i], start + (15 + 10 * i) * qv::OneMinute, 1e-8) << Text(fired[i]).toStdString();
  EXPECT_EQ(rule.iSaveLastRun, 3);

  // Ticked only at its decision instants: the next run only ever moves later
  // with new input, so waking at the one computed last is never too late.
  TCountingRule sparse;
  Every(sparse, rtMinute, 10, seLastPCActivity);
  sparse.dtLastEdited = start - qv::OneHour;
  clock.SetLocal(start);
  clock.SetMSecsSinceStart(3600000);
  const qint64 iStartTicks = qv::TickCount();
  std::vector<TDateTime> sparseFired;
  int ticks = 0;
  while (qv::TickCount() - iStartTicks < 40 * 60 * 1000) {
    // The user worked for the first five minutes, whether ticked or not.
    session.iSinceStart = qv::TickCount();
    session.iLastInput = std::min(session.iSinceStart, iStartTicks + 300 * 1000);
    ++ticks;
    if (sparse.Execute(qv::Now()) == TOpResult::Done)
      sparseFired.push_back(WholeSecond(qv::Now()));
    const TDateTime due = NextRuleDecision(sparse, WholeSecond(qv::Now()));
    clock.Advance(qint64(std::llround((due - qv::Now()) * 86400000.0)));
  }
  ASSERT_EQ(sparseFired.size(), fired.size());
  for (size_t i = 0; i < fired.size(); ++i)
    EXPECT_EQ(Text(sparseFired[i]), Text(fired[i]));
  EXPECT_LT(ticks, 15);
}

TEST(TickSimulation, LogonRuleMovesWithAnUnlock) {
  qv::TFakeClock clock;
  qv::TScopedClock scoped(&clock);
  TFakeSession session;
  TScopedSession scopedSession(&session);
  const TDateTime now = DT(2024, 6, 12, 10, 0);
  clock.SetLocal(now);
  session.dtLogon = DT(2024, 6, 12, 8, 0);
  TCountingRule rule;
  Every(rule, rtHour, 4, seUserLogon);
  rule.dtLastEdited = now - qv::OneSecond;
  EXPECT_EQ(rule.Execute(now), TOpResult::Nothing);
  EXPECT_NEAR(rule.dtNextRun, DT(2024, 6, 12, 12, 0), 1e-8);
  session.dtLogon = DT(2024, 6, 12, 9, 30, 0); // unlocked again
  EXPECT_EQ(rule.Execute(now + qv::OneSecond), TOpResult::Nothing);
  EXPECT_NEAR(rule.dtNextRun, DT(2024, 6, 12, 13, 30), 1e-8);
  // Then every four hours, each occurrence once.
  clock.SetLocal(now + 2 * qv::OneSecond);
  std::vector<TDateTime> fired;
  for (int s = 0; s < 12 * 3600; ++s) {
    if (rule.Execute(qv::Now()) == TOpResult::Done)
      fired.push_back(WholeSecond(qv::Now()));
    clock.Advance(1000);
  }
  ASSERT_EQ(fired.size(), 3u);
  EXPECT_NEAR(fired[0], DT(2024, 6, 12, 13, 30), 1e-8);
  EXPECT_NEAR(fired[1], DT(2024, 6, 12, 17, 30), 1e-8);
  EXPECT_NEAR(fired[2], DT(2024, 6, 12, 21, 30), 1e-8);
}

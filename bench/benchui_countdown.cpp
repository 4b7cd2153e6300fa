// One second's tick of 100 countdowns with their skinned windows shown
// (each works out its rules' breakdown and repaints what changed), and the
// 30 ms animation step that follows. Offscreen; run with QT_QPA_PLATFORM=offscreen.

#include "app/global.h"
#include "core/datetime.h"
#include "objects/countdown/countdown.h"
#include "objects/countdown/ui/countdownform.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

struct TCountdowns {
  static constexpr int kCount = 100;
  qv::TFakeClock clock;
  qv::TScopedClock scoped{&clock};
  QTemporaryDir dir;
  std::vector<std::unique_ptr<TCountdown>> items;

  explicit TCountdowns(int iEffect) {
    clock.SetLocal(qv::EncodeDateTime(2026, 5, 4, 9, 0, 0));
    SetCountdownWindowFactory([iEffect](TCountdown &) -> TCountdownView * {
      auto *form = new TformCountdownFloatingForm();
      form->Layout.bEffectActive = iEffect != 0;
      form->Layout.iEffect = iEffect;
      return form;
    });
    for (int i = 0; i < kCount; ++i) {
      auto c = std::make_unique<TCountdown>();
      // An empty file: each window takes the default layout.
      c->SetIniFile(dir.filePath(QStringLiteral("countdown.ini")));
      c->iObjectID = i + 1;
      TReminderItem &rule = *c->ReminderItemList.front();
      rule.rtReminderType = rtOnce;
      rule.dtRunDateTime = rule.dtNextRun = rule.dtNextMainRun =
          qv::EncodeDateTime(2026, 6, 1 + i % 28, 8, i % 60, 0);
      c->CreateCountDown();
      items.push_back(std::move(c));
    }
    Tick(); // the windows show with their first second
    if (!items.front()->FloatingForm->IsShown())
      qFatal("the countdown windows are not shown");
  }
  ~TCountdowns() { SetCountdownWindowFactory({}); }
  void Tick() {
    clock.Advance(1000);
    for (auto &c : items)
      c->Execute();
  }
};

void BM_TickHundredCountdownWindows(benchmark::State &state) {
  TCountdowns cd(0);
  for (auto _ : state)
    cd.Tick();
}

void BM_MorphStepHundredCountdownWindows(benchmark::State &state) {
  TCountdowns cd(10);
  int i = 0;
  for (auto _ : state) {
    if (i++ % 11 == 0) {
      state.PauseTiming();
      cd.Tick();
      state.ResumeTiming();
    }
    for (auto &c : cd.items)
      c->ShowCountDownMorph();
  }
}

} // namespace

BENCHMARK(BM_TickHundredCountdownWindows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MorphStepHundredCountdownWindows)->Unit(benchmark::kMicrosecond);

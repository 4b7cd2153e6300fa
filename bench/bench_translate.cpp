// Translation speed on a language file of 3,000 lines: a window with hundreds
// of texts asks for each of them by number when it opens and at every language
// change, so a lookup must stay a binary search.
#include "core/log.h"
#include "app/translator.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kLines = 3000;

struct TBenchLanguage {
  QTemporaryDir dir;
  TGlobalTranslator tr;
  std::vector<int> ids; // the numbers in the file, in a scattered order
  TBenchLanguage() {
    SetLogSink(TLogSink(), -1);
    QByteArray data = "\xEF\xBB\xBF" "1=1251\n2=Benchmark\n3=bm\n8=Quorvant team\n10000=1\n";
    // Numbers with gaps, written out of order, the way files grow over versions.
    for (int i = 0; i < kLines - 5; ++i) {
      const int n = 100 + ((i * 7919) % (kLines - 5)) * 3;
      ids.push_back(n);
      data += QByteArray::number(n) + "=Перевод текста номер " + QByteArray::number(n) +
              " // comment\n";
    }
    QFile f(dir.filePath(QStringLiteral("bench.txt")));
    if (f.open(QIODevice::WriteOnly))
      f.write(data);
    f.close();
    tr.Init(QStringLiteral("bench.txt"), dir.path());
  }
};

TBenchLanguage &Language() {
  static TBenchLanguage lang;
  return lang;
}

void BM_TranslateLookup(benchmark::State &state) {
  TBenchLanguage &lang = Language();
  const QString sDefault = QStringLiteral("Default text");
  size_t i = 0;
  for (auto _ : state) {
    const int id = lang.ids[i++ % lang.ids.size()];
    benchmark::DoNotOptimize(lang.tr.GetTranslation(id, sDefault, tkCaption));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TranslateLookup);

// A number the file does not have (the default is returned; logging is off).
void BM_TranslateMissing(benchmark::State &state) {
  TBenchLanguage &lang = Language();
  const QString sDefault = QStringLiteral("Default text");
  for (auto _ : state)
    benchmark::DoNotOptimize(lang.tr.GetTranslation(101, sDefault, tkOptional));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TranslateMissing);

// Reading, decoding and sorting the whole file (a language switch).
void BM_TranslateLoadFile(benchmark::State &state) {
  TBenchLanguage &lang = Language();
  for (auto _ : state) {
    lang.tr.Init(QStringLiteral("bench.txt"), lang.dir.path());
    benchmark::DoNotOptimize(lang.tr.slLang.size());
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_TranslateLoadFile)->Unit(benchmark::kMicrosecond);

} // namespace

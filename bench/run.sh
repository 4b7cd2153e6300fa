#!/usr/bin/env bash
# Builds the benchmarks in release mode and runs them; extra arguments go to
# Google Benchmark (for example --benchmark_filter=Ini).
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build=${QV_BENCH_BUILD:-$src/build-bench}
cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target quorvant_bench
"$build/bench/quorvant_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@"

#!/bin/sh
# Builds and runs the huge path filling benchmark.
#   bench/run-huge-paths.sh [RUNS]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-mf-bench"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKELPORA_BENCH=ON -DKELPORA_TESTS=OFF >/dev/null
cmake --build "$build" -j2 --target bench_huge_paths >/dev/null
QT_QPA_PLATFORM=offscreen "$build/bench/metafile/bench_huge_paths" "${1:-5}"

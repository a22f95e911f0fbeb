#!/bin/sh
# Builds and runs the huge path filling benchmark, then the interface
# thread's waits while such pictures are played in the browser window.
#   bench/run-huge-paths.sh [RUNS]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-mf-bench"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKELPORA_BENCH=ON -DKELPORA_TESTS=OFF >/dev/null
cmake --build "$build" -j2 --target bench_huge_paths bench_heavy_metafiles >/dev/null
QT_QPA_PLATFORM=offscreen "$build/bench/metafile/bench_huge_paths" "${1:-5}"
QT_QPA_PLATFORM=offscreen "$build/bench/ui/bench_heavy_metafiles" "${1:-5}"

#!/bin/sh
# Builds the codec benchmark in build-bench, runs it (medians of 5 runs) and
# prints decode times with their ratios to each floor:
#   A  the pixel data read straight into a fresh malloc'd buffer of the
#      decoded size, rows in place;
#   B  the same into 2 MiB-aligned memory advised for huge pages;
#   C  run-length data only: the decoded output written with memset runs.
#   bench/run-codecs.sh [extra benchmark flags, e.g. --benchmark_filter=rgb24]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
# What the benchmark needs beyond the build: Google Benchmark, gdk-pixbuf.
"$root/tools/deps.sh" libbenchmark-dev libgdk-pixbuf-2.0-dev
build="$root/build-bench"
cmake -S "$root" -B "$build" -DKELPORA_BENCH=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j2 --target bench_codecs >/dev/null
json="$build/bench-codecs.json"
"$build/bench/codecs/bench_codecs" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_out="$json" --benchmark_out_format=json "$@" >/dev/null
python3 - "$json" <<'PY'
import json, sys
rows = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("aggregate_name") != "median" or b.get("error_occurred"):
        continue
    name, method = b["run_name"].split("/")[:2]
    rows.setdefault(name, {})[method] = b["real_time"]
times = ["floorA", "floorB", "floorC", "kelpora", "gdkpixbuf", "qt"]
ratios = [("kelpora", "floorA"), ("kelpora", "floorB"), ("kelpora", "floorC"), ("gdkpixbuf", "kelpora"), ("qt", "kelpora")]
head = f"{'8000x6000':16}" + "".join(f"{m:>10}" for m in times)
head += "".join(f"{a[:3] + '/' + b.replace('floor', 'fl'):>11}" for a, b in ratios)
print("median ms; ratios: ours to each floor, the others to ours")
print(head)
for name, t in rows.items():
    cell = lambda m: f"{t[m]:10.1f}" if m in t else f"{'-':>10}"
    ratio = lambda a, b: f"{t[a] / t[b]:11.2f}" if a in t and b in t and t[b] else f"{'-':>11}"
    print(f"{name:16}" + "".join(cell(m) for m in times) + "".join(ratio(a, b) for a, b in ratios))
PY

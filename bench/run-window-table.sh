#!/usr/bin/env bash
# The table of the windows on the generated firm: each window measured in a process of its
# own (so that peak memories do not mix), its first screen, its year run beside its floor
# (the same statements through SQLite's C interface) and the ratio, the same in processor time
# (what a busy machine changes least) and the processor time of the repaint after the search.
# Each window's process also gives its first wait (the first screen and the first year run
# of a fresh process, the run beside its floor's first replay).
#   bench/run-window-table.sh [build folder] [window name regex]
# The build folder defaults to build-bench (configured with -DNORIX_BENCH=ON, Release); the
# script only runs its program. The generated firm is kept in the folder NORIX_FIRM_CACHE
# names, else in the script's own ~/.cache/norix-bench/firm-cache (generated there on the
# first run), and the windows work on a copy of it made afresh at each run in a folder of
# the run's own, removed at the end: nothing in the build folder is deleted or written.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${1:-build-bench}"
ONLY="${2:-.}"
BIN="$BUILD/bench/bench_windows"
[ -x "$BIN" ] || { echo "no $BIN: build the target bench_windows first" >&2; exit 1; }
# A fresh working copy of the firm for this run (the windows write log rows into it).
source bench/firm-env.sh
names=$("$BIN" --benchmark_list_tests | sed -n 's#^Windows/\([^/]*\)/.*#\1#p' | uniq | grep -E "$ONLY" || true)
for n in $names; do
  echo "running $n" >&2
  QT_QPA_PLATFORM=offscreen "$BIN" --benchmark_filter="^Windows/$n/" --benchmark_format=json \
    --benchmark_out="$OUT/$n.json" --benchmark_out_format=json >/dev/null 2>"$OUT/$n.log" \
    || { echo "$n failed:" >&2; tail -5 "$OUT/$n.log" >&2; }
done
python3 - "$OUT" $names <<'PY'
import json, os, sys
out, names = sys.argv[1], sys.argv[2:]
print(f"{'window':24} {'floor ms':>10} {'window ms':>10} {'ratio':>6} {'cpu ratio':>9} {'repaint ms':>10} {'first screen ms':>16} {'peak MB':>8} {'rows':>9}"
      f" | {'fresh: screen ms':>16} {'search ms':>10} {'floor ms':>9} {'ratio':>6}")
for n in names:
    path = os.path.join(out, n + ".json")
    if not os.path.exists(path):
        print(f"{n:24} (failed)")
        continue
    try:
        runs = {b["name"].split("/")[2]: b for b in json.load(open(path))["benchmarks"]}
    except ValueError:  # a window that failed half-way leaves no complete output
        print(f"{n:24} (failed)")
        continue
    year, first, fresh = runs.get("year_vs_floor", {}), runs.get("first_screen", {}), runs.get("fresh", {})
    peak = max(year.get("peak_MB", 0), first.get("peak_MB", 0), fresh.get("peak_MB", 0))
    print(f"{n:24} {year.get('plain_ms', 0):10.1f} {year.get('real_time', 0):10.1f} {year.get('ratio', 0):6.2f}"
          f" {year.get('cpu_ratio', 0):9.2f} {year.get('events_cpu_ms', 0):10.1f}"
          f" {first.get('real_time', 0):16.1f} {peak:8.0f} {year.get('rows', 0):9.0f}"
          f" | {fresh.get('first_screen_ms', 0):16.1f} {fresh.get('first_search_ms', 0):10.1f}"
          f" {fresh.get('first_floor_ms', 0):9.1f} {fresh.get('first_ratio', 0):6.2f}")
PY

#!/usr/bin/env bash
# The first wait of a fresh process, window by window, beside both floors: the window's first
# screen and first year run (bench_windows Windows/<name>/fresh, a process each), the same
# run's statements replayed through SQLite's C interface on a fresh connection (C: the other
# connections' statements on connections and threads of their own as the window ran them;
# C1: all of them on the one connection, after it), and the same statements in a fresh
# `sqlite3` client process (one connection, output to /dev/null), one after the other on one
# working copy of the firm. Give the load beside the figures.
#   bench/run-first-wait.sh [build folder] [window names...]
# Defaults: build-bench, sales_list statement stock_query partner_balances.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${1:-build-bench}"
shift || true
NAMES=("$@")
[ ${#NAMES[@]} -gt 0 ] || NAMES=(sales_list statement stock_query partner_balances)
BIN="$BUILD/bench/bench_windows"
[ -x "$BIN" ] || { echo "no $BIN: build the target bench_windows first" >&2; exit 1; }
command -v sqlite3 >/dev/null || { echo "no sqlite3 client" >&2; exit 1; }
source bench/firm-env.sh
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-18s %10s %10s %10s %10s %10s %5s %8s %8s\n' window screen_ms search_ms C_ms C1_ms client_ms conns /C /client
for n in "${NAMES[@]}"; do
  NORIX_STATEMENTS_OUT="$OUT/$n.sql" QT_QPA_PLATFORM=offscreen "$BIN" --benchmark_filter="^Windows/$n/fresh" \
    --benchmark_format=json --benchmark_out="$OUT/$n.json" --benchmark_out_format=json >/dev/null 2>"$OUT/$n.log" \
    || { echo "$n failed:" >&2; tail -5 "$OUT/$n.log" >&2; continue; }
  db=$(ls "$NORIX_WINDOWS_WORK"/*-windows.db | head -1)
  t0=$(date +%s.%N)
  sqlite3 "$db" <"$OUT/$n.sql" >/dev/null
  t1=$(date +%s.%N)
  python3 - "$OUT/$n.json" "$n" "$t0" "$t1" <<'PY'
import json, sys
b = json.load(open(sys.argv[1]))["benchmarks"][0]
client = (float(sys.argv[4]) - float(sys.argv[3])) * 1e3
s, c = b["first_search_ms"], b["first_floor_ms"]
one = f"{b['first_floor_one_ms']:10.1f}" if "first_floor_one_ms" in b else f"{'-':>10}"  # a build before it
conns = f"{int(b['connections']):5d}" if "connections" in b else f"{'-':>5}"
print(f"{sys.argv[2]:18} {b['first_screen_ms']:10.1f} {s:10.1f} {c:10.1f} {one} {client:10.1f} {conns} {s / c:8.2f} {s / client:8.2f}")
PY
done
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"

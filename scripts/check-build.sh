#!/usr/bin/env bash
# Checks what the two commands of the README leave in a build folder, in a folder of its own
# (removed at the end; the user's build/ and program folder are not touched):
#  - a build folder configured without warnings as errors (as an older scripts/run.sh left
#    it) builds with them after scripts/run.sh, so a later scripts/test.sh does too;
#  - scripts/run.sh builds the program and its web module, and no test program.
# It builds the program once, so it takes as long as a first start. Run it after a change to
# scripts/.
set -euo pipefail
cd "$(dirname "$0")/.."
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
cmake -G Ninja -S . -B "$tmp/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# Without a display run.sh builds and prepares everything, then says so and ends with 1.
rc=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM NORIX_BUILD_DIR="$tmp/build" NORIX_HOME="$tmp/home" \
  XDG_DATA_HOME="$tmp/data" bash scripts/run.sh >"$tmp/run.log" 2>&1 || rc=$?
fail() { echo "check-build: $1" >&2; tail -20 "$tmp/run.log" >&2; exit 1; }
[ "$rc" -eq 1 ] && grep -q 'no display here' "$tmp/run.log" || fail "run.sh did not end as it does without a display (exit $rc)"
grep -qx 'NORIX_WERROR:BOOL=ON' "$tmp/build/CMakeCache.txt" || fail "the build folder is not set to warnings as errors"
[ -x "$tmp/build/norix" ] && [ -f "$tmp/build/norix-web.so" ] || fail "run.sh did not build the program and its web module"
[ -f "$tmp/home/data/norix.db" ] || fail "run.sh did not create the database"
built="$(find "$tmp/build" -type f -name 'tst_*' -perm -u+x | wc -l)"
[ "$built" -eq 0 ] || fail "run.sh built $built test programs"
echo "check-build: ok (warnings as errors; run.sh built the program and no test program)"

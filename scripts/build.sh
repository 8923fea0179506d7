#!/usr/bin/env bash
# Configures build/ and builds the targets named (every target when none is named).
# Usage: scripts/build.sh [TARGET...]
# The settings are given at every run, also to a build/ configured before by hand or by an
# older script: the program and its tests build with warnings as errors, as CI builds them,
# and the program's build (scripts/run.sh) and the test run share one configuration. A new
# build/ uses Ninja; one configured before keeps the generator it was made with (CMake
# cannot change it in place).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${NORIX_BUILD_DIR:-build}"
# CMake's set-up output (with its notes on optional packages it did not find) goes to a log in
# the build folder; it is shown only when the set-up fails.
mkdir -p "$BUILD_DIR"
log="$BUILD_DIR/configure.log"
generator=(-G Ninja)
if [ -f "$BUILD_DIR/CMakeCache.txt" ] && grep -q '^CMAKE_GENERATOR:INTERNAL=' "$BUILD_DIR/CMakeCache.txt"; then
  generator=()
fi
if ! cmake "${generator[@]}" -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNORIX_WERROR=ON >"$log" 2>&1; then
  cat "$log" >&2
  echo "build.sh: CMake's set-up failed (its output above is kept in $log)" >&2
  exit 1
fi
targets=()
for t in "$@"; do
  targets+=(--target "$t")
done
cmake --build "$BUILD_DIR" -j "$(nproc)" "${targets[@]}"

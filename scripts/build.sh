#!/usr/bin/env bash
# Configures build/ and builds the targets named (every target when none is named).
# Usage: scripts/build.sh [TARGET...]
# The settings are given at every run, also to a build/ configured before by hand or by an
# older script: the program and its tests build with warnings as errors, as CI builds them,
# and the program's build (scripts/run.sh) and the test run share one configuration.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${NORIX_BUILD_DIR:-build}"
cmake -G Ninja -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNORIX_WERROR=ON
targets=()
for t in "$@"; do
  targets+=(--target "$t")
done
cmake --build "$BUILD_DIR" -j "$(nproc)" "${targets[@]}"

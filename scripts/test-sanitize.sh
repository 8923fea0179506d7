#!/usr/bin/env bash
# Builds the program and its tests with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-sanitize/ and runs every test there (offscreen). A memory fault or undefined behaviour
# stops the test it happens in.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
BUILD_DIR="${NORIX_SANITIZE_BUILD_DIR:-build-sanitize}"
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  # Optimised lightly, with line numbers for the reports. Not with warnings as errors: the
  # sanitizers' checks make the compiler guess at uninitialised values inside Qt's headers.
  cmake -G Ninja -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release \
    "-DCMAKE_CXX_FLAGS_RELEASE=-O1 -g1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELEASE=-O1 -g1 -DNDEBUG" \
    -DNORIX_SANITIZE=ON -DNORIX_TEST_DEBUGINFO=ON "$@"
fi
cmake --build "$BUILD_DIR" -j "$(nproc)"
export QT_QPA_PLATFORM=offscreen
# Qt and the font libraries keep some memory to the end of the process on purpose: leaks are
# not reported; every other fault ends the test with its stack.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd "$BUILD_DIR"
ctest --output-on-failure -j "$(nproc)" --timeout 1500

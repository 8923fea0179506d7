#!/usr/bin/env bash
# Installs what is needed, builds everything with warnings as errors (scripts/build.sh), and
# runs every test (offscreen, no display needed), each in a home of its own under build/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
cd "${NORIX_BUILD_DIR:-build}"
ctest --output-on-failure -j "$(nproc)" "$@"

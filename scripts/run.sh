#!/usr/bin/env bash
# Installs what is needed, builds, creates the database when missing and starts norix.
# User data lives in NORIX_HOME (default ~/.local/share/norix), outside the build tree.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
export NORIX_HOME="${NORIX_HOME:-$HOME/.local/share/norix}"
bash scripts/prepare-data.sh ./build/norix "$NORIX_HOME"
exec ./build/norix "$@"

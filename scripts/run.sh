#!/usr/bin/env bash
# Installs what is needed, builds, creates the database when missing and starts norix.
# User data lives in NORIX_HOME (default ~/.local/share/norix), outside the build tree.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
export NORIX_HOME="${NORIX_HOME:-$HOME/.local/share/norix}"
mkdir -p "$NORIX_HOME/data"
if [ ! -f "$NORIX_HOME/data/norix.db" ]; then
  ./build/norix --create-database "$NORIX_HOME/data/norix.db"
fi
exec ./build/norix "$@"

#!/usr/bin/env bash
# The set-up scripts' cases that act as another user (prepare-data-cases.sh: as root, a folder
# that cannot be read binds only that user) from a clone that lies in a folder only its owner
# may enter, as a clone in root's own home (mode 0700) does: what the other user runs must
# not be reached through the clone's path. The scripts those cases run are copied into
# WORK_DIR/locked/clone, which is laid out as a clone is.
# Usage: clone-in-locked-folder.sh SOURCE_DIR WORK_DIR
set -euo pipefail
src="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work/locked"
chmod 0700 "$work/locked"
clone="$work/locked/clone"
mkdir -p "$clone/tests"
cp -r "$src/scripts" "$src/skin" "$clone/"
cp -r "$src/tests/scripts" "$clone/tests/"
bash "$clone/tests/scripts/prepare-data-cases.sh" "$clone" "$work/locked/work"
rm -rf "$work"

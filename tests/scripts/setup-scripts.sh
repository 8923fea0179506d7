#!/usr/bin/env bash
# The set-up scripts, in a folder of their own (nothing installed, the user's build/ untouched):
#  - install-deps.sh installs a package that dpkg only remembers (removed with its
#    configuration files left), as it installs one never installed;
#  - build.sh takes over a build folder made by hand with CMake's default generator, and
#    sets warnings as errors there;
#  - prepare-data.sh in the odd places a program folder may be laid out in
#    (prepare-data-cases.sh).
# Usage: setup-scripts.sh SOURCE_DIR WORK_DIR
set -euo pipefail
src="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work/bin"
fail() { echo "setup-scripts: $1" >&2; exit 1; }

# Stand-ins for the package tools: every package installed but x11-apps (removed, its
# configuration files left) and xdotool (never installed); apt-get records what it is asked.
cat >"$work/bin/dpkg-query" <<'EOF'
#!/bin/sh
for last; do :; done
case "$last" in
  x11-apps) printf 'config-files' ;;
  xdotool) echo "dpkg-query: no packages found matching $last" >&2; exit 1 ;;
  *) printf 'installed' ;;
esac
EOF
cat >"$work/bin/dpkg" <<'EOF'
#!/bin/sh
# what dpkg remembers: every package known
exit 0
EOF
cat >"$work/bin/apt-get" <<EOF
#!/bin/sh
echo "\$*" >>"$work/apt.log"
EOF
cat >"$work/bin/id" <<'EOF'
#!/bin/sh
echo 0
EOF
chmod +x "$work/bin/"*
PATH="$work/bin:$PATH" bash "$src/scripts/install-deps.sh" >"$work/deps.out" 2>&1 || { cat "$work/deps.out" >&2; fail "install-deps.sh failed"; }
[ -f "$work/apt.log" ] || fail "install-deps.sh installed nothing"
grep -qx 'install -y -qq --no-install-recommends xdotool x11-apps' "$work/apt.log" ||
  fail "install-deps.sh asked apt-get: $(cat "$work/apt.log")"

# A build folder made by hand with CMake's default generator.
cmake -G "Unix Makefiles" -S "$src" -B "$work/build" >"$work/cmake.out" 2>&1 || { cat "$work/cmake.out" >&2; fail "the set-up by hand failed"; }
NORIX_BUILD_DIR="$work/build" bash "$src/scripts/build.sh" help >"$work/build.out" 2>&1 ||
  { cat "$work/build.out" >&2; fail "build.sh refused a build folder made with Unix Makefiles"; }
grep -qx 'CMAKE_GENERATOR:INTERNAL=Unix Makefiles' "$work/build/CMakeCache.txt" || fail "the build folder's generator changed"
grep -qx 'NORIX_WERROR:BOOL=ON' "$work/build/CMakeCache.txt" || fail "the build folder is not set to warnings as errors"

bash "$(dirname "$0")/prepare-data-cases.sh" "$src" "$work/prepare" || fail "prepare-data.sh"

rm -rf "$work"
echo "setup-scripts: ok"

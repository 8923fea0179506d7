#!/usr/bin/env bash
# The set-up scripts, in a folder of their own (nothing installed, the user's build/ untouched):
#  - install-deps.sh installs a package that dpkg only remembers (removed with its
#    configuration files left), as it installs one never installed;
#  - build.sh takes over a build folder made by hand with CMake's default generator, and
#    sets warnings as errors there;
#  - prepare-data.sh makes no database through a data folder or database file that is a link
#    to a folder missing or empty or to a file missing (a share not mounted), and says so.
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

# prepare-data.sh with a stand-in for the program that records what it is asked and makes the
# file it is given. mnt/office stands for a share's mount point with nothing mounted on it.
cat >"$work/bin/norix" <<EOF
#!/bin/sh
echo "\$*" >>"$work/norix.log"
printf 'SQLite format 3' >"\$2"
EOF
chmod +x "$work/bin/norix"
# case | how the program folder's data is laid (in the case's folder, home/ the program
# folder) | what prepare-data.sh does: made (a database), kept (the one there), refused
cases=(
  "a new program folder|:|made"
  "data a link to a missing folder|ln -s \"\$PWD/mnt/office/data\" home/data|refused"
  "data a link to an empty folder|ln -s \"\$PWD/mnt/office\" home/data|refused"
  "data a chain of links to an empty folder|ln -s office mnt/link && ln -s ../mnt/link home/data|refused"
  "norix.db a link to a missing file|mkdir home/data && ln -s \"\$PWD/mnt/office/norix.db\" home/data/norix.db|refused"
  "norix.db a relative link into a missing folder|mkdir home/data && ln -s ../../mnt/office/data/norix.db home/data/norix.db|refused"
  "data a link to a mounted share|mkdir mnt/share && : >mnt/share/norix.db && ln -s ../mnt/share home/data|kept"
  "data a link to a share without a database yet|mkdir mnt/share && : >mnt/share/notes.txt && ln -s ../mnt/share home/data|made"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name lay expect <<<"$row"
  rm -rf "$work/case" "$work/norix.log"
  mkdir -p "$work/case/home" "$work/case/mnt/office"
  (cd "$work/case" && eval "$lay") || fail "$name: the case could not be laid"
  status=0
  bash "$src/scripts/prepare-data.sh" "$work/bin/norix" "$work/case/home" >"$work/prepare.out" 2>&1 || status=$?
  asked=$([ -f "$work/norix.log" ] && echo yes || echo no)
  case "$expect" in
    made) { [ "$status" = 0 ] && [ "$asked" = yes ] && [ -s "$work/case/home/data/norix.db" ]; } ||
            { cat "$work/prepare.out" >&2; fail "$name: no database made (exit $status)"; } ;;
    kept) { [ "$status" = 0 ] && [ "$asked" = no ]; } ||
            { cat "$work/prepare.out" >&2; fail "$name: exit $status, a database asked for: $asked"; } ;;
    refused)
      [ "$status" != 0 ] || fail "$name: prepare-data.sh went on"
      { [ "$asked" = no ] && [ -z "$(find "$work/case/mnt" -name 'norix.db*')" ]; } ||
        fail "$name: a database was asked for or made: $(find "$work/case/mnt" -name 'norix.db*')"
      grep -q 'the share may not be mounted' "$work/prepare.out" || { cat "$work/prepare.out" >&2; fail "$name: not told why"; } ;;
  esac
done
rm -rf "$work"
echo "setup-scripts: ok"

#!/usr/bin/env bash
# The set-up scripts, in a folder of their own (nothing installed, the user's build/ untouched):
#  - install-deps.sh installs a package that dpkg only remembers (removed with its
#    configuration files left), as it installs one never installed;
#  - build.sh takes over a build folder made by hand with CMake's default generator, and
#    sets warnings as errors there;
#  - prepare-data.sh makes no database through a link on the way to the database file (the
#    file, data/, the program folder) to a place missing or holding only hidden files (a share
#    not mounted), nor in the other odd places (a link loop, a folder that cannot be read, a
#    path that is no file), and says which.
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
# file it is given when nothing is there (as the program never writes over anything).
# mnt/office stands for a share's mount point with nothing mounted on it.
cat >"$work/bin/norix" <<EOF
#!/bin/sh
echo "\$*" >>"$work/norix.log"
[ -e "\$2" ] || [ -L "\$2" ] || printf 'SQLite format 3' >"\$2"
EOF
chmod +x "$work/bin/norix"
# case | how the program folder's data is laid (in the case's folder, home/ the program
# folder) | what prepare-data.sh does: made (a database), kept (the one there), or refused
# with the words that say why
cases=(
  "a new program folder|:|made"
  "data a link to a missing folder|ln -s \"\$PWD/mnt/office/data\" home/data|refused:the share may not be mounted"
  "data a link to an empty folder|ln -s \"\$PWD/mnt/office\" home/data|refused:the share may not be mounted"
  "data a link to a mount point holding only .keep|: >mnt/office/.keep && ln -s \"\$PWD/mnt/office\" home/data|refused:the share may not be mounted"
  "data a chain of links to an empty folder|ln -s office mnt/link && ln -s ../mnt/link home/data|refused:the share may not be mounted"
  "the program folder a link to a mount point holding only .keep|: >mnt/office/.keep && rmdir home && ln -s \"\$PWD/mnt/office\" home|refused:the share may not be mounted"
  "the program folder a link to a missing folder|rmdir home && ln -s \"\$PWD/mnt/gone\" home|refused:the share may not be mounted"
  "norix.db a link to a missing file|mkdir home/data && ln -s \"\$PWD/mnt/office/norix.db\" home/data/norix.db|refused:the share may not be mounted"
  "norix.db a relative link into a missing folder|mkdir home/data && ln -s ../../mnt/office/data/norix.db home/data/norix.db|refused:the share may not be mounted"
  "data a link in a loop|ln -s loop2 mnt/loop1 && ln -s loop1 mnt/loop2 && ln -s ../mnt/loop1 home/data|refused:leads in a loop"
  "data a link to a folder that cannot be read|mkdir mnt/locked && chmod 000 mnt/locked && ln -s ../mnt/locked home/data|refused:cannot be read"
  "norix.db a pipe|mkdir home/data && mkfifo home/data/norix.db|refused:is a pipe"
  "norix.db a link to a device|mkdir home/data && ln -s /dev/null home/data/norix.db|refused:is a device"
  "norix.db a folder|mkdir -p home/data/norix.db|refused:is a folder"
  "data a link to a mounted share|mkdir mnt/share && : >mnt/share/norix.db && ln -s ../mnt/share home/data|kept"
  "data a link to a share without a database yet|mkdir mnt/share && : >mnt/share/notes.txt && ln -s ../mnt/share home/data|made"
)
# A folder that cannot be read binds only a user that is not root: as root the script runs as
# nobody there (skipped where it cannot).
as_user=()
if [ "$(id -u)" = 0 ]; then
  command -v setpriv >/dev/null && as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
for row in "${cases[@]}"; do
  IFS='|' read -r name lay expect <<<"$row"
  run=()
  if [ "$expect" = "refused:cannot be read" ] && [ "$(id -u)" = 0 ]; then
    [ ${#as_user[@]} -gt 0 ] || { echo "setup-scripts: $name: skipped (root, no setpriv)"; continue; }
    run=("${as_user[@]}")
  fi
  rm -rf "$work/case" "$work/norix.log"
  mkdir -p "$work/case/home" "$work/case/mnt/office"
  (cd "$work/case" && eval "$lay") || fail "$name: the case could not be laid"
  [ ${#run[@]} -eq 0 ] || chown -h -R 65534:65534 "$work/case"
  status=0
  "${run[@]}" bash "$src/scripts/prepare-data.sh" "$work/bin/norix" "$work/case/home" >"$work/prepare.out" 2>&1 || status=$?
  asked=$([ -f "$work/norix.log" ] && echo yes || echo no)
  case "$expect" in
    made) { [ "$status" = 0 ] && [ "$asked" = yes ] && [ -s "$work/case/home/data/norix.db" ]; } ||
            { cat "$work/prepare.out" >&2; fail "$name: no database made (exit $status)"; } ;;
    kept) { [ "$status" = 0 ] && [ "$asked" = no ]; } ||
            { cat "$work/prepare.out" >&2; fail "$name: exit $status, a database asked for: $asked"; } ;;
    refused:*)
      [ "$status" != 0 ] || fail "$name: prepare-data.sh went on"
      { [ "$asked" = no ] && [ -z "$(find "$work/case/mnt" "$work/case/home/" -name 'norix.db*' ! -type p ! -type l ! -type d 2>/dev/null)" ]; } ||
        fail "$name: a database was asked for or made: $(find "$work/case" -name 'norix.db*')"
      grep -q "${expect#refused:}" "$work/prepare.out" || { cat "$work/prepare.out" >&2; fail "$name: not told why (${expect#refused:})"; } ;;
  esac
  chmod -R u+rwx "$work/case" 2>/dev/null || true
done
rm -rf "$work"
echo "setup-scripts: ok"

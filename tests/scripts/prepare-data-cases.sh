#!/usr/bin/env bash
# prepare-data.sh in the places a program folder may be laid out in (run by setup-scripts.sh,
# and by clone-in-locked-folder.sh from a clone in a folder only its owner may enter):
#  - it makes no database through a link on the way to the database file (the file, data/,
#    the program folder) to a place missing or holding only hidden files (a share not
#    mounted), nor in the other odd places (a link loop, a folder that cannot be read, a path
#    that is no file), and says which;
#  - where it makes or keeps a database, the program folder then has a setting.ini naming
#    admin (a database made by hand with the command its words advise included), or the one
#    it had, unchanged.
# Usage: prepare-data-cases.sh SOURCE_DIR WORK_DIR
set -euo pipefail
src="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work"
fail() { echo "prepare-data-cases: $1" >&2; exit 1; }

# Each case runs prepare-data.sh from a folder that holds what it runs (lay_out): scripts/
# with prepare-data.sh, skin/ with the skins it copies, and bin/norix, a stand-in for the
# program that records what it is asked in norix.log and makes the file it is given when
# nothing is there (as the program never writes over anything); case/ holds the case itself.
lay_out() {
  mkdir -p "$1/scripts" "$1/bin"
  cp "$src/scripts/prepare-data.sh" "$1/scripts/"
  cp -r "$src/skin" "$1/"
  cat >"$1/bin/norix" <<EOF
#!/bin/sh
echo "\$*" >>"$1/norix.log"
[ -e "\$2" ] || [ -L "\$2" ] || printf 'SQLite format 3' >"\$2"
EOF
  chmod +x "$1/bin/norix"
}
lay_out "$work"
# case | how the program folder's data is laid (in the case's folder, home/ the program
# folder; mnt/office stands for a share's mount point with nothing mounted on it) | what
# prepare-data.sh does: made (a database), kept (the one there), or refused with the words
# that say why
cases=(
  "a new program folder|:|made"
  "a new program folder with a setting.ini of its own|printf '[DATA]\\nUSERNAME=zhang\\n' >home/setting.ini|made"
  "a database made by hand (the command the words advise) and no setting.ini|mkdir home/data && printf 'SQLite format 3' >home/data/norix.db|kept"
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
# nobody there (skipped where it cannot), from a folder of its own under /tmp that nobody may
# enter, never through this clone's path, which may lie in a folder only its owner may enter.
as_user=()
own=""
trap '[ -z "$own" ] || rm -rf "$own"' EXIT
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null; then
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  own="$(mktemp -d /tmp/norix-prepare-data.XXXXXX)"
  chmod 0755 "$own"
  lay_out "$own"
  "${as_user[@]}" test -r "$own/scripts/prepare-data.sh" -a -x "$own/bin/norix" ||
    fail "nobody cannot reach $own, the folder the case acting as nobody runs from"
fi
for row in "${cases[@]}"; do
  IFS='|' read -r name lay expect <<<"$row"
  run=()
  place="$work"
  if [ "$expect" = "refused:cannot be read" ] && [ "$(id -u)" = 0 ]; then
    [ ${#as_user[@]} -gt 0 ] || { echo "prepare-data-cases: $name: skipped (root, no setpriv)"; continue; }
    run=("${as_user[@]}")
    place="$own"
  fi
  case="$place/case"
  rm -rf "$case" "$place/norix.log"
  mkdir -p "$case/home" "$case/mnt/office"
  (cd "$case" && eval "$lay") || fail "$name: the case could not be laid"
  ini_before="$(cat "$case/home/setting.ini" 2>/dev/null || true)"
  [ ${#run[@]} -eq 0 ] || chown -h -R 65534:65534 "$case"
  status=0
  "${run[@]}" bash "$place/scripts/prepare-data.sh" "$place/bin/norix" "$case/home" >"$work/prepare.out" 2>&1 || status=$?
  asked=$([ -f "$place/norix.log" ] && echo yes || echo no)
  case "$expect" in
    made) { [ "$status" = 0 ] && [ "$asked" = yes ] && [ -s "$case/home/data/norix.db" ]; } ||
            { cat "$work/prepare.out" >&2; fail "$name: no database made (exit $status)"; } ;;
    kept) { [ "$status" = 0 ] && [ "$asked" = no ]; } ||
            { cat "$work/prepare.out" >&2; fail "$name: exit $status, a database asked for: $asked"; } ;;
    refused:*)
      [ "$status" != 0 ] || fail "$name: prepare-data.sh went on"
      { [ "$asked" = no ] && [ -z "$(find "$case/mnt" "$case/home/" -name 'norix.db*' ! -type p ! -type l ! -type d 2>/dev/null)" ]; } ||
        fail "$name: a database was asked for or made: $(find "$case" -name 'norix.db*')"
      grep -q "${expect#refused:}" "$work/prepare.out" || { cat "$work/prepare.out" >&2; fail "$name: not told why (${expect#refused:})"; } ;;
  esac
  if [ "$expect" = made ] || [ "$expect" = kept ]; then
    if [ -n "$ini_before" ]; then
      [ "$(cat "$case/home/setting.ini")" = "$ini_before" ] || fail "$name: its setting.ini was changed"
    else
      [ "$(cat "$case/home/setting.ini" 2>/dev/null)" = "$(printf '[DATA]\nUSERNAME=admin')" ] ||
        fail "$name: no setting.ini naming admin, so the sign-in would not offer admin"
    fi
  fi
  chmod -R u+rwx "$case" 2>/dev/null || true
done
rm -rf "$work"
echo "prepare-data-cases: ok"

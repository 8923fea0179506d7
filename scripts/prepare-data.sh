#!/usr/bin/env bash
# Makes a program folder ready for its first start: creates the database when it is missing,
# and a setting.ini naming admin (the only user of a new database) as the last user when the
# folder has none, so the login offers admin; a program folder without setting.ini has had
# no sign-in, which writes the last user there (a database made by hand with the command
# these words advise included). An existing setting.ini is left as it is. The skins shipped
# with the program are copied into its skin/ folder.
# A link on the way to the database file (the file, data/, the program folder or any folder
# above) that leads to a place that is missing, or to a folder holding nothing but hidden
# files (a mount point keeps its own .keep while nothing is mounted on it), is most likely a
# share that is not mounted: no database is made there, the script says so and stops. The
# other odd places are named for what they are, and nothing is made there either: a link that
# leads in a loop, a folder that cannot be read, a database path that is no file (a folder, a
# pipe, a device). The program's sign-in tells the same places apart (MissingDatabaseText,
# src/core/uniLoginCheck.h).
# Usage: scripts/prepare-data.sh NORIX_BINARY PROGRAM_FOLDER
set -euo pipefail
bin="$1"
home="$(realpath -s -- "$2")"
data="$home/data"
db="$data/norix.db"
make_it="$(realpath -m -- "$bin") --create-database $(realpath -m -- "$db")"
not_mounted() {
  cat >&2 <<MSG
$1 是指向 $(readlink -- "$1") 的链接，但链接所指的$2：网络共享可能没有挂载。
没有创建数据库。请先挂载共享，再运行 scripts/run.sh。
如果确实要在那里新建一个空的数据库，请运行：$make_it

$1 is a link to $(readlink -- "$1"), and $3: the share may not be mounted.
No database was made. Mount the share, then run scripts/run.sh again.
To make a new, empty database there on purpose: $make_it
MSG
  exit 1
}
odd_place() {
  printf '%s\n没有创建数据库。\n\n%s\nNo database was made.\n' "$1" "$2" >&2
  exit 1
}
unreadable() {
  odd_place "没有权限读取文件夹 $1，看不到其中的数据库文件。" "The folder $1 cannot be read (no permission): its files cannot be seen."
}
if [ -e "$db" ] && [ ! -f "$db" ]; then
  if [ -d "$db" ]; then kind=一个文件夹; en="a folder"
  elif [ -p "$db" ]; then kind=一个管道; en="a pipe"
  elif [ -b "$db" ] || [ -c "$db" ]; then kind=一个设备; en="a device"
  else kind=一个特殊文件; en="a special file"; fi
  odd_place "$db 是$kind，不是数据库文件。" "$db is $en, not a database file."
fi
# Each link on the way, the nearest to the file first.
p="$db"
while [ "$p" != / ]; do
  if [ -L "$p" ]; then
    if [ "$p" = "$db" ]; then what=文件; en_what=file; else what=文件夹; en_what=folder; fi
    if [ ! -e "$p" ]; then
      case "$(LC_ALL=C stat -L -- "$p" 2>&1 >/dev/null)" in
        *"Too many levels"*)
          odd_place "$p 是链接，但它绕回了自己（链接循环），指不到任何$what。请改正这个链接。" \
                    "$p is a link that leads in a loop back to itself: it names no $en_what. Correct the link." ;;
      esac
      not_mounted "$p" "${what}不存在" "that $en_what does not exist"
    fi
    if [ -d "$p" ]; then
      entries="$(ls -- "$p/" 2>/dev/null)" || unreadable "$p"
      [ -n "$entries" ] || not_mounted "$p" "文件夹是空的" "that folder is empty (hidden files at most)"
    fi
  fi
  p="$(dirname -- "$p")"
done
if [ -d "$data" ] && { [ ! -r "$data" ] || [ ! -x "$data" ]; }; then
  unreadable "$data"
fi
mkdir -p "$data"
if [ ! -f "$db" ]; then
  "$bin" --create-database "$db"
fi
if [ ! -e "$home/setting.ini" ]; then
  printf '[DATA]\nUSERNAME=admin\n' > "$home/setting.ini.part"
  mv "$home/setting.ini.part" "$home/setting.ini"
fi
mkdir -p "$home/skin"
cp "$(dirname "$0")/../skin/"skin*.skn "$home/skin/"

#!/usr/bin/env bash
# Makes a program folder ready for its first start: creates the database when it is missing
# and, with it, a setting.ini naming admin (the only user of a new database) as the last
# user, so the login offers admin. An existing setting.ini is left as it is. The skins
# shipped with the program are copied into its skin/ folder.
# A data folder (or database file) that is a link to a folder that is missing or empty, or to
# a file that is missing, is most likely a share that is not mounted: no database is made
# there, the script says so and stops.
# Usage: scripts/prepare-data.sh NORIX_BINARY PROGRAM_FOLDER
set -euo pipefail
bin="$1"
home="$2"
data="$home/data"
db="$data/norix.db"
not_mounted() {
  cat >&2 <<MSG
$1 是指向 $(readlink "$1") 的链接，但链接所指的$2：网络共享可能没有挂载。
没有创建数据库。请先挂载共享，再运行 scripts/run.sh。
如果确实要在那里新建一个空的数据库，请运行：$(realpath -m "$bin") --create-database $(realpath -m "$db")

$1 is a link to $(readlink "$1"), and $3: the share may not be mounted.
No database was made. Mount the share, then run scripts/run.sh again.
To make a new, empty database there on purpose: $(realpath -m "$bin") --create-database $(realpath -m "$db")
MSG
  exit 1
}
if [ -L "$data" ]; then
  [ -d "$data" ] || not_mounted "$data" "文件夹不存在" "that folder does not exist"
  [ -n "$(ls -A "$data")" ] || not_mounted "$data" "文件夹是空的" "that folder is empty"
fi
if [ -L "$db" ] && [ ! -e "$db" ]; then
  not_mounted "$db" "文件不存在" "that file does not exist"
fi
mkdir -p "$data"
if [ ! -f "$db" ]; then
  "$bin" --create-database "$db"
  if [ ! -e "$home/setting.ini" ]; then
    printf '[DATA]\nUSERNAME=admin\n' > "$home/setting.ini.part"
    mv "$home/setting.ini.part" "$home/setting.ini"
  fi
fi
mkdir -p "$home/skin"
cp "$(dirname "$0")/../skin/"skin*.skn "$home/skin/"

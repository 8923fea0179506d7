#!/usr/bin/env bash
# Makes a program folder ready for its first start: creates the database when it is missing
# and, with it, a setting.ini naming admin (the only user of a new database) as the last
# user, so the login offers admin. An existing setting.ini is left as it is. The skins
# shipped with the program are copied into its skin/ folder.
# Usage: scripts/prepare-data.sh NORIX_BINARY PROGRAM_FOLDER
set -euo pipefail
bin="$1"
home="$2"
mkdir -p "$home/data"
if [ ! -f "$home/data/norix.db" ]; then
  "$bin" --create-database "$home/data/norix.db"
  if [ ! -e "$home/setting.ini" ]; then
    printf '[DATA]\nUSERNAME=admin\n' > "$home/setting.ini.part"
    mv "$home/setting.ini.part" "$home/setting.ini"
  fi
fi
mkdir -p "$home/skin"
cp "$(dirname "$0")/../skin/"skin*.skn "$home/skin/"

#!/usr/bin/env bash
# Puts norix into the desktop's application menu: writes norix.desktop into the user's
# applications folder and the program's icon into the user's icon theme. The entry starts
# the built program with the given program folder.
# Usage: scripts/install-desktop-entry.sh NORIX_BINARY PROGRAM_FOLDER
set -euo pipefail
bin="$(realpath "$1")"
home="$2"
src="$(cd "$(dirname "$0")/.." && pwd)"
data="${XDG_DATA_HOME:-$HOME/.local/share}"
apps="$data/applications"
icons="$data/icons/hicolor/scalable/apps"
mkdir -p "$apps" "$icons"
cp "$src/desktop/norix.svg" "$icons/norix.svg.part"
mv "$icons/norix.svg.part" "$icons/norix.svg"
# Exec quotes its arguments as the desktop-entry format wants ("\\", "\"", "`" and "$" escaped).
quote() { local s="$1"; s="${s//\\/\\\\\\\\}"; s="${s//\"/\\\\\"}"; s="${s//\`/\\\\\`}"; s="${s//\$/\\\\\$}"; printf '"%s"' "$s"; }
cat > "$apps/norix.desktop.part" <<ENTRY
[Desktop Entry]
Type=Application
Name=norix
Name[zh_CN]=澄犀电线管理系统
Comment=Delivery notes, orders, stock and finance of an electric-wire firm
Comment[zh_CN]=送货单、订单、库存与财务管理
Exec=env $(quote "NORIX_HOME=$home") $(quote "$bin")
Icon=$icons/norix.svg
Terminal=false
Categories=Office;Finance;
StartupWMClass=norix
ENTRY
mv "$apps/norix.desktop.part" "$apps/norix.desktop"
command -v update-desktop-database >/dev/null && update-desktop-database "$apps" >/dev/null 2>&1 || true
echo "norix: desktop entry installed: $apps/norix.desktop"

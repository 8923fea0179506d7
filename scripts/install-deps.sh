#!/usr/bin/env bash
# Installs every Debian package the project needs to build, run and test.
set -euo pipefail
PKGS=(
  build-essential cmake ninja-build ccache pkg-config lld
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libsqlite3-dev libqt6opengl6-dev qt6-translations-l10n
  libgl-dev
  libxlsxwriter-dev libfreexl-dev libzip-dev
  libsodium-dev
  libbenchmark-dev
  fonts-noto-cjk poppler-utils xvfb xauth xdotool x11-apps openbox imagemagick sqlite3
  python3-openpyxl
)
# A package counts as there only when dpkg says it is installed: one removed with its
# configuration files left ("deinstall ok config-files") or half installed is missing.
missing=()
for p in "${PKGS[@]}"; do
  [ "$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null)" = installed ] || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      cat >&2 <<MSG
These Debian packages are missing: ${missing[*]}
Installing them needs root, and sudo is not installed. Either run this script as root
(su -c 'bash scripts/install-deps.sh'), or have an administrator run:
  apt-get install ${missing[*]}
then run this command again.
MSG
      exit 1
    fi
    SUDO="sudo"
  fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

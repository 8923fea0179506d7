#!/usr/bin/env bash
# Installs what is needed, builds, creates the database when missing, puts norix into the
# desktop's application menu and starts norix.
# User data lives in NORIX_HOME (default ~/.local/share/norix, the folder the program uses
# by itself too), outside the build tree.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${NORIX_BUILD_DIR:-build}"
bash scripts/install-deps.sh
# Only what the program needs to run: the program and the module it opens at its first fetch
# of a web address (the test programs are built by scripts/test.sh).
bash scripts/build.sh norix norix-web
export NORIX_HOME="${NORIX_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/norix}"
bash scripts/prepare-data.sh "$BUILD_DIR/norix" "$NORIX_HOME"
bash scripts/install-desktop-entry.sh "$BUILD_DIR/norix" "$NORIX_HOME"
# A desktop program: without a display (a text console, ssh without X forwarding) it
# cannot open its window.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  cat >&2 <<'MSG'
norix 是桌面程序，需要在图形桌面会话中运行，当前没有可用的显示（DISPLAY）。
程序已经编译好，数据库也已准备好。请在桌面上打开“应用程序”菜单中的 norix，
或在桌面会话的终端里再次运行 scripts/run.sh（通过 ssh 连接时请使用 ssh -X）。

norix is a desktop program and needs a graphical desktop session; there is no display here
(DISPLAY is not set). It is built and its database is ready: start norix from the
applications menu of your desktop, or run scripts/run.sh again in a terminal of the
desktop session (over ssh, connect with ssh -X).
MSG
  exit 1
fi
exec "$BUILD_DIR/norix" "$@"

# Sourced by the window scripts: the generated firm's folder (NORIX_FIRM_CACHE, else
# ~/.cache/norix-bench/firm-cache) and a folder of the run's own ($OUT, removed at exit)
# holding the windows' working copy of the firm (NORIX_WINDOWS_WORK).
export NORIX_FIRM_CACHE="${NORIX_FIRM_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/norix-bench/firm-cache}"
mkdir -p "$NORIX_FIRM_CACHE"
OUT="$(mktemp -d)"
export NORIX_WINDOWS_WORK="$OUT/work"
mkdir -p "$NORIX_WINDOWS_WORK"
trap 'rm -rf "$OUT"' EXIT

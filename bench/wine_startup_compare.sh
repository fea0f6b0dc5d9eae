#!/usr/bin/env bash
# Start-up cost of the Windows program against its floor (startup_floor: a
# plain Win32 window with the program's manifest, common controls and child
# windows), under Wine on an Xvfb of its own with openbox: PAIRS
# interleaved starts of each (the order alternating), timed by
# startup_pairs from CreateProcess to the window shown, painted and
# answering a message. Both are checked to make the same windows by class
# and count first.
#   bench/wine_startup_compare.sh [BUILD_DIR] [PAIRS] [PROGRAM]
#     (defaults: build-windows 20 BUILD_DIR/usartcfg.exe)
# Runs in a Wine prefix of its own, a copy of the build's where it has one,
# given the settings the Wine tests use. Prints each side's medians and the
# median of the pairs' ratios. A report, not a check: the figures depend on
# the machine's load.
set -euo pipefail
# shellcheck source=bench/xvfb.sh
source "$(dirname "$0")/xvfb.sh"

build=$(realpath "${1:-build-windows}")
pairs=${2:-20}
program=$(realpath "${3:-$build/usartcfg.exe}")
watch=$build/bench/win32/startup_pairs.exe
floor=$build/bench/win32/startup_floor.exe
for f in "$watch" "$floor" "$program"; do
  [[ -f $f ]] || { echo "wine_startup_compare: $f is not built" >&2; exit 1; }
done
for tool in Xvfb openbox wine wineserver; do
  command -v "$tool" >/dev/null || { echo "wine_startup_compare: $tool is missing" >&2; exit 1; }
done

work=$(mktemp -d)
pids=()
cleanup() {
  WINEPREFIX=$work/prefix wineserver -k 2>/dev/null || true
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

start_xvfb "$work" wine_startup_compare
pids+=("$xvfb")
# Whatever Wine and openbox keep goes to the temporary folder.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share \
  XDG_CACHE_HOME=$work/home/.cache XDG_STATE_HOME=$work/home/.local/state
mkdir -p "$HOME"
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)

export WINEPREFIX=$work/prefix WINEDEBUG=-all LC_ALL=C.UTF-8
export WINEDLLOVERRIDES='mscoree,mshtml=;winemenubuilder.exe=d'
if [[ -d $build/wineprefix/drive_c ]]; then
  cp -a "$build/wineprefix" "$WINEPREFIX"
else
  wineboot --init >"$work/wineboot.log" 2>&1
fi
# The Wine tests' settings: the Chinese faces drawn by WenQuanYi, and Wine's
# own frame.
settings=(
  'HKCU\Software\Wine\Fonts\Replacements|Microsoft YaHei|REG_SZ|WenQuanYi Micro Hei'
  'HKCU\Software\Wine\Fonts\Replacements|SimSun|REG_SZ|WenQuanYi Micro Hei'
  'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink|Tahoma|REG_MULTI_SZ|wqy-microhei.ttc,WenQuanYi Micro Hei'
  'HKCU\Software\Wine\X11 Driver|Decorated|REG_SZ|N'
)
for setting in "${settings[@]}"; do
  IFS='|' read -r key name type data <<<"$setting"
  wine reg add "$key" /v "$name" /t "$type" /d "$data" /f >/dev/null 2>&1
done
# One server for every start, once the one that wrote the settings is gone.
wineserver -w
wineserver -p

windows() {  # windows PROGRAM: its windows by class, the form's own class left out
  wine "$watch" --windows "$(winepath -w "$1")" | tr -d '\r' | grep -v '\.Form$'
}
# The first start in a new session may see more of Wine's own windows: one
# untimed start first.
windows "$floor" >/dev/null
if ! diff <(windows "$program") <(windows "$floor") >"$work/windows.diff"; then
  echo "wine_startup_compare: the floor's windows are not the program's (< program, > floor):" >&2
  cat "$work/windows.diff" >&2
  exit 1
fi
wine "$watch" "$pairs" "$(winepath -w "$program")" "$(winepath -w "$floor")" | tr -d '\r' \
  >"$work/times"
[[ $(wc -l <"$work/times") == "$pairs" ]] || { echo "wine_startup_compare: runs failed" >&2; exit 1; }

median() {  # median: of the numbers on standard input
  sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}
column() { cut -d' ' -f"$1" "$work/times" | median; }
ratio() { awk "{print \$$1 / \$$2}" "$work/times" | median; }
echo "Windows start-up under Wine, median of $pairs interleaved pairs (Xvfb, openbox;" \
  "$(nproc) CPUs, load $(cut -d' ' -f1-3 /proc/loadavg))"
printf '%-14s %24s %24s\n' "" "shown, painted, answering" "shown"
printf '%-14s %21.1f ms %21.1f ms\n' "program" "$(column 1)" "$(column 3)"
printf '%-14s %21.1f ms %21.1f ms\n' "floor" "$(column 2)" "$(column 4)"
# Each pair's own ratio, so that a load that comes and goes between pairs
# cancels out; then their median.
printf '%-14s %22.3fx %22.3fx\n' "program/floor" "$(ratio 1 2)" "$(ratio 3 4)"

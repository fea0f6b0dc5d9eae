#!/usr/bin/env bash
# Start-up cost of the program against a bare Qt window, on an Xvfb of its
# own with no window manager: PAIRS interleaved runs of each (the order
# alternating), timed by startup_watch from exec to the window's map, and
# as many again to its first paint.
#   bench/startup_compare.sh [BUILD_DIR] [PAIRS]     (defaults: build 20)
# Prints each side's medians and the median of the pairs' ratios. A report,
# not a check: the figures depend on the machine's load.
set -euo pipefail
# shellcheck source=bench/xvfb.sh
source "$(dirname "$0")/xvfb.sh"

build=${1:-build}
pairs=${2:-20}
watch=$build/bench/startup_watch
bare=$build/bench/bare_window
program=$build/platform/qt/usartcfg
for f in "$watch" "$bare" "$program"; do
  [[ -x $f ]] || { echo "startup_compare: $f is not built" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb=
cleanup() {
  [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

start_xvfb "$work" startup_compare
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$work/runtime
unset WAYLAND_DISPLAY
mkdir -m 700 "$XDG_RUNTIME_DIR"

run() {  # run NAME MODE PROGRAM: one timed start, its figures appended to NAME.MODE
  "$watch" --until "$2" "$3" | tr ' ' '\n' | sed 's/^[a-z_]*=//' | paste -sd' ' >>"$work/$1.$2"
}
# One untimed start each, so that both find their files in the page cache.
"$watch" "$bare" >/dev/null
"$watch" "$program" >/dev/null
modes=(map paint)
for i in $(seq "$pairs"); do
  for mode in "${modes[@]}"; do
    if ((i % 2)); then run bare "$mode" "$bare"; run program "$mode" "$program"
    else run program "$mode" "$program"; run bare "$mode" "$bare"; fi
  done
done

median() {  # median FILE COLUMN
  cut -d' ' -f"$2" "$1" | sort -g | awk '{v[NR] = $1}
    END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}
echo "start-up, median of $pairs interleaved pairs (Xvfb, no window manager; $(nproc) CPUs, load $(cut -d' ' -f1-3 /proc/loadavg))"
printf '%-14s  %-34s %-34s\n' "" "to the map" "to the first paint"
printf '%-14s' ""
for mode in "${modes[@]}"; do printf ' %10s %10s %12s' "wall ms" "CPU ms" "peak RSS MiB"; done
echo
for side in bare program; do
  printf '%-14s' "$side"
  for mode in "${modes[@]}"; do
    f=$work/$side.$mode
    printf ' %10.1f %10.1f %12.1f' "$(median "$f" 1)" "$(median "$f" 2)" \
      "$(awk "BEGIN {print $(median "$f" 3) / 1024}")"
  done
  echo
done
# Each pair's own ratios, so that a load that comes and goes between pairs
# cancels out; then their median.
printf '%-14s' "program/bare"
for mode in "${modes[@]}"; do
  paste -d' ' "$work/program.$mode" "$work/bare.$mode" |
    awk '{print $1 / $4, $2 / $5, $3 / $6}' >"$work/ratios.$mode"
  for column in 1 2 3; do
    width=$((column == 3 ? 11 : 9))
    printf " %${width}.3fx" "$(median "$work/ratios.$mode" $column)"
  done
done
echo

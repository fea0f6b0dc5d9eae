#!/usr/bin/env bash
# Counts the instructions of one keystroke in UART0's baud box with the
# planner closed, with it open (on the page it opens on, "波特率") and with it
# on the "晶振" page (planner_typing, on the headless platform), with
# callgrind. The ratio is the open page's. The counts are repeatable for the same binary and machine,
# whatever else the machine is doing.
#   bench/planner_instructions.sh [BUILD_DIR]   (default build)
# Needs valgrind.
set -euo pipefail
build=${1:-build}
program=$(realpath "$build/bench/planner_typing")
command -v valgrind >/dev/null || { echo "planner_instructions: valgrind is missing" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
declare -A per
for mode in closed open crystals; do
  keys=$(valgrind --tool=callgrind --toggle-collect='*Keystrokes*' \
    --callgrind-out-file="$work/$mode.out" "$program" "$mode" 2>"$work/$mode.log") ||
    { cat "$work/$mode.log" >&2; exit 1; }
  total=$(awk '/^totals:/ { print $2 }' "$work/$mode.out")
  per[$mode]=$((total / keys))
  printf '%-7s %12d instructions per keystroke (%d keystrokes)\n' "$mode" "${per[$mode]}" "$keys"
done
awk -v o="${per[open]}" -v c="${per[closed]}" 'BEGIN { printf "open/closed %.2f\n", o / c }'

#!/usr/bin/env bash
# Counts the instructions the program runs from exec to the end of its first
# frame on the screen (the first QBackingStore::flush), with callgrind, on an
# Xvfb of its own without a window manager. The count is repeatable for the
# same binary and machine, whatever else the machine is doing.
#   bench/startup_instructions.sh [BUILD_DIR]   (default build)
# Needs Xvfb and valgrind.
set -euo pipefail
build=${1:-build}
program=$(realpath "$build/platform/qt/usartcfg")
for tool in Xvfb valgrind callgrind_annotate; do
  command -v "$tool" >/dev/null || { echo "startup_instructions: $tool is missing" >&2; exit 1; }
done
work=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -rf "$work"' EXIT
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
DISPLAY=:$(head -n1 "$work/display")
export DISPLAY
# Each flush writes a dump; the first one ends at the first frame.
LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb valgrind --tool=callgrind --dump-after='QBackingStore::flush*' \
  --callgrind-out-file="$work/cg.out" "$program" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 1200); do [[ -s $work/cg.out.1 ]] && break; sleep 0.1; done
# The dump is complete once callgrind has closed it.
for _ in $(seq 100); do grep -q '^totals:' "$work/cg.out.1" 2>/dev/null && break; sleep 0.1; done
callgrind_annotate "$work/cg.out.1" | grep -m1 'PROGRAM TOTALS'

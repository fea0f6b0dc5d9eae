#!/usr/bin/env bash
# A keystroke in UART0's baud box on the page (build-web/usartcfg.html, in
# Debian's Chromium, headless) against the same keystroke on Qt
# (build/bench/qt_typing), the planner closed, open, and open on "晶振":
# medians and spreads per mode (bench/web_typing.js says what is timed).
# Both run pinned to the same cores; Chromium keeps its home in the page's
# build folder.
#   bench/web_typing.sh [WEB_BUILD_DIR] [BUILD_DIR] [ROUNDS] [--trace FILE]
# (defaults build-web, build and 20; CORES=2-5 picks the cores). Needs the
# page built (scripts/web-test) and qt_typing (cmake --build build --target
# qt_typing).
set -euo pipefail
web=${1:-build-web}
build=${2:-build}
rounds=${3:-20}
shift $(($# < 3 ? $# : 3))
cores=${CORES:-2-5}
page=$web/usartcfg.html
playwright=$web/node/node_modules/playwright-core
program=$build/bench/qt_typing
for need in "$page" "$playwright/package.json" "$program"; do
  [[ -e $need ]] || { echo "web_typing: $need is missing" >&2; exit 1; }
done
command -v chromium >/dev/null || { echo "web_typing: chromium is missing" >&2; exit 1; }
home=$(realpath "$web")/bench/home
mkdir -p "$home"
HOME=$home XDG_CONFIG_HOME=$home/.config XDG_CACHE_HOME=$home/.cache \
  exec taskset -c "$cores" node "$(dirname "$0")/web_typing.js" "$playwright" \
  "$(command -v chromium)" "$page" "$program" "$rounds" "$@"

#!/usr/bin/env bash
# A keystroke in UART0's baud box on the page (build-web/usartcfg.html, in
# Debian's Chromium, headless) against the same keystroke on Qt
# (build/bench/qt_typing): medians and spreads per mode, with the planner
# closed, open, and open on "晶振", and a bare text box as each one's floor.
# bench/web_typing.js says what is timed. Both run pinned to the same cores;
# Chromium keeps its home in the page's build folder.
#   bench/web_typing.sh [WEB_BUILD_DIR] [BUILD_DIR] [ROUNDS] [--x11] [--modes LIST]
#                       [--raw FILE] [--trace FILE]
# Defaults build-web, build and 20 rounds; CORES=2-5 picks the cores. Qt runs
# on its offscreen platform, or with --x11 on an Xvfb of its own. Needs the
# page built (scripts/web-test) and qt_typing (cmake --build build --target
# qt_typing).
set -euo pipefail
# shellcheck source=bench/xvfb.sh
source "$(dirname "$0")/xvfb.sh"
positional=() options=() x11=''
while (($#)); do
  case $1 in
    --x11) x11=yes ;;
    --modes | --raw | --trace) options+=("$1" "${2:?$1 needs a value}"); shift ;;
    -*) echo "web_typing: unknown option $1" >&2; exit 2 ;;
    *) positional+=("$1") ;;
  esac
  shift
done
web=${positional[0]:-build-web}
build=${positional[1]:-build}
rounds=${positional[2]:-20}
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

work=$(mktemp -d)
xvfb=
cleanup() {
  [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
if [[ -n $x11 ]]; then
  start_xvfb "$work" web_typing
  export QT_QPA_PLATFORM=xcb
  unset WAYLAND_DISPLAY
fi
echo "cores $cores of $(nproc), load $(cut -d' ' -f1-3 /proc/loadavg)"
HOME=$home XDG_CONFIG_HOME=$home/.config XDG_CACHE_HOME=$home/.cache \
  taskset -c "$cores" node "$(dirname "$0")/web_typing.js" "$playwright" \
  "$(command -v chromium)" "$page" "$program" "$rounds" ${options[@]+"${options[@]}"}

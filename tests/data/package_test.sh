#!/usr/bin/env bash
# Builds the .deb, installs it on this machine with apt, starts the installed
# program on an X server of its own and finds its window, then purges the
# package and checks that nothing of it is left. apt runs as root: through
# sudo, without a password prompt, when the test is not root.
#   package_test.sh <build dir> <program> <application id> <first title>
# The package is named after the program.
set -euo pipefail
build=$(realpath "$1") package=$2 id=$3 title=$4

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
root=()
((EUID == 0)) || root=(sudo -n)
apt() {
  "${root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -y -qq -o DPkg::Lock::Timeout=600 "$@"
}
status() { dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true; }

((EUID == 0)) || sudo -n true 2>/dev/null ||
  fail "installing a package needs root, or sudo without a password prompt (scripts/dev test --all asks first)"

# Runs from several checkouts on one machine would share the one package.
# Locked through a read-only descriptor, so that any user can open the file,
# whoever made it.
lock=/tmp/$package-package-test.lock
[[ -e $lock ]] || : >"$lock"
exec 9<"$lock"
flock -w 1200 9 || fail "another package test kept the lock too long"
[[ $(status) != installed ]] || fail "$package is installed already; this test would remove it"

work=$(mktemp -d)
chmod 755 "$work"  # apt reads the .deb as its own user
installed=
app=
xvfb=
cleanup() {
  [[ -z $app ]] || kill "$app" 2>/dev/null || true
  [[ -z $xvfb ]] || kill "$xvfb" 2>/dev/null || true
  [[ -z $installed ]] || apt purge "$package" >/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The package.
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  fail "cpack: $(cat "$work/cpack.log")"
debs=("$work"/*.deb)
[[ ${#debs[@]} == 1 && -f ${debs[0]} ]] || fail "cpack made ${debs[*]}"
deb=${debs[0]}
field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == "$package" ]] || fail "Package: $(field Package)"
[[ $(field Version) == 1.0.0 ]] || fail "Version: $(field Version)"
[[ $(field Section) == electronics ]] || fail "Section: $(field Section)"
[[ $(field Maintainer) =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer: $(field Maintainer)"
[[ -n $(field Description) ]] || fail "no Description"
# Found by dpkg-shlibdeps, not written by hand.
field Depends | grep -q 'libqt6widgets6' || fail "Depends lacks Qt Widgets: $(field Depends)"
field Depends | grep -q 'libc6' || fail "Depends lacks the C library: $(field Depends)"
field Depends | grep -q 'fonts-wqy-microhei | fonts-noto-cjk' || fail "Depends lacks the window's font: $(field Depends)"
field Recommends | grep -qx 'fonts-wqy-microhei' || fail "Recommends lacks WenQuanYi: $(field Recommends)"

# Install it, as a user would.
installed=yes
apt install "$deb" >"$work/apt.log" 2>&1 || fail "apt install: $(cat "$work/apt.log")"
[[ $(status) == installed ]] || fail "dpkg does not list $package as installed"
hash -r
[[ $(command -v "$package") == /usr/bin/$package ]] ||
  fail "$package is not on PATH: $(command -v "$package")"
mapfile -t files < <(dpkg-query -L "$package" | while read -r f; do [[ -d $f ]] || echo "$f"; done)
for f in /usr/bin/$package /usr/bin/usartgen /usr/share/man/man1/usartgen.1.gz \
  /usr/share/cmake/usartgen/usartgenConfig.cmake \
  /usr/share/applications/$id.desktop /usr/share/metainfo/$id.metainfo.xml \
  /usr/share/icons/hicolor/scalable/apps/$id.svg /usr/share/doc/$package/copyright; do
  [[ " ${files[*]} " == *" $f "* && -f $f ]] || fail "the package did not install $f"
done
[[ $(usartgen --version) == "usartgen 1.0.0" ]] || fail "usartgen --version: $(usartgen --version 2>&1)"
# CMake finds usartgen's package where Debian's CMake looks by itself.
mkdir "$work/find"
cat >"$work/find/CMakeLists.txt" <<'END'
cmake_minimum_required(VERSION 3.25)
project(find_usartgen LANGUAGES NONE)
find_package(usartgen 1.0 REQUIRED)
get_target_property(program usartgen::usartgen LOCATION)
message(STATUS "usartgen at ${program}")
if(NOT COMMAND usartgen_add_init)
  message(FATAL_ERROR "no usartgen_add_init")
endif()
END
cmake -S "$work/find" -B "$work/find/build" >"$work/find.log" 2>&1 ||
  fail "find_package(usartgen): $(cat "$work/find.log")"
grep -qx -- '-- usartgen at /usr/bin/usartgen' "$work/find.log" ||
  fail "find_package(usartgen) found another program: $(cat "$work/find.log")"

# Start it from PATH on a display of its own, with no window manager.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
[[ -s $work/display ]] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
DISPLAY=:$(head -n1 "$work/display")
export DISPLAY
QT_QPA_PLATFORM=xcb "$package" >"$work/app.log" 2>&1 &
app=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --class "^$package\$" | head -n1) ||
  fail "no $package window: $(cat "$work/app.log")"
kill -0 "$app" || fail "$package exited: $(cat "$work/app.log")"

# The window manager ties the window to the entry by WM_CLASS.
wmclass=$(sed -n 's/^StartupWMClass=//p' "/usr/share/applications/$id.desktop")
[[ $(xprop -id "$window" WM_CLASS) == "WM_CLASS(STRING) = \"$package\", \"$wmclass\"" ]] ||
  fail "$(xprop -id "$window" WM_CLASS) does not match StartupWMClass=$wmclass"
# The title rotates once a second and comes back every three: it must be
# the bare title, with nothing appended by the toolkit.
seen=
for _ in $(seq 50); do
  seen=$(xprop -id "$window" _NET_WM_NAME WM_NAME)
  [[ $seen == "_NET_WM_NAME(UTF8_STRING) = \"$title\""$'\n'"WM_NAME("*") = \"$title\"" ]] &&
    break
  seen="never titled \"$title\"; last: $seen"
  sleep 0.1
done
[[ $seen != never* ]] || fail "$seen"
# An error box is captioned with the program file's name.
xdotool windowfocus --sync "$window" mousemove --window "$window" 60 90 click 1 \
  key ctrl+a type x
box=$(timeout 10 xdotool search --sync --onlyvisible --name "^$package\$" | head -n1) ||
  fail "typing x as the baud rate showed no error box captioned $package"
[[ $(xprop -id "$box" _NET_WM_NAME) == "_NET_WM_NAME(UTF8_STRING) = \"$package\"" ]] ||
  fail "error box: $(xprop -id "$box" _NET_WM_NAME)"
xprop -id "$box" _NET_WM_WINDOW_TYPE | grep -q '= _NET_WM_WINDOW_TYPE_DIALOG' ||
  fail "the window captioned $package is no dialog: $(xprop -id "$box" _NET_WM_WINDOW_TYPE)"
kill "$app"
wait "$app" 2>/dev/null || true
app=

# Remove it, as a user would, and look for what is left.
apt purge "$package" >>"$work/apt.log" 2>&1 || fail "apt purge: $(cat "$work/apt.log")"
installed=
[[ $(status) != installed && $(status) != config-files ]] || fail "dpkg still lists $package: $(status)"
hash -r
! command -v "$package" >/dev/null || fail "$package is still on PATH"
for f in "${files[@]}"; do
  [[ ! -e $f && ! -L $f ]] || fail "$f is left after purge"
done
echo "installed, started and purged ${deb##*/} (${#files[@]} files)"

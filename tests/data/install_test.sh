#!/usr/bin/env bash
# Installs the build into a scratch DESTDIR and checks what a desktop finds
# there.
#   install_test.sh layout|desktop|metainfo <build dir> <source dir> <application id> <program> \
#     <home page>
set -euo pipefail
check=$1 build=$2 source=$(realpath "$3") id=$4 program=$5 home=$6

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null
cd "$stage/usr"
desktop=share/applications/$id.desktop
# The package's imported target is written per build type.
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
metainfo=share/metainfo/$id.metainfo.xml

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The one value of a key in the entry's [Desktop Entry] group.
entry() {
  local values
  values=$(sed -n '/^\[Desktop Entry\]/,/^\[/p' "$desktop" | sed -n "s/^$1=//p")
  [[ $(wc -l <<<"$values") == 1 && -n $values ]] || fail "$desktop: no single $1"
  echo "$values"
}

case $check in
  layout)
    expected=(
      "bin/$program"
      bin/usartgen
      share/man/man1/usartgen.1.gz
      "$desktop"
      "share/icons/hicolor/128x128/apps/$id.png"
      "share/icons/hicolor/16x16/apps/$id.png"
      "share/icons/hicolor/256x256/apps/$id.png"
      "share/icons/hicolor/32x32/apps/$id.png"
      "share/icons/hicolor/48x48/apps/$id.png"
      "share/icons/hicolor/64x64/apps/$id.png"
      "share/icons/hicolor/scalable/apps/$id.svg"
      "$metainfo"
      "share/doc/$program/copyright"
      share/cmake/usartgen/usartgenConfig.cmake
      share/cmake/usartgen/usartgenConfigVersion.cmake
      share/cmake/usartgen/usartgenTargets.cmake
      "share/cmake/usartgen/usartgenTargets-${build_type,,}.cmake"
    )
    diff -u <(printf '%s\n' "${expected[@]}" | LC_ALL=C sort) \
      <(find . -mindepth 1 ! -type d -printf '%P\n' | LC_ALL=C sort) ||
      fail "the installed files differ from the expected ones (- expected, + installed)"
    # Nothing but the files' own folders.
    leftover=$(find . -mindepth 1 -type d -empty -printf '%P\n')
    [[ -z $leftover ]] || fail "empty folders installed: $leftover"

    [[ -x bin/$program ]] || fail "bin/$program is not executable"
    # usartgen's man page is help2man's, with a section per command.
    for command in mcus code check table; do
      zcat share/man/man1/usartgen.1.gz | grep -qx ".SS \"usartgen $command\"" ||
        fail "the man page has no section for usartgen $command"
    done
    file -b "bin/$program" | grep -q '^ELF .* executable' || fail "bin/$program is not a program"
    for size in 16 32 48 64 128 256; do
      png=share/icons/hicolor/${size}x${size}/apps/$id.png
      file -b "$png" | grep -q "^PNG image data, $size x $size," ||
        fail "$png is not a $size px PNG: $(file -b "$png")"
    done
    cmp -s "share/icons/hicolor/scalable/apps/$id.svg" "$source/platform/qt/icon.svg" ||
      fail "the scalable icon is not the program's icon.svg"
    # The licence, in Debian's copyright format: the holder of LICENSE, the
    # MIT ("Expat") text below it.
    copyright=share/doc/$program/copyright
    holder=$(sed -n 's/^Copyright (c) //p' "$source/LICENSE")
    [[ -n $holder ]] || fail "LICENSE names no holder"
    grep -qx "Copyright: $holder" "$copyright" || fail "$copyright does not name $holder"
    grep -qx 'License: Expat' "$copyright" || fail "$copyright is not under the Expat (MIT) licence"
    diff -u <(sed -n '/^Permission is hereby granted/,$p' "$source/LICENSE") \
      <(sed -n '/^License: Expat$/,$p' "$copyright" | tail -n +2 | sed 's/^ //; s/^\.$//') ||
      fail "$copyright does not carry the text of LICENSE"
    ;;

  desktop)
    out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
    [[ -z $out ]] || fail "desktop-file-validate is not clean: $out"

    [[ $(entry Categories) == "Development;Electronics;" ]] || fail "Categories: $(entry Categories)"
    for key in Name Comment; do
      entry "$key" >/dev/null
      entry "${key}\[zh_CN\]" | LC_ALL=C.UTF-8 grep -qP '\p{Han}' || fail "${key}[zh_CN] is not Chinese"
    done
    # Exec and Icon resolve to what was installed; the window's WM_CLASS is
    # the program's file name.
    exec=$(entry Exec)
    [[ $exec == "$program" ]] || fail "Exec=$exec does not start bin/$program"
    [[ -x bin/$exec ]] || fail "Exec=$exec is not installed in bin/"
    [[ $(entry TryExec) == "$exec" ]] || fail "TryExec differs from Exec"
    [[ $(entry StartupWMClass) == "$exec" ]] || fail "StartupWMClass is not the program's name"
    icon=$(entry Icon)
    [[ $icon == "$id" ]] || fail "Icon=$icon is not the application id"
    for theme in 16x16/apps/$icon.png 256x256/apps/$icon.png scalable/apps/$icon.svg; do
      [[ -f share/icons/hicolor/$theme ]] || fail "Icon=$icon has no hicolor/$theme"
    done
    ;;

  metainfo)
    # The id's domain is the reserved .example one, which the validator does
    # not know as a top-level domain; it reports nothing else.
    out=$(appstreamcli validate --no-net --strict --override=cid-maybe-not-rdns=pedantic \
      "$metainfo" 2>&1) || fail "appstreamcli validate: $out"
    ! grep -q '^[EWI]:' <<<"$out" || fail "appstreamcli is not clean: $out"

    tag() { sed -n "s|^ *<$1\( [^>]*\)\?>\(.*\)</$1>$|\2|p" "$metainfo"; }
    [[ $(tag id) == "$id" ]] || fail "<id> is $(tag id)"
    [[ $(tag launchable) == "$id.desktop" && -f share/applications/$(tag launchable) ]] ||
      fail "<launchable> $(tag launchable) is not the installed desktop entry"
    [[ $(tag binary) == "$program" && -x bin/$(tag binary) ]] || fail "<binary> $(tag binary)"
    [[ $(tag project_license) == MIT ]] || fail "<project_license> $(tag project_license)"
    grep -q '<release version="1\.0\.0" ' "$metainfo" || fail "no release 1.0.0"
    grep -q '<content_rating type="oars-1\.1"/>' "$metainfo" || fail "no content rating"
    [[ $(tag url) == "$home" ]] || fail "<url> $(tag url) is not the home page $home"
    grep -q '<image type="source">https://' "$metainfo" || fail "no screenshot"
    ;;

  *)
    fail "unknown check $check"
    ;;
esac

# shellcheck shell=bash
# Sourced by the set-up scripts (Debian 12). They run as the calling user and
# take root, through sudo when they are not root already, only for what
# changes the system: the package installs, the locale, the arm64
# architecture.

die() {
  echo "$*" >&2
  exit 1
}

# Runs a command as one step: one line, and the command's own output only
# when it fails.
step() {
  local what=$1
  shift
  echo "$what"
  local log
  log=$(mktemp)
  if ! "$@" >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    rm -f "$log"
    echo "failed: $what" >&2
    exit 1
  fi
  rm -f "$log"
}

# Makes sure that as_root can work: as root it can; otherwise sudo must be
# installed and let this user in (it may ask for the password, once).
need_root() {
  local why=$1 me
  ((EUID == 0)) && return 0
  me=$(id -un)
  command -v sudo >/dev/null ||
    die "$why needs root, and sudo is not installed: run this as root, or install sudo and give $me sudo rights"
  if ! sudo -n true 2>/dev/null; then
    echo "$why needs root: asking sudo"
    sudo -v || die "sudo did not let $me in: run this as root, or ask for sudo rights for $me"
  fi
}

# Runs a command as root: itself when root, otherwise through sudo (after
# need_root).
as_root() {
  if ((EUID == 0)); then
    "$@"
  else
    sudo "$@"
  fi
}

# Installs those of the given Debian packages that are missing.
install_missing() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
  done
  ((${#missing[@]})) || return 0
  need_root "installing packages"
  # Another apt on this machine holds the lock for a while; wait for it.
  local apt=(env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)
  step "updating the package lists" as_root "${apt[@]}" update
  step "installing ${missing[*]}" as_root "${apt[@]}" install -y "${missing[@]}"
}

# Stops when a build folder holds files of another user, as after an
# earlier run as root in this checkout.
#   own_folder <folder> [<user>]    default: this user
own_folder() {
  local folder=$1 user=${2:-$(id -un)} stranger
  [[ -e $folder && $user != root ]] || return 0
  stranger=$(find "$folder" ! -user "$user" -print -quit)
  [[ -z $stranger ]] ||
    die "$folder/ holds files that are not $user's (an earlier run as root?), such as $stranger: remove it with sudo rm -rf $folder"
}

# What the program needs to build and run (scripts/dev, and scripts/web-test
# for the Linux program the page is compared with).
# qt6-wayland: a Wayland desktop runs it natively; qt6-translations-l10n:
# Qt's own texts in the user's language. usartgen: CLI11 and nlohmann's
# JSON (header-only), help2man for its man page.
# shellcheck disable=SC2034  # used by the scripts that source this
program_packages=(g++ cmake make qt6-base-dev qt6-qpa-plugins qt6-svg-dev libgl-dev
  qt6-wayland qt6-translations-l10n libxcb1-dev libpng-dev
  fonts-wqy-microhei libmpfr-dev libgmp-dev
  libcli11-dev nlohmann-json3-dev help2man)
# An X server of its own with a window manager, and the tools that drive
# the window and take its picture.
# shellcheck disable=SC2034
look_packages=(xvfb openbox xdotool x11-utils imagemagick)

# Sourced by the set-up scripts (Debian 12, as root).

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

# Installs those of the given Debian packages that are missing.
install_missing() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
  done
  ((${#missing[@]})) || return 0
  export DEBIAN_FRONTEND=noninteractive
  step "updating the package lists" apt-get update
  step "installing ${missing[*]}" apt-get install -y "${missing[@]}"
}

# shellcheck shell=bash
# Sourced by the cross builds (after packages.sh): Debian's sources of GMP
# and MPFR, fetched once into a folder of the build's own.

# apt-get source reads Debian's source lists: a deb-src beside each deb of
# Debian's own (deb822 in debian.sources, one line each in sources.list).
has_sources() {
  [[ -n $(apt-cache showsrc gmp mpfr4 2>/dev/null) ]]
}
enable_sources() {
  local list=/etc/apt/sources.list line
  if [[ -f /etc/apt/sources.list.d/debian.sources ]]; then
    as_root sed -i '/^Types:/{/deb-src/!s/$/ deb-src/}' /etc/apt/sources.list.d/debian.sources
  fi
  if [[ -f $list ]]; then
    grep -E '^deb\s.*debian' "$list" | sed 's/^deb/deb-src/' | while read -r line; do
      grep -qxF "$line" "$list" || echo "$line" | as_root tee -a "$list"
    done
  fi
}
# Debian's patches change configure.ac and Makefile.am (GMP's sources lack
# doc/), so the build scripts are made anew, as Debian's own build does.
fetch_sources() (
  local src=$1
  rm -rf "$src" && mkdir -p "$src" && cd "$src" && apt-get source gmp mpfr4 &&
    for source in */; do (cd "$source" && autoreconf -fi) || exit; done
)
# Fetches GMP's and MPFR's sources into <folder> unless they are there.
#   gmp_mpfr_sources <folder>
gmp_mpfr_sources() {
  local src=$1
  [[ ! -e $src/fetched ]] || return 0
  if ! has_sources; then
    need_root "turning on Debian's source lists"
    step "turning on Debian's source lists (deb-src)" enable_sources
    step "updating the package lists" as_root env DEBIAN_FRONTEND=noninteractive \
      apt-get -o DPkg::Lock::Timeout=600 update
    has_sources || die "apt finds no source of gmp or mpfr4: add Debian's deb-src lines and run this again"
  fi
  step "fetching GMP's and MPFR's sources (apt-get source gmp mpfr4)" fetch_sources "$src"
  touch "$src/fetched"
}

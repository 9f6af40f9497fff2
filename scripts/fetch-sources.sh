#!/usr/bin/env bash
# Fetches the Debian source packages that debian-sources.lock pins, once per checkout, into
# debian-sources/PACKAGE/ (the .dsc and its files, and the unpacked tree in source/), with the
# project's patches applied. scripts/install-deps.sh runs it; the build never fetches.
#   scripts/fetch-sources.sh            fetch what is missing or not what the lock says
# apt-get checks each file against the signed source index; the .dsc must then have the
# lock's SHA-256, and dpkg-source checks every other file against the .dsc. A package whose
# stamp (debian-sources/PACKAGE/stamp: version, the .dsc's SHA-256, each patch's SHA-256)
# matches is left alone, so a second run needs no network.
set -euo pipefail
export LC_ALL=C
root="$(cd "$(dirname "$0")/.." && pwd)"
lock="$root/debian-sources.lock"
store="${SKYREND_DEBIAN_SOURCES:-$root/debian-sources}"

# The stamp a package's folder must carry; cmake/DebianSources.cmake builds the same text.
stamp_text() { # package version dsc_sha256 patches_folder
  printf 'package %s\nversion %s\ndsc %s\n' "$1" "$2" "$3"
  [ -n "$4" ] || return 0
  local patch
  for patch in "$root/$4"/*.patch; do
    [ -f "$patch" ] || continue
    printf 'patch %s %s\n' "$(basename "$patch")" "$(sha256sum "$patch" | cut -d' ' -f1)"
  done
}

fetch() { # package version dsc_sha256 patches_folder
  local package="$1" version="$2" sha="$3" patches="$4"
  local folder="$store/$package" work="$store/.$package.new"
  local want
  want="$(stamp_text "$@")"
  if [ "$(cat "$folder/stamp" 2>/dev/null)" = "$want" ]; then
    return 0
  fi
  command -v dpkg-source >/dev/null || { echo "dpkg-source is missing: scripts/install-deps.sh installs dpkg-dev" >&2; exit 1; }
  "$root/scripts/enable-deb-src.sh" "$package"
  echo "Fetching Debian's source package $package $version into $folder" >&2
  rm -rf "$work"
  mkdir -p "$work"
  if ! (cd "$work" && apt-get source --download-only -qq --only-source "$package=$version" 2>&1 | grep -v "unsandboxed as root" >&2 || true; ls ./*.dsc >/dev/null 2>&1); then
    echo "The machine's package lists do not offer $package $version (debian-sources.lock)." >&2
    echo "If Debian has replaced it, put the version that 'apt-cache showsrc --only-source $package' shows and its .dsc's SHA-256 in debian-sources.lock, and check that ${patches:-the build} still fits it." >&2
    exit 1
  fi
  local dsc="$work/${package}_${version#*:}.dsc"
  local got
  got="$(sha256sum "$dsc" | cut -d' ' -f1)"
  if [ "$got" != "$sha" ]; then
    echo "$dsc has SHA-256 $got, debian-sources.lock says $sha: not the source the build was made for" >&2
    exit 1
  fi
  # Without Debian's keyring gpgv cannot check the maintainer's signature and says so; the
  # signed index and the lock's checksum have vouched for the .dsc already.
  dpkg-source -q -x "$dsc" "$work/source" > /dev/null 2> >(grep -v '^gpgv:' >&2)
  if [ -n "$patches" ]; then
    local patch
    for patch in "$root/$patches"/*.patch; do
      [ -f "$patch" ] || continue
      patch -d "$work/source" -p1 --forward --batch --silent -i "$patch" ||
        { echo "$patch does not apply to $package $version" >&2; exit 1; }
    done
  fi
  printf '%s\n' "$want" >"$work/stamp"
  rm -rf "$folder"
  mv "$work" "$folder"
}

mkdir -p "$store"
while read -r package version sha patches; do
  case "$package" in ''|'#'*) continue ;; esac
  fetch "$package" "$version" "$sha" "${patches:-}"
done <"$lock"

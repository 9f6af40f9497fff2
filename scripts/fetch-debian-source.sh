#!/usr/bin/env bash
# Fetches and unpacks the Debian source package of the version the machine's package lists
# offer, for libraries the build compiles from source (ISA-L, with the project's patches).
#   scripts/fetch-debian-source.sh PACKAGE FOLDER
# Leaves FOLDER/PACKAGE-VERSION/ (the unpacked sources) and prints its path. apt-get checks
# the downloaded files against the signed source index; a folder already unpacked for the
# same version is kept, one of another version replaced. The first time, a deb-src entry for the suites of the machine's deb
# entries is added (apt's own deb822 file, or its one-line list) and the lists updated.
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 PACKAGE FOLDER" >&2; exit 2; }
package="$1"
folder="$2"

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
sources=/etc/apt/sources.list.d/skyrend-deb-src.sources
legacy=/etc/apt/sources.list.d/skyrend-deb-src.list

# The source stanzas: every "Types: deb" stanza of the deb822 files with its type changed,
# and every "deb" line of the one-line lists likewise.
wanted_sources() {
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] && [ "$file" != "$sources" ] || continue
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         /(^|\n)Types:[ \t]*deb[ \t]*(\n|$)/ { sub(/Types:[ \t]*deb/, "Types: deb-src"); print }' "$file"
  done
}
wanted_legacy() {
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] && [ "$file" != "$legacy" ] || continue
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$file"
  done
}

source_version() {
  apt-cache showsrc --only-source "$package" 2>/dev/null | sed -n 's/^Version: //p' | head -n 1
  true
}

version="$(source_version)"
if [ -z "$version" ]; then
  changed=0
  stanzas="$(wanted_sources)"
  if [ -n "$stanzas" ] && [ "$stanzas" != "$(cat "$sources" 2>/dev/null)" ]; then
    printf '%s\n' "$stanzas" | $sudo tee "$sources" >/dev/null
    changed=1
  fi
  lines="$(wanted_legacy)"
  if [ -n "$lines" ] && [ "$lines" != "$(cat "$legacy" 2>/dev/null)" ]; then
    printf '%s\n' "$lines" | $sudo tee "$legacy" >/dev/null
    changed=1
  fi
  echo "Updating the package lists for the source of $package" >&2
  [ "$changed" = 1 ] || echo "(the deb-src entries were there already)" >&2
  $sudo apt-get update -qq
  version="$(source_version)"
  [ -n "$version" ] || { echo "no source package $package in the machine's suites" >&2; exit 1; }
fi

# The upstream part of the version names the unpacked folder (2.30.0-5 -> libisal-2.30.0).
upstream="${version#*:}"
upstream="${upstream%-*}"
unpacked="$folder/$package-$upstream"
stamp="$folder/$package.version"
if [ ! -d "$unpacked" ] || [ "$(cat "$stamp" 2>/dev/null)" != "$version" ]; then
  command -v dpkg-source >/dev/null || { echo "dpkg-source is missing: install dpkg-dev" >&2; exit 1; }
  mkdir -p "$folder"
  # One version at a time: the build takes the only folder there is.
  rm -rf "$folder/$package"-*/ "$folder/${package}_"*
  (cd "$folder" && apt-get source -qq --only-source "$package=$version" >&2)
  [ -d "$unpacked" ] || { echo "apt-get source did not unpack $unpacked" >&2; exit 1; }
  echo "$version" >"$stamp"
fi
echo "$unpacked"

#!/usr/bin/env bash
# Fetches and unpacks the Debian source package of the version the machine's package lists
# offer, for benchmarks that build an earlier commit of the tool (scripts/bench-close.sh).
# The build's own sources are pinned and fetched by scripts/fetch-sources.sh instead.
#   scripts/fetch-debian-source.sh PACKAGE FOLDER
# Leaves FOLDER/PACKAGE-VERSION/ (the unpacked sources) and prints its path. apt-get checks
# the downloaded files against the signed source index; a folder already unpacked for the
# same version is kept, one of another version replaced (scripts/enable-deb-src.sh
# makes the lists offer sources the first time).
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 PACKAGE FOLDER" >&2; exit 2; }
package="$1"
folder="$2"

source_version() {
  apt-cache showsrc --only-source "$package" 2>/dev/null | sed -n 's/^Version: //p' | head -n 1
  true
}

"$(dirname "$0")/enable-deb-src.sh" "$package"
version="$(source_version)"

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

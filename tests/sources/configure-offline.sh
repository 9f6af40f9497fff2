#!/usr/bin/env bash
# Configuring needs no network once scripts/fetch-sources.sh has run, and says what to run
# when the sources are missing or another version.
#   configure-offline.sh SOURCE_DIR DEBIAN_SOURCES_DIR
# Exits 77 (skipped) where no network namespace can be made (unshare -n needs root).
set -euo pipefail
source_dir="$1"
store="$2"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

unshare -n true 2>/dev/null || { echo "unshare -n is not allowed here"; exit 77; }

configure() { # build folder, store
  cmake -S "$source_dir" -B "$1" -DSKYREND_TESTS=OFF -DSKYREND_DEBIAN_SOURCES="$2" >"$1.log" 2>&1
}
fails_saying() { # log, text...
  local log="$1"; shift
  local text
  for text in "$@"; do
    grep -qF -- "$text" <(tr -s ' \n' ' ' <"$log") || { echo "$log lacks: $text"; cat "$log"; exit 1; }
  done
}

# No network at all: a new build folder configures from the checkout's sources.
unshare -n bash -c "$(declare -f configure); source_dir='$source_dir'; configure '$scratch/offline' '$store'" ||
  { echo "configuring without network failed:"; cat "$scratch/offline.log"; exit 1; }
echo "configured with no network"

# No sources: the message names the command that fetches them.
mkdir "$scratch/empty"
if configure "$scratch/missing" "$scratch/empty"; then echo "configured with no sources"; exit 1; fi
fails_saying "$scratch/missing.log" "source package libisal" "run scripts/fetch-sources.sh"
echo "no sources: refused, naming the fetch"

# Another version in the folder: refused, saying which and what to do.
cp -r "$store/." "$scratch/other"
sed -i 's/^version .*/version 2.29.0-1/' "$scratch/other/libisal/stamp"
if configure "$scratch/older" "$scratch/other"; then echo "configured with another version"; exit 1; fi
fails_saying "$scratch/older.log" "holds libisal 2.29.0-1" "wants version 2.30.0-5" "run scripts/fetch-sources.sh"
echo "another version: refused, naming the fetch"

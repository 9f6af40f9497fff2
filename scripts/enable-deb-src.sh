#!/usr/bin/env bash
# Makes the machine's suites offer their source packages: adds a deb-src entry for the suites
# of every deb entry (apt's own deb822 files and its one-line lists alike) and updates the
# lists, once; a machine whose lists offer PACKAGE's source already is left as it is.
#   scripts/enable-deb-src.sh PACKAGE
# Called by the scripts that fetch sources, never by the build.
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 PACKAGE" >&2; exit 2; }
package="$1"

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

offered() { apt-cache showsrc --only-source "$package" 2>/dev/null | grep -q '^Version: '; }

offered && exit 0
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
$sudo apt-get update -qq -o DPkg::Lock::Timeout=600
offered || { echo "no source package $package in the machine's suites" >&2; exit 1; }

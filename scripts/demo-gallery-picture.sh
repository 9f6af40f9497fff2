#!/usr/bin/env bash
# Makes docs/demo-gallery.png and docs/demo-viewer.png, the README's pictures of the gallery
# page and of its viewer: the demo archive exported with -html (and once more with -png for
# the viewer's full-size picture), its index.html opened from the disk by headless Chromium
# (the same browser the tests use) and captured; the viewer through the page's address.
#   scripts/demo-gallery-picture.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

"$root/scripts/install-deps.sh" docs
"$root/scripts/run.sh" </dev/null >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The demo's own copy of the tool, so the page shows the demo's names.
"$root/demo/Pell_Skyrend_iPak" -f "$root/demo/demo.ipak" -n -html -o "$work/exported" </dev/null >/dev/null
"$root/demo/Pell_Skyrend_iPak" -f "$root/demo/demo.ipak" -n -png -html -o "$work/pictures" </dev/null >/dev/null
sandbox=()
[ "$(id -u)" -ne 0 ] || sandbox=(--no-sandbox)
# capture URL WIDTH,HEIGHT OUTPUT
capture() {
  rm -rf "$work/profile"
  chromium --headless "${sandbox[@]}" --disable-gpu --disable-quic --no-first-run --disable-background-networking \
    --disable-component-update --disable-sync --user-data-dir="$work/profile" --hide-scrollbars \
    --force-device-scale-factor=1 --window-size="$2" --screenshot="$work/shot.png" "$1" >/dev/null 2>&1
  convert "$work/shot.png" -depth 8 -strip "$3"
  echo "wrote $3"
}
capture "file://$work/exported/index.html" 1000,760 "$root/docs/demo-gallery.png"
# The cube map, its six faces labelled, from its .png.
capture "file://$work/pictures/index.html#t=1002" 1000,640 "$root/docs/demo-viewer.png"

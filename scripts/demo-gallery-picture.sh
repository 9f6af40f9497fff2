#!/usr/bin/env bash
# Makes docs/demo-gallery.png, the README's picture of the gallery page: the demo archive
# exported with -html, its index.html opened from the disk by headless Chromium (the same
# browser the tests use) and captured.
#   scripts/demo-gallery-picture.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

"$root/scripts/install-deps.sh" docs
"$root/scripts/run.sh" </dev/null >/dev/null
output="$root/docs/demo-gallery.png"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The demo's own copy of the tool, so the page shows the demo's names.
"$root/demo/Pell_Skyrend_iPak" -f "$root/demo/demo.ipak" -n -html -o "$work/exported" </dev/null >/dev/null
sandbox=()
[ "$(id -u)" -ne 0 ] || sandbox=(--no-sandbox)
chromium --headless "${sandbox[@]}" --disable-gpu --disable-quic --no-first-run --disable-background-networking \
  --disable-component-update --disable-sync --user-data-dir="$work/profile" --hide-scrollbars \
  --force-device-scale-factor=1 --window-size=1000,760 --screenshot="$work/shot.png" \
  "file://$work/exported/index.html" >/dev/null 2>&1
convert "$work/shot.png" -depth 8 -strip "$output"
echo "wrote $output"

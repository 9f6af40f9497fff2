#!/usr/bin/env bash
# Makes docs/demo-view.png, the README's picture of -view: the demo archive served by the
# demo's copy of the tool (so the page shows the demo's names), its address opened by
# headless Chromium (the same browser the tests use) and captured, the server then stopped.
#   scripts/demo-view-picture.sh [DEMO_FOLDER]   (default: demo/, made by scripts/run.sh)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
demo="${1:-}"
if [ -z "$demo" ]; then
  "$root/scripts/install-deps.sh" docs
  "$root/scripts/run.sh" </dev/null >/dev/null
  demo="$root/demo"
fi
work="$(mktemp -d)"
server=""
trap '[ -z "$server" ] || kill "$server" 2>/dev/null; rm -rf "$work"' EXIT

"$demo/Pell_Skyrend_iPak" -view -nobrowser "$demo/demo.ipak" </dev/null >"$work/view.txt" 2>&1 &
server=$!
for _ in $(seq 600); do
  grep -q '^View: ' "$work/view.txt" && break
  sleep 0.05
done
address="$(sed -n 's/^View: //p' "$work/view.txt")"
[ -n "$address" ] || { echo "no View: line" >&2; cat "$work/view.txt" >&2; exit 1; }
sandbox=()
[ "$(id -u)" -ne 0 ] || sandbox=(--no-sandbox)
# The token address sets the cookie and moves on to the page, whose thumbnails are asked
# for as its cards are drawn: the virtual time lets them all arrive before the capture.
chromium --headless "${sandbox[@]}" --disable-gpu --disable-quic --no-first-run --disable-background-networking \
  --disable-component-update --disable-sync --user-data-dir="$work/profile" --hide-scrollbars \
  --force-device-scale-factor=1 --window-size=1000,760 --virtual-time-budget=5000 \
  --screenshot="$work/shot.png" "$address" >/dev/null 2>&1
/usr/bin/python3 -c 'import sys; from PIL import Image; Image.open(sys.argv[1]).convert("RGB").save(sys.argv[2], optimize=True)' \
  "$work/shot.png" "$root/docs/demo-view.png"
echo "wrote $root/docs/demo-view.png"
kill -TERM "$server"
wait "$server"
server=""

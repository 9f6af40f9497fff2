#!/usr/bin/env bash
# Exports the demo archive with names from a demo name database.
#   scripts/demo.sh BUILD_FOLDER DEMO_FOLDER
# The demo runs from its own copy of the executable inside DEMO_FOLDER, with the database
# in DEMO_FOLDER/vEvoVizo beside that copy, so the executable in BUILD_FOLDER never sees
# the demo's names. The textures land in DEMO_FOLDER/exported.
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 BUILD_FOLDER DEMO_FOLDER" >&2
  exit 2
fi
build="$1"
demo="$2"

mkdir -p "$demo/vEvoVizo"
# The folder is the demo's own: a fresh export each time, not a resumed one.
rm -rf "$demo/exported"
cp "$build/Pell_Skyrend_iPak" "$demo/Pell_Skyrend_iPak"
"$build/make-demo-archive" "$demo/demo.ipak" "$demo/demo-names.txt" >/dev/null
"$build/pilk-build" "$demo/demo-names.txt" "$demo/vEvoVizo/demo.pilk"
exec "$demo/Pell_Skyrend_iPak" -f "$demo/demo.ipak" -n

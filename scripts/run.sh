#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the tool and runs it.
#   scripts/run.sh                 exports a small demo archive into ./exported
#   scripts/run.sh -f X.ipak ...   passes the arguments to the tool
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

"$root/scripts/install-deps.sh" build
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release -DSKYREND_TESTS=OFF >/dev/null
cmake --build "$root/build" -j"$(nproc)" --target Pell_Skyrend_iPak make-demo-archive >/dev/null

if [ $# -eq 0 ]; then
  mkdir -p demo
  "$root/build/make-demo-archive" demo/demo.ipak
  exec "$root/build/Pell_Skyrend_iPak" -f demo/demo.ipak -o ./exported -n
fi
exec "$root/build/Pell_Skyrend_iPak" "$@"

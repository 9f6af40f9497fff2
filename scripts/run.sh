#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the tool and runs it.
#   scripts/run.sh                 exports the demo archive into demo/exported (scripts/demo.sh)
#   scripts/run.sh -f X.ipak ...   passes the arguments to the tool
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

"$root/scripts/install-deps.sh" build
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release -DSKYREND_TESTS=OFF >/dev/null
cmake --build "$root/build" -j"$(nproc)" --target Pell_Skyrend_iPak make-demo-archive pilk-build >/dev/null

if [ $# -eq 0 ]; then
  exec "$root/scripts/demo.sh" "$root/build" "$root/demo"
fi
exec "$root/build/Pell_Skyrend_iPak" "$@"

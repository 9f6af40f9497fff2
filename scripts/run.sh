#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the tool and runs it.
#   scripts/run.sh                 exports the demo archive into demo/exported (scripts/demo.sh)
#   scripts/run.sh -f X.ipak ...   passes the arguments to the tool
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

"$root/scripts/install-deps.sh" build
# Both test hooks off by name: a cache left by a test or benchmark configure must not keep
# the simulated scanner (SKYREND_CLOSE_DELAY_MS) in the executable a user runs.
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release -DSKYREND_TESTS=OFF -DSKYREND_BENCH=OFF >/dev/null
cmake --build "$root/build" -j"$(nproc)" --target Pell_Skyrend_iPak make-demo-archive pilk-build >/dev/null

if [ $# -eq 0 ]; then
  exec "$root/scripts/demo.sh" "$root/build" "$root/demo"
fi
exec "$root/build/Pell_Skyrend_iPak" "$@"

#!/usr/bin/env bash
# The executable scripts/run.sh builds carries no test hook (the simulated scanner that
# SKYREND_CLOSE_DELAY_MS drives), even in a build folder whose cache a test or benchmark
# configure left with the hooks on.
#   run-build-has-no-hooks.sh SOURCE_DIR DEBIAN_SOURCES_DIR
set -euo pipefail
source_dir="$1"
store="$2"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# The options scripts/run.sh configures its build with.
mapfile -t options < <(grep -o -- '-D[A-Z_]*=[A-Za-z]*' <(grep 'cmake -S "$root" -B "$root/build"' "$source_dir/scripts/run.sh"))
[ ${#options[@]} -gt 0 ] || { echo "no configure line found in scripts/run.sh"; exit 1; }
echo "scripts/run.sh configures with: ${options[*]}"

configure() { cmake -S "$source_dir" -B "$scratch/build" -DSKYREND_DEBIAN_SOURCES="$store" "$@" >"$scratch/log" 2>&1 || { cat "$scratch/log"; exit 1; }; }
hooked() { grep -rl SKYREND_CLOSE_DELAY_HOOK "$scratch/build/CMakeFiles" --include=flags.make | head -n 1; }

configure -DSKYREND_TESTS=ON -DSKYREND_BENCH=ON
[ -n "$(hooked)" ] || { echo "the test build has no hook: this check would prove nothing"; exit 1; }
configure "${options[@]}"
if [ -n "$(hooked)" ]; then
  echo "the run build compiles the hook in: $(hooked)"
  exit 1
fi
echo "no hook in the run build"

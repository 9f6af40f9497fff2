#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds everything and runs every test: the suite in an
# ordinary build, the whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer,
# the tests again under ThreadSanitizer (the export decodes on a second thread), the suite
# cross-built for Windows and run under Wine, and a short run of every fuzz target.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"

"$root/scripts/install-deps.sh" test

echo "== Build and test"
# A folder of its own: build/ belongs to scripts/run.sh, whose tool a user may be running,
# and a build type of its own there would make each script rebuild all the other built.
cmake -S "$root" -B "$root/build-test" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSKYREND_TESTS=ON >/dev/null
cmake --build "$root/build-test" -j"$jobs"
ctest --test-dir "$root/build-test" --output-on-failure -j"$jobs"

echo "== Build and test under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S "$root" -B "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DSKYREND_SANITIZE=ON >/dev/null
cmake --build "$root/build-asan" -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$root/build-asan" --output-on-failure -j"$jobs"

echo "== Build and test under ThreadSanitizer"
# The test programs and the tools they run; the fuzz replays run one stage and no threads.
cmake -S "$root" -B "$root/build-tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSKYREND_TSAN=ON >/dev/null
cmake --build "$root/build-tsan" -j"$jobs" --target skyrend_tests skyrend_allocation_tests
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --test-dir "$root/build-tsan" --output-on-failure -j"$jobs" -E '^(FuzzReplay|Layering)\.'

echo "== Cross-build for Windows and test under Wine"
"$root/scripts/build-windows.sh" --tests
# One wineserver for the whole run (by default it stops 3 s after its last process ends and
# starts again with the next), so no test meets a server that is starting or stopping.
# The first program a new server runs starts Wine's own background processes, which keep
# the standard output and error they inherit open until the server stops: a test started
# first would wait for them until its time limit. So one program starts them here, with
# none of ctest's pipes, and the server goes when the script ends, however it ends.
wine_prefix="$root/build-win64/wine"
stop_wine() { WINEPREFIX="$wine_prefix" wineserver -k 2>/dev/null || true; }
trap stop_wine EXIT
WINEPREFIX="$wine_prefix" wineserver -w
WINEPREFIX="$wine_prefix" wineserver -p </dev/null >/dev/null 2>&1
"$root/cmake/wine-emulator.sh" "$wine_prefix" cmd /c exit 0 </dev/null >/dev/null 2>&1
ctest --test-dir "$root/build-win64" --output-on-failure -j"$jobs"
"$root/scripts/cross-check-windows.sh" "$root/build-test"

if [ -x "$root/scripts/fuzz.sh" ]; then
  echo "== Fuzz every target briefly"
  "$root/scripts/fuzz.sh" "${FUZZ_SECONDS:-60}"
fi

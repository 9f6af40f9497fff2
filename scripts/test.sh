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
# The test program and the tools it runs; the fuzz replays run one stage and no threads.
cmake -S "$root" -B "$root/build-tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSKYREND_TSAN=ON >/dev/null
cmake --build "$root/build-tsan" -j"$jobs" --target skyrend_tests
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --test-dir "$root/build-tsan" --output-on-failure -j"$jobs" -E '^(FuzzReplay|Layering)\.'

echo "== Cross-build for Windows and test under Wine"
"$root/scripts/build-windows.sh" --tests
# One wineserver for the whole run: by default it stops 3 s after its last process ends,
# and a test process that starts while it is stopping can fail before printing anything.
WINEPREFIX="$root/build-win64/wine" wineserver -p
ctest --test-dir "$root/build-win64" --output-on-failure -j"$jobs"
WINEPREFIX="$root/build-win64/wine" wineserver -k || true
"$root/scripts/cross-check-windows.sh" "$root/build-test"

if [ -x "$root/scripts/fuzz.sh" ]; then
  echo "== Fuzz every target briefly"
  "$root/scripts/fuzz.sh" "${FUZZ_SECONDS:-60}"
fi

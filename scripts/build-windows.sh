#!/usr/bin/env bash
# Cross-builds the Windows executables on Debian with MinGW-w64, installing what is
# missing first: build-win64/Pell_Skyrend_iPak.exe and build-win64/pilk-build.exe, each
# linked statically so it runs with no DLL beside it.
#   scripts/build-windows.sh           the two executables
#   scripts/build-windows.sh --tests   also the test suite, run later with
#                                      ctest --test-dir build-win64 (under Wine)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-win64"
jobs="$(nproc)"

tests=OFF
deps=windows
case "${1:-}" in
  "") ;;
  --tests) tests=ON; deps=windows-test ;;
  *) echo "usage: $0 [--tests]" >&2; exit 2 ;;
esac

# Also fetches the Debian source packages the build compiles into debian-sources/, once.
"$root/scripts/install-deps.sh" "$deps"

cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DSKYREND_TESTS="$tests" >/dev/null
if [ "$tests" = ON ]; then
  cmake --build "$build" -j"$jobs"
else
  cmake --build "$build" -j"$jobs" --target Pell_Skyrend_iPak pilk-build
fi
# A DLL that Windows does not ship would have to travel with the executable: refuse it.
for exe in "$build/Pell_Skyrend_iPak.exe" "$build/pilk-build.exe"; do
  for dll in $(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p'); do
    case "${dll,,}" in
      kernel32.dll | msvcrt.dll | shell32.dll | user32.dll | advapi32.dll | ws2_32.dll) ;;
      *) echo "$exe needs $dll, which Windows does not ship" >&2; exit 1 ;;
    esac
  done
done
echo "Built $build/Pell_Skyrend_iPak.exe and $build/pilk-build.exe"

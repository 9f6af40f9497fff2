#!/usr/bin/env bash
# Builds release executables for Linux and Windows and packs each with the README, the
# licence and the name-database guide:
#   dist/Pell_Skyrend_iPak-<version>-win64.zip
#   dist/Pell_Skyrend_iPak-<version>-linux-x86_64.tar.gz
# The version is the CMake project's.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
dist="$root/dist"

"$root/scripts/install-deps.sh" package

version="$(sed -n 's/^project([A-Za-z]* VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
[ -n "$version" ] || { echo "no project version in CMakeLists.txt" >&2; exit 1; }

linux="$root/build-release"
cmake -S "$root" -B "$linux" -DCMAKE_BUILD_TYPE=Release -DSKYREND_TESTS=OFF -DSKYREND_BENCH=OFF >/dev/null
cmake --build "$linux" -j"$jobs" --target Pell_Skyrend_iPak pilk-build >/dev/null
"$root/scripts/build-windows.sh" >/dev/null

docs=("$root/README.md" "$root/LICENSE" "$root/docs/NAME_DATABASE.md")
stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
mkdir -p "$dist"

pack() { # name, strip program, then the executables
  local name="$1" strip="$2"; shift 2
  mkdir -p "$stage/$name"
  cp "$@" "${docs[@]}" "$stage/$name/"
  for exe in "$@"; do "$strip" "$stage/$name/$(basename "$exe")"; done
}

win="Pell_Skyrend_iPak-$version-win64"
pack "$win" x86_64-w64-mingw32-strip "$root/build-win64/Pell_Skyrend_iPak.exe" "$root/build-win64/pilk-build.exe"
rm -f "$dist/$win.zip"
(cd "$stage" && zip -qr -X "$dist/$win.zip" "$win")

lin="Pell_Skyrend_iPak-$version-linux-x86_64"
pack "$lin" strip "$linux/Pell_Skyrend_iPak" "$linux/pilk-build"
tar -C "$stage" --owner=0 --group=0 -czf "$dist/$lin.tar.gz" "$lin"

echo "Wrote $dist/$win.zip and $dist/$lin.tar.gz"

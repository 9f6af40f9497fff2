#!/usr/bin/env bash
# Does the pictures' deflate write the same bytes in every process? Runs deflate-digests
# RUNS times, each in a new process, on the pictures of the .dds files of an export, and
# counts per line (the tool's encoder for pictures and for thumbnails, and igzip at each
# level the encoder uses with its stream state at a random address) how many runs gave
# another digest than the most common one. Every count must be 0.
#   scripts/deflate-repeatability.sh [--wine] [FOLDER_OF_DDS_FILES [RUNS]]
# --wine runs the Windows build's deflate-digests.exe under Wine (as the tests run it)
# instead of the Linux one. Default: the demo archive exported into a folder of its own,
# 2000 runs. Expects the Linux build in build-test/ (override with LINUX_BUILD; it also
# makes the demo archive) and, with --wine, build-win64/ (scripts/build-windows.sh).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
linux="${LINUX_BUILD:-$root/build-test}"
wine=0
if [ "${1:-}" = --wine ]; then
  wine=1
  shift
fi
if [ "$wine" = 1 ]; then
  digests="$root/build-win64/deflate-digests.exe"
  prefix="$root/build-win64/wine"
  run() { "$root/cmake/wine-emulator.sh" "$prefix" "$digests" "$@" </dev/null 2>/dev/null | sed 's/\r$//'; }
  # One wineserver for all the runs, as scripts/test.sh keeps it.
  WINEPREFIX="$prefix" wineserver -p </dev/null >/dev/null 2>&1
  trap 'WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
else
  digests="$linux/deflate-digests"
  run() { "$digests" "$@"; }
  trap 'rm -rf "$work"' EXIT
fi
[ -e "$digests" ] || { echo "$digests is missing: build it first" >&2; exit 1; }

work="$(mktemp -d)"
folder="${1:-}"
if [ -z "$folder" ]; then
  "$linux/make-demo-archive" "$work/demo.ipak" >/dev/null
  "$linux/Pell_Skyrend_iPak" -f "$work/demo.ipak" -o "$work/demo" -l </dev/null >/dev/null
  folder="$work/demo"
fi
runs="${2:-2000}"

# The first run's header line says what was compressed.
run "$folder" >"$work/first.txt"
head -n 1 "$work/first.txt"
grep ': ' "$work/first.txt" >"$work/digests.txt"
for ((i = 1; i < runs; i++)); do
  run "$folder" | grep ': '
done >>"$work/digests.txt"
echo "$runs runs; per line, the runs whose digest was not the most common one:"
cut -d: -f1 "$work/digests.txt" | sort -u | while read -r name; do
  grep "^$name:" "$work/digests.txt" | sort | uniq -c | sort -rn |
    awk -v name="$name" -v runs="$runs" '{ if (NR == 1) top = $1; seen += $1 } END { printf "  %-22s %d of %d (%d digests%s)\n", name, runs - top, runs, NR, seen == runs ? "" : ", some runs printed nothing" }'
done

#!/usr/bin/env bash
# Does each compressor write the same bytes in every process? Runs bench-picture-deflate
# --digests RUNS times, each in a new process, on the pictures of the .dds files of an
# export, and counts for each compressor how many runs gave another digest than the most
# common one. The tool's own encoder (EncodePng) must never vary.
#   scripts/deflate-repeatability.sh [FOLDER_OF_DDS_FILES [RUNS]]
# Default: the demo archive exported into a folder of its own, 1000 runs. Expects
# build-bench/ (scripts/bench.sh builds it) and build/ (for make-demo-archive).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
digests="${BENCH_BUILD:-$root/build-bench}/bench-picture-deflate"
[ -x "$digests" ] || { echo "$digests is missing: run scripts/bench.sh first" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
folder="${1:-}"
if [ -z "$folder" ]; then
  "$root/build/make-demo-archive" "$work/demo.ipak" >/dev/null
  "$root/build/Pell_Skyrend_iPak" -f "$work/demo.ipak" -o "$work/demo" -l </dev/null >/dev/null
  folder="$work/demo"
fi
runs="${2:-1000}"

# The first run's header line says what was compressed.
"$digests" "$folder" --digests >"$work/first.txt"
head -n 1 "$work/first.txt"
grep ': ' "$work/first.txt" >"$work/digests.txt"
for ((i = 1; i < runs; i++)); do
  "$digests" "$folder" --digests | grep ': '
done >>"$work/digests.txt"
echo "$runs runs; per compressor, the runs whose digest was not the most common one:"
cut -d: -f1 "$work/digests.txt" | sort -u | while read -r name; do
  grep "^$name:" "$work/digests.txt" | sort | uniq -c | sort -rn |
    awk -v name="$name" -v runs="$runs" '{ if (NR == 1) top = $1 } END { printf "  %-16s %d of %d (%d digests)\n", name, runs - top, runs, NR }'
done

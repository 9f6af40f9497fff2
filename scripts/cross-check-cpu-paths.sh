#!/usr/bin/env bash
# Checks that ISA-L's processor paths write the same pictures: ISA-L picks its code for the
# processor at run time (SSE4.2, AVX, AVX2, AVX-512), so one machine runs only one path.
# qemu-x86_64 runs the same Linux build as other processors (each model's CPUID, and no
# instruction the model lacks), and bench-picture-deflate --digests prints the CRC-32 of
# every .png the tool's encoder makes of the .dds files of an export, and of each igzip
# level's streams. The pictures' digest of every model from SSE4.2 up must match the
# native run's.
#   scripts/cross-check-cpu-paths.sh [FOLDER_OF_DDS_FILES [MEGABYTES]]
# Default: the demo archive exported into a folder of its own. Expects build-bench/ (as
# scripts/bench.sh builds it) and build/ (for make-demo-archive); installs qemu-user.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
digests="${BENCH_BUILD:-$root/build-bench}/bench-picture-deflate"
[ -x "$digests" ] || { echo "$digests is missing: run scripts/bench.sh first" >&2; exit 1; }
command -v qemu-x86_64 >/dev/null || "$root/scripts/install-deps.sh" cpu-paths

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
folder="${1:-}"
if [ -z "$folder" ]; then
  "$root/build/make-demo-archive" "$work/demo.ipak" >/dev/null
  "$root/build/Pell_Skyrend_iPak" -f "$work/demo.ipak" -o "$work/demo" -l </dev/null >/dev/null
  folder="$work/demo"
fi
megabytes="${2:-1000000}"

"$digests" "$folder" --digests --megabytes "$megabytes" >"$work/native.txt"
cat "$work/native.txt"
failures=0
# No SSE4.2 (ISA-L's C code), SSE4.2, AVX, AVX2; the native run is this processor's path
# (AVX-512 where it has it: see its flags in /proc/cpuinfo).
for model in core2duo Nehalem SandyBridge Haswell; do
  qemu-x86_64 -cpu "$model" "$digests" "$folder" --digests --megabytes "$megabytes" >"$work/$model.txt" 2>/dev/null
  # The tool's bytes decide; the other levels' are shown for comparison (level 3 differs).
  if [ "$(grep '^EncodePng' "$work/native.txt")" = "$(grep '^EncodePng' "$work/$model.txt")" ]; then
    echo "$model: the same pictures; $(diff "$work/native.txt" "$work/$model.txt" | grep -c '^>') other lines differ"
  else
    echo "$model: other pictures:"; diff "$work/native.txt" "$work/$model.txt" | grep '^>' || true
    case "$model" in core2duo) ;; *) failures=$((failures + 1)) ;; esac
  fi
done
# Without SSE4.2 ISA-L hashes in C with another function: other matches, the same pixels.
# Such processors (before 2008) are not held to the same bytes.
[ "$failures" -eq 0 ] || { echo "$failures processor paths wrote other bytes"; exit 1; }
echo "Every processor path from SSE4.2 up writes the same bytes"

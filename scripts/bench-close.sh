#!/usr/bin/env bash
# Closing files off the write path, under a simulated virus scanner: an archive of small
# textures (20,000 by default) exported plain and with -png -html at a close delay of 0, 2
# and 10 ms (SKYREND_CLOSE_DELAY_MS, read by builds with -DSKYREND_BENCH=ON), by the tool
# of this tree ("after") and by the tool before the close pool ("before": commit 9d4e8a9,
# whose closes get only the same delay, from bench/close-delay-before.patch), in
# interleaved pairs. Prints every time, the medians and their ratios.
#
#   scripts/bench-close.sh [--count N] [--pairs N] [--delays "0 2 10"]
#                          [--before-delays "0 2 10"] [--before-pairs N] [--modes "plain html"] [--wine]
#
# --before-pairs (default --pairs) runs of the before side at a delay above 0, which cost
# closes x delay each. --wine: the Windows builds under Wine (build-win64's tool for after,
# build-win64-before for before); Wine's file creation grows with the folder's size, so a
# smaller --count suits it. Environment: BENCH_BUILD (default build-bench), BENCH_DATA
# (default bench/data), BENCH_BUILD_TYPE (default Release; both sides are built with it).
# See docs/BENCHMARK.md.
set -euo pipefail

count=20000
pairs=3
before_pairs=""
delays="0 2 10"
before_delays=""
modes="plain html"
wine=0
while [ $# -gt 0 ]; do
    case "$1" in
        --count) count="$2"; shift 2 ;;
        --pairs) pairs="$2"; shift 2 ;;
        --before-pairs) before_pairs="$2"; shift 2 ;;
        --delays) delays="$2"; shift 2 ;;
        --before-delays) before_delays="$2"; shift 2 ;;
        --modes) modes="$2"; shift 2 ;;
        --wine) wine=1; shift ;;
        *) echo "usage: $0 [--count N] [--pairs N] [--delays \"0 2 10\"] [--before-delays \"0 2 10\"] [--before-pairs N] [--wine]" >&2; exit 2 ;;
    esac
done
before_pairs=${before_pairs:-$pairs}
before_delays=${before_delays:-$delays}

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BENCH_BUILD:-$root/build-bench}
data=${BENCH_DATA:-$root/bench/data}/close
jobs=$(nproc 2>/dev/null || echo 2)
build_type=${BENCH_BUILD_TYPE:-Release}
before_commit=9d4e8a9
mkdir -p "$data"

echo "== building ($build_type) in $build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE="$build_type" -DSKYREND_BENCH=ON >/dev/null
cmake --build "$build" -j "$jobs" --target Pell_Skyrend_iPak bench-make-archive >/dev/null

# The tool before the close pool, from a copy of its commit with the delay patched in.
before_source=$data/before-source
if [ ! -d "$before_source" ]; then
    echo "== copying $before_commit and patching in the close delay"
    rm -rf "$before_source.tmp"
    mkdir -p "$before_source.tmp"
    git -C "$root" archive "$before_commit" | tar -x -C "$before_source.tmp"
    patch -s -d "$before_source.tmp" -p1 <"$root/bench/close-delay-before.patch"
    mv "$before_source.tmp" "$before_source"
fi
if [ "$wine" = 1 ]; then
    after_tool=("$root/cmake/wine-emulator.sh" "$root/build-win64/wine" "$root/build-win64/Pell_Skyrend_iPak.exe")
    before_build=$data/build-win64-before
    if [ ! -x "$before_build/Pell_Skyrend_iPak.exe" ]; then
        echo "== cross-building the before tool in $before_build"
        "$root/scripts/fetch-debian-source.sh" libdeflate "$before_build/sources" >/dev/null
        cmake -S "$before_source" -B "$before_build" -DCMAKE_TOOLCHAIN_FILE="$before_source/cmake/mingw-w64-x86_64.cmake" \
            -DCMAKE_BUILD_TYPE=Release -DSKYREND_TESTS=OFF >/dev/null
        cmake --build "$before_build" -j "$jobs" --target Pell_Skyrend_iPak >/dev/null
    fi
    before_tool=("$root/cmake/wine-emulator.sh" "$root/build-win64/wine" "$before_build/Pell_Skyrend_iPak.exe")
    WINEPREFIX="$root/build-win64/wine" wineserver -p </dev/null >/dev/null 2>&1 || true
else
    after_tool=("$build/Pell_Skyrend_iPak")
    before_build=$data/build-before-$build_type
    echo "== building the before tool in $before_build"
    cmake -S "$before_source" -B "$before_build" -DCMAKE_BUILD_TYPE="$build_type" -DSKYREND_TESTS=OFF >/dev/null
    cmake --build "$before_build" -j "$jobs" --target Pell_Skyrend_iPak >/dev/null
    before_tool=("$before_build/Pell_Skyrend_iPak")
fi

archive=$data/small-$count.ipak
if [ ! -s "$archive" ]; then
    echo "== generating $archive"
    "$build/bench-make-archive" "$archive.tmp" --small "$data/small-$count.txt" --count "$count" >/dev/null
    mv "$archive.tmp" "$archive"
fi
out=$data/out
cleanup() {
    rm -rf "$out"
    [ "$wine" = 1 ] && { WINEPREFIX="$root/build-win64/wine" wineserver -k 2>/dev/null || true; }
    return 0
}
trap cleanup EXIT

# One export into a fresh folder; prints its seconds. The clearing and the flush of the
# previous run's pages happen before the clock starts.
run_once() {
    local delay=$1 mode=$2; shift 2
    local extra=()
    [ "$mode" = html ] && extra=(-png -html)
    rm -rf "$out"
    sync
    local start end
    start=$(date +%s%N)
    SKYREND_CLOSE_DELAY_MS=$delay "$@" -f "$archive" -o "$out" -l "${extra[@]}" </dev/null >"$data/run.txt" 2>&1 || {
        echo "the run failed:" >&2; tail -5 "$data/run.txt" >&2; exit 1; }
    end=$(date +%s%N)
    grep -q "^DDS Exported: $count" "$data/run.txt" || { echo "not every texture was exported:" >&2; tail -20 "$data/run.txt" >&2; exit 1; }
    awk -v ns=$((end - start)) 'BEGIN { printf "%.3f", ns / 1e9 }'
}

median() { tr ' ' '\n' | grep . | sort -n | awk '{ a[NR] = $1 } END { print NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }

echo "== $count textures; load: $(uptime | sed 's/.*load average: //')"
echo "   threads for closes: up to $(sed -n 's/.*MaxFilesInHand = \([0-9]*\);.*/\1/p' "$root/src/foundation/ClosePool.h")," \
     "one per file in hand, started only while more files wait than threads are free: a close that" \
     "waits for a scanner takes no processor, so at d ms a close N threads put N/d files a millisecond in place"
printf '%-6s %6s  %-40s  %-40s  %7s %7s %7s\n' mode delay "after s (each run)" "before s (each run)" after before a/b
declare -A after_median before_median
for mode in $modes; do
    for delay in $delays; do
        a_runs="" b_runs=""
        n=$pairs
        run_before=0
        case " $before_delays " in *" $delay "*) run_before=1 ;; esac
        for ((i = 0; i < n; i++)); do
            # Interleaved, each side first in turn.
            if [ "$run_before" = 1 ] && { [ "$delay" = 0 ] || [ "$i" -lt "$before_pairs" ]; } && [ $((i % 2)) = 1 ]; then
                b_runs+=" $(run_once "$delay" "$mode" "${before_tool[@]}")"
            fi
            a_runs+=" $(run_once "$delay" "$mode" "${after_tool[@]}")"
            if [ "$run_before" = 1 ] && { [ "$delay" = 0 ] || [ "$i" -lt "$before_pairs" ]; } && [ $((i % 2)) = 0 ]; then
                b_runs+=" $(run_once "$delay" "$mode" "${before_tool[@]}")"
            fi
        done
        am=$(echo "$a_runs" | median)
        bm=$( [ -n "$b_runs" ] && echo "$b_runs" | median || echo "-")
        after_median[$mode-$delay]=$am
        before_median[$mode-$delay]=$bm
        ratio=$( [ "$bm" != "-" ] && awk -v a="$am" -v b="$bm" 'BEGIN { printf "%.3f", a / b }' || echo "-")
        printf '%-6s %4s ms  %-40s  %-40s  %7s %7s %7s\n' "$mode" "$delay" "$a_runs" "$b_runs" "$am" "$bm" "$ratio"
    done
done
echo "== against the same side at 0 ms (medians)"
for mode in $modes; do
    for delay in $delays; do
        [ "$delay" = 0 ] && continue
        a=$(awk -v x="${after_median[$mode-$delay]}" -v z="${after_median[$mode-0]:-0}" 'BEGIN { if (z > 0) printf "%.2f", x / z; else print "-" }')
        b=$(awk -v x="${before_median[$mode-$delay]}" -v z="${before_median[$mode-0]:-0}" 'BEGIN { if (z > 0 && x != "-") printf "%.2f", x / z; else print "-" }')
        echo "   $mode at $delay ms: after x$a, before x$b"
    done
done

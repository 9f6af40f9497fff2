#!/usr/bin/env bash
# The gallery at an archive's scale: archives of 1,000, 20,000 and 100,000 small named
# textures, each exported with -html, and the pages timed in headless Chromium (load
# event, first thumbnail shown, search time per keystroke, page size), with a static page
# of the same names beside them.
#
#   scripts/bench-gallery.sh [--counts "1000 20000 100000"] [--runs N] [--before-runs N]
#
# BENCH_BEFORE names another build of the tool (e.g. of an older commit) whose pages are
# timed too, --before-runs times each (default: as many as --runs, 3). Environment as for
# scripts/bench.sh: BENCH_BUILD (default build-bench), BENCH_DATA (default bench/data).
# See docs/BENCHMARK.md.
set -euo pipefail

counts="1000 20000 100000"
runs=3
before_runs=""
while [ $# -gt 0 ]; do
    case "$1" in
        --counts) counts="$2"; shift 2 ;;
        --runs) runs="$2"; shift 2 ;;
        --before-runs) before_runs="$2"; shift 2 ;;
        *) echo "usage: $0 [--counts \"1000 20000 100000\"] [--runs N] [--before-runs N]" >&2; exit 2 ;;
    esac
done
before_runs=${before_runs:-$runs}

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BENCH_BUILD:-$root/build-bench}
data=${BENCH_DATA:-$root/bench/data}/gallery
jobs=$(nproc 2>/dev/null || echo 2)

echo "== building (Release) in $build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSKYREND_BENCH=ON >/dev/null
cmake --build "$build" -j "$jobs" --target Pell_Skyrend_iPak pilk-build bench-make-archive >/dev/null
mkdir -p "$data"

# Exports the archive of `count` textures with one tool, from a copy of it beside the
# archive's name database, into $data/SIDE-COUNT/out. Prints the run's seconds.
export_gallery() {
    local side=$1 tool=$2 count=$3
    local folder=$data/$side-$count
    rm -rf "$folder"
    mkdir -p "$folder/bin/vEvoVizo"
    cp "$tool" "$folder/bin/Pell_Skyrend_iPak"
    "$build/pilk-build" "$data/small-$count.txt" "$folder/bin/vEvoVizo/names.pilk" >/dev/null
    local start end
    start=$(date +%s%N)
    "$folder/bin/Pell_Skyrend_iPak" -f "$data/small-$count.ipak" -o "$folder/out" -html </dev/null >"$folder/run.txt" || {
        echo "the $side tool failed on $count textures:" >&2; tail -5 "$folder/run.txt" >&2; exit 1; }
    end=$(date +%s%N)
    echo "   $side: -html of $count textures in $(awk -v ns=$((end - start)) 'BEGIN { printf "%.2f", ns / 1e9 }') s," \
         "$(sed -n 's/^DDS Exported: //p' "$folder/run.txt") exported"
}

for count in $counts; do
    archive=$data/small-$count.ipak
    if [ ! -s "$archive" ] || [ "$build/bench-make-archive" -nt "$archive" ]; then
        echo "== generating $archive"
        "$build/bench-make-archive" "$archive.tmp" --small "$data/small-$count.txt" --count "$count" >/dev/null
        mv "$archive.tmp" "$archive"
    fi
    echo "== $count textures; load: $(uptime | sed 's/.*load average: //')"
    export_gallery after "$build/Pell_Skyrend_iPak" "$count"
    pages=("after-$count=$data/after-$count/out/index.html")
    if [ -n "${BENCH_BEFORE:-}" ]; then
        export_gallery before "$BENCH_BEFORE" "$count"
    fi
    python3 "$root/bench/gallery_bench.py" --runs "$runs" --static "${pages[@]}"
    if [ -n "${BENCH_BEFORE:-}" ]; then
        python3 "$root/bench/gallery_bench.py" --runs "$before_runs" "before-$count=$data/before-$count/out/index.html"
    fi
    echo "load after: $(uptime | sed 's/.*load average: //')"
done

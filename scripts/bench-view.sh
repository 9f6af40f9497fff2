#!/usr/bin/env bash
# The -view server's figures: start to the View: line and resident memory at 100,000
# textures, thumbnails made per second of 1024 x 1024 DXT1 textures, the first screen of
# cards in headless Chromium, and a 2048 x 2048 DXT5 texture's pixels (bench/view_bench.py).
#
#   scripts/bench-view.sh [--runs N]
#
# Environment as for scripts/bench.sh: BENCH_BUILD (default build-bench), BENCH_DATA
# (default bench/data). See docs/BENCHMARK.md.
set -euo pipefail

runs=3
case "${1:-}" in
    "") ;;
    --runs) runs="$2" ;;
    *) echo "usage: $0 [--runs N]" >&2; exit 2 ;;
esac

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BENCH_BUILD:-$root/build-bench}
data=${BENCH_DATA:-$root/bench/data}/view
jobs=$(nproc 2>/dev/null || echo 2)

echo "== building (Release) in $build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSKYREND_BENCH=ON >/dev/null
cmake --build "$build" -j "$jobs" --target Pell_Skyrend_iPak bench-make-archive bench-make-view-archive >/dev/null
mkdir -p "$data"

# Made again when the generator is newer than the archive.
make_archive() {
    local archive=$1
    shift
    if [ ! -s "$archive" ] || [ "$build/$1" -nt "$archive" ]; then
        echo "== generating $archive"
        "$build/$@" >/dev/null
    fi
}
make_archive "$data/small-100000.ipak" bench-make-archive "$data/small-100000.ipak" \
    --small "$data/small-100000.txt" --count 100000
make_archive "$data/dxt1-1024.ipak" bench-make-view-archive "$data/dxt1-1024.ipak" --count 300 --side 1024 --format dxt1
make_archive "$data/dxt5-2048.ipak" bench-make-view-archive "$data/dxt5-2048.ipak" --count 1 --side 2048 --format dxt5

echo "== load: $(uptime | sed 's/.*load average: //')"
python3 "$root/bench/view_bench.py" "$build/Pell_Skyrend_iPak" --runs "$runs" \
    --many "$data/small-100000.ipak" --thumbs "$data/dxt1-1024.ipak" --large "$data/dxt5-2048.ipak"
echo "load after: $(uptime | sed 's/.*load average: //')"

#!/usr/bin/env bash
# Times the tool against the floor program on the generated benchmark archive.
#
#   scripts/bench.sh [--pairs N] [--micro]
#
# Environment: BENCH_BUILD (build folder, default build-bench), BENCH_DATA (where the
# archive and the output folder live, default bench/data), BENCH_SEED (archive seed, 1).
# See docs/BENCHMARK.md for what the figures mean.
set -euo pipefail

pairs=5
micro=0
while [ $# -gt 0 ]; do
    case "$1" in
        --pairs) pairs="$2"; shift 2 ;;
        --micro) micro=1; shift ;;
        *) echo "usage: $0 [--pairs N] [--micro]" >&2; exit 2 ;;
    esac
done
[ "$pairs" -ge 1 ] || { echo "--pairs must be at least 1" >&2; exit 2; }

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BENCH_BUILD:-$root/build-bench}
data=${BENCH_DATA:-$root/bench/data}
seed=${BENCH_SEED:-1}
archive=$data/bench-seed$seed.ipak
out=$data/out
jobs=$(nproc 2>/dev/null || echo 2)

echo "== building (Release) in $build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSKYREND_BENCH=ON >/dev/null
targets=(Pell_Skyrend_iPak bench-floor bench-make-archive)
[ "$micro" = 1 ] && targets+=(bench-micro)
cmake --build "$build" -j "$jobs" --target "${targets[@]}" >/dev/null

mkdir -p "$data"
# The archive is made once per seed and kept; a newer generator makes it again.
if [ ! -s "$archive" ] || [ "$build/bench-make-archive" -nt "$archive" ]; then
    echo "== generating $archive"
    "$build/bench-make-archive" "$archive.tmp" --seed "$seed"
    mv "$archive.tmp" "$archive"
fi

tool=("$build/Pell_Skyrend_iPak" -f "$archive" -o "$out" -l)
floor=("$build/bench-floor" "$archive" "$out")
log=$(mktemp -d)
trap 'rm -rf "$log" "$out"' EXIT

# Runs one side into a fresh output folder. The clearing and the flush of the previous
# run's dirty pages happen before the clock starts. Prints "seconds peak_kib".
run_once() {
    local name=$1; shift
    rm -rf "$out"
    sync
    local start end
    start=$(date +%s%N)
    /usr/bin/time -f %M -o "$log/$name.rss" "$@" </dev/null >"$log/$name.out" 2>&1 || {
        echo "$name failed:" >&2; cat "$log/$name.out" >&2; exit 1; }
    end=$(date +%s%N)
    echo "$(( end - start )) $(tail -n 1 "$log/$name.rss")"
}

echo "== warm-up"
run_once floor "${floor[@]}" >/dev/null
decoded=$(sed -n 's/^floor: \([0-9]*\) files, \([0-9]*\) decoded bytes.*/\2/p' "$log/floor.out")
files=$(sed -n 's/^floor: \([0-9]*\) files.*/\1/p' "$log/floor.out")
run_once tool "${tool[@]}" >/dev/null
tool_files=$(find "$out" -maxdepth 1 -name '*.dds' | wc -l)
if [ "$tool_files" != "$files" ]; then
    echo "the tool wrote $tool_files files, the floor $files" >&2
    exit 1
fi
echo "   $files files, $(awk -v b="$decoded" 'BEGIN{printf "%.1f", b/1e6}') MB decoded per run; load: $(uptime | sed 's/.*load average: //')"

echo "== $pairs pairs, tool first then floor"
printf '%-5s %10s %9s %9s   %10s %9s %9s   %7s\n' pair "tool s" "MB/s" "RSS MiB" "floor s" "MB/s" "RSS MiB" ratio
: >"$log/pairs"
for i in $(seq 1 "$pairs"); do
    read -r tns trss < <(run_once tool "${tool[@]}")
    read -r fns frss < <(run_once floor "${floor[@]}")
    echo "$tns $trss $fns $frss" >>"$log/pairs"
    awk -v i="$i" -v t="$tns" -v tr="$trss" -v f="$fns" -v fr="$frss" -v b="$decoded" 'BEGIN{
        printf "%-5d %10.3f %9.1f %9.1f   %10.3f %9.1f %9.1f   %7.3f\n",
            i, t/1e9, b/1e6/(t/1e9), tr/1024, f/1e9, b/1e6/(f/1e9), fr/1024, t/f }'
done

awk -v b="$decoded" '
function median(a, n,   i, j, t) {
    for (i = 2; i <= n; i++) { t = a[i]; for (j = i - 1; j >= 1 && a[j] > t; j--) a[j + 1] = a[j]; a[j + 1] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
}
{ n++; t[n] = $1 / 1e9; tr[n] = $2 / 1024; f[n] = $3 / 1e9; fr[n] = $4 / 1024; r[n] = t[n] / f[n]
  tmin = (n == 1 || t[n] < tmin) ? t[n] : tmin; tmax = (n == 1 || t[n] > tmax) ? t[n] : tmax
  fmin = (n == 1 || f[n] < fmin) ? f[n] : fmin; fmax = (n == 1 || f[n] > fmax) ? f[n] : fmax
  rmin = (n == 1 || r[n] < rmin) ? r[n] : rmin; rmax = (n == 1 || r[n] > rmax) ? r[n] : rmax }
END {
    mt = median(t, n); mf = median(f, n); mr = median(r, n)
    printf "%-5s %10.3f %9.1f %9.1f   %10.3f %9.1f %9.1f   %7.3f\n", "med", mt, b / 1e6 / mt, median(tr, n),
        mf, b / 1e6 / mf, median(fr, n), mr
    printf "spread (min-max): tool %.3f-%.3f s, floor %.3f-%.3f s, ratio %.3f-%.3f\n", tmin, tmax, fmin, fmax, rmin, rmax
}' "$log/pairs"
echo "load after: $(uptime | sed 's/.*load average: //')"

if [ "$micro" = 1 ]; then
    echo "== micro-benchmarks"
    "$build/bench-micro" --benchmark_min_time=0.2
fi

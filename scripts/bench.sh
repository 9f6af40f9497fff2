#!/usr/bin/env bash
# Times the tool against the floor program on the generated benchmark archive, then the
# tool without and with -png on it and on an archive of real textures.
#
#   scripts/bench.sh [--pairs N] [--png-pairs N] [--real-pairs N] [--list-pairs N] [--html-pairs N] [--micro]
#
# 8 rounds of tool and floors by default (even, so every side runs first as often as last),
# then 6 pairs of the tool without and with -png on the generated archive and 6 on the
# real-content one, the pictures' deflate against libdeflate's and igzip's levels on the
# real textures' pictures, 2 pairs of the export against -list and 6 pairs without and with
# -html on each archive (0 leaves any of them out; --real-pairs 0 also the real-content
# -html pairs).
#
# Environment: BENCH_BUILD (build folder, default build-bench), BENCH_DATA (where the
# archives and the output folder live, default bench/data), BENCH_SEED (archive seed, 1),
# BENCH_TOOL (another build of the tool to time instead, e.g. of an older commit),
# BENCH_PICTURES (a folder of pictures for the real-content archive instead of the
# textures of Debian's ufoai-textures package).
# See docs/BENCHMARK.md for what the figures mean.
set -euo pipefail

pairs=8
png_pairs=6
real_pairs=6
list_pairs=2
html_pairs=6
micro=0
while [ $# -gt 0 ]; do
    case "$1" in
        --pairs) pairs="$2"; shift 2 ;;
        --png-pairs) png_pairs="$2"; shift 2 ;;
        --real-pairs) real_pairs="$2"; shift 2 ;;
        --list-pairs) list_pairs="$2"; shift 2 ;;
        --html-pairs) html_pairs="$2"; shift 2 ;;
        --micro) micro=1; shift ;;
        *) echo "usage: $0 [--pairs N] [--png-pairs N] [--real-pairs N] [--list-pairs N] [--html-pairs N] [--micro]" >&2; exit 2 ;;
    esac
done

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BENCH_BUILD:-$root/build-bench}
data=${BENCH_DATA:-$root/bench/data}
seed=${BENCH_SEED:-1}
archive=$data/bench-seed$seed.ipak
out=$data/out
jobs=$(nproc 2>/dev/null || echo 2)

echo "== building (Release) in $build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSKYREND_BENCH=ON >/dev/null
targets=(Pell_Skyrend_iPak bench-floor bench-make-archive bench-picture-deflate)
[ "$micro" = 1 ] && targets+=(bench-micro)
cmake --build "$build" -j "$jobs" --target "${targets[@]}" >/dev/null

mkdir -p "$data"
# The archive is made once per seed and kept; a newer generator makes it again.
if [ ! -s "$archive" ] || [ "$build/bench-make-archive" -nt "$archive" ]; then
    echo "== generating $archive"
    "$build/bench-make-archive" "$archive.tmp" --seed "$seed"
    mv "$archive.tmp" "$archive"
fi

# The real-content archive: the textures of a Debian package of free game textures (or the
# pictures of BENCH_PICTURES), block-compressed once and kept like the generated one.
real_archive=$data/real-textures.ipak
if [ "$real_pairs" -gt 0 ]; then
    pictures=${BENCH_PICTURES:-$data/pictures}
    if [ -z "${BENCH_PICTURES:-}" ] && [ ! -d "$pictures/textures" ]; then
        "$root/scripts/install-deps.sh" bench
        echo "== unpacking the textures of ufoai-textures into $pictures"
        rm -rf "$pictures.tmp"
        mkdir -p "$pictures.tmp"
        unzip -q /usr/share/games/ufoai/base/0textures.pk3 'textures/*' -d "$pictures.tmp"
        mv "$pictures.tmp" "$pictures"
    fi
    if [ ! -s "$real_archive" ] || [ "$build/bench-make-archive" -nt "$real_archive" ]; then
        echo "== generating $real_archive (a few minutes: every picture is block-compressed)"
        # libsquish's own OpenMP threads would spin between the pictures the generator
        # already shares out over the cores.
        OMP_NUM_THREADS=1 "$build/bench-make-archive" "$real_archive.tmp" --pictures "$pictures" --threads "$jobs"
        mv "$real_archive.tmp" "$real_archive"
    fi
fi

tool_bin=${BENCH_TOOL:-$build/Pell_Skyrend_iPak}
tool=("$tool_bin" -f "$archive" -o "$out" -l)
floor=("$build/bench-floor" "$archive" "$out")
floor_each=("$build/bench-floor" "$archive" "$out" --write-each)
# The two-core floor: decoding on BENCH_FLOOR_THREADS threads (1 by default) a few entries
# ahead of one thread that writes piece by piece, in index order.
floor_two=("$build/bench-floor" "$archive" "$out" --write-each --threads "${BENCH_FLOOR_THREADS:-1}")
log=$(mktemp -d)
# The median of a[1..n], for the summaries below.
awk_median='
function median(a, n,   i, j, t) {
    for (i = 2; i <= n; i++) { t = a[i]; for (j = i - 1; j >= 1 && a[j] > t; j--) a[j + 1] = a[j]; a[j + 1] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
}'

trap 'rm -rf "$log" "$out"' EXIT

# Runs one side into a fresh output folder. The clearing and the flush of the previous
# run's dirty pages happen before the clock starts. Prints "nanoseconds peak_kib cpu_seconds".
run_once() {
    local name=$1; shift
    rm -rf "$out"
    sync
    local start end
    start=$(date +%s%N)
    /usr/bin/time -f '%M %U %S' -o "$log/$name.rss" "$@" </dev/null >"$log/$name.out" 2>&1 || {
        echo "$name failed:" >&2; cat "$log/$name.out" >&2; exit 1; }
    end=$(date +%s%N)
    echo "$(( end - start )) $(tail -n 1 "$log/$name.rss" | awk '{ print $1, $2 + $3 }')"
}

echo "== warm-up"
run_once floor "${floor[@]}" >/dev/null
decoded=$(sed -n 's/^floor: \([0-9]*\) files, \([0-9]*\) decoded bytes.*/\2/p' "$log/floor.out")
files=$(sed -n 's/^floor: \([0-9]*\) files.*/\1/p' "$log/floor.out")
run_once floor-2 "${floor_two[@]}" >/dev/null
if [ "$(sed -n 's/^floor: \([0-9]*\) files.*/\1/p' "$log/floor-2.out")" != "$files" ]; then
    echo "the two-core floor wrote a different number of files than the floor" >&2
    exit 1
fi
run_once tool "${tool[@]}" >/dev/null
tool_files=$(find "$out" -maxdepth 1 -name '*.dds' | wc -l)
if [ "$tool_files" != "$files" ]; then
    echo "the tool wrote $tool_files files, the floor $files" >&2
    exit 1
fi
echo "   $files files, $(awk -v b="$decoded" 'BEGIN{printf "%.1f", b/1e6}') MB decoded per run; load: $(uptime | sed 's/.*load average: //')"

if [ "$pairs" -gt 0 ]; then
echo "== $pairs rounds of tool, floor (one writev per file), floor-w (one write per piece) and floor-2 (two cores)"
printf '%-5s %8s %7s %6s  %8s %7s %6s  %8s %7s %6s  %8s %7s %6s  %6s %6s %6s\n' pair "tool s" "MB/s" "MiB" \
    "floor s" "MB/s" "MiB" "floor-w" "MB/s" "MiB" "floor-2" "MB/s" "MiB" "t/f" "t/f-w" "t/f-2"
: >"$log/pairs"
: >"$log/cpu"
row='{ printf "%-5s", $1
       for (k = 0; k < 4; k++) printf " %8.3f %7.1f %6.1f ", $(2 + 2 * k) / 1e9, b / 1e6 / ($(2 + 2 * k) / 1e9), $(3 + 2 * k) / 1024
       printf " %6.3f %6.3f %6.3f\n", $2 / $4, $2 / $6, $2 / $8 }'
# The cost of copying into the page cache depends on the history of the memory it gets
# (on a virtual machine, pages the host took back are slow to touch again), which favours
# some places in the order; odd rounds therefore run tool first, even rounds tool last.
for i in $(seq 1 "$pairs"); do
    if [ $(( i % 2 )) = 1 ]; then
        read -r tns trss tcpu < <(run_once tool "${tool[@]}")
        read -r tns2 trss2 tcpu2 < <(run_once floor-2 "${floor_two[@]}")
        read -r fns frss fcpu < <(run_once floor "${floor[@]}")
        read -r wns wrss wcpu < <(run_once floor-w "${floor_each[@]}")
    else
        read -r wns wrss wcpu < <(run_once floor-w "${floor_each[@]}")
        read -r fns frss fcpu < <(run_once floor "${floor[@]}")
        read -r tns2 trss2 tcpu2 < <(run_once floor-2 "${floor_two[@]}")
        read -r tns trss tcpu < <(run_once tool "${tool[@]}")
    fi
    echo "$i $tns $trss $fns $frss $wns $wrss $tns2 $trss2" | tee -a "$log/pairs" | awk -v b="$decoded" "$row"
    echo "$tcpu $fcpu $wcpu $tcpu2" >>"$log/cpu"
done

# Medians per column (each column on its own), then the spread of each side.
awk -v b="$decoded" "$awk_median"'
function spread(a, n,   i, lo, hi) {
    lo = hi = a[1]
    for (i = 2; i <= n; i++) { lo = a[i] < lo ? a[i] : lo; hi = a[i] > hi ? a[i] : hi }
    return sprintf("%.3f-%.3f", lo, hi)
}
{ n++; for (k = 0; k < 4; k++) { s[k, n] = $(2 + 2 * k) / 1e9; m[k, n] = $(3 + 2 * k) / 1024 }
  r[n] = $2 / $4; rw[n] = $2 / $6; r2[n] = $2 / $8; lr += log(r[n]); lrw += log(rw[n]); lr2 += log(r2[n]) }
END {
    printf "%-5s", "med"
    for (k = 0; k < 4; k++) {
        for (i = 1; i <= n; i++) { x[i] = s[k, i]; y[i] = m[k, i] }
        sec = median(x, n); printf " %8.3f %7.1f %6.1f ", sec, b / 1e6 / sec, median(y, n)
        for (i = 1; i <= n; i++) x[i] = s[k, i]
        sp[k] = spread(x, n)
    }
    printf " %6.3f %6.3f %6.3f\n", median(r, n), median(rw, n), median(r2, n)
    printf "spread (min-max s): tool %s, floor %s, floor-w %s, floor-2 %s; ratio t/f %s, t/f-w %s, t/f-2 %s\n",
        sp[0], sp[1], sp[2], sp[3], spread(r, n), spread(rw, n), spread(r2, n)
    printf "geometric mean of the pair ratios (order bias cancels over an even count): t/f %.3f, t/f-w %.3f, t/f-2 %.3f\n",
        exp(lr / n), exp(lrw / n), exp(lr2 / n)
}' "$log/pairs"
# Processor seconds (user + system) stretch less than wall time when others load the machine.
awk "$awk_median"'
{ n++; t[n] = $1; f[n] = $2; w[n] = $3; d[n] = $4 }
END { printf "median cpu s (user+sys): tool %.2f, floor %.2f, floor-w %.2f, floor-2 %.2f\n", median(t, n), median(f, n), median(w, n), median(d, n) }
' "$log/cpu"
echo "load after: $(uptime | sed 's/.*load average: //')"

fi

# Pairs of the tool without and with -png on one archive: a label, the archive, the count.
png_pairs() {
    local label=$1 on=$2 count=$3
    local plain=("$tool_bin" -f "$on" -o "$out" -l)
    local with=("${plain[@]}" -png)
    echo "== $count pairs of the tool without and with -png on the $label archive; load: $(uptime | sed 's/.*load average: //')"
    printf '%-5s %8s %6s  %8s %6s  %6s %8s %8s\n' pair "tool s" "MiB" "-png s" "MiB" "ratio" "PNG MB" "PNG MB/s"
    : >"$log/png"
    local i tns trss tcpu pns prss pcpu png_bytes
    for i in $(seq 1 "$count"); do
        if [ $(( i % 2 )) = 1 ]; then
            read -r tns trss tcpu < <(run_once tool "${plain[@]}")
            read -r pns prss pcpu < <(run_once tool-png "${with[@]}")
            png_bytes=$(find "$out" -maxdepth 1 -name '*.png' -printf '%s\n' | awk '{ s += $1 } END { print s + 0 }')
        else
            read -r pns prss pcpu < <(run_once tool-png "${with[@]}")
            png_bytes=$(find "$out" -maxdepth 1 -name '*.png' -printf '%s\n' | awk '{ s += $1 } END { print s + 0 }')
            read -r tns trss tcpu < <(run_once tool "${plain[@]}")
        fi
        echo "$i $tns $trss $pns $prss $png_bytes $tcpu $pcpu" | tee -a "$log/png" | awk '
            { printf "%-5s %8.3f %6.1f  %8.3f %6.1f  %6.2f %8.1f %8.1f\n", $1, $2 / 1e9, $3 / 1024, $4 / 1e9, $5 / 1024,
                  $4 / $2, $6 / 1e6, $6 / 1e6 / ($4 / 1e9) }'
    done
    # PNG MB/s: megabytes of .png files written per second of the whole -png run.
    awk "$awk_median"'
    function spread(a, n,   i, lo, hi) {
        lo = hi = a[1]
        for (i = 2; i <= n; i++) { lo = a[i] < lo ? a[i] : lo; hi = a[i] > hi ? a[i] : hi }
        return sprintf("%.2f-%.2f", lo, hi)
    }
    { n++; t[n] = $2 / 1e9; p[n] = $4 / 1e9; r[n] = $4 / $2; b[n] = $6 / 1e6 / ($4 / 1e9); tc[n] = $7; pc[n] = $8
      cr[n] = $7 > 0 ? $8 / $7 : 0; tm[n] = $3 / 1024; pm[n] = $5 / 1024 }
    END {
        printf "med   %8.3f %6.1f  %8.3f %6.1f  %6.2f          %8.1f\n", median(t, n), median(tm, n), median(p, n), median(pm, n), median(r, n), median(b, n)
        printf "spread (min-max): tool s %s, -png s %s, ratio %s\n", spread(t, n), spread(p, n), spread(r, n)
        printf "median cpu s (user+sys): tool %.2f, tool -png %.2f (ratio %.2f)\n", median(tc, n), median(pc, n), median(cr, n)
    }' "$log/png"
    echo "load after: $(uptime | sed 's/.*load average: //')"
}

[ "$png_pairs" -gt 0 ] && png_pairs generated "$archive" "$png_pairs"
if [ "$real_pairs" -gt 0 ]; then
    png_pairs real-content "$real_archive" "$real_pairs"
    echo "== the pictures' encoding against libdeflate level 1 and igzip's levels, one thread, on the real textures"
    rm -rf "$out"
    "$tool_bin" -f "$real_archive" -o "$out" -l </dev/null >/dev/null
    "$build/bench-picture-deflate" "$out" --levels 1,2 --megabytes "${BENCH_DEFLATE_MEGABYTES:-300}"
fi

if [ "$list_pairs" -gt 0 ]; then
    echo "== $list_pairs pairs of the export and -list (the listing reads each entry's first chunks only)"
    tool_list=("${tool[@]}" -list)
    printf '%-5s %8s %6s  %8s %6s  %7s\n' pair "tool s" "MiB" "-list s" "MiB" "ratio"
    : >"$log/list"
    for i in $(seq 1 "$list_pairs"); do
        if [ $(( i % 2 )) = 1 ]; then
            read -r tns trss tcpu < <(run_once tool "${tool[@]}")
            read -r lns lrss lcpu < <(run_once tool-list "${tool_list[@]}")
        else
            read -r lns lrss lcpu < <(run_once tool-list "${tool_list[@]}")
            read -r tns trss tcpu < <(run_once tool "${tool[@]}")
        fi
        listed=$(sed -n 's/^Listed: \([0-9]*\).*/\1/p' "$log/tool-list.out")
        if [ "$listed" != "$(sed -n "s/^iPack Contains: \([0-9]*\) iwi's.*/\1/p" "$log/tool-list.out")" ]; then
            echo "-list did not list every entry" >&2
            exit 1
        fi
        echo "$i $tns $trss $lns $lrss" | tee -a "$log/list" | awk '
            { printf "%-5s %8.3f %6.1f  %8.3f %6.1f  %6.2f%%\n", $1, $2 / 1e9, $3 / 1024, $4 / 1e9, $5 / 1024, 100 * $4 / $2 }'
    done
    awk "$awk_median"'
    { n++; t[n] = $2 / 1e9; l[n] = $4 / 1e9; r[n] = 100 * $4 / $2 }
    END { printf "med   %8.3f         %8.3f         %6.2f%% of the export (at most 5%% expected)\n", median(t, n), median(l, n), median(r, n) }' "$log/list"
fi

# Pairs of the tool without and with -html on one archive: a label, the archive, the count.
html_pairs() {
    local label=$1 on=$2 count=$3
    echo "== $count pairs of the tool without and with -html on the $label archive (the gallery page and a thumbnail per texture)"
    local plain=("$tool_bin" -f "$on" -o "$out" -l)
    local with=("${plain[@]}" -html)
    local i tns trss tcpu hns hrss hcpu
    printf '%-5s %8s %6s %6s  %8s %6s %6s  %6s\n' pair "tool s" "cpu s" "MiB" "-html s" "cpu s" "MiB" "ratio"
    : >"$log/html"
    for i in $(seq 1 "$count"); do
        if [ $(( i % 2 )) = 1 ]; then
            read -r tns trss tcpu < <(run_once tool "${plain[@]}")
            read -r hns hrss hcpu < <(run_once tool-html "${with[@]}")
        else
            read -r hns hrss hcpu < <(run_once tool-html "${with[@]}")
            read -r tns trss tcpu < <(run_once tool "${plain[@]}")
        fi
        echo "$i $tns $trss $tcpu $hns $hrss $hcpu" | tee -a "$log/html" | awk '
            { printf "%-5s %8.3f %6.2f %6.1f  %8.3f %6.2f %6.1f  %6.3f\n", $1, $2 / 1e9, $4, $3 / 1024, $5 / 1e9, $7,
                  $6 / 1024, $5 / $2 }'
    done
    awk "$awk_median"'
    { n++; t[n] = $2 / 1e9; h[n] = $5 / 1e9; r[n] = $5 / $2; tc[n] = $4; hc[n] = $7; lr += log(r[n]) }
    END {
        printf "med   %8.3f %6.2f         %8.3f %6.2f         %6.3f\n", median(t, n), median(tc, n), median(h, n), median(hc, n), median(r, n)
        printf "-html costs %+.1f%% of wall time (geometric mean of the pair ratios), %+.1f%% of processor time (medians)\n",
            (exp(lr / n) - 1) * 100, (median(hc, n) / median(tc, n) - 1) * 100
    }' "$log/html"
    echo "load after: $(uptime | sed 's/.*load average: //')"
}

if [ "$html_pairs" -gt 0 ]; then
    html_pairs generated "$archive" "$html_pairs"
    [ "$real_pairs" -gt 0 ] && html_pairs real-content "$real_archive" "$html_pairs"
fi

if [ "$micro" = 1 ]; then
    echo "== micro-benchmarks"
    "$build/bench-micro" --benchmark_min_time=0.2
fi

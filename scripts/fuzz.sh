#!/usr/bin/env bash
# Runs every libFuzzer target (or the ones named) for the given number of seconds each,
# one after another on one core, starting from the seed corpus and the saved crash cases.
#   scripts/fuzz.sh SECONDS [archive|cmdline|database ...]
# Needs clang and libclang-rt-14-dev. New corpus entries, logs and any crash inputs go to
# $FUZZ_WORK (default build-fuzz/fuzz-work); the committed corpora are only read. Exits 1
# when a target finds anything.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:?usage: scripts/fuzz.sh SECONDS [target ...]}"
shift
build="${FUZZ_BUILD:-$root/build-fuzz}"
work="${FUZZ_WORK:-$build/fuzz-work}"

if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSKYREND_FUZZ=ON -DSKYREND_TESTS=OFF >/dev/null
fi
cmake --build "$build" -j"$(nproc)" >/dev/null

if [ $# -eq 0 ]; then
  set --
  for binary in "$build"/fuzz/*_fuzzer; do
    name="$(basename "$binary")"
    set -- "$@" "${name%_fuzzer}"
  done
fi

failed=0
for target in "$@"; do
  binary="$build/fuzz/${target}_fuzzer"
  corpus="$work/$target"
  artifacts="$work/$target-findings"
  log="$work/$target.log"
  mkdir -p "$corpus" "$artifacts"
  seeds=("$root/fuzz/corpus/$target")
  [ -d "$root/tests/regression/$target" ] && seeds+=("$root/tests/regression/$target")
  dict=()
  [ -f "$root/fuzz/$target.dict" ] && dict=(-dict="$root/fuzz/$target.dict")

  status=0
  # Standard input from /dev/null: the tool's key wait must never find a terminal.
  nice -n 19 "$binary" "${dict[@]}" -max_total_time="$seconds" -max_len=131072 -timeout=25 \
    -rss_limit_mb=2560 -print_final_stats=1 -artifact_prefix="$artifacts/" \
    "$corpus" "${seeds[@]}" </dev/null >"$log" 2>&1 || status=$?

  execs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
  findings="$(find "$artifacts" -type f | wc -l)"
  echo "$target: ${seconds}s, ${execs:-?} executions, corpus $(find "$corpus" -type f | wc -l) files," \
       "findings $findings, exit $status (log: $log)"
  if [ "$status" -ne 0 ] || [ "$findings" -ne 0 ]; then
    failed=1
    tail -n 40 "$log"
  fi
done
exit "$failed"

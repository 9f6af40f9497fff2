#!/usr/bin/env bash
# ctest's way into Wine: runs one Windows test program (or its listing of tests) in the
# build folder's Wine prefix.
#   cmake/wine-emulator.sh PREFIX PROGRAM.exe [ARGUMENTS...]
# Wine's debug channels stay off except its error channel: when Wine cannot start a
# program, or a program dies inside it, Wine's own words for it are what a failed test
# shows. A program that never started prints nothing of its own, so a failing status is
# said here as well.
set -u
[ $# -ge 2 ] || { echo "usage: $0 PREFIX PROGRAM.exe [ARGUMENTS...]" >&2; exit 2; }
prefix="$1"
shift
# No offer to install Wine's .NET or HTML engines when the prefix is made: console
# programs need neither. Address randomisation off: Debian's Wine starts without a
# preloader, so nothing keeps Windows' shared user data page (0x7ffe0000) free before the
# Unix heap is placed; with the heap's start randomised, about one process in thousands
# found that page taken and died at start ("failed to map the shared user data",
# CreateProcess: internal error). Unrandomised, the heap starts where wine64 ends, far below.
WINEPREFIX="$prefix" WINEDEBUG="${WINEDEBUG:--all,err+all}" WINEDLLOVERRIDES="mscoree,mshtml=" \
  setarch "$(uname -m)" --addr-no-randomize wine "$@"
status=$?
if [ "$status" -ne 0 ]; then
  if [ "$status" -gt 128 ]; then
    echo "wine-emulator: wine for $1 ended by signal $((status - 128))" >&2
  else
    echo "wine-emulator: wine for $1 ended with status $status" >&2
  fi
fi
exit "$status"

#!/usr/bin/env bash
# Runs the Linux and the Windows executable (under Wine) side by side on the same archive
# with the same options and requires the same files byte for byte, the same transcript
# (the Windows one ends lines with CR LF, and the export time differs) and the same exit
# status. Expects build-win64/ and the Linux build folder (the argument; default
# build-test/, where scripts/test.sh builds) to hold both tools, and the Linux one
# make-demo-archive and pilk-build.
#   scripts/cross-check-windows.sh [LINUX_BUILD_FOLDER]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
linux="${1:-$root/build-test}"
windows="$root/build-win64"
export WINEDEBUG=-all
# Wine as the tests run it (the build folder's prefix, address randomisation off).
wine_run() { "$root/cmake/wine-emulator.sh" "$windows/wine" "$@"; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

"$linux/make-demo-archive" demo.ipak >/dev/null
# Each tool in a folder of its own with the same name database beside it.
printf '1000\tfirst\n1001\tsecond\n1003\tfourth\n1006\tnormal map\n' >names.txt
for side in lin win; do
  mkdir -p "$side/vEvoVizo"
  "$linux/pilk-build" names.txt "$side/vEvoVizo/names.pilk" >/dev/null
done
cp "$linux/Pell_Skyrend_iPak" lin/
cp "$windows/Pell_Skyrend_iPak.exe" win/

failures=0
check() { # a label, then the tool's arguments without -f and -o
  local label="$1"; shift
  local linStatus=0 winStatus=0
  lin/Pell_Skyrend_iPak -f demo.ipak -o "out-lin-$label" "$@" </dev/null >"lin-$label.txt" || linStatus=$?
  wine_run win/Pell_Skyrend_iPak.exe -f demo.ipak -o "out-win-$label" "$@" </dev/null >"win-$label.raw" || winStatus=$?
  sed 's/\r$//' "win-$label.raw" >"win-$label.txt"
  if [ "$linStatus" != "$winStatus" ]; then
    echo "$label: exit status $linStatus on Linux, $winStatus on Windows"; failures=$((failures + 1))
  fi
  if ! diff -r "out-lin-$label" "out-win-$label" >/dev/null; then
    echo "$label: the exported files differ"; diff -r "out-lin-$label" "out-win-$label" | head -5; failures=$((failures + 1))
  fi
  # The gallery's path names each side's folder, with each system's separator.
  for side in lin win; do
    grep -v 'Export Time' "$side-$label.txt" | sed -e "s|^Gallery: out-$side-|Gallery: out-|" -e '/^Gallery: /s|\\|/|g' \
      >"$side-$label.cmp"
  done
  if ! diff "lin-$label.cmp" "win-$label.cmp" >/dev/null; then
    echo "$label: the transcripts differ"; diff "lin-$label.cmp" "win-$label.cmp" | head -10
    failures=$((failures + 1))
  fi
  echo "$label: $(ls "out-lin-$label" | wc -l) files, exit status $linStatus"
}

check plain -l
check normals -l -n -d
check unflipped -l -n -nf -p -ra
check named -n -p
check update -n -u -a
check pictures -n -p -png
check gallery -n -p -png -html

# Archives whose names Windows alters or takes for a device: the same folders on both.
for name in "...ipak" "..ipak" ".ipak" "n..ipak" "n .ipak" "aux.ipak" "CONIN\$.ipak" "index.html.ipak"; do
  cp demo.ipak "$name"
done
check folders -l -html -f "...ipak" -f "..ipak" -f ".ipak" -f "n..ipak" -f "n .ipak" -f "aux.ipak" -f 'CONIN$.ipak' \
  -f "index.html.ipak"
# Letter case of another script: Armenian capital and small Ayb, one folder each.
mkdir -p upper lower
cp demo.ipak $'upper/\xd4\xb1.ipak'
cp demo.ipak $'lower/\xd5\xa1.ipak'
check cases -l -f $'upper/\xd4\xb1.ipak' -f $'lower/\xd5\xa1.ipak'

# Database names that Windows reserves, and a list saved in the Windows code page and in
# UTF-8: the same file names on both, byte for byte.
for encoding in 1252 utf8; do
  if [ "$encoding" = 1252 ]; then e_acute=$'\xe9' e_grave=$'\xe8'; else e_acute=$'\xc3\xa9' e_grave=$'\xc3\xa8'; fi
  printf '1000\tCON\n1001\tnul.txt\n1002\tCom1\n1003\tcaf%s\n1004\tcaf%s\n1005\tCONIN$\n1006\tconout$.x\n' \
    "$e_acute" "$e_grave" >"names-$encoding.txt"
  for side in lin win; do
    "$linux/pilk-build" "names-$encoding.txt" "$side/vEvoVizo/names.pilk" >/dev/null
  done
  check "names-$encoding" -n -png -html
done
if ! diff -r out-lin-names-1252 out-lin-names-utf8 >/dev/null; then
  echo "names: a list in the Windows code page names other files than the same list in UTF-8"
  failures=$((failures + 1))
fi

# Names that meet once cleaned or with letter case ignored, names too long to write whole
# (252 bytes, and 125 bytes of the Windows code page that are 250 of UTF-8), and a texture
# and a normal map of one name: the same files, each key its own, on both.
long_name="$(printf 'd%.0s' $(seq 252))"
code_page_name="$(printf '\xe9%.0s' $(seq 125))"
printf '1000\tdup/name\n1001\tdup\\name\n1002\tRock\n1003\trock\n1004\t%s\n1005\t%s\n1006\tmixed\n1007\tmixed\n' \
  "$long_name" "$code_page_name" >names-meeting.txt
for side in lin win; do
  "$linux/pilk-build" names-meeting.txt "$side/vEvoVizo/names.pilk" >/dev/null
done
check meeting-names -n -png -html
check meeting-prefixed -n -p -png

# Files that cannot be written are named alike: folders stand under two outputs' names.
for side in lin win; do mkdir -p "out-$side-blocked/dup (key 1000).dds" "out-$side-blocked/rock.png"; done
printf '1000\tdup\n1001\tDUP\n1003\trock\n' >names-blocked.txt
for side in lin win; do
  "$linux/pilk-build" names-blocked.txt "$side/vEvoVizo/names.pilk" >/dev/null
done
check blocked -u -png -html

[ "$failures" -eq 0 ] || { echo "$failures differences between the Linux and the Windows tool"; exit 1; }
echo "The Linux and the Windows tool agree"

#!/usr/bin/env bash
# Installs what building and testing need, and only what is missing, on Debian.
# Usage: scripts/install-deps.sh [build|test|bench|docs|windows|windows-test|package]   (default: build)
#   test          the suite's needs; unicode-data is the CaseFolding.txt that the case folding table
#                 is generated from (tools/unicode/make_case_fold_table.py) and checked against
#   docs          what scripts/demo-picture.sh and scripts/demo-gallery-picture.sh need for the README's pictures
#   bench         what scripts/bench.sh needs (libdeflate, which the pictures' deflate is timed against)
#   windows       what cross-building the Windows executables needs (MinGW-w64, posix threads)
# Then, whatever the group, the Debian source packages the build compiles (debian-sources.lock)
# are fetched into the checkout's debian-sources/ if they are not there (scripts/fetch-sources.sh):
# dpkg-dev unpacks them (and brings patch, which applies the project's fixes), nasm assembles
# ISA-L's. Configuring never fetches, so a build folder configured later needs no network.
#   windows-test  that, and Wine with the GoogleTest sources and zlib to build and run the suite for Windows
#   package       what scripts/package.sh needs beyond the builds
set -euo pipefail

packages=(build-essential cmake pkg-config liblzo2-dev dpkg-dev nasm)
case "${1:-build}" in
  build) ;;
  test) packages+=(unicode-data nodejs zlib1g-dev libgtest-dev googletest python3-pil python3-numpy openimageio-tools clang libclang-rt-14-dev chromium) ;;
  bench) packages+=(libdeflate-dev libbenchmark-dev valgrind time libstb-dev libsquish-dev ufoai-textures unzip) ;;
  docs) packages+=(openimageio-tools imagemagick fonts-dejavu-core chromium) ;;
  windows) packages+=(g++-mingw-w64-x86-64-posix) ;;
  windows-test) packages+=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev zlib1g-dev googletest wine wine64) ;;
  package) packages+=(zip) ;;
  *) echo "usage: $0 [build|test|bench|docs|windows|windows-test|package]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

"$(dirname "$0")/fetch-sources.sh"

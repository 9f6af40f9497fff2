#!/usr/bin/env bash
# Installs what building and testing need, and only what is missing, on Debian.
# Usage: scripts/install-deps.sh [build|test|bench]   (default: build)
set -euo pipefail

packages=(build-essential cmake pkg-config liblzo2-dev libstb-dev zlib1g-dev)
case "${1:-build}" in
  build) ;;
  test) packages+=(libz-mingw-w64-dev libgtest-dev googletest python3-pil python3-numpy openimageio-tools clang libclang-rt-14-dev) ;;
  bench) packages+=(libbenchmark-dev valgrind time) ;;
  *) echo "usage: $0 [build|test|bench]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null

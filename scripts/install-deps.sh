#!/usr/bin/env bash
# Installs, as root, every Debian package the build and the tests need, when any is missing.
# Usage: scripts/install-deps.sh [native|all]
set -euo pipefail

what=${1:-all}
native_pkgs=(cmake ninja-build g++ libgtest-dev clang libclang-rt-14-dev)
# wine64 and the x86_64 compilers: where 32-bit code cannot run, the Wine tests use a 64-bit
# build of the same sources (see scripts/wine-env.sh).
windows_pkgs=(g++-mingw-w64-i686 g++-mingw-w64-x86-64 wine wine32:i386 wine64 xvfb xauth
  fonts-wqy-microhei x11-utils imagemagick xdotool libxml2-utils
  nsis zip)
bench_pkgs=(hyperfine ripgrep time mawk)

pkgs=("${native_pkgs[@]}")
if [ "$what" = all ]; then
  pkgs+=("${windows_pkgs[@]}" "${bench_pkgs[@]}")
fi

missing=()
for p in "${pkgs[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages: ${missing[*]}; run this script as root to install them." >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
if printf '%s\n' "${missing[@]}" | grep -q ':i386$'; then
  dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null

#!/usr/bin/env bash
# Builds Oniguruma, the regular-expression library, as a static library from Debian's
# source package, for this machine (native) or a Windows target (Debian packages it for
# Linux only), and prints the folder it is installed in: build/deps/oniguruma-ARCH. Does
# nothing but print it when the library is there already.
#
# Debian's shared library is not used: it also exports POSIX regex functions under the C
# library's names (regcomp, regexec, ...), which would take the place of the C library's
# in every program linked with it. The static build leaves that interface out.
#
# apt-get source needs a deb-src entry; where the machine's apt list has none, one is added
# for the machine's own suite (as root).
# Usage: scripts/oniguruma.sh native|i686|x86_64
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
arch=${1:?usage: oniguruma.sh native|i686|x86_64}
case "$arch" in
  native) toolchain=() ;;
  i686 | x86_64) toolchain=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-$arch.cmake") ;;
  *) echo "oniguruma.sh: unknown architecture '$arch' (native, i686 or x86_64)" >&2; exit 2 ;;
esac
deps="$root/build/deps"
prefix="$deps/oniguruma-$arch"
if [ -f "$prefix/lib/libonig.a" ] && [ -f "$prefix/include/oniguruma.h" ]; then
  echo "$prefix"
  exit 0
fi

has_deb_src() {
  grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/
}

add_deb_src() {
  if [ "$(id -u)" -ne 0 ]; then
    echo "oniguruma.sh: apt has no deb-src entry; run this script as root to add one." >&2
    exit 1
  fi
  local suite uri
  suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
  uri=$(grep -rhsoE '^URIs: *[^ ]+/debian$' /etc/apt/sources.list.d/ | head -n 1 | sed 's/^URIs: *//')
  uri=${uri:-http://deb.debian.org/debian}
  echo "oniguruma.sh: adding a deb-src entry for $suite ($uri)" >&2
  cat >/etc/apt/sources.list.d/quillet-deb-src.sources <<SOURCES
Types: deb-src
URIs: $uri
Suites: $suite
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  apt-get update -qq >&2
}

src_parent="$deps/src"
unpacked_source() {
  [ -d "$src_parent" ] || return 0
  find "$src_parent" -maxdepth 1 -type d -name 'libonig-*' | head -n 1
}
src=$(unpacked_source)
if [ -z "$src" ]; then
  has_deb_src || add_deb_src
  mkdir -p "$src_parent"
  (cd "$src_parent" && apt-get source -qq libonig >&2)
  src=$(unpacked_source)
fi

work="$deps/oniguruma-build-$arch"
cmake -S "$src" -B "$work" -G Ninja "${toolchain[@]}" \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_POSITION_INDEPENDENT_CODE=ON \
  -DENABLE_POSIX_API=OFF \
  -DENABLE_BINARY_COMPATIBLE_POSIX_API=OFF \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DBUILD_SHARED_LIBS=OFF \
  -DINSTALL_DOCUMENTATION=OFF \
  -DINSTALL_EXAMPLES=OFF >&2
cmake --build "$work" -j 2 >&2
cmake --install "$work" >&2
echo "$prefix"

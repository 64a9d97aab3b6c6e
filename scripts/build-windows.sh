#!/usr/bin/env bash
# Cross-compiles the Windows programs with MinGW-w64 (Release): Quillet.exe and
# the console program cli/quillet-cli.exe beside it in the build; prints the
# path of Quillet.exe: the 32-bit program in build/win32, or, with
# QUILLET_WINDOWS_ARCH=x86_64, a 64-bit one in build/win64 for machines that
# cannot run 32-bit code.
# Usage: scripts/build-windows.sh [extra cmake configure arguments...]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
arch=${QUILLET_WINDOWS_ARCH:-i686}
case "$arch" in
  i686) build="$root/build/win32" ;;
  x86_64) build="$root/build/win64" ;;
  *) echo "build-windows.sh: unknown QUILLET_WINDOWS_ARCH '$arch' (i686 or x86_64)" >&2; exit 2 ;;
esac

# The presets mingw-i686 and mingw-x86_64 (CMakePresets.json) hold the toolchain and the
# build folder. Only the program is built here; scripts/gui-test.sh turns the test suites on.
cd "$root"
"$root/scripts/oniguruma.sh" "$arch" >/dev/null
cmake --preset "mingw-$arch" -DQUILLET_BUILD_TESTS=OFF "$@" >&2
cmake --build --preset "mingw-$arch" --target Quillet quillet -j 2 >&2

echo "$build/ui/Quillet.exe"

#!/usr/bin/env bash
# Cross-compiles the 32-bit Windows program with MinGW-w64 into build/win32
# (Release) and prints the path of Quillet.exe.
# Usage: scripts/build-windows.sh [extra cmake configure arguments...]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build/win32"

generator=()
if command -v ninja >/dev/null 2>&1; then
  generator=(-G Ninja)
fi

# The test suites need GoogleTest for MinGW, which the build machine lacks;
# the program itself needs nothing beyond the toolchain.
cmake -S "$root" -B "$build" "${generator[@]}" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
  -DCMAKE_BUILD_TYPE=Release \
  -DQUILLET_BUILD_TESTS=OFF \
  "$@" >&2
cmake --build "$build" --target Quillet -j 2 >&2

echo "$build/ui/Quillet.exe"

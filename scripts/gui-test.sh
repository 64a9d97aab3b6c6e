#!/usr/bin/env bash
# Builds the Windows program with its tests and runs them under Wine (CTest), with a private
# Xvfb display when none is set. Works as root without a display, as in CI.
#
# Where this machine's Wine runs 32-bit programs, the 32-bit build in build/win32 is tested.
# Where it cannot (scripts/wine-env.sh tells), the same sources are built for x86_64 in
# build/gui-win64 and that build is tested with wine64.
#
# Usage: scripts/gui-test.sh [extra ctest arguments...]
# The tests use a Wine prefix of their own (build/wineprefix-test, or QUILLET_TEST_WINEPREFIX),
# because they change its web browser associations.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

export WINEPREFIX=${QUILLET_TEST_WINEPREFIX:-$root/build/wineprefix-test}
# shellcheck source=scripts/wine-env.sh
. "$root/scripts/wine-env.sh"

generator=()
if command -v ninja >/dev/null 2>&1; then
  generator=(-G Ninja)
fi

if [ "$QUILLET_WINE_ARCH" = i686 ]; then
  build=$root/build/win32
  if [ -x "$root/scripts/build-windows.sh" ]; then
    "$root/scripts/build-windows.sh" -DQUILLET_BUILD_TESTS=ON >/dev/null
  else
    cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
      -DCMAKE_BUILD_TYPE=Release -DQUILLET_BUILD_TESTS=ON
  fi
else
  echo "gui-test.sh: this machine's Wine cannot run 32-bit programs; testing an x86_64 build" >&2
  build=$root/build/gui-win64
  cmake -S "$root" -B "$build" "${generator[@]}" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DQUILLET_BUILD_TESTS=ON >/dev/null
fi
cmake --build "$build" -j 2

ctest --test-dir "$build" --output-on-failure "$@"

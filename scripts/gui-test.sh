#!/usr/bin/env bash
# Builds the Windows program with its tests and its packages and runs the tests under Wine
# (CTest), with a private Xvfb display when none is set. Works as root without a display, as
# in CI.
#
# Where this machine's Wine runs 32-bit programs, the 32-bit build in build/win32 is tested.
# Where it cannot (scripts/wine-env.sh tells), the same sources are built for x86_64 in
# build/win64 and that build is tested with wine64. The programs of the other kind are built
# too: the packages hold both, and the tests check their imports, manifest, version record
# and processor statically (the labels "static" and "package").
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

# QUILLET_TEST_ARCH=x86_64 tests the 64-bit build even where 32-bit programs run.
arch=${QUILLET_TEST_ARCH:-$QUILLET_WINE_ARCH}
if [ "$QUILLET_WINE_ARCH" != i686 ]; then
  echo "gui-test.sh: this machine's Wine cannot run 32-bit programs; testing an x86_64 build" >&2
elif [ "$arch" != i686 ]; then
  echo "gui-test.sh: testing an x86_64 build, as QUILLET_TEST_ARCH asks" >&2
fi
if [ "$arch" = i686 ]; then other=x86_64; other_build=$root/build/win64; else other=i686; other_build=$root/build/win32; fi
echo "gui-test.sh: the end-to-end tests run the $arch build; the $other build is checked statically" >&2
QUILLET_WINDOWS_ARCH=$other "$root/scripts/build-windows.sh" >/dev/null
QUILLET_WINDOWS_ARCH=$arch "$root/scripts/build-windows.sh" -DQUILLET_BUILD_TESTS=ON \
  -DQUILLET_OTHER_WINDOWS_BUILD="$other_build" >/dev/null
cmake --build --preset "mingw-$arch" -j 2
# The installer and the portable zip, which the package tests install and unpack.
cmake --build --preset "mingw-$arch" --target windows_packages -j 2

# Wine now and then loses a program's start on a busy machine, which is not the program's
# fault: tests/gui/start_again.sh starts it again after a pause, and a scenario that fails is
# run once more. A scenario that fails twice fails the run, and its output is shown.
ctest --preset "mingw-$arch" --repeat until-pass:2 --output-on-failure "$@"
echo "gui-test.sh: tested the $arch build under Wine; the $other build statically" >&2

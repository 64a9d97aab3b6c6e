#!/usr/bin/env bash
# Builds the Windows packages of Quillet.exe (Release) and prints their paths: the NSIS
# installer quillet-<version>-setup.exe and the portable zip quillet-<version>-portable.zip,
# named with the version of project() in CMakeLists.txt, in build/win32/packages. Both hold the
# 32-bit and the 64-bit programs with their console programs: the setup installs the 64-bit
# Quillet.exe on 64-bit Windows and the 32-bit one on 32-bit Windows.
# Usage: scripts/package-windows.sh
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

QUILLET_WINDOWS_ARCH=x86_64 "$root/scripts/build-windows.sh" >/dev/null
QUILLET_WINDOWS_ARCH=i686 "$root/scripts/build-windows.sh" \
  -DQUILLET_OTHER_WINDOWS_BUILD="$root/build/win64" >/dev/null
cd "$root"
cmake --build --preset mingw-i686 --target windows_packages -j 2 >&2
ls -1 "$root"/build/win32/packages/quillet-*-setup.exe "$root"/build/win32/packages/quillet-*-portable.zip

#!/usr/bin/env bash
# Builds the Windows packages of Quillet.exe (Release) and prints their paths: the NSIS
# installer quillet-<version>-setup.exe and the portable zip quillet-<version>-portable.zip,
# named with the version of project() in CMakeLists.txt, in build/win32/packages; with
# QUILLET_WINDOWS_ARCH=x86_64 the 64-bit ones (…-x64-…) in build/win64/packages.
# Usage: scripts/package-windows.sh
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
arch=${QUILLET_WINDOWS_ARCH:-i686}

exe=$(QUILLET_WINDOWS_ARCH=$arch "$root/scripts/build-windows.sh")
build=${exe%/ui/Quillet.exe}
cd "$root"
cmake --build --preset "mingw-$arch" --target windows_packages -j 2 >&2
ls -1 "$build"/packages/quillet-*-setup.exe "$build"/packages/quillet-*-portable.zip

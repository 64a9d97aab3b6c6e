#!/usr/bin/env bash
# Runs every test of the project: installs what is missing (as root), builds
# the engine, the command line and the tests with warnings as errors, runs
# them, then the sanitizer build, the fuzz targets and the Windows program's
# tests under Wine on a virtual display.
set -euo pipefail
cd "$(dirname "$0")/.."

step() { printf '\n==== %s\n' "$*"; }

step "Installing missing packages"
bash scripts/install-deps.sh all

jobs=$(nproc)

step "Native build (-Werror) and tests"
cmake -S . -B build/native -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLET_WERROR=ON >/dev/null
cmake --build build/native -j "$jobs"
ctest --test-dir build/native --output-on-failure -j "$jobs" -LE large
ctest --test-dir build/native --output-on-failure -L large

step "Debian package of the command line"
bash scripts/package-test.sh

if [ -f scripts/sanitize.sh ]; then
  step "Sanitizer build and tests"
  bash scripts/sanitize.sh
fi

if [ -f scripts/fuzz.sh ]; then
  step "Fuzzing"
  bash scripts/fuzz.sh
fi

if [ -f scripts/gui-test.sh ]; then
  step "Windows program under Wine"
  bash scripts/gui-test.sh
fi

step "All tests passed"

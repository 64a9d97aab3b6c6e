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
cmake --preset native >/dev/null
cmake --build --preset native -j "$jobs"
ctest --preset native -j "$jobs" -LE large
ctest --preset native -L large

step "Debian package of the command line"
bash scripts/package-test.sh

step "Sanitizer build and tests"
bash scripts/sanitize.sh

step "Fuzzing"
bash scripts/fuzz.sh

step "Windows program under Wine"
bash scripts/gui-test.sh

step "All tests passed"

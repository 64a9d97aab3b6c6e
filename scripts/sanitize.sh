#!/usr/bin/env bash
# Builds the engine, the command line and every test suite with AddressSanitizer
# and UndefinedBehaviorSanitizer in build/asan, then runs ctest there.
# Any sanitizer report aborts the test that hit it, so the script fails.
# The large-input tests (label "large") are left out: under the sanitizers they
# take many times longer and their memory ceiling does not hold.
# Then builds the hardening and engine tests with ThreadSanitizer in build/tsan
# (preset "tsan") and runs those that run in parts.
# Usage: scripts/sanitize.sh [extra ctest arguments]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${QUILLET_JOBS:-2}

# The preset "sanitize" (CMakePresets.json) holds the flags, the build folder build/asan and,
# for the tests, the sanitizer options and the exclusion of the label "large".
cd "$root"
cmake --preset sanitize
cmake --build --preset sanitize -j "$jobs"
ctest --preset sanitize -j "$jobs" "$@"

# The threads under ThreadSanitizer: the runs in parts (the preset "tsan" holds the flags,
# the build folder build/tsan, the two test programs and the tests it runs).
cmake --preset tsan
cmake --build --preset tsan -j "$jobs"
ctest --preset tsan -j "$jobs"

#!/usr/bin/env bash
# Builds the engine, the command line and every test suite with AddressSanitizer
# and UndefinedBehaviorSanitizer in build/asan, then runs ctest there.
# Any sanitizer report aborts the test that hit it, so the script fails.
# The large-input tests (label "large") are left out: under the sanitizers they
# take many times longer and their memory ceiling does not hold.
# Then builds the hardening and engine tests with ThreadSanitizer in build/tsan
# and runs those that run in parts.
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

# The threads under ThreadSanitizer: the runs in parts.
tsan="$root/build/tsan"
generator=()
if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
if [ -f "$tsan/CMakeCache.txt" ]; then generator=(); fi
cmake -S "$root" -B "$tsan" "${generator[@]}" \
  -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread"
cmake --build "$tsan" -j "$jobs" --target hardening_tests engine_tests
export TSAN_OPTIONS="halt_on_error=1${TSAN_OPTIONS:+:$TSAN_OPTIONS}"
"$tsan/tests/hardening/hardening_tests" --gtest_filter='FaultInjection.*'
# The runs in parts, a thread each, and the run core they go through.
"$tsan/tests/engine/engine_tests" --gtest_filter='RunInParts.*:PartStarts.*:RunStreams.*'

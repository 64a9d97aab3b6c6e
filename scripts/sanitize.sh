#!/usr/bin/env bash
# Builds the engine, the command line and every test suite with AddressSanitizer
# and UndefinedBehaviorSanitizer in build/asan, then runs ctest there.
# Any sanitizer report aborts the test that hit it, so the script fails.
# The large-input tests (label "large") are left out: under the sanitizers they
# take many times longer and their memory ceiling does not hold.
# Then builds the hardening tests with ThreadSanitizer in build/tsan and runs
# those that write through the writer thread.
# Usage: scripts/sanitize.sh [extra ctest arguments]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/asan"
jobs=${QUILLET_JOBS:-2}
flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"

generator=()
if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
if [ -f "$build/CMakeCache.txt" ]; then generator=(); fi
cmake -S "$root" -B "$build" "${generator[@]}" \
  -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
cmake --build "$build" -j "$jobs"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
cd "$build"
ctest --output-on-failure -j "$jobs" -LE large "$@"

# The writer thread under ThreadSanitizer: the engine and the hardening tests
# that write through it.
tsan="$root/build/tsan"
generator=()
if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
if [ -f "$tsan/CMakeCache.txt" ]; then generator=(); fi
cmake -S "$root" -B "$tsan" "${generator[@]}" \
  -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread"
cmake --build "$tsan" -j "$jobs" --target hardening_tests
TSAN_OPTIONS="halt_on_error=1${TSAN_OPTIONS:+:$TSAN_OPTIONS}" \
  "$tsan/tests/hardening/hardening_tests" --gtest_filter='ThreadedOutput.*:FaultInjection.*'

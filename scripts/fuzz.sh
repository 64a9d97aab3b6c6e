#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang (fuzzer, address and
# undefined-behaviour sanitizers) in build/fuzz and runs each for a short time
# on a fresh copy of its seed corpus; prints the executions per target.
# A crash or a violated property stops with a non-zero exit; the reproducer is
# left in build/fuzz/artifacts/<target>/: copy it into
# tests/fuzz/corpus/<target>/ so that it stays a regression case.
# Usage: scripts/fuzz.sh [seconds per target, default 12]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/fuzz"
seconds=${1:-12}
jobs=${QUILLET_JOBS:-2}
targets=(text_lines run edit_line word_filter count_text regex_literal glossary)
clangxx=${CLANGXX:-$(command -v clang++ || command -v clang++-14 || true)}
if [ -z "$clangxx" ]; then
  echo "fuzz.sh: clang++ not found (scripts/install-deps.sh native installs it)" >&2
  exit 1
fi

# The preset "fuzz" (CMakePresets.json) holds the flags and the build folder; only the
# compiler found here may differ from its plain clang++.
(cd "$root" && cmake --preset fuzz -DCMAKE_CXX_COMPILER="$clangxx" >/dev/null)
(cd "$root" && cmake --build --preset fuzz -j "$jobs" --target "${targets[@]/#/fuzz_}")

export ASAN_OPTIONS="abort_on_error=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"

status=0
summary=()
for target in "${targets[@]}"; do
  work="$build/corpus-run/$target"
  artifacts="$build/artifacts/$target/"
  rm -rf "$work" && mkdir -p "$work" "$artifacts"
  cp "$root/tests/fuzz/corpus/$target/"* "$work/"
  log="$build/$target.log"
  echo "== fuzz_$target for ${seconds}s"
  if "$build/tests/fuzz/fuzz_$target" "$work" -max_total_time="$seconds" -max_len=4096 \
       -timeout=10 -print_final_stats=1 -artifact_prefix="$artifacts" >"$log" 2>&1; then
    result=ok
  else
    result=FAILED
    status=1
    tail -n 40 "$log" >&2
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  summary+=("$(printf '%-12s %12s executions  %s' "$target" "${runs:-?}" "$result")")
done

echo "== fuzz summary (${seconds}s per target; logs in $build)"
printf '%s\n' "${summary[@]}"
exit $status

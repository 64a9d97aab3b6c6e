# shellcheck shell=bash
# Sourced by the benchmark scripts:  . bench/lib.sh
# The steps they share: building quillet and the bench tools, the corpus, the
# job table's fields and the interleaved hyperfine rounds.
#
# After sourcing: ROOT (the checkout), BENCH (build/bench), QUILLET (the
# Release command-line program in build/perf).

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BENCH="$ROOT/build/bench"
# shellcheck disable=SC2034  # for the scripts that source this
QUILLET="$ROOT/build/perf/cli/quillet"

# bench_build_quillet [TARGET...]: the Release build of quillet in build/perf
# (every target when none is named).
bench_build_quillet() {
  cmake -S "$ROOT" -B "$ROOT/build/perf" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DQUILLET_BUILD_TESTS=OFF >/dev/null
  ninja -C "$ROOT/build/perf" -j2 "$@" >/dev/null
}

# bench_build_tools [TARGET...]: the corpus generator, the floor and the line
# loop check (bench/CMakeLists.txt) in build/bench.
bench_build_tools() {
  cmake -S "$ROOT/bench" -B "$BENCH" -G Ninja >/dev/null
  ninja -C "$BENCH" -j2 "$@" >/dev/null
}

# bench_corpus FILE SIZE: generates the corpus FILE of SIZE unless it exists.
bench_corpus() {
  if [[ ! -f $1 ]]; then
    echo "== corpus $1" >&2
    "$BENCH/gen_corpus" "$1" "$2"
  fi
}

# bench_field ENTRY N: the Nth |-separated field of a job table entry
# "job|tool|command|output file" (the command may hold bars).
bench_field() {
  local entry=$1 n=$2
  local job=${entry%%|*} rest=${entry#*|}
  local tool=${rest%%|*}; rest=${rest#*|}
  local file=${rest##*|} command=${rest%|*}
  case $n in 1) echo "$job" ;; 2) echo "$tool" ;; 3) echo "$command" ;; 4) echo "$file" ;; esac
}

# bench_time_rounds DIR ROUNDS RUNS JOB...: ROUNDS times over the JOBs, one
# hyperfine session per job with every entry of the array JOBS for that job
# (fields read by the function `field`, bench_field unless the script has its
# own), RUNS timed runs each after one warm-up; the results go to
# DIR/JOB-ROUND.json (blanks of the job's name as _). Before every run (the
# warm-up too), outside its time, runs `prepare_of ENTRY`'s command.
bench_time_rounds() {
  local dir=$1 rounds=$2 runs=$3 round job entry
  shift 3
  echo "== timing ($rounds rounds x $runs runs, 1 warm-up)" >&2
  uptime >&2
  for ((round = 1; round <= rounds; round++)); do
    for job in "$@"; do
      local args=() prepare=()
      for entry in "${JOBS[@]}"; do
        [[ $(field "$entry" 1) == "$job" ]] || continue
        args+=(--command-name "$(field "$entry" 2)" "$(field "$entry" 3)")
        prepare+=(--prepare "$(prepare_of "$entry")")
      done
      hyperfine --style none --warmup 1 --runs "$runs" "${prepare[@]}" \
        --export-json "$dir/${job// /_}-$round.json" "${args[@]}" >/dev/null
    done
    echo "  round $round done" >&2
  done
  uptime >&2
}

# The scripts' `field`; run.sh defines its own for the tool whose name has bars.
field() { bench_field "$@"; }

# prepare_of ENTRY: the command run before each run of ENTRY, outside its
# time: QUILLET_BENCH_PREPARE when set ("sync" starts each run with nothing
# of the run before still to be written back to the disk), else nothing. A
# script may define its own for entries that need more.
prepare_of() { echo "${QUILLET_BENCH_PREPARE:-:}"; }

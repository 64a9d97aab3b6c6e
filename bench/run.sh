#!/usr/bin/env bash
# Times every job of quillet against the standard tool for the same job on one
# generated GBK corpus, checks that both write the same bytes, and prints a
# table of median times, throughput, peak memory and quillet's speed-up.
#
# Usage: bench/run.sh [SIZE] [ROUNDS] [RUNS]
#   SIZE    corpus size (default 1G; K, M, G suffixes)
#   ROUNDS  rounds over all jobs (default 3); each round times every job once
#           with hyperfine, so the tools of a job run side by side and the
#           jobs take turns
#   RUNS    timed runs per tool and round, after one warm-up run (default 3)
# Needs: cmake, ninja, hyperfine, ripgrep, mawk, GNU time, python3.
# Writes below build/bench (corpus in data/, outputs in out/, the table in
# results.md).
set -euo pipefail

SIZE=${1:-1G}
ROUNDS=${2:-3}
RUNS=${3:-3}

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BENCH="$ROOT/build/bench"
DATA="$BENCH/data"
OUT="$BENCH/out"
TIMES="$BENCH/times"
QUILLET="$ROOT/build/perf/cli/quillet"
mkdir -p "$DATA" "$OUT" "$TIMES"
rm -f "$TIMES"/*.json

echo "== build" >&2
cmake -S "$ROOT" -B "$ROOT/build/perf" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DQUILLET_BUILD_TESTS=OFF >/dev/null
ninja -C "$ROOT/build/perf" -j2 >/dev/null
cmake -S "$ROOT/bench" -B "$BENCH" -G Ninja >/dev/null
ninja -C "$BENCH" -j2 >/dev/null

echo "== line loop check" >&2
"$BENCH/line_loop_check" 3000 >&2

CORPUS="$DATA/corpus-$SIZE.txt"
if [[ ! -f "$CORPUS" ]]; then
  echo "== corpus $CORPUS" >&2
  "$BENCH/gen_corpus" "$CORPUS" "$SIZE"
fi
BYTES=$(stat -c %s "$CORPUS")
WORDS="$DATA/words.gbk"
printf 'error\n\xbe\xaf\xb8\xe6\n' >"$WORDS"

# The quillet options are UTF-8 texts, converted to GBK by --encoding.
Q="LC_ALL=C.UTF-8 $QUILLET -q -e GBK"
KEEP_AWK='{ sub(/\r$/, ""); s = $0; if (length(s) > 8) s = substr(s, 1, 4) substr(s, length(s) - 3)'

# job | tool | command (run by sh) | output file
JOBS=(
  "identity|quillet|$Q '$CORPUS' '$OUT/identity-quillet.txt'|identity-quillet.txt"
  "identity|cat|cat '$CORPUS' > '$OUT/identity-cat.txt'|identity-cat.txt"
  "identity|dd bs=256K|dd if='$CORPUS' of='$OUT/identity-dd.txt' bs=256K status=none|identity-dd.txt"
  "filter|quillet|$Q -f 'error;;警告' '$CORPUS' '$OUT/filter-quillet.txt'|filter-quillet.txt"
  "filter|grep -F|LC_ALL=C grep -F -f '$WORDS' '$CORPUS' > '$OUT/filter-grep.txt'|filter-grep.txt"
  "filter|rg|rg --no-unicode -e 'error|\\xBE\\xAF\\xB8\\xE6' '$CORPUS' > '$OUT/filter-rg.txt'|filter-rg.txt"
  "replace|quillet|$Q -r ab -t X '$CORPUS' '$OUT/replace-quillet.txt'|replace-quillet.txt"
  "replace|sed|LC_ALL=C sed 's/ab/X/g' '$CORPUS' > '$OUT/replace-sed.txt'|replace-sed.txt"
  "add|quillet|$Q --add-head '[' --add-tail ']' '$CORPUS' '$OUT/add-quillet.txt'|add-quillet.txt"
  "add|mawk|LC_ALL=C mawk '{ sub(/\\r\$/, \"]\\r\"); print \"[\" \$0 }' '$CORPUS' > '$OUT/add-mawk.txt'|add-mawk.txt"
  "delete|quillet|$Q --delete-head 2 '$CORPUS' '$OUT/delete-quillet.txt'|delete-quillet.txt"
  "delete|cut -b|LC_ALL=C cut -b 3- '$CORPUS' > '$OUT/delete-cut.txt'|delete-cut.txt"
  "keep|quillet|$Q --keep-head 4 --keep-tail 4 '$CORPUS' '$OUT/keep-quillet.txt'|keep-quillet.txt"
  "keep|mawk|LC_ALL=C mawk '$KEEP_AWK; print s \"\\r\" }' '$CORPUS' > '$OUT/keep-mawk.txt'|keep-mawk.txt"
  "all|quillet|$Q -f 'error;;警告' --delete-head 2 -r ab -t X --keep-head 4 --keep-tail 4 --add-head '[' --add-tail ']' '$CORPUS' '$OUT/all-quillet.txt'|all-quillet.txt"
  "all|grep|sed|mawk|LC_ALL=C grep -F -f '$WORDS' '$CORPUS' | LC_ALL=C sed 's/^..//; s/ab/X/g' | LC_ALL=C mawk '$KEEP_AWK; print \"[\" s \"]\\r\" }' > '$OUT/all-pipeline.txt'|all-pipeline.txt"
)
JOB_NAMES=(identity filter replace add delete keep all)

field() {  # field ENTRY N: the Nth |-separated field; the tool "grep|sed|mawk" holds two bars
  local entry=$1 n=$2
  if [[ $entry == all\|grep\|sed\|mawk\|* ]]; then
    entry="all|pipeline|${entry#all|grep|sed|mawk|}"
  fi
  local job=${entry%%|*} rest=${entry#*|}
  local tool=${rest%%|*}; rest=${rest#*|}
  local file=${rest##*|} command=${rest%|*}
  case $n in 1) echo "$job" ;; 2) echo "$tool" ;; 3) echo "$command" ;; 4) echo "$file" ;; esac
}

echo "== check outputs and peak memory" >&2
MEMORY="$TIMES/memory.txt"
: >"$MEMORY"
for entry in "${JOBS[@]}"; do
  job=$(field "$entry" 1) tool=$(field "$entry" 2) command=$(field "$entry" 3)
  kib=$( { /usr/bin/time -f %M sh -c "$command" >/dev/null; } 2>&1 | tail -n 1)
  printf '%s\t%s\t%s\n' "$job" "$tool" "$kib" >>"$MEMORY"
done
CHECKS="$TIMES/checks.txt"
: >"$CHECKS"
for job in "${JOB_NAMES[@]}"; do
  mine="$OUT/$job-quillet.txt"
  for entry in "${JOBS[@]}"; do
    [[ $(field "$entry" 1) == "$job" && $(field "$entry" 2) != quillet ]] || continue
    tool=$(field "$entry" 2) file="$OUT/$(field "$entry" 4)"
    if cmp -s "$mine" "$file"; then verdict=same; else verdict=DIFFERENT; fi
    printf '%s\t%s\t%s\n' "$job" "$tool" "$verdict" >>"$CHECKS"
    echo "  $job: quillet vs $tool: $verdict" >&2
  done
done

echo "== timing ($ROUNDS rounds x $RUNS runs, 1 warm-up)" >&2
uptime >&2
for ((round = 1; round <= ROUNDS; round++)); do
  for job in "${JOB_NAMES[@]}"; do
    args=()
    for entry in "${JOBS[@]}"; do
      [[ $(field "$entry" 1) == "$job" ]] || continue
      args+=(--command-name "$(field "$entry" 2)" "$(field "$entry" 3)")
    done
    hyperfine --style none --warmup 1 --runs "$RUNS" \
      --export-json "$TIMES/$job-$round.json" "${args[@]}" >/dev/null
  done
  echo "  round $round done" >&2
done
uptime >&2

python3 - "$TIMES" "$BYTES" "$SIZE" <<'PY' | tee "$BENCH/results.md"
import glob, json, os, statistics, sys

times_dir, size_bytes, size_name = sys.argv[1], int(sys.argv[2]), sys.argv[3]
order = ["identity", "filter", "replace", "add", "delete", "keep", "all"]
runs = {}
for path in glob.glob(os.path.join(times_dir, "*-*.json")):
    job = os.path.basename(path).rsplit("-", 1)[0]
    for result in json.load(open(path))["results"]:
        runs.setdefault((job, result["command"]), []).extend(result["times"])
memory = {}
for line in open(os.path.join(times_dir, "memory.txt")):
    job, tool, kib = line.rstrip("\n").split("\t")
    memory[(job, tool)] = int(kib) / 1024
checks = {}
for line in open(os.path.join(times_dir, "checks.txt")):
    job, tool, verdict = line.rstrip("\n").split("\t")
    checks[(job, tool)] = verdict

print(f"Corpus: {size_bytes} bytes ({size_name}); medians of {len(runs[('identity', 'quillet')])} runs per tool.\n")
print("| job | tool | median s | MB/s | peak MiB | quillet speed-up | same bytes |")
print("|---|---|---:|---:|---:|---:|---|")
for job in order:
    tools = [tool for (j, tool) in runs if j == job]
    tools.sort(key=lambda t: (t != "quillet", t))
    mine = statistics.median(runs[(job, "quillet")])
    for tool in tools:
        median = statistics.median(runs[(job, tool)])
        speedup = "" if tool == "quillet" else f"{median / mine:.2f}x"
        verdict = "" if tool == "quillet" else checks.get((job, tool), "?")
        print(f"| {job} | {tool} | {median:.3f} | {size_bytes / median / 1e6:.0f} | "
              f"{memory[(job, tool)]:.1f} | {speedup} | {verdict} |")
PY

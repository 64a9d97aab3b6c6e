#!/usr/bin/env bash
# Times the word filter where its cost used to grow faster than its input:
#   lead run   one 2 MiB line of 啊 (GBK B0 A1) filtered for “ (A1 B0), whose
#              every occurrence stands on a trail byte; timed beside a filter
#              for a word that does not occur at all (an ordinary run over
#              the same bytes), with 10,000 words, and beside grep -F;
#   10k words  10,000 words (bench/gen_filter_cases.py) over the generated GBK
#              corpus, against LC_ALL=C grep -F -f.
# Checks the outputs: for 10k words quillet and grep must write the same
# bytes; on the lead run quillet writes nothing, while grep, which knows no
# characters, writes the line.
#
# Usage: bench/filter_scaling.sh [SIZE] [ROUNDS] [RUNS]
#   SIZE    corpus size (default 1G; K, M, G suffixes; 100M for a quick run)
#   ROUNDS  rounds over the jobs (default 3), so the jobs take turns
#   RUNS    timed runs per command and round, after one warm-up (default 3)
# Needs: cmake, ninja, hyperfine, python3, GNU grep.
# Writes below build/bench (corpus in data/, cases in data/filter/, outputs
# in out/, the table in filter_scaling.md).
set -euo pipefail

SIZE=${1:-1G}
ROUNDS=${2:-3}
RUNS=${3:-3}

# shellcheck source=bench/lib.sh
. "$(dirname "$0")/lib.sh"
DATA="$BENCH/data"
CASES="$DATA/filter"
OUT="$BENCH/out"
TIMES="$BENCH/filter-times"
mkdir -p "$DATA" "$CASES" "$OUT" "$TIMES"
rm -f "$TIMES"/*.json

echo "== build" >&2
bench_build_quillet quillet
bench_build_tools gen_corpus

CORPUS="$DATA/corpus-$SIZE.txt"
bench_corpus "$CORPUS" "$SIZE"
python3 "$ROOT/bench/gen_filter_cases.py" "$CASES" 10000
LEAD_RUN="$CASES/lead_run.txt"
BYTES=$(stat -c %s "$CORPUS")

# The texts are given as GBK bytes: under LC_ALL=C quillet converts nothing.
# They are read from files when a command runs, so that the commands
# themselves stay ASCII.
Q="LC_ALL=C $QUILLET -q -e GBK"
QUOTE="\$(cat '$CASES/quote.list')"  # “
WORDS="\$(cat '$CASES/words.list')"

# job | tool | command (run by sh) | output file
JOBS=(
  "lead run|quillet “|$Q -f \"$QUOTE\" '$LEAD_RUN' '$OUT/lead-quote.txt'|lead-quote.txt"
  "lead run|quillet error|$Q -f error '$LEAD_RUN' '$OUT/lead-error.txt'|lead-error.txt"
  "lead run|quillet “ + 10k words|$Q -f \"$QUOTE;;$WORDS\" '$LEAD_RUN' '$OUT/lead-many.txt'|lead-many.txt"
  "lead run|grep -F “|LC_ALL=C grep -F -f '$CASES/quote.list' '$LEAD_RUN' > '$OUT/lead-grep.txt'|lead-grep.txt"
  "10k words|quillet|$Q -f \"$WORDS\" '$CORPUS' '$OUT/words-quillet.txt'|words-quillet.txt"
  "10k words|grep -F -f|LC_ALL=C grep -F -f '$CASES/words.txt' '$CORPUS' > '$OUT/words-grep.txt'|words-grep.txt"
)
JOB_NAMES=("lead run" "10k words")

echo "== check outputs" >&2
for entry in "${JOBS[@]}"; do sh -c "$(field "$entry" 3)"; done
CHECKS="$TIMES/checks.txt"
{
  for name in lead-quote lead-error lead-many; do
    if [[ -s "$OUT/$name.txt" ]]; then echo "lead run: quillet wrote $name.txt: WRONG"; fi
  done
  if cmp -s "$LEAD_RUN" "$OUT/lead-grep.txt"; then
    echo "lead run: grep -F writes the line (its “ stand on trail bytes; grep has no character rule)"
  else
    echo "lead run: grep -F did not write the line: UNEXPECTED"
  fi
  lines=$(wc -l <"$OUT/words-quillet.txt")
  if cmp -s "$OUT/words-quillet.txt" "$OUT/words-grep.txt"; then
    echo "10k words: quillet and grep -F -f write the same $lines lines"
  else
    echo "10k words: quillet and grep -F -f DIFFER"
  fi
} | tee "$CHECKS" >&2

bench_time_rounds "$TIMES" "$ROUNDS" "$RUNS" "${JOB_NAMES[@]}"

python3 - "$TIMES" "$BYTES" "$SIZE" <<'PY' | tee "$BENCH/filter_scaling.md"
import glob, json, os, statistics, sys

times_dir, size_bytes, size_name = sys.argv[1], int(sys.argv[2]), sys.argv[3]
runs = {}
for path in sorted(glob.glob(os.path.join(times_dir, "*-*.json"))):
    job = os.path.basename(path).rsplit("-", 1)[0].replace("_", " ")
    for result in json.load(open(path))["results"]:
        runs.setdefault((job, result["command"]), []).extend(result["times"])
print(f"Corpus: {size_bytes} bytes ({size_name}); lead run: 2 MiB; "
      f"medians of {len(next(iter(runs.values())))} runs per command.\n")
print("| job | command | median s | min s | max s | vs first |")
print("|---|---|---:|---:|---:|---:|")
for job in ["lead run", "10k words"]:
    commands = [c for (j, c) in runs if j == job]
    first = statistics.median(runs[(job, commands[0])])
    for command in commands:
        times = runs[(job, command)]
        median = statistics.median(times)
        print(f"| {job} | {command} | {median:.3f} | {min(times):.3f} | {max(times):.3f} | "
              f"{median / first:.2f}x |")
print()
for line in open(os.path.join(times_dir, "checks.txt")):
    print(f"- {line.strip()}")
PY

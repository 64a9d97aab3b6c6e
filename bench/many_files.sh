#!/usr/bin/env bash
# Times one quillet run over many files (--out-dir, a thread per file up to
# --jobs) against the same files run one after the other by a loop of single
# runs, in one hyperfine session, and checks that both write the same bytes.
#
# Usage: bench/many_files.sh [FILES] [SIZE] [JOBS] [RUNS]
#   FILES  number of source files (default 8)
#   SIZE   size of each (default 128M; K, M, G suffixes)
#   JOBS   --jobs of the many-file run (default 2)
#   RUNS   timed runs per command, after one warm-up run (default 5)
# The job keeps the lines with 警告 or "error" and puts "> " in front of them.
# Needs: cmake, ninja, hyperfine, python3. Writes below build/bench (sources in
# data/many-SIZE/, outputs in out/many-*, hyperfine's tables in many_files.md
# and .json); prints a table of medians.
set -euo pipefail

FILES=${1:-8}
SIZE=${2:-128M}
JOBS=${3:-2}
RUNS=${4:-5}

# shellcheck source=bench/lib.sh
. "$(dirname "$0")/lib.sh"
DATA="$BENCH/data/many-$SIZE"
OUT="$BENCH/out"
mkdir -p "$DATA" "$OUT"

echo "== build" >&2
bench_build_quillet
bench_build_tools gen_corpus

SOURCES=()
for ((k = 1; k <= FILES; ++k)); do
  file="$DATA/part-$k.txt"
  [[ -f $file ]] || "$BENCH/gen_corpus" "$file" "$SIZE" "$k"
  SOURCES+=("$file")
done

OPTIONS="-q -e GBK -f '警告;;error' --add-head '> '"
ONE="LC_ALL=C.UTF-8 $QUILLET $OPTIONS"
MANY="$ONE --jobs $JOBS ${SOURCES[*]} --out-dir $OUT/many-parallel"
SERIAL="$ONE --jobs 1 ${SOURCES[*]} --out-dir $OUT/many-serial"
# --jobs 1 keeps each single run on one thread (a filtered run of a large
# file would otherwise be split over the cores).
LOOP="for f in ${SOURCES[*]}; do $ONE --jobs 1 \$f $OUT/many-loop/\$(basename \$f) || exit 1; done"
mkdir -p "$OUT/many-loop" "$OUT/many-parallel" "$OUT/many-serial"

echo "== $FILES files of $SIZE, --jobs $JOBS against one after the other" >&2
hyperfine --warmup 1 --runs "$RUNS" --export-markdown "$BENCH/many_files.md" \
  --export-json "$BENCH/many_files.json" \
  -n "quillet --jobs $JOBS, $FILES files" "$MANY" \
  -n "quillet --jobs 1, $FILES files" "$SERIAL" \
  -n "$FILES quillet --jobs 1 runs one after the other" "$LOOP"

for file in "${SOURCES[@]}"; do
  cmp "$OUT/many-parallel/$(basename "$file")" "$OUT/many-loop/$(basename "$file")"
  cmp "$OUT/many-parallel/$(basename "$file")" "$OUT/many-serial/$(basename "$file")"
done
echo "== all write the same bytes" >&2
python3 - "$BENCH/many_files.json" <<'PY'
import json, statistics, sys
results = json.load(open(sys.argv[1]))["results"]
first = statistics.median(results[0]["times"])
print("| command | median s | min s | max s | vs first |")
print("|---|---:|---:|---:|---:|")
for r in results:
    median = statistics.median(r["times"])
    print(f"| {r['command']} | {median:.3f} | {min(r['times']):.3f} | {max(r['times']):.3f} | {median / first:.2f}x |")
PY

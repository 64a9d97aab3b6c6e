#!/usr/bin/env bash
# Times every job of quillet against the job's I/O floor and the standard
# tools for the same job on one generated GBK corpus, checks that all write
# the same bytes, and prints a table of median times, throughput, peak memory,
# each tool's time over each floor's and quillet's speed-up.
#
# Usage: bench/run.sh [--quick] [SIZE] [ROUNDS] [RUNS]
#   --quick sets the defaults to 64M 1 3, for trying a change
#   SIZE    corpus size (default 1G; K, M, G suffixes)
#   ROUNDS  rounds over all jobs (default 3); each round times every job once
#           with hyperfine, so the tools of a job run side by side and the
#           jobs take turns
#   RUNS    timed runs per tool and round, after one warm-up run (default 3)
# QUILLET_BEFORE=path/to/quillet adds that build as the tool "quillet before"
# to every job, to compare two builds in one interleaved session.
# QUILLET_BENCH_PREPARE=sync runs sync before every run, outside its time.
# QUILLET_BENCH_JOBS="regex glossary replace" times only those jobs (the
# default: all of them).
# The regex job's grep runs in the zh_CN.GBK locale (with -a, as it takes
# the corpus's GBK bytes that glibc's GBK lacks for binary data) (scripts/install-deps.sh
# makes it); its rg entry is left out when ripgrep is missing.
# Needs: cmake, ninja, hyperfine, ripgrep, mawk, GNU time, python3.
# Writes below build/bench (corpus in data/, outputs in out/, the table in
# results.md).
set -euo pipefail

DEFAULTS=(1G 3 3)
if [[ ${1:-} == --quick ]]; then
  DEFAULTS=(64M 1 3)
  shift
fi
SIZE=${1:-${DEFAULTS[0]}}
ROUNDS=${2:-${DEFAULTS[1]}}
RUNS=${3:-${DEFAULTS[2]}}
BEFORE=${QUILLET_BEFORE:-}

# shellcheck source=bench/lib.sh
. "$(dirname "$0")/lib.sh"
DATA="$BENCH/data"
OUT="$BENCH/out"
TIMES="$BENCH/times"
mkdir -p "$DATA" "$OUT" "$TIMES"
rm -f "$TIMES"/*.json

echo "== build" >&2
bench_build_quillet
bench_build_tools

echo "== line loop check" >&2
"$BENCH/line_loop_check" 3000 >&2

CORPUS="$DATA/corpus-$SIZE.txt"
bench_corpus "$CORPUS" "$SIZE"
BYTES=$(stat -L -c %s "$CORPUS")
WORDS="$DATA/words.gbk"
printf 'error\n\xbe\xaf\xb8\xe6\n' >"$WORDS"
# The -E filter's pattern, in UTF-8 for quillet and rg, in GBK for grep.
REGEX='error.*警告|[0-9]{3}:[0-9]{2}:[0-9]{2}'
REGEX_GBK="$DATA/regex.gbk"
printf '%s\n' "$REGEX" | iconv -f UTF-8 -t GBK >"$REGEX_GBK"
# The glossary: 10,000 pairs, the replace job's ab -> X first, then GB2312
# character pairs of the corpus's range, each to a short ASCII text.
PAIRS="$DATA/pairs-10000.tsv"
python3 - "$PAIRS" <<'PY'
import random, sys
random.seed(21)
pairs, seen = [(b"ab", b"X")], {b"ab"}
while len(pairs) < 10000:
    frm = bytes(b for _ in range(2) for b in (random.randint(0xB0, 0xF7), random.randint(0xA1, 0xFE)))
    if frm not in seen:
        seen.add(frm)
        pairs.append((frm, b"<%d>" % len(pairs)))
with open(sys.argv[1], "wb") as out:
    for frm, to in pairs:
        out.write(frm + b"\t" + to + b"\n")
PY

# The quillet options are UTF-8 texts, converted to GBK by --encoding.
Q="LC_ALL=C.UTF-8 $QUILLET -q -e GBK"
KEEP_AWK='{ sub(/\r$/, ""); s = $0; if (length(s) > 8) s = substr(s, 1, 4) substr(s, length(s) - 3)'

# The floor of a job reads the corpus and writes the bytes of quillet's save
# file, copied to $OUT/JOB-saved.txt before timing; "floor" empties an existing
# save file and writes it in place, "floor rename" writes a new file and
# renames it over the old one, as quillet saves over an existing file, and
# "floor new" writes a save file where none was (the old one is removed before
# each run, outside its time).
FLOOR="$BENCH/floor"
floor_entries() {  # floor_entries JOB
  printf '%s\n' \
    "$1|floor|'$FLOOR' '$CORPUS' '$OUT/$1-saved.txt' '$OUT/$1-floor.txt'|$1-floor.txt" \
    "$1|floor rename|'$FLOOR' --rename '$CORPUS' '$OUT/$1-saved.txt' '$OUT/$1-floor-rename.txt'|$1-floor-rename.txt" \
    "$1|floor new|'$FLOOR' --new '$CORPUS' '$OUT/$1-saved.txt' '$OUT/$1-floor-new.txt'|$1-floor-new.txt"
}
prepare_of() {  # prepare_of ENTRY
  local prepare=${QUILLET_BENCH_PREPARE:-:}
  if [[ $(field "$1" 2) == "floor new" ]]; then
    prepare="rm -f '$OUT/$(field "$1" 4)'; $prepare"
  fi
  echo "$prepare"
}

# job | tool | command (run by sh) | output file
JOBS=(
  "identity|quillet|$Q '$CORPUS' '$OUT/identity-quillet.txt'|identity-quillet.txt"
  "identity|cat|cat '$CORPUS' > '$OUT/identity-cat.txt'|identity-cat.txt"
  "identity|dd bs=256K|dd if='$CORPUS' of='$OUT/identity-dd.txt' bs=256K status=none|identity-dd.txt"
  "filter|quillet|$Q -f 'error;;警告' '$CORPUS' '$OUT/filter-quillet.txt'|filter-quillet.txt"
  "filter|quillet --jobs 1|$Q --jobs 1 -f 'error;;警告' '$CORPUS' '$OUT/filter-one.txt'|filter-one.txt"
  "filter|grep -F|LC_ALL=C grep -F -f '$WORDS' '$CORPUS' > '$OUT/filter-grep.txt'|filter-grep.txt"
  "filter|rg|rg --no-unicode -e 'error|\\xBE\\xAF\\xB8\\xE6' '$CORPUS' > '$OUT/filter-rg.txt'|filter-rg.txt"
  "regex|quillet|$Q -E -f '$REGEX' '$CORPUS' '$OUT/regex-quillet.txt'|regex-quillet.txt"
  "regex|quillet --jobs 1|$Q --jobs 1 -E -f '$REGEX' '$CORPUS' '$OUT/regex-one.txt'|regex-one.txt"
  "regex|grep -E gbk|LC_ALL=zh_CN.GBK grep -a -E -f '$REGEX_GBK' '$CORPUS' > '$OUT/regex-grep.txt' || [ \$? -eq 1 ]|regex-grep.txt"
  "replace|quillet|$Q -r ab -t X '$CORPUS' '$OUT/replace-quillet.txt'|replace-quillet.txt"
  "glossary|quillet|$Q --replace-file '$PAIRS' '$CORPUS' '$OUT/glossary-quillet.txt'|glossary-quillet.txt"
  "glossary|one pair -r/-t|$Q -r ab -t X '$CORPUS' '$OUT/glossary-one-pair.txt'|glossary-one-pair.txt"
  "replace|sed|LC_ALL=C sed 's/ab/X/g' '$CORPUS' > '$OUT/replace-sed.txt'|replace-sed.txt"
  "add|quillet|$Q --add-head '[' --add-tail ']' '$CORPUS' '$OUT/add-quillet.txt'|add-quillet.txt"
  "add|mawk|LC_ALL=C mawk '{ sub(/\\r\$/, \"]\\r\"); print \"[\" \$0 }' '$CORPUS' > '$OUT/add-mawk.txt'|add-mawk.txt"
  "delete|quillet|$Q --delete-head 2 '$CORPUS' '$OUT/delete-quillet.txt'|delete-quillet.txt"
  "delete|cut -b|LC_ALL=C cut -b 3- '$CORPUS' > '$OUT/delete-cut.txt'|delete-cut.txt"
  "keep|quillet|$Q --keep-head 4 --keep-tail 4 '$CORPUS' '$OUT/keep-quillet.txt'|keep-quillet.txt"
  "keep|quillet --jobs 1|$Q --jobs 1 --keep-head 4 --keep-tail 4 '$CORPUS' '$OUT/keep-one.txt'|keep-one.txt"
  "keep|mawk|LC_ALL=C mawk '$KEEP_AWK; print s \"\\r\" }' '$CORPUS' > '$OUT/keep-mawk.txt'|keep-mawk.txt"
  "all|quillet|$Q -f 'error;;警告' --delete-head 2 -r ab -t X --keep-head 4 --keep-tail 4 --add-head '[' --add-tail ']' '$CORPUS' '$OUT/all-quillet.txt'|all-quillet.txt"
  "all|quillet --jobs 1|$Q --jobs 1 -f 'error;;警告' --delete-head 2 -r ab -t X --keep-head 4 --keep-tail 4 --add-head '[' --add-tail ']' '$CORPUS' '$OUT/all-one.txt'|all-one.txt"
  "all|grep|sed|mawk|LC_ALL=C grep -F -f '$WORDS' '$CORPUS' | LC_ALL=C sed 's/^..//; s/ab/X/g' | LC_ALL=C mawk '$KEEP_AWK; print \"[\" s \"]\\r\" }' > '$OUT/all-pipeline.txt'|all-pipeline.txt"
)
if command -v rg >/dev/null; then
  # rg writes the lines it transcoded, in UTF-8: the check counts lines.
  JOBS+=("regex|rg -E gbk|rg -E gbk -e '$REGEX' '$CORPUS' > '$OUT/regex-rg.txt' || [ \$? -eq 1 ]|regex-rg.txt")
fi
JOB_NAMES=(identity filter regex replace glossary add delete keep all)
if [[ -n ${QUILLET_BENCH_JOBS:-} ]]; then
  read -r -a JOB_NAMES <<<"$QUILLET_BENCH_JOBS"
  selected=()
  for entry in "${JOBS[@]}"; do
    for job in "${JOB_NAMES[@]}"; do
      [[ $entry == "$job|"* ]] && selected+=("$entry")
    done
  done
  JOBS=("${selected[@]}")
fi
QB="LC_ALL=C.UTF-8 '$BEFORE' -q -e GBK"
for job in "${JOB_NAMES[@]}"; do
  mapfile -t floors < <(floor_entries "$job")
  JOBS+=("${floors[@]}")
  # The other build runs a job when it has the job's options (-E and
  # --replace-file came later).
  if [[ -n $BEFORE ]] && { [[ $job != regex && $job != glossary ]] || "$BEFORE" --help | grep -q -- --replace-file; }; then
    # The same options as quillet's entry for the job, run by the other build.
    for entry in "${JOBS[@]}"; do
      [[ $entry == "$job|quillet|"* ]] || continue
      rest=${entry#"$job|quillet|"}
      command=${rest%|*}
      command=${command/"$Q"/"$QB"}
      command=${command//"$job-quillet.txt"/"$job-before.txt"}
      JOBS+=("$job|quillet before|$command|$job-before.txt")
    done
  fi
done

field() {  # field ENTRY N, where the tool "grep|sed|mawk" holds two bars
  local entry=$1
  if [[ $entry == all\|grep\|sed\|mawk\|* ]]; then
    entry="all|pipeline|${entry#all|grep|sed|mawk|}"
  fi
  bench_field "$entry" "$2"
}

echo "== check outputs and peak memory" >&2
MEMORY="$TIMES/memory.txt"
: >"$MEMORY"
for entry in "${JOBS[@]}"; do
  job=$(field "$entry" 1) tool=$(field "$entry" 2) command=$(field "$entry" 3)
  sh -c "$(prepare_of "$entry")"
  kib=$( { /usr/bin/time -f %M sh -c "$command" >/dev/null; } 2>&1 | tail -n 1)
  printf '%s\t%s\t%s\n' "$job" "$tool" "$kib" >>"$MEMORY"
  if [[ $tool == quillet ]]; then cp "$OUT/$job-quillet.txt" "$OUT/$job-saved.txt"; fi
done
CHECKS="$TIMES/checks.txt"
: >"$CHECKS"
for job in "${JOB_NAMES[@]}"; do
  mine="$OUT/$job-quillet.txt"
  for entry in "${JOBS[@]}"; do
    [[ $(field "$entry" 1) == "$job" && $(field "$entry" 2) != quillet ]] || continue
    tool=$(field "$entry" 2) file="$OUT/$(field "$entry" 4)"
    if [[ $tool == "one pair -r/-t" ]]; then
      verdict="(another job)"
    elif [[ $tool == "rg -E gbk" ]]; then
      if [[ $(wc -l <"$mine") == $(wc -l <"$file") ]]; then verdict="same lines (UTF-8)"; else verdict=DIFFERENT; fi
    elif cmp -s "$mine" "$file"; then verdict=same; else verdict=DIFFERENT; fi
    printf '%s\t%s\t%s\n' "$job" "$tool" "$verdict" >>"$CHECKS"
    echo "  $job: quillet vs $tool: $verdict" >&2
  done
done

bench_time_rounds "$TIMES" "$ROUNDS" "$RUNS" "${JOB_NAMES[@]}"

python3 - "$TIMES" "$BYTES" "$SIZE" <<'PY' | tee "$BENCH/results.md"
import glob, json, os, statistics, sys

times_dir, size_bytes, size_name = sys.argv[1], int(sys.argv[2]), sys.argv[3]
runs = {}
for path in glob.glob(os.path.join(times_dir, "*-*.json")):
    job = os.path.basename(path).rsplit("-", 1)[0]
    for result in json.load(open(path))["results"]:
        runs.setdefault((job, result["command"]), []).extend(result["times"])
order = [job for job in ["identity", "filter", "regex", "replace", "glossary", "add", "delete",
                         "keep", "all"] if (job, "quillet") in runs]
memory = {}
for line in open(os.path.join(times_dir, "memory.txt")):
    job, tool, kib = line.rstrip("\n").split("\t")
    memory[(job, tool)] = int(kib) / 1024
checks = {}
for line in open(os.path.join(times_dir, "checks.txt")):
    job, tool, verdict = line.rstrip("\n").split("\t")
    checks[(job, tool)] = verdict

print(f"Corpus: {size_bytes} bytes ({size_name}); medians of {len(runs[(order[0], 'quillet')])} runs per tool.\n")
print("| job | tool | median s | MB/s | peak MiB | time / floor | time / floor rename "
      "| time / floor new | quillet speed-up | same bytes |")
print("|---|---|---:|---:|---:|---:|---:|---:|---:|---|")
rank = {"quillet": 0, "quillet --jobs 1": 1, "quillet before": 2, "floor": 3, "floor rename": 4,
        "floor new": 5}
for job in order:
    tools = [tool for (j, tool) in runs if j == job]
    tools.sort(key=lambda t: (rank.get(t, 6), t))
    mine = statistics.median(runs[(job, "quillet")])
    floor = statistics.median(runs[(job, "floor")])
    floor_rename = statistics.median(runs[(job, "floor rename")])
    floor_new = statistics.median(runs[(job, "floor new")])
    for tool in tools:
        median = statistics.median(runs[(job, tool)])
        speedup = "" if tool == "quillet" else f"{median / mine:.2f}x"
        verdict = "" if tool == "quillet" else checks.get((job, tool), "?")
        print(f"| {job} | {tool} | {median:.3f} | {size_bytes / median / 1e6:.0f} | "
              f"{memory[(job, tool)]:.1f} | {median / floor:.2f} | {median / floor_rename:.2f} | "
              f"{median / floor_new:.2f} | "
              f"{speedup} | {verdict} |")
PY

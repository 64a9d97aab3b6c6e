#!/usr/bin/env bash
# Times quillet on the same text in other encodings, side by side: the filter and the
# replace on UTF-8 against the same jobs on GBK; UTF-16LE against the same job on UTF-8
# and against iconv | grep | iconv (checked to write the same bytes); --to-encoding UTF-8
# from GBK against quillet | iconv. Prints, per job, the median time of each tool over
# ROUNDS interleaved rounds, its ratio to the job's first tool, and its peak memory.
#
# Usage: bench/encodings.sh [SIZE] [ROUNDS] [RUNS]   (defaults 256M 3 3)
# Needs: cmake, ninja, hyperfine, iconv, GNU time, python3. Writes below build/bench.
set -euo pipefail

SIZE=${1:-256M}
ROUNDS=${2:-3}
RUNS=${3:-3}

# shellcheck source=bench/lib.sh
. "$(dirname "$0")/lib.sh"
DATA="$BENCH/data"
OUT="$BENCH/out-enc"
TIMES="$BENCH/times-enc"
mkdir -p "$DATA" "$OUT" "$TIMES"
rm -f "$TIMES"/*.json

echo "== build" >&2
bench_build_quillet quillet
bench_build_tools gen_corpus

# The corpus holds bytes that are no GBK character (lone lead bytes): the same text in
# every encoding is the corpus without them.
CORPUS="$DATA/corpus-$SIZE.txt"
bench_corpus "$CORPUS" "$SIZE"
GBK="$DATA/corpus-$SIZE.gbk.txt"
UTF8="$DATA/corpus-$SIZE.utf8.txt"
UTF16="$DATA/corpus-$SIZE.utf16le.txt"
# (glibc's iconv -c stops at the first such byte).
[[ -f $UTF8 ]] || python3 -c 'import sys; open(sys.argv[2], "w", encoding="utf-8", newline="").write(
  open(sys.argv[1], encoding="gbk", errors="ignore", newline="").read())' "$CORPUS" "$UTF8"
[[ -f $GBK ]] || iconv -f UTF-8 -t GBK "$UTF8" >"$GBK"
[[ -f $UTF16 ]] || iconv -f UTF-8 -t UTF-16LE "$UTF8" >"$UTF16"

Q="LC_ALL=C.UTF-8 $QUILLET -q"
W='error;;警告'
# job | tool | command (run by sh) | output file
JOBS=(
  "filter|GBK|$Q -e GBK -f '$W' '$GBK' '$OUT/filter-gbk.txt'|filter-gbk.txt"
  "filter|UTF-8|$Q -e UTF-8 -f '$W' '$UTF8' '$OUT/filter-utf8.txt'|filter-utf8.txt"
  "filter --jobs 1|GBK|$Q --jobs 1 -e GBK -f '$W' '$GBK' '$OUT/filter1-gbk.txt'|filter1-gbk.txt"
  "filter --jobs 1|UTF-8|$Q --jobs 1 -e UTF-8 -f '$W' '$UTF8' '$OUT/filter1-utf8.txt'|filter1-utf8.txt"
  "replace|GBK|$Q -e GBK -r 警告 -t 注意 '$GBK' '$OUT/replace-gbk.txt'|replace-gbk.txt"
  "replace|UTF-8|$Q -e UTF-8 -r 警告 -t 注意 '$UTF8' '$OUT/replace-utf8.txt'|replace-utf8.txt"
  "utf16 filter|UTF-8|$Q -e UTF-8 -f 警告 '$UTF8' '$OUT/u16-utf8.txt'|u16-utf8.txt"
  "utf16 filter|UTF-16LE|$Q -e UTF-16LE -f 警告 '$UTF16' '$OUT/u16-quillet.txt'|u16-quillet.txt"
  "utf16 filter|iconv-grep-iconv|iconv -f UTF-16LE -t UTF-8 '$UTF16' | LC_ALL=C grep -F 警告 | iconv -f UTF-8 -t UTF-16LE > '$OUT/u16-pipe.txt'|u16-pipe.txt"
  "utf16 filter --jobs 1|UTF-8|$Q --jobs 1 -e UTF-8 -f 警告 '$UTF8' '$OUT/u161-utf8.txt'|u161-utf8.txt"
  "utf16 filter --jobs 1|UTF-16LE|$Q --jobs 1 -e UTF-16LE -f 警告 '$UTF16' '$OUT/u161-quillet.txt'|u161-quillet.txt"
  "utf16 identity|UTF-8|$Q -e UTF-8 '$UTF8' '$OUT/u16i-utf8.txt'|u16i-utf8.txt"
  "utf16 identity|UTF-16LE|$Q -e UTF-16LE '$UTF16' '$OUT/u16i-quillet.txt'|u16i-quillet.txt"
  "utf16 identity|iconv-iconv|iconv -f UTF-16LE -t UTF-8 '$UTF16' | iconv -f UTF-8 -t UTF-16LE > '$OUT/u16i-pipe.txt'|u16i-pipe.txt"
  "to UTF-8|quillet to UTF-8|$Q -e GBK --to-encoding UTF-8 '$GBK' '$OUT/to8-quillet.txt'|to8-quillet.txt"
  "to UTF-8|quillet-iconv|$Q -e GBK '$GBK' - | iconv -f GBK -t UTF-8 > '$OUT/to8-pipe.txt'|to8-pipe.txt"
  "filter to UTF-8|quillet to UTF-8|$Q -e GBK --to-encoding UTF-8 -f '$W' '$GBK' '$OUT/fto8-quillet.txt'|fto8-quillet.txt"
  "filter to UTF-8|quillet-iconv|$Q -e GBK -f '$W' '$GBK' - | iconv -f GBK -t UTF-8 > '$OUT/fto8-pipe.txt'|fto8-pipe.txt"
)
JOB_NAMES=("filter" "filter --jobs 1" "replace" "utf16 filter" "utf16 filter --jobs 1" "utf16 identity"
  "to UTF-8" "filter to UTF-8")

echo "== outputs and peak memory" >&2
MEMORY="$TIMES/memory.txt"
: >"$MEMORY"
for entry in "${JOBS[@]}"; do
  job=$(bench_field "$entry" 1) tool=$(bench_field "$entry" 2) command=$(bench_field "$entry" 3)
  kib=$( { /usr/bin/time -f %M sh -c "$command" >/dev/null; } 2>&1 | tail -n 1)
  printf '%s\t%s\t%s\n' "$job" "$tool" "$kib" >>"$MEMORY"
done
# The same bytes: each UTF-16 result against the pipeline's, the UTF-8 one converted;
# --to-encoding against quillet | iconv; UTF-8 runs against the GBK runs converted.
same() { if cmp -s "$1" "$2"; then echo "  same: $1 $2" >&2; else echo "  DIFFERENT: $1 $2" >&2; exit 1; fi; }
same "$OUT/u16-quillet.txt" "$OUT/u16-pipe.txt"
same "$OUT/u161-quillet.txt" "$OUT/u16-pipe.txt"
same "$OUT/u16i-quillet.txt" "$UTF16"
same "$OUT/to8-quillet.txt" "$OUT/to8-pipe.txt"
same "$OUT/fto8-quillet.txt" "$OUT/fto8-pipe.txt"
same "$OUT/filter-utf8.txt" "$OUT/fto8-quillet.txt"
iconv -f GBK -t UTF-8 "$OUT/replace-gbk.txt" >"$OUT/replace-gbk-as-utf8.txt"
same "$OUT/replace-utf8.txt" "$OUT/replace-gbk-as-utf8.txt"

bench_time_rounds "$TIMES" "$ROUNDS" "$RUNS" "${JOB_NAMES[@]}"

python3 - "$TIMES" <<'PY'
import glob, json, os, statistics, sys
times = sys.argv[1]
runs = {}
for path in sorted(glob.glob(os.path.join(times, "*.json"))):
    job = os.path.basename(path).rsplit("-", 1)[0].replace("_", " ")
    for result in json.load(open(path))["results"]:
        runs.setdefault(job, {}).setdefault(result["command"], []).extend(result["times"])
memory = {}
for line in open(os.path.join(times, "memory.txt")):
    job, tool, kib = line.rstrip("\n").split("\t")
    memory[(job, tool)] = int(kib)
print("| job | tool | median s | ratio to first | peak MiB |")
print("|---|---|---:|---:|---:|")
for job, tools in runs.items():
    first = None
    for tool, values in tools.items():
        median = statistics.median(values)
        first = first or median
        print(f"| {job} | {tool} | {median:.3f} | {median / first:.2f} | {memory[(job, tool)] / 1024:.1f} |")
PY

#!/usr/bin/env bash
# Times each job that may run in parts both ways, in parts (--jobs set to the
# processors, so that the run splits however busy they are) and with --jobs 1,
# alternated round by round, on the benchmark corpus in the
# page cache, and prints the medians, the ratio and the user and system
# time of each form: the measurements behind the choice of which runs split.
#
# Usage: bench/parts.sh [SIZE] [ROUNDS] [RUNS]   (default 256M 6 2)
# QUILLET_UNDER_TEST=path/to/quillet times another build (not built here).
set -euo pipefail

SIZE=${1:-256M}
ROUNDS=${2:-6}
RUNS=${3:-2}
# shellcheck source=bench/lib.sh
. "$(dirname "$0")/lib.sh"
QUILLET=${QUILLET_UNDER_TEST:-$QUILLET}
DATA="$BENCH/data"
OUT="$BENCH/out"
TIMES="$BENCH/parts-times"
mkdir -p "$DATA" "$OUT" "$TIMES"
rm -f "$TIMES"/*.json

if [[ -z ${QUILLET_UNDER_TEST:-} ]]; then bench_build_quillet quillet; fi
bench_build_tools gen_corpus
CORPUS="$DATA/corpus-$SIZE.txt"
bench_corpus "$CORPUS" "$SIZE"
cat "$CORPUS" >/dev/null

Q="LC_ALL=C.UTF-8 $QUILLET -q -e GBK"
ALL="-f 'error;;警告' --delete-head 2 -r ab -t X --keep-head 4 --keep-tail 4 --add-head '[' --add-tail ']'"
# job | options
CASES=(
  "filter one word|-f error"
  "filter two words|-f 'error;;警告'"
  "filter and replace|-f error -r ab -t X"
  "keep|--keep-head 4 --keep-tail 4"
  "keep chars|--chars --keep-head 4 --keep-tail 4"
  "all|$ALL"
)
JOBS=()
JOB_NAMES=()
for entry in "${CASES[@]}"; do
  job=${entry%%|*} options=${entry#*|}
  name=${job// /_}
  JOB_NAMES+=("$job")
  JOBS+=("$job|parts|$Q --jobs $(nproc) $options '$CORPUS' '$OUT/parts-$name.txt'|parts-$name.txt")
  JOBS+=("$job|jobs 1|$Q --jobs 1 $options '$CORPUS' '$OUT/one-$name.txt'|one-$name.txt")
done

bench_time_rounds "$TIMES" "$ROUNDS" "$RUNS" "${JOB_NAMES[@]}"
for job in "${JOB_NAMES[@]}"; do
  name=${job// /_}
  cmp -s "$OUT/parts-$name.txt" "$OUT/one-$name.txt" || echo "DIFFERENT OUTPUT: $job" >&2
done

python3 - "$TIMES" "${JOB_NAMES[@]}" <<'PY'
import glob, json, os, statistics, sys

times_dir, jobs = sys.argv[1], sys.argv[2:]
runs = {}
for path in glob.glob(os.path.join(times_dir, "*-*.json")):
    job = os.path.basename(path).rsplit("-", 1)[0].replace("_", " ")
    for result in json.load(open(path))["results"]:
        entry = runs.setdefault((job, result["command"]), {"times": [], "user": [], "system": []})
        entry["times"] += result["times"]
        entry["user"] += result.get("user", []) if isinstance(result.get("user"), list) else [result["user"]]
        entry["system"] += result.get("system", []) if isinstance(result.get("system"), list) else [result["system"]]
print("| job | in parts s | --jobs 1 s | parts / one | user s parts, one | system s parts, one |")
print("|---|---:|---:|---:|---|---|")
for job in jobs:
    parts, one = runs[(job, "parts")], runs[(job, "jobs 1")]
    p, o = statistics.median(parts["times"]), statistics.median(one["times"])
    print(f"| {job} | {p:.3f} | {o:.3f} | {p / o:.2f} | "
          f"{statistics.median(parts['user']):.3f}, {statistics.median(one['user']):.3f} | "
          f"{statistics.median(parts['system']):.3f}, {statistics.median(one['system']):.3f} |")
print(f"\n{len(runs[(jobs[0], 'parts')]['times'])} runs per form.")
PY

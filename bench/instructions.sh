#!/usr/bin/env bash
# Counts the instructions of each job on one thread under callgrind, for
# quillet and (with QUILLET_BEFORE) another build, on the first SIZE of the
# benchmark corpus cut after a line end, in CR LF and (for the jobs that keep
# each line's own end) in LF form. Instruction counts hold still on a busy
# machine where times do not.
#
# Usage: bench/instructions.sh [SIZE]     (default 16M)
# QUILLET_BEFORE=path/to/quillet adds that build's counts and the change;
# QUILLET_UNDER_TEST=path/to/quillet counts another build than build/perf
# (not built here).
# Each job names the line ends it writes for both builds, so that a build
# whose default differs does the same work; the outputs are compared.
# Needs: valgrind, and the corpus of bench/run.sh (generated here
# if missing).
set -euo pipefail

SIZE=${1:-16M}
BEFORE=${QUILLET_BEFORE:-}
# shellcheck source=bench/lib.sh
. "$(dirname "$0")/lib.sh"
DATA="$BENCH/data"
WORK="$BENCH/instructions"
mkdir -p "$DATA" "$WORK"

QUILLET=${QUILLET_UNDER_TEST:-$QUILLET}
if [[ -z ${QUILLET_UNDER_TEST:-} ]]; then bench_build_quillet quillet; fi
bench_build_tools gen_corpus
CORPUS="$DATA/corpus-$SIZE.txt"
bench_corpus "$CORPUS" "$SIZE"
CRLF="$WORK/crlf.txt"
LF="$WORK/lf.txt"
if [[ ! -f $CRLF || $CRLF -ot $CORPUS ]]; then
  cp "$CORPUS" "$CRLF"
  tr -d '\r' <"$CRLF" >"$LF"
fi

# name | source | options (UTF-8 texts, converted to GBK by -e GBK)
CASES=(
  "identity|crlf|--eol crlf"
  "identity keep|crlf|--eol keep"
  "filter|crlf|--eol crlf -f error;;警告"
  "filter keep|crlf|--eol keep -f error;;警告"
  "replace|crlf|--eol crlf -r ab -t X"
  "replace keep|crlf|--eol keep -r ab -t X"
  "add|crlf|--eol crlf --add-head [ --add-tail ]"
  "add keep|crlf|--eol keep --add-head [ --add-tail ]"
  "delete|crlf|--eol crlf --delete-head 2"
  "delete keep|crlf|--eol keep --delete-head 2"
  "delete tail|crlf|--eol crlf --delete-head 2 --delete-tail 3"
  "delete chars|crlf|--eol crlf --chars --delete-head 2 --delete-tail 3"
  "keep|crlf|--eol crlf --keep-head 4 --keep-tail 4"
  "keep keep|crlf|--eol keep --keep-head 4 --keep-tail 4"
  "keep chars|crlf|--eol crlf --chars --keep-head 4 --keep-tail 4"
  "all|crlf|--eol crlf -f error;;警告 --delete-head 2 -r ab -t X --keep-head 4 --keep-tail 4 --add-head [ --add-tail ]"
  "all keep|crlf|--eol keep -f error;;警告 --delete-head 2 -r ab -t X --keep-head 4 --keep-tail 4 --add-head [ --add-tail ]"
  "identity lf keep|lf|--eol keep"
  "add lf keep|lf|--eol keep --add-head [ --add-tail ]"
  "delete lf keep|lf|--eol keep --delete-head 2"
  "keep lf keep|lf|--eol keep --keep-head 4 --keep-tail 4"
  "replace lf keep|lf|--eol keep -r ab -t X"
)

count() {  # count BUILD SOURCE OUT OPTIONS...: the instructions of one run
  local build=$1 source=$2 out=$3
  shift 3
  local log="$WORK/callgrind.log"
  LC_ALL=C.UTF-8 valgrind --tool=callgrind --callgrind-out-file=/dev/null \
    "$build" -q -e GBK --jobs 1 "$@" "$source" "$out" 2>"$log"
  sed -n 's/.*Collected : *\([0-9]*\).*/\1/p' "$log"
}

printf '| job | options | quillet M | before M | change |\n|---|---|---:|---:|---:|\n'
for entry in "${CASES[@]}"; do
  name=${entry%%|*} rest=${entry#*|}
  source=${rest%%|*} options=${rest#*|}
  file=$CRLF
  [[ $source == lf ]] && file=$LF
  read -r -a args <<<"$options"
  mine=$(count "$QUILLET" "$file" "$WORK/mine.txt" "${args[@]}")
  before="" change=""
  if [[ -n $BEFORE ]]; then
    before=$(count "$BEFORE" "$file" "$WORK/before.txt" "${args[@]}")
    cmp -s "$WORK/mine.txt" "$WORK/before.txt" || change="DIFFERENT OUTPUT "
    change+=$(awk -v a="$mine" -v b="$before" 'BEGIN { printf "%+.1f %%", (a / b - 1) * 100 }')
    before=$(awk -v a="$before" 'BEGIN { printf "%.1f", a / 1e6 }')
  fi
  mine=$(awk -v a="$mine" 'BEGIN { printf "%.1f", a / 1e6 }')
  printf '| %s | `%s` | %s | %s | %s |\n' "$name" "$options" "$mine" "$before" "$change"
done

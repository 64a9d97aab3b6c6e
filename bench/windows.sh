#!/usr/bin/env bash
# Times the dialog program Quillet.exe under Wine against the native command-line
# quillet on the jobs of bench/run.sh, checks that both save the same bytes, and
# prints a table of median times and their ratio. The Windows console program
# quillet-cli.exe runs the same jobs under Wine too, to tell Wine's file I/O from
# the dialog's own cost.
#
# Usage: bench/windows.sh [SIZE] [ROUNDS] [RUNS]
#   SIZE    corpus size (default 256M; K, M, G suffixes)
#   ROUNDS  rounds over all jobs (default 3); in each, every job is timed with
#           the native program and the console program (one hyperfine session),
#           then with the dialog program, so the programs and the jobs take turns
#   RUNS    timed runs per program, job and round, after one warm-up (default 3)
#
# The dialog's time is taken by bench/windows/dialog_timer.cpp, which starts
# Quillet.exe, fills its fields and ticks its options like a user, and measures
# from its click on Modify to the moment the report box shows: the start of
# Wine and of the program are not in it. The native program's time is its
# whole process, which starts in about a millisecond. The console program's
# time under Wine is its whole process too, so the table also gives it less the
# median start of a Wine console program (quillet-cli.exe --version).
#
# QUILLET_BENCH_WINEPREFIX names the Wine prefix (default build/wineprefix-bench).
# The dialog runs in the ANSI code page 936 (scripts/wine-env.sh sets
# LC_ALL=zh_CN.UTF-8), so its jobs are the command line's `-e GBK` jobs.
# Needs: cmake, ninja, hyperfine, python3, MinGW-w64, wine, Xvfb.
# Writes below build/bench (corpus in data/, the table in windows.md); the
# outputs of a job (out/win-JOB-*) are removed once it is checked or timed, so
# the disk holds three at most.
set -euo pipefail

SIZE=${1:-256M}
ROUNDS=${2:-3}
RUNS=${3:-3}

# shellcheck source=bench/lib.sh
. "$(dirname "$0")/lib.sh"
DATA="$BENCH/data"
OUT="$BENCH/out"
TIMES="$BENCH/windows-times"
mkdir -p "$DATA" "$OUT" "$TIMES"
rm -f "$TIMES"/*.json "$TIMES"/*.txt
# What the timed programs say on standard error (with -q, only failures),
# shown when the benchmark stops on one.
ERRORS="$TIMES/errors.txt"
trap '[[ -s $ERRORS ]] && { echo "== standard error of the timed runs" >&2; cat "$ERRORS" >&2; }' EXIT

# A prefix of its own, where Wine's X11 driver manages the windows itself
# (Managed=N): the display (a private Xvfb) has no window manager, so a managed
# window that closes, such as the progress window at the end of every run over
# 0.3 s, would wait 2 s for one to answer ("wait_for_withdrawn_state ... wait
# timed out"), which no desktop does.
export WINEPREFIX=${QUILLET_BENCH_WINEPREFIX:-$ROOT/build/wineprefix-bench}
# shellcheck source=scripts/wine-env.sh
. "$ROOT/scripts/wine-env.sh"
"$QUILLET_WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
# The Wine server stays up for 60 s after its last program ends, not 3 s: a run
# that started as the server was going away failed with "wine client error:0:
# recvmsg: Connection reset by peer". The server of the command above ends first.
"$WINESERVER" -w
"$WINESERVER" -p60
ARCH=$QUILLET_WINE_ARCH
case $ARCH in i686) WINBUILD="$ROOT/build/win32" ;; *) WINBUILD="$ROOT/build/win64" ;; esac

echo "== build (native, and $ARCH for Wine)" >&2
bench_build_quillet quillet
bench_build_tools gen_corpus
QUILLET_WINDOWS_ARCH=$ARCH "$ROOT/scripts/build-windows.sh" >/dev/null 2>&1
cmake --build --preset "mingw-$ARCH" --target quillet_dialog_timer -j 2 >/dev/null
DIALOG="$WINBUILD/ui/Quillet.exe"
CONSOLE="$WINBUILD/cli/quillet-cli.exe"
TIMER="$WINBUILD/bench/windows/quillet_dialog_timer.exe"

CORPUS="$DATA/corpus-$SIZE.txt"
bench_corpus "$CORPUS" "$SIZE"
BYTES=$(stat -c %s "$CORPUS")

windows_path() { local path="Z:$1"; echo "${path//\//\\}"; }

# job | options, as the command line takes them; the dialog ticks the box of
# every option given (all: every option the dialog has).
JOB_OPTIONS=(
  "identity|"
  "filter|-f 'error;;警告'"
  "replace|-r ab -t X"
  "add|--add-head '[' --add-tail ']'"
  "delete|--delete-head 2"
  "keep|--keep-head 4 --keep-tail 4"
  "all|-f 'error;;警告' --delete-head 2 -r ab -t X --keep-head 4 --keep-tail 4 --add-head '[' --add-tail ']'"
)
JOB_NAMES=()
JOBS=()
for entry in "${JOB_OPTIONS[@]}"; do
  job=${entry%%|*} options=${entry#*|}
  JOB_NAMES+=("$job")
  JOBS+=(
    "$job|quillet|LC_ALL=C.UTF-8 '$QUILLET' -q -e GBK $options '$CORPUS' '$OUT/win-$job-native.txt' 2>>'$ERRORS'|win-$job-native.txt"
    "$job|quillet-cli.exe|'$QUILLET_WINE' '$CONSOLE' -q -e GBK $options '$(windows_path "$CORPUS")' '$(windows_path "$OUT/win-$job-console.txt")' 2>>'$ERRORS'|win-$job-console.txt"
  )
done
WINE_START="'$QUILLET_WINE' '$CONSOLE' --version"

options_of() {  # options_of JOB: the job's options as words, each ended by a NUL
  local job=$1 entry
  for entry in "${JOB_OPTIONS[@]}"; do
    [[ ${entry%%|*} == "$job" ]] || continue
    eval "set -- ${entry#*|}"
    if (($#)); then printf '%s\0' "$@"; fi
    return 0
  done
}

# time_dialog JOB WARMUPS RUNS: the dialog's runs of JOB, one line per timed run.
time_dialog() {
  local options=()
  mapfile -d '' -t options < <(options_of "$1")
  "$QUILLET_WINE" "$TIMER" --warmup "$2" --runs "$3" "$DIALOG" "$CORPUS" "$OUT/win-$1-dialog.txt" "${options[@]}"
}

echo "== check outputs" >&2
CHECKS="$TIMES/checks.txt"
: >"$CHECKS"
for job in "${JOB_NAMES[@]}"; do
  for entry in "${JOBS[@]}"; do
    [[ $(field "$entry" 1) == "$job" ]] && sh -c "$(field "$entry" 3)"
  done
  time_dialog "$job" 0 1 >&2
  native="$OUT/win-$job-native.txt"
  for program in dialog console; do
    if cmp -s "$native" "$OUT/win-$job-$program.txt"; then verdict=same; else verdict=DIFFERENT; fi
    printf '%s\t%s\t%s\n' "$job" "$program" "$verdict" >>"$CHECKS"
    echo "  $job: quillet vs $program: $verdict" >&2
  done
  rm -f "$OUT/win-$job-"*.txt
done

echo "== timing ($ROUNDS rounds x $RUNS runs, 1 warm-up)" >&2
uptime >&2
for ((round = 1; round <= ROUNDS; round++)); do
  hyperfine --style none --warmup 1 --runs "$RUNS" --export-json "$TIMES/wine_start-$round.json" \
    --command-name "wine start" "$WINE_START" >/dev/null
  for job in "${JOB_NAMES[@]}"; do
    args=()
    for entry in "${JOBS[@]}"; do
      [[ $(field "$entry" 1) == "$job" ]] || continue
      args+=(--command-name "$(field "$entry" 2)" "$(field "$entry" 3)")
    done
    hyperfine --style none --warmup 1 --runs "$RUNS" \
      --export-json "$TIMES/$job-$round.json" "${args[@]}" >/dev/null
    time_dialog "$job" 1 "$RUNS" >"$TIMES/$job-$round.dialog.txt"
    rm -f "$OUT/win-$job-"*.txt
  done
  echo "  round $round done" >&2
done
uptime >&2

python3 - "$TIMES" "$BYTES" "$SIZE" "${JOB_NAMES[@]}" <<'PY' | tee "$BENCH/windows.md"
import glob, json, os, statistics, sys

times_dir, size_bytes, size_name, jobs = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4:]
runs = {}
for path in glob.glob(os.path.join(times_dir, "*-*.json")):
    job = os.path.basename(path).rsplit("-", 1)[0]
    for result in json.load(open(path))["results"]:
        runs.setdefault((job, result["command"]), []).extend(result["times"])
for path in glob.glob(os.path.join(times_dir, "*.dialog.txt")):
    job = os.path.basename(path).rsplit("-", 1)[0]
    for line in open(path):
        seconds, lines, verdict = line.rstrip("\n").split("\t", 2)
        if verdict != "success":
            sys.exit(f"{job}: the dialog reported {verdict}")
        runs.setdefault((job, "Quillet.exe"), []).append(float(seconds))
checks = {}
for line in open(os.path.join(times_dir, "checks.txt")):
    job, program, verdict = line.rstrip("\n").split("\t")
    checks[(job, program)] = verdict

median = lambda job, tool: statistics.median(runs[(job, tool)])
start = median("wine_start", "wine start")
print(f"Corpus: {size_bytes} bytes ({size_name}); medians of {len(runs[(jobs[0], 'quillet')])} runs "
      f"per program and job; start of a Wine console program: {start:.3f} s.\n")
print("| job | quillet s | Quillet.exe s | Quillet.exe / quillet | quillet-cli.exe s "
      "| less Wine start s | quillet-cli.exe / quillet | Quillet.exe / quillet-cli.exe | same bytes |")
print("|---|---:|---:|---:|---:|---:|---:|---:|---|")
for job in jobs:
    native, dialog, console = median(job, "quillet"), median(job, "Quillet.exe"), median(job, "quillet-cli.exe")
    same = "same" if checks[(job, "dialog")] == checks[(job, "console")] == "same" else \
        f"dialog {checks[(job, 'dialog')]}, console {checks[(job, 'console')]}"
    console_run = console - start
    print(f"| {job} | {native:.3f} | {dialog:.3f} | {dialog / native:.2f}x | {console:.3f} | "
          f"{console_run:.3f} | {console_run / native:.2f}x | {dialog / console_run:.2f}x | {same} |")
PY

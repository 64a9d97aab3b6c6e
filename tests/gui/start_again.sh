#!/usr/bin/env bash
# Runs a Windows program under Wine: "$@" is the loader, the program and its arguments.
#
# On a busy machine Wine now and then fails to start a program at all: the loader ends
# within a moment, with no output, and at once again when CTest repeats the test (the
# wineserver of the test before may still be shutting down). Such a start is tried again
# after a pause, at most twice. A program that ran for a second or more and failed is a
# failure of its own and is not run again.
set -uo pipefail

for attempt in 1 2 3; do
  started=$(date +%s%N)
  "$@"
  status=$?
  elapsed_ms=$(( ($(date +%s%N) - started) / 1000000 ))
  if [ "$status" -eq 0 ] || [ "$elapsed_ms" -ge 1000 ] || [ "$attempt" -eq 3 ]; then
    exit "$status"
  fi
  echo "start_again.sh: the program ended with status $status after $elapsed_ms ms; starting it again in 2 s" >&2
  sleep 2
done

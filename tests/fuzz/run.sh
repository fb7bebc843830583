#!/bin/bash
# Runs every fuzz target of a build for a bounded time, starting from the
# committed seed corpus (which stays unchanged: new inputs go to a scratch
# directory). Prints the executions per target; fails on any finding and
# leaves the input that caused it in <build dir>/findings.
# Usage: run.sh <fuzz build dir> [seconds per target]
set -u
build="$1"; seconds="${2:-20}"
here="$(cd "$(dirname "$0")" && pwd)"
findings="$build/findings"
rm -rf "$build/scratch" "$findings"
mkdir -p "$findings"
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
failed=0
for seeds in "$here"/corpus/*/; do
  target=$(basename "$seeds")
  program="$build/$target"
  if [ ! -x "$program" ]; then
    echo "fuzz $target: not built"; failed=1; continue
  fi
  scratch="$build/scratch/$target"
  mkdir -p "$scratch"
  log="$build/$target.log"
  # -timeout: one input that takes over 10 s counts as a hang.
  timeout -k 10 $((seconds + 120)) "$program" -max_total_time="$seconds" -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$findings/$target-" "$scratch" "$seeds" >"$log" 2>&1
  rc=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  secs=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
  if [ $rc -eq 0 ]; then
    echo "fuzz $target: ${runs:-?} executions in ${secs:-?} s, no finding"
  else
    echo "fuzz $target: FINDING (exit $rc) after ${runs:-?} executions; log $log, input in $findings"
    grep -E 'ERROR: |runtime error|property failed|SUMMARY' "$log" | head -5
    failed=1
  fi
done
exit $failed

#!/bin/bash
# Runs every fuzz target of a build for a bounded time, starting from the
# committed seed corpus (which stays unchanged: new inputs go to a scratch
# directory). Prints the executions per target; fails on any finding and
# leaves the input that caused it in <build dir>/findings.
# Usage: run.sh <fuzz build dir> [seconds per target] [targets at a time]
# Each target gets its seconds however many run at once; scripts/test.sh runs
# two at a time, at low priority, beside the Wine runs.
set -u
build="$1"; seconds="${2:-20}"; lanes="${3:-1}"
here="$(cd "$(dirname "$0")" && pwd)"
findings="$build/findings"
rm -rf "$build/scratch" "$findings"
mkdir -p "$findings"
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"

# One target; its lines go to <build>/<target>.result.
fuzz_one() {
  local target="$1" seeds="$here/corpus/$1" program="$build/$1"
  if [ ! -x "$program" ]; then
    echo "fuzz $target: not built"; return 1
  fi
  local scratch="$build/scratch/$target" log="$build/$target.log"
  mkdir -p "$scratch"
  # -timeout: one input that takes over 10 s counts as a hang.
  timeout -k 10 $((seconds + 120)) "$program" -max_total_time="$seconds" -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$findings/$target-" "$scratch" "$seeds" >"$log" 2>&1
  local rc=$?
  local runs secs
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  secs=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
  if [ $rc -eq 0 ]; then
    echo "fuzz $target: ${runs:-?} executions in ${secs:-?} s, no finding"
    return 0
  fi
  echo "fuzz $target: FINDING (exit $rc) after ${runs:-?} executions; log $log, input in $findings"
  grep -E 'ERROR: |runtime error|property failed|SUMMARY' "$log" | head -5
  return 1
}

targets=()
for seeds in "$here"/corpus/*/; do targets+=("$(basename "$seeds")"); done
pids=()
for ((lane = 0; lane < lanes; lane++)); do
  (
    failed=0
    for ((i = lane; i < ${#targets[@]}; i += lanes)); do
      fuzz_one "${targets[i]}" >"$build/${targets[i]}.result" 2>&1 || failed=1
    done
    exit $failed
  ) &
  pids+=($!)
done
failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
# In the targets' order, whichever lane ran them.
for target in "${targets[@]}"; do cat "$build/$target.result"; done
exit $failed

#!/bin/bash
# Builds the package and the tests, then runs every test:
#  - the fuzz targets (native clang build, about 20 s each), beside the
#    builds of the test trees;
#  - the i686 test tree (build/test32) on every machine; where this machine
#    executes 32-bit programs, the whole suite against it under 32-bit Wine;
#  - the whole suite against the x86_64 build under 64-bit Wine (build/test).
# Each suite runs in shards (tests/rig/shards.py): shards 1 and 2 side by
# side, each with its own Wine prefix, wineserver, Xvfb display and simulated
# driver, then the entries that need the whole machine ("solo") alone.
# Usage: test.sh [--shard 1|2|solo] [ctest arguments, e.g. -R pellux]
# Arguments leave the fuzzing out; ctest arguments choose the entries, which
# are then split into the shards as usual. The exit code is the failure of
# any part.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
only=""
if [ "${1:-}" = --shard ]; then
  only="${2:-}"
  case "$only" in 1|2|solo) ;; *) echo "usage: $0 [--shard 1|2|solo] [ctest arguments]"; exit 2 ;; esac
  shift 2
fi
scripts/deps.sh test || exit 1
scripts/build.sh || exit 1
status=0

# Fuzzing: a native build of its own, a bounded time per target; it runs
# while the test trees build and is waited for before the Wine runs.
fuzz_pid=""
if [ $# -eq 0 ] && [ -z "$only" ]; then
  CC=clang CXX=clang++ cmake -S tests/fuzz -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || exit 1
  cmake --build build/fuzz -j2 || exit 1
  tests/fuzz/run.sh "$root/build/fuzz" "${TOUCH_FUZZ_SECONDS:-20}" >build/fuzz/run.out 2>&1 &
  fuzz_pid=$!
else
  echo "fuzzing left out (arguments given)"
fi

# Both test trees are built on every machine, so that a compile break in the
# i686 one (stdcall callbacks, 32-bit sizes) shows everywhere; whether the
# kernel runs 32-bit programs decides only whether the i686 suite runs.
builds=()
halves="x86_64 only (i686 test tree built, not run: this machine does not execute 32-bit programs)"
if scripts/probe32.sh; then
  scripts/deps.sh test32 || exit 1
  builds+=(test32)
  halves="i686 under 32-bit Wine and x86_64 under 64-bit Wine"
else
  echo "32-bit run not possible here: this machine does not execute 32-bit programs; i686 test tree built only, x86_64 run"
fi
builds+=(test)
for preset in test32 test; do
  cmake --preset "$preset" >/dev/null || exit 1
  cmake --build --preset "$preset" || exit 1
done

if [ -n "$fuzz_pid" ]; then
  wait "$fuzz_pid" || status=1
  cat build/fuzz/run.out
fi

# One virtual display per rig; Xvfb picks a free display number itself, so
# that test runs of other work trees on this machine cannot take the same one.
xvfb_pids=()
declare -A display
start_display() {
  local file
  file=$(mktemp) || return 1
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$file" >/dev/null 2>&1 &
  xvfb_pids+=($!)
  for _ in $(seq 100); do [ -s "$file" ] && break; sleep 0.1; done
  display[$1]=":$(head -1 "$file")"
  rm -f "$file"
  [ "${display[$1]}" != ":" ]
}
server_pids=()
stop_servers() {
  for slot in 1 2; do
    (export TOUCH_RIG_SLOT=$slot; unset WINEPREFIX; . tests/rig/wine-env.sh
     [ -d "$WINEPREFIX" ] && timeout 30 "$WINESERVER" -k >/dev/null 2>&1)
  done
  for pid in "${server_pids[@]}"; do kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done
  server_pids=()
}
trap 'stop_servers; for pid in "${xvfb_pids[@]}"; do kill "$pid" 2>/dev/null; done' EXIT
for slot in 1 2; do
  start_display $slot || { echo "no X display for rig $slot"; exit 1; }
done

# Runs one shard's entries with its rig; output lines carry the shard's name.
run_shard() {
  local preset="$1" shard="$2" regex="$3" slot="$2"
  shift 3
  [ "$shard" = solo ] && slot=1
  local log="$TOUCH_BUILD_DIR/shard-$shard.log"
  # A Wine program under Xvfb can miss a timing window on a busy machine; a
  # test that fails is run once more, and only a second failure counts.
  TOUCH_RIG_SLOT=$slot DISPLAY="${display[$slot]}" \
    ctest --preset "$preset" --repeat until-pass:2 "$@" -R "$regex" 2>&1 | tee "$log" | sed -u "s/^/[$shard] /"
  return "${PIPESTATUS[0]}"
}

for preset in "${builds[@]}"; do
  export TOUCH_BUILD_DIR="$root/build/$preset"
  echo "== ctest $preset: $(cat "$TOUCH_BUILD_DIR/wine-arch") Wine, one prefix per rig in $TOUCH_BUILD_DIR"
  # Both rigs' prefixes first (side by side), then one persistent wineserver
  # for each.
  prepared=0
  prepare_pids=()
  for slot in 1 2; do
    (export TOUCH_RIG_SLOT=$slot DISPLAY="${display[$slot]}"; unset WINEPREFIX
     tests/rig/prepare.sh "$TOUCH_BUILD_DIR" | sed "s/^/[rig $slot] /"; exit "${PIPESTATUS[0]}") &
    prepare_pids+=($!)
  done
  for pid in "${prepare_pids[@]}"; do wait "$pid" || prepared=1; done
  [ $prepared -eq 0 ] || { status=1; continue; }
  for slot in 1 2; do
    (export TOUCH_RIG_SLOT=$slot; unset WINEPREFIX; . tests/rig/wine-env.sh; exec "$WINESERVER" -p) >/dev/null 2>&1 &
    server_pids+=($!)
  done
  sleep 1

  declare -A regex=()
  while read -r shard names; do regex[$shard]="$names"; done < <(tests/rig/shards.py "$TOUCH_BUILD_DIR" "$@")
  [ ${#regex[@]} -eq 3 ] || { echo "cannot list the entries of $preset"; status=1; stop_servers; continue; }
  declare -A rc=() shard_pid=()
  for shard in 1 2 solo; do
    [ -z "$only" ] || [ "$only" = "$shard" ] || continue
    [ -n "${regex[$shard]}" ] || { echo "[$shard] no entries"; continue; }
    if [ "$shard" = solo ]; then
      # The solo entries start once the side-by-side shards have ended.
      for s in "${!shard_pid[@]}"; do wait "${shard_pid[$s]}"; rc[$s]=$?; done
      shard_pid=()
      run_shard "$preset" solo "${regex[solo]}" "$@"
      rc[solo]=$?
    else
      run_shard "$preset" "$shard" "${regex[$shard]}" "$@" &
      shard_pid[$shard]=$!
    fi
  done
  for s in "${!shard_pid[@]}"; do wait "${shard_pid[$s]}"; rc[$s]=$?; done
  # Each shard's closing lines, together at the end of the run.
  for shard in 1 2 solo; do
    [ -n "${rc[$shard]:-}" ] || continue
    echo "== ctest $preset, shard $shard (exit code ${rc[$shard]}):"
    grep -E 'tests passed|Total Test time|^\s+[0-9]+ - .*\((Failed|Timeout|Not Run|SEGFAULT|Exception)' \
      "$TOUCH_BUILD_DIR/shard-$shard.log"
    [ "${rc[$shard]}" -eq 0 ] || status=1
  done
  stop_servers
done
echo "== halves run: $halves"
exit $status

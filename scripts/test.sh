#!/bin/bash
# Builds the package and the tests, then runs every test:
#  - the x86_64 test tree (build/test): the whole suite under 64-bit Wine;
#  - the i686 test tree (build/test32), built on every machine; where this
#    machine executes 32-bit programs, the whole suite under 32-bit Wine;
#  - the fuzz targets (native clang build, about 20 s each).
# Each suite runs in shards (tests/rig/shards.py): shards 1 and 2 side by
# side, each with its own Wine prefix, wineserver, Xvfb display and simulated
# driver, then the entries that need a machine without a second rig ("solo").
# The order keeps both cores busy: what the tests need installs while the
# package builds; the rigs' prefixes are made while the x86_64 tree builds;
# the fuzzing and the i686 build run at low priority beside the first suite's
# shards (whose entries mostly wait on Wine), and are waited for at normal
# priority once its solo shard has ended.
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
phase() { echo "== $(date +%T) $*"; }
run32=no
if scripts/probe32.sh; then
  run32=yes
  halves="x86_64 under 64-bit Wine and i686 under 32-bit Wine"
else
  echo "32-bit run not possible here: this machine does not execute 32-bit programs; i686 test tree built only, x86_64 run"
  halves="x86_64 only (i686 test tree built, not run: this machine does not execute 32-bit programs)"
fi
phase "installing what is missing for the package"
scripts/deps.sh build || exit 1
# What the tests need (and 32-bit Wine, where its suite runs) installs while
# the package builds.
mkdir -p build
(scripts/deps.sh test && { [ $run32 = no ] || scripts/deps.sh test32; }) >build/deps.out 2>&1 &
deps_pid=$!
phase "building the package (installing what the tests need meanwhile)"
scripts/build.sh || { wait "$deps_pid"; exit 1; }
wait "$deps_pid" || { echo "installing what the tests need failed:"; cat build/deps.out; exit 1; }
cat build/deps.out
status=0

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
stop_servers() {  # the persistent wineservers of one test tree's rigs
  for slot in 1 2; do
    (export TOUCH_BUILD_DIR="$1" TOUCH_RIG_SLOT=$slot; unset WINEPREFIX; . tests/rig/wine-env.sh
     [ -d "$WINEPREFIX" ] && timeout 30 "$WINESERVER" -k >/dev/null 2>&1)
  done
  for pid in "${server_pids[@]}"; do kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done
  server_pids=()
}
background_pids=()
on_exit() {
  for pid in "${background_pids[@]}"; do kill -- "-$pid" 2>/dev/null; done
  for preset in test test32; do stop_servers "$root/build/$preset"; done
  for pid in "${xvfb_pids[@]}"; do kill "$pid" 2>/dev/null; done
}
trap on_exit EXIT
# Starts a function in the background, in a process group of its own, so
# that an early exit ends it with whatever it started; its pid in $spawned.
spawn() {
  set -m
  "$@" &
  spawned=$!
  set +m
  background_pids+=($spawned)
}
for slot in 1 2; do
  start_display $slot || { echo "no X display for rig $slot"; exit 1; }
done

# Makes one test tree's prefixes: both rigs' and the template of the setup
# program's fresh prefixes. Needs only the simulated driver of that tree, so
# it runs while the rest of the tree builds.
prepare_rigs() {
  local preset="$1" build="$root/build/$1" pids=() failed=0
  for slot in 1 2; do
    (export TOUCH_RIG_SLOT=$slot DISPLAY="${display[$slot]}"; unset WINEPREFIX
     tests/rig/prepare.sh "$build" 2>&1 | sed "s/^/[$preset rig $slot] /"; exit "${PIPESTATUS[0]}") &
    pids+=($!)
  done
  (export DISPLAY="${display[1]}"; unset WINEPREFIX; tests/rig/fresh-prefix.sh "$build" 2>&1 |
     sed "s/^/[$preset template] /"; exit "${PIPESTATUS[0]}") &
  pids+=($!)
  for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
  [ $failed -eq 0 ] || echo "the rigs of $preset could not be prepared"
  return $failed
}

# The x86_64 tree first, at full speed: its suite runs first.
phase "building the x86_64 test tree (its rigs prepared meanwhile)"
scripts/configure.sh --preset test >/dev/null || exit 1
cmake --build --preset test --target zarvixsim >/dev/null || exit 1
spawn prepare_rigs test
prepare64_pid=$spawned
cmake --build --preset test || exit 1

# Beside the first suite, at low priority, so that they take the cycles the
# Wine runs leave: the i686 tree (and its rigs, where its suite runs) and the
# fuzzing.
build32() {
  renice -n 19 -p $BASHPID >/dev/null
  phase "i686 test tree: building"
  scripts/configure.sh --preset test32 >/dev/null || return 1
  cmake --build --preset test32 --target zarvixsim || return 1
  local prepare=""
  if [ $run32 = yes ]; then
    prepare_rigs test32 &
    prepare=$!
  fi
  cmake --build --preset test32 || { echo "i686 test tree failed to build"; return 1; }
  phase "i686 test tree: built"
  [ -z "$prepare" ] || wait "$prepare" || return 2
}
fuzz() {
  renice -n 19 -p $BASHPID >/dev/null
  phase "fuzzing: building"
  CC=clang CXX=clang++ scripts/configure.sh -S tests/fuzz -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || return 1
  rm -f build/fuzz/run.out
  cmake --build build/fuzz -j 2 || return 1
  phase "fuzzing: running"
  tests/fuzz/run.sh "$root/build/fuzz" "${TOUCH_FUZZ_SECONDS:-20}" 2 >build/fuzz/run.out 2>&1
}
phase "building the i686 test tree and fuzzing, at low priority beside the x86_64 shards"
spawn build32 >build/test32.out 2>&1
build32_pid=$spawned
fuzz_pid=""
if [ $# -eq 0 ] && [ -z "$only" ]; then
  spawn fuzz >build/fuzz.out 2>&1
  fuzz_pid=$spawned
else
  echo "fuzzing left out (arguments given)"
fi
background_done=no
build32_rc=0
# Waits for the low-priority work and reports it; after the first suite.
finish_background() {
  [ $background_done = no ] || return 0
  background_done=yes
  # Nothing runs beside them any more: back to normal priority (as root).
  for pid in $fuzz_pid $build32_pid; do renice -n 0 -g "$pid" >/dev/null 2>&1; done
  if [ -n "$fuzz_pid" ]; then
    wait "$fuzz_pid"
    local rc=$?
    grep '^== ' build/fuzz.out
    phase "fuzzing done (exit code $rc):"
    if [ -s build/fuzz/run.out ]; then cat build/fuzz/run.out; else tail -40 build/fuzz.out; fi
    [ $rc -eq 0 ] || status=1
  fi
  wait "$build32_pid"
  build32_rc=$?
  grep '^== ' build/test32.out
  if [ $build32_rc -eq 0 ]; then
    phase "i686 test tree ready"
  else
    status=1
    phase "i686 test tree: exit code $build32_rc (log build/test32.out):"
    tail -40 build/test32.out
  fi
}

# Runs one shard's entries with its rig; output lines carry the shard's name.
run_shard() {
  local preset="$1" shard="$2" regex="$3" slot="$2"
  shift 3
  [ "$shard" = solo ] && slot=1
  local log="$TOUCH_BUILD_DIR/shard-$shard.log"
  # A Wine program under Xvfb can miss a timing window on a busy machine; a
  # test that fails is run once more, and only a second failure counts. The
  # closing lines name every entry that needed it (tests/rig/retries.py).
  TOUCH_RIG_SLOT=$slot DISPLAY="${display[$slot]}" \
    ctest --preset "$preset" --repeat until-pass:2 "$@" -R "$regex" 2>&1 | tee "$log" | sed -u "s/^/[$shard] /"
  return "${PIPESTATUS[0]}"
}

# One suite on its prepared rigs: a persistent wineserver per rig, shards 1
# and 2 side by side, then the solo shard, with no Wine rig beside it (the
# low-priority work goes on: it takes only the cycles the rig leaves).
run_suite() {
  local preset="$1"
  shift
  export TOUCH_BUILD_DIR="$root/build/$preset"
  phase "ctest $preset: $(cat "$TOUCH_BUILD_DIR/wine-arch") Wine, one prefix per rig in $TOUCH_BUILD_DIR"
  for slot in 1 2; do
    (export TOUCH_RIG_SLOT=$slot; unset WINEPREFIX; . tests/rig/wine-env.sh; exec "$WINESERVER" -p) >/dev/null 2>&1 &
    server_pids+=($!)
  done
  sleep 1

  local -A regex=() rc=() shard_pid=()
  while read -r shard names; do regex[$shard]="$names"; done < <(tests/rig/shards.py "$TOUCH_BUILD_DIR" "$@")
  [ ${#regex[@]} -eq 3 ] || { echo "cannot list the entries of $preset"; status=1; stop_servers "$TOUCH_BUILD_DIR"; return; }
  for shard in 1 2 solo; do
    [ -z "$only" ] || [ "$only" = "$shard" ] || continue
    [ -n "${regex[$shard]}" ] || { echo "[$shard] no entries"; continue; }
    if [ "$shard" = solo ]; then
      for s in "${!shard_pid[@]}"; do wait "${shard_pid[$s]}"; rc[$s]=$?; done
      shard_pid=()
      phase "ctest $preset: solo shard"
      run_shard "$preset" solo "${regex[solo]}" "$@"
      rc[solo]=$?
    else
      run_shard "$preset" "$shard" "${regex[$shard]}" "$@" &
      shard_pid[$shard]=$!
    fi
  done
  for s in "${!shard_pid[@]}"; do wait "${shard_pid[$s]}"; rc[$s]=$?; done
  # Each shard's closing lines, together at the end of the run: its
  # summary, its failures, and the entries that passed only when repeated,
  # with what their first attempt printed.
  phase "ctest $preset done"
  for shard in 1 2 solo; do
    [ -n "${rc[$shard]:-}" ] || continue
    echo "== ctest $preset, shard $shard (exit code ${rc[$shard]}):"
    grep -E 'tests passed|Total Test time|^\s+[0-9]+ - .*\((Failed|Timeout|Not Run|SEGFAULT|Exception)' \
      "$TOUCH_BUILD_DIR/shard-$shard.log"
    tests/rig/retries.py "$TOUCH_BUILD_DIR/shard-$shard.log"
    [ "${rc[$shard]}" -eq 0 ] || status=1
  done
  stop_servers "$TOUCH_BUILD_DIR"
}

if wait "$prepare64_pid"; then
  run_suite test "$@"
else
  status=1
fi
finish_background
if [ $run32 = yes ]; then
  if [ $build32_rc -eq 0 ]; then
    run_suite test32 "$@"
  else
    echo "i686 suite not run: its tree or its rigs are not ready"
  fi
fi
phase "end"
echo "== halves run: $halves"
exit $status

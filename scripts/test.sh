#!/bin/bash
# Builds the package and the tests, then runs every test:
#  - the fuzz targets (native clang build, about 20 s each);
#  - where this machine executes 32-bit programs, the whole suite against the
#    i686 build under 32-bit Wine (build/test32);
#  - the whole suite against the x86_64 build under 64-bit Wine (build/test).
# The Windows tests run with Xvfb and the simulated touch driver. Extra
# arguments go to both ctest runs (for example -R pellux) and leave the
# fuzzing out. The exit code is the failure of any part.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/deps.sh test || exit 1
scripts/build.sh || exit 1
status=0

# Fuzzing: a native build of its own, a bounded time per target.
if [ $# -eq 0 ]; then
  CC=clang CXX=clang++ cmake -S tests/fuzz -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || exit 1
  cmake --build build/fuzz -j2 || exit 1
  tests/fuzz/run.sh "$root/build/fuzz" "${TOUCH_FUZZ_SECONDS:-20}" || status=1
else
  echo "fuzzing left out (ctest arguments given)"
fi

# Whether the kernel runs 32-bit programs decides whether the i686 run can happen.
builds=()
if scripts/probe32.sh; then
  scripts/deps.sh test32 || exit 1
  builds+=(test32)
else
  echo "32-bit run not possible here: this machine does not execute 32-bit programs; x86_64 run only"
fi
builds+=(test)
for preset in "${builds[@]}"; do
  cmake --preset "$preset" >/dev/null || exit 1
  cmake --build --preset "$preset" || exit 1
done

# A virtual display for the programs that open windows.
display=""
for n in $(seq 90 120); do
  [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ] || { display=$n; break; }
done
[ -n "$display" ] || { echo "no free X display"; exit 1; }
Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=":$display"
server_pid=""
stop_server() {
  if [ -n "$server_pid" ]; then
    timeout 30 "$WINESERVER" -k >/dev/null 2>&1
    kill "$server_pid" 2>/dev/null
    wait "$server_pid" 2>/dev/null
    server_pid=""
  fi
}
trap 'stop_server; kill "$xvfb_pid" 2>/dev/null' EXIT

# One prefix per build; the prefix first, then one persistent wineserver
# for that build's run.
for preset in "${builds[@]}"; do
  export TOUCH_BUILD_DIR="$root/build/$preset"
  unset WINEPREFIX
  . tests/rig/wine-env.sh
  echo "== ctest $preset: $WINEARCH Wine, prefix $WINEPREFIX"
  tests/rig/prepare.sh "$TOUCH_BUILD_DIR" || { status=1; continue; }
  "$WINESERVER" -p >/dev/null 2>&1 &
  server_pid=$!
  sleep 1
  # A Wine program under Xvfb can miss a timing window on a busy machine; a
  # test that fails is run once more, and only a second failure counts.
  ctest --preset "$preset" --repeat until-pass:2 "$@" || status=1
  stop_server
done
exit $status

#!/bin/bash
# Builds the package and the tests, then runs every test: the package checks
# natively and the Windows tests under 64-bit Wine with Xvfb and the simulated
# touch driver. Extra arguments go to ctest (for example -R pellux).
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/deps.sh test || exit 1
scripts/build.sh || exit 1
cmake --preset test >/dev/null || exit 1
cmake --build --preset test || exit 1

export TOUCH_BUILD_DIR="$root/build/test"
. tests/rig/wine-env.sh

# A virtual display for the programs that open windows.
display=""
for n in $(seq 90 120); do
  [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ] || { display=$n; break; }
done
[ -n "$display" ] || { echo "no free X display"; exit 1; }
Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=":$display"

# The prefix first, then one persistent wineserver for the whole run.
tests/rig/prepare.sh "$TOUCH_BUILD_DIR" || exit 1
"$WINESERVER" -p >/dev/null 2>&1 &
server_pid=$!
sleep 1

cleanup() {
  timeout 30 "$WINESERVER" -k >/dev/null 2>&1
  kill "$server_pid" 2>/dev/null
  kill "$xvfb_pid" 2>/dev/null
}
trap cleanup EXIT

ctest --preset test "$@"

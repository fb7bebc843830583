#!/bin/bash
# Runs a benchmark program under Wine with the test rig's prefix and simulated
# driver. Usage: bench/run.sh [--i686] <program name> [args...]  (after
# scripts/test.sh has built the tree); bench/run.sh soak runs the soak
# programs of tests/leak/ with the benchmark's counts. --i686 runs the i686 test tree
# (build/test32) under 32-bit Wine, where the machine executes 32-bit programs.
set -u
cd "$(dirname "$0")/.."
tree=test
if [ "${1:-}" = --i686 ]; then
  tree=test32
  shift
  scripts/probe32.sh || { echo "--i686: this machine does not execute 32-bit programs"; exit 2; }
  scripts/deps.sh test32 || exit 1
fi
export TOUCH_BUILD_DIR="$PWD/build/$tree"
[ "${1:-}" = soak ] || [ -f "$TOUCH_BUILD_DIR/bin/${1:-none}.exe" ] || { echo "no $TOUCH_BUILD_DIR/bin/${1:-<program>}.exe: build the tree first (scripts/test.sh)"; exit 2; }
tests/rig/prepare.sh "$TOUCH_BUILD_DIR" >/dev/null || exit 1
program="$1"; shift
case "$program" in
  # The saver's benchmark opens windows and drives real X input, the debug
  # reader's opens the applet's sheet: a virtual display for them.
  saver_bench|debug_reader_bench|soak)
    for n in $(seq 90 120); do
      [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ] || { display=$n; break; }
    done
    Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    trap 'kill $xvfb_pid 2>/dev/null' EXIT
    sleep 1
    if [ "$program" = soak ]; then
      # Each piece warms up, runs its cycles and prints its figures ([soak] lines).
      status=0
      for soak in soak_applet_tests soak_process_tests; do
        DISPLAY=":$display" TOUCH_SOAK=full tests/setup/with-frames.sh "$TOUCH_BUILD_DIR" 21,22 5400 - \
          "$TOUCH_BUILD_DIR/bin/$soak.exe" "$@" || status=1
      done
      exit $status
    fi
    DISPLAY=":$display" tests/rig/run-test.sh "$TOUCH_BUILD_DIR" 600 - "$TOUCH_BUILD_DIR/bin/$program.exe" "$@"
    exit $? ;;
  # The installation helper's benchmark talks to simulated frames on COM21 and COM22.
  stavel_bench) exec tests/setup/with-frames.sh "$TOUCH_BUILD_DIR" 21,22 600 - "$TOUCH_BUILD_DIR/bin/$program.exe" "$@" ;;
  # The leak runs as a soak (TOUCH_LEAK_SCALE=1000: 100 000 calls, 500 detections) need the frame on COM22.
  leak_tests) exec tests/setup/with-frames.sh "$TOUCH_BUILD_DIR" 22 3000 - "$TOUCH_BUILD_DIR/bin/$program.exe" "$@" ;;
esac
exec tests/rig/run-test.sh "$TOUCH_BUILD_DIR" 600 - "$TOUCH_BUILD_DIR/bin/$program.exe" "$@"

#!/bin/bash
# Runs a Windows test program with simulated touch frames on COM ports.
# Usage: with-frames.sh <test build dir> <ports, e.g. 21,22,23> <seconds> <windows version or -> <program> [args...]
# The frames' mode files live in a fresh folder, handed to the program as
# SIMFRAME_DIR (a Windows path); links and the simulator go away afterwards.
set -u
build="$1"; ports="$2"; limit="$3"; shift 3
here="$(cd "$(dirname "$0")" && pwd)"
export TOUCH_BUILD_DIR="$build"
. "$here/../rig/wine-env.sh"
dir=$(mktemp -d "$build/frames.XXXXXX") || exit 1
sim_pids=()
for n in ${ports//,/ }; do
  timeout -k 2 $((limit + 10)) python3 "$here/../../sim/frame/simframe.py" --dir "$dir" \
    --dosdevices "$WINEPREFIX/dosdevices" --port "$n" --limit $((limit + 5)) &
  sim_pids+=($!)
done
cleanup() {
  touch "$dir/stop"
  for pid in "${sim_pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${sim_pids[@]}"; do wait "$pid" 2>/dev/null; done
  for n in ${ports//,/ }; do
    link="$WINEPREFIX/dosdevices/com$n"
    [ -L "$link" ] && case "$(readlink "$link")" in /dev/pts/*) rm -f "$link" ;; esac
  done
  [ -n "${KEEP_FRAMES:-}" ] || rm -rf "$dir"
}
trap cleanup EXIT
for n in ${ports//,/ }; do
  for _ in $(seq 100); do [ -e "$dir/ready-$n" ] && break; sleep 0.1; done
  [ -e "$dir/ready-$n" ] || { echo "simulated frame on COM$n did not start"; exit 1; }
done
export SIMFRAME_DIR="Z:${dir//\//\\}"
"$here/../rig/run-test.sh" "$build" "$limit" "$@"

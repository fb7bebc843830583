#!/bin/bash
# Runs the setup program's tests in a fresh Wine prefix of their own, so that
# what the setup program installs never reaches the shared test prefix, with
# simulated frames on COM13 and COM15 (the second for a port given on the
# setup program's command line).
# Usage: setup-program.sh <test build dir> <seconds> <test program> [args...]
set -u
build="$1"; limit="$2"; shift 2
here="$(cd "$(dirname "$0")" && pwd)"
# One such prefix per rig (scripts/test.sh runs two side by side).
export TOUCH_BUILD_DIR="$build" WINEPREFIX="$build/setup-prefix${TOUCH_RIG_SLOT:-1}"
"$here/../rig/fresh-prefix.sh" "$build" "$WINEPREFIX" || exit 1
. "$here/../rig/wine-env.sh"
# No window manager: no wait after each closed window.
timeout 60 "$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
"$WINESERVER" -p >/dev/null 2>&1 &
server_pid=$!
cleanup() {
  timeout 30 "$WINESERVER" -k >/dev/null 2>&1
  kill "$server_pid" 2>/dev/null
}
trap cleanup EXIT
"$here/with-frames.sh" "$build" 13,15 "$limit" - "$@"

#!/bin/bash
# Runs one Windows test program under Wine with a time limit.
# Usage: run-test.sh <test build dir> <seconds> <windows version or -> <program> [args...]
# A Windows version (win98, win31, ...) is set for that program name only.
set -u
export TOUCH_BUILD_DIR="$1"; limit="$2"; version="$3"; shift 3
. "$(dirname "$0")/wine-env.sh"
program="$1"; shift
name=$(basename "$program")
key="HKCU\\Software\\Wine\\AppDefaults\\$name"
if [ "$version" != "-" ]; then
  timeout 60 "$WINE" reg add "$key" /v Version /d "$version" /f >/dev/null 2>&1 || { echo "cannot set $version for $name"; exit 1; }
fi
timeout -k 5 "$limit" "$WINE" "$program" "$@"
rc=$?
[ $rc -eq 124 ] && echo "killed after ${limit}s"
exit $rc

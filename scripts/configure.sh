#!/bin/bash
# Configures a build tree: configure.sh --preset <name> [cmake arguments], or
# configure.sh -S <source> -B <tree> [cmake arguments]; Ninja builds it. A
# tree that an earlier checkout configured for Makefiles is configured afresh
# (CMake refuses to change the generator of a tree); its objects are rebuilt.
set -euo pipefail
cd "$(dirname "$0")/.."
tree=""
if [ "${1:-}" = --preset ]; then
  tree=build/$2
else
  args=("$@")
  for ((i = 0; i < ${#args[@]}; i++)); do
    [ "${args[i]}" != -B ] || tree=${args[i + 1]}
  done
fi
if [ -n "$tree" ] && [ -f "$tree/CMakeCache.txt" ] &&
   ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$tree/CMakeCache.txt"; then
  rm -rf "$tree/CMakeCache.txt" "$tree/CMakeFiles"
fi
if [ "${1:-}" = --preset ]; then
  exec cmake "$@"
fi
exec cmake -G Ninja "$@"

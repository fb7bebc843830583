#!/bin/bash
# Makes a fresh Wine prefix with the simulated touch driver installed, for
# runs that must not touch the shared test prefix (the setup program's tests,
# the demo). Usage: fresh-prefix.sh <test build dir> [<new prefix>]
# A new prefix is a copy of a template made once per build tree (wineboot is
# slow); the copy shares the template's files through hard links, except the
# registry files, which Wine rewrites. Without a prefix, only the template is
# made (scripts/test.sh does so while the tests build).
set -u
build="$1"; prefix="${2:-}"
here="$(cd "$(dirname "$0")" && pwd)"
template="$build/fresh-template"
# Two rigs may ask at once: the template is made once, under a lock.
exec 9>"$build/fresh-template.lock"
flock 9
if [ ! -f "$template/ready" ]; then
  rm -rf "$template"
  WINEPREFIX="$template" "$here/prepare.sh" "$build" >/dev/null || { echo "template prefix failed"; exit 1; }
  # Stop its server, so that the registry is on disk before it is copied.
  WINEPREFIX="$template" TOUCH_BUILD_DIR="$build" bash -c \
    '. "$0/wine-env.sh"; timeout 60 "$WINESERVER" -k; timeout 60 "$WINESERVER" -w' "$here"
  touch "$template/ready"
fi
flock -u 9
[ -n "$prefix" ] || exit 0
rm -rf "$prefix"
mkdir -p "$(dirname "$prefix")"
cp -al "$template" "$prefix" || exit 1
for f in "$template"/*.reg; do cp --remove-destination "$f" "$prefix/" || exit 1; done
rm -f "$prefix/ready"
WINEPREFIX="$prefix" "$here/prepare.sh" "$build" >/dev/null || { echo "prefix $prefix failed"; exit 1; }

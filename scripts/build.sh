#!/bin/bash
# Builds the package: the 32-bit files into dist/, the 64-bit ones into
# dist/x64/, and each architecture's setup program into dist/ when its driver
# package is given. Installs what is missing first.
#   DRIVER_PACKAGE      folder with zarvix.inf, olbrec.inf and the 32-bit driver files
#   DRIVER_PACKAGE_X64  the same with the 64-bit driver files
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build
dist="$PWD/dist"
# A setup program of an earlier build must not pass for one of this build.
rm -f "$dist"/Varno-Setup*.exe "$dist"/x64/Varno-Setup*.exe

absolute() { [ -z "$1" ] || realpath -e "$1"; }
package32=$(absolute "${DRIVER_PACKAGE:-}")
package64=$(absolute "${DRIVER_PACKAGE_X64:-}")

cmake --preset package -DTOUCH_DIST_DIR="$dist" -DTOUCH_SETUP_DIST_DIR="$dist" \
  -DTOUCH_DRIVER_PACKAGE_DIR="$package32" >/dev/null
cmake --build --preset package
# The 64-bit setup program also packs the 32-bit Pellux.dll built above.
cmake --preset package64 -DTOUCH_DIST_DIR="$dist/x64" -DTOUCH_SETUP_DIST_DIR="$dist" \
  -DTOUCH_DRIVER_PACKAGE_DIR="$package64" -DTOUCH_PELLUX32_DIR="$PWD/build/package/bin" >/dev/null
cmake --build --preset package64

echo "package in $dist:"; (cd "$dist" && find . -type f | sed 's|^\./||' | sort)
[ -n "$package32" ] || echo "no 32-bit setup program: give the 32-bit driver package as DRIVER_PACKAGE=<folder> scripts/build.sh"
[ -n "$package64" ] || echo "no 64-bit setup program: give the 64-bit driver package as DRIVER_PACKAGE_X64=<folder> scripts/build.sh"

#!/bin/bash
# The package build never packs the simulated drivers' setup files: without
# a driver package it has no setup program, and the simulated files given as
# the package are refused. Configures a scratch package tree, builds nothing.
# Usage: no-stand-in-driver.sh <source dir> <scratch dir>
set -u
src="$1"; scratch="$2"
rm -rf "$scratch"
failed=0
configure() {
  cmake -S "$src" -B "$scratch" -DCMAKE_TOOLCHAIN_FILE="$src/cmake/i686-mingw.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DTOUCH_BUILD_TESTS=OFF -DTOUCH_DIST_DIR="$scratch/dist" "$@" >"$scratch.log" 2>&1
}
if ! configure -DTOUCH_DRIVER_PACKAGE_DIR=; then
  echo "FAIL: configure without a driver package"; cat "$scratch.log"; exit 1
fi
if cmake --build "$scratch" --target help | grep -q 'setup_program'; then
  echo "FAIL: a setup program without a driver package"; failed=1
fi
# The simulated files where they are, and a copy of them elsewhere.
mkdir -p "$scratch-copy" && cp "$src"/sim/driver/package/* "$scratch-copy/"
for package in "$src/sim/driver/package" "$scratch-copy"; do
  if configure -DTOUCH_DRIVER_PACKAGE_DIR="$package"; then
    echo "FAIL: the simulated drivers' setup files in $package were taken as the driver package"; failed=1
  elif ! grep -q "simulated drivers' setup files are no driver package" "$scratch.log"; then
    echo "FAIL: refused without saying why"; cat "$scratch.log"; failed=1
  fi
done
rm -rf "$scratch" "$scratch.log" "$scratch-copy"
[ $failed -eq 0 ] && echo "ok: no setup program without a driver package, none with the simulated one"
exit $failed

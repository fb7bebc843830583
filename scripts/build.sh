#!/bin/bash
# Builds the 32-bit package into dist/. Installs what is missing first.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build
# DRIVER_PACKAGE: the folder with the driver package for the setup program.
cmake --preset package -DTOUCH_DIST_DIR="$PWD/dist" ${DRIVER_PACKAGE:+-DTOUCH_DRIVER_PACKAGE_DIR="$DRIVER_PACKAGE"} >/dev/null
cmake --build --preset package
echo "package in $PWD/dist:"; ls -1 dist

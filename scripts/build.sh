#!/bin/bash
# Builds the 32-bit package into dist/. Installs what is missing first.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build
cmake --preset package -DTOUCH_DIST_DIR="$PWD/dist" >/dev/null
cmake --build --preset package
echo "package in $PWD/dist:"; ls -1 dist

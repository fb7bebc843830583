#!/bin/bash
# Installs the Debian packages that building (build) or testing (test) needs,
# only those missing. Runs as root on Debian bookworm.
set -euo pipefail
build_pkgs=(cmake make g++-mingw-w64-i686 mingw-w64-i686-dev mingw-w64-tools binutils-mingw-w64-i686)
# Tests: the x86_64 cross compiler (the rig runs 64-bit Wine), GoogleTest's
# sources, Wine, a virtual display, and Python for the simulated frame;
# xdotool for real X input (low-level hooks see nothing else).
test_pkgs=(g++-mingw-w64-x86-64 mingw-w64-x86-64-dev googletest wine wine64 xvfb xauth python3 xdotool)
pkgs=("${build_pkgs[@]}")
[ "${1:-build}" = test ] && pkgs+=("${test_pkgs[@]}")
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

#!/bin/bash
# Installs the Debian packages that building (build), testing (test) or the
# 32-bit test run (test32) needs, only those missing. Runs as root on Debian
# bookworm.
set -euo pipefail
build_pkgs=(cmake ninja-build make g++-mingw-w64-i686 mingw-w64-i686-dev mingw-w64-tools binutils-mingw-w64-i686)
# The 64-bit set.
build_pkgs+=(g++-mingw-w64-x86-64 mingw-w64-x86-64-dev binutils-mingw-w64-x86-64)
# The setup program (makensis); the tests build it too.
build_pkgs+=(nsis)
# Signing (scripts/sign.sh): the certificate's checks and Authenticode.
build_pkgs+=(openssl osslsigncode)
# Tests: GoogleTest's sources, Wine, a virtual display, Python for the simulated frame, xdotool for
# real X input (low-level hooks see nothing else), and clang with its sanitizer
# and libFuzzer runtimes (and symbolizer) for the fuzz targets.
test_pkgs=(googletest wine wine64 xvfb xauth python3 xdotool
           clang libclang-rt-14-dev llvm-14)
# The 32-bit run: 32-bit Wine from the i386 architecture.
test32_pkgs=(wine32:i386)
pkgs=("${build_pkgs[@]}")
case "${1:-build}" in
  test) pkgs+=("${test_pkgs[@]}") ;;
  test32)
    pkgs=("${test32_pkgs[@]}")
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
      dpkg --add-architecture i386
      apt-get update -qq
    fi
    ;;
esac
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

#!/bin/bash
# The setup program's tests (setup-program.sh), then the uninstaller they
# found installed, verified outside Wine against the test tree's throwaway CA:
# the signature that !uninstfinalize made must cover the file the setup
# program wrote.
# Usage: verified-uninstaller.sh <test build dir> <seconds> <test program> [args...]
set -u
build="$1"
here="$(cd "$(dirname "$0")" && pwd)"
copy="$build/signing/installed-Uninstall.exe"
rm -f "$copy"
SETUP_UNINSTALLER_COPY="Z:${copy//\//\\}" "$here/setup-program.sh" "$@" || exit 1
[ -f "$copy" ] || { echo "FAIL: the tests left no copy of the installed Uninstall.exe"; exit 1; }
if out=$(osslsigncode verify -CAfile "$build/signing/ca.pem" -in "$copy" 2>&1) &&
   grep -q 'Text description: VARNO touch driver package$' <<<"$out"; then
  echo "ok: the installed Uninstall.exe verifies against the test CA"
else
  echo "FAIL: the installed Uninstall.exe does not verify:"; echo "$out" | tail -5; exit 1
fi

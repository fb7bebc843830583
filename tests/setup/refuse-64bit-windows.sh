#!/bin/bash
# The 32-bit setup program on 64-bit Windows: a 64-bit Wine prefix of its own,
# where the 32-bit program runs as on WOW64. It must end with exit code 216,
# before it asks for anything, and install nothing. Needs a machine that
# executes 32-bit programs and 64-bit Wine beside 32-bit Wine.
# Usage: refuse-64bit-windows.sh <i686 test build dir> <setup program>
set -u
build="$1"; setup="$2"
export WINEPREFIX="$build/win64-prefix" WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
rm -rf "$WINEPREFIX"
# The wine loader picks the 32-bit or 64-bit side by the program it runs.
timeout 300 wine wineboot -i >/dev/null 2>&1 || { echo "FAIL: no 64-bit prefix"; exit 1; }
drive="$WINEPREFIX/drive_c"
[ -d "$drive/windows/syswow64" ] || { echo "FAIL: the prefix is not a 64-bit Windows"; exit 1; }
timeout 120 wine "$setup" /S
rc=$?
timeout 60 wineserver -k >/dev/null 2>&1
failed=0
[ $rc -eq 216 ] || { echo "FAIL: exit code $rc, want 216"; failed=1; }
for f in windows/system32/Pellux.dll windows/syswow64/Pellux.dll windows/system32/Corvane.cpl \
         windows/syswow64/Corvane.cpl "Program Files/Tessarin" "Program Files (x86)/Tessarin"; do
  [ -e "$drive/$f" ] && { echo "FAIL: installed $f"; failed=1; }
done
[ $failed -eq 0 ] && echo "ok: refused with 216, nothing installed"
rm -rf "$WINEPREFIX"
exit $failed

#!/bin/bash
# Makes the Wine prefix ready for the tests (idempotent): initialised once,
# no crash dialog, the simulated touch driver installed and running.
# Usage: prepare.sh <test build dir>
set -u
export TOUCH_BUILD_DIR="$1"
. "$(dirname "$0")/wine-env.sh"

if [ ! -f "$WINEPREFIX/system.reg" ] || [ ! -d "$WINEPREFIX/drive_c/windows/system32" ]; then
  # Run before any persistent wineserver: wait for the new prefix to settle,
  # or a second services.exe may come up and lose the driver service.
  timeout 300 "$WINE" wineboot -i >/dev/null 2>&1 || { echo "wineboot failed"; exit 1; }
  timeout 120 "$WINESERVER" -w
fi
# A crashing program must fail its test, not wait on a dialog.
timeout 60 "$WINE" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
# No window manager runs on the test display: a managed window that closes
# makes Wine wait about 2 s for one. Unmanaged windows close at once.
timeout 60 "$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1

drivers="$WINEPREFIX/drive_c/windows/system32/drivers"
if ! cmp -s "$TOUCH_BUILD_DIR/bin/zarvixsim.sys" "$drivers/zarvixsim.sys"; then
  # A rebuilt simulator replaces the running one.
  timeout 60 "$WINE" sc stop zarvixsim >/dev/null 2>&1 && sleep 2
  cp "$TOUCH_BUILD_DIR/bin/zarvixsim.sys" "$drivers/zarvixsim.sys" || exit 1
fi
if ! timeout 60 "$WINE" sc query zarvixsim >/dev/null 2>&1; then
  timeout 60 "$WINE" sc create zarvixsim type= kernel start= auto \
    binPath= 'C:\windows\system32\drivers\zarvixsim.sys' >/dev/null 2>&1 || { echo "sc create failed"; exit 1; }
fi
# The first start after a fresh prefix can come too early: try a few times.
for attempt in 1 2 3 4 5; do
  timeout 60 "$WINE" sc start zarvixsim >/dev/null 2>&1
  state=$(timeout 60 "$WINE" sc query zarvixsim 2>/dev/null | tr -d '\r' | grep STATE)
  case "$state" in
    *RUNNING*) echo "simulated touch driver running"; exit 0 ;;
  esac
  sleep 2
done
echo "simulated touch driver not running: $state"
exit 1

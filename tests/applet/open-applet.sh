#!/bin/bash
# Opens Corvane.cpl of the test build against the simulated driver, for a
# person to look at: writes the driver's Parameters key into the rig's
# prefix and opens it with Wine's control.exe on $DISPLAY. Run after scripts/test.sh has
# built the tests and made the prefix (its wineserver must not be running
# under another display). Usage: open-applet.sh [seconds, default 600]
set -u
root="$(cd "$(dirname "$0")/../.." && pwd)"
export TOUCH_BUILD_DIR="$root/build/test"
. "$root/tests/rig/wine-env.sh"
key='HKLM\System\CurrentControlSet\Services\Zarvix\Parameters'
for value in COMPortX:1 DisplayIntensity:64 DisplayContrast:20 DimlumeDelay:5 IRLineTimeout:16 TouchMode:9 \
             WideTouchArea:0 BuzzerLength:7; do
  timeout 60 "$WINE" reg add "$key" /v "${value%%:*}" /t REG_DWORD /d "${value##*:}" /f >/dev/null 2>&1
done
timeout 60 "$WINE" sc start zarvixsim >/dev/null 2>&1
applet="Z:$TOUCH_BUILD_DIR/bin/Corvane.cpl"
timeout "${1:-600}" "$WINE" control.exe "${applet//\//\\}"

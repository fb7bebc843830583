# Sourced by the rig scripts: one 64-bit Wine prefix per build tree.
# TOUCH_BUILD_DIR must be set (the test build directory).
: "${TOUCH_BUILD_DIR:?}"
export WINEPREFIX="${WINEPREFIX:-$TOUCH_BUILD_DIR/wineprefix}"
export WINEARCH=win64
export WINEDEBUG="${WINEDEBUG:--all}"
# No Mono/Gecko install prompt; no menu builder, which would hold new shortcuts open
# (and write host menu entries) while a test deletes them.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
if command -v wine64 >/dev/null 2>&1; then WINE=$(command -v wine64); else WINE=/usr/lib/wine/wine64; fi
if command -v wineserver >/dev/null 2>&1; then WINESERVER=$(command -v wineserver); else WINESERVER=/usr/lib/wine/wineserver; fi
export WINE WINESERVER

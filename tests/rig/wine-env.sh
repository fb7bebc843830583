# Sourced by the rig scripts: one Wine prefix per build tree, 64-bit for the
# x86_64 build and 32-bit for the i686 build (the build writes which into
# wine-arch). TOUCH_BUILD_DIR must be set (the test build directory).
# scripts/test.sh runs two rigs side by side; TOUCH_RIG_SLOT (1 or 2, default
# 1) picks this rig's prefix: wineprefix, or wineprefix2 for rig 2.
: "${TOUCH_BUILD_DIR:?}"
TOUCH_RIG_SLOT="${TOUCH_RIG_SLOT:-1}"
case "$TOUCH_RIG_SLOT" in
  1) touch_rig_suffix="" ;;
  *) touch_rig_suffix="$TOUCH_RIG_SLOT" ;;
esac
export WINEPREFIX="${WINEPREFIX:-$TOUCH_BUILD_DIR/wineprefix$touch_rig_suffix}"
WINEARCH=$(cat "$TOUCH_BUILD_DIR/wine-arch" 2>/dev/null || echo win64)
export WINEARCH
export WINEDEBUG="${WINEDEBUG:--all}"
# No Mono/Gecko install prompt; no menu builder, which would hold new shortcuts open
# (and write host menu entries) while a test deletes them.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
if [ "$WINEARCH" = win32 ]; then WINE=/usr/lib/wine/wine
elif command -v wine64 >/dev/null 2>&1; then WINE=$(command -v wine64); else WINE=/usr/lib/wine/wine64; fi
if command -v wineserver >/dev/null 2>&1; then WINESERVER=$(command -v wineserver); else WINESERVER=/usr/lib/wine/wineserver; fi
export WINE WINESERVER

#!/bin/bash
# Shows the package to someone without a touch frame: a Wine prefix of its
# own with the simulated touch driver and a simulated frame on COM3, the
# package installed there by the setup program, then what was asked for.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD

usage() {
  cat <<'EOF'
Usage: scripts/demo.sh [--frame infrared|resistive] [--screenshots DIR] [--dpi N] [WHAT...]

WHAT (default: applet), one or more of:
  applet        the Control Panel applet "Touchscreen"
  applet-filtered
                the applet as an administrator whom UAC holds back (not
                elevated), with the shield button on HW-Configuration
  debug         the applet with its debug page, reading a stream of touch events
  calibrate     the calibration program (German only)
  saver         the screen saver, running
  saver-config  the screen saver's settings dialog
  tray          the right-click tool
  mode dynamic|static|off
                the touch-mode tool
--frame         infrared (type 65, the default) or resistive (type 5)
--screenshots   no display needed: runs under Xvfb and writes PNG pictures
                of every applet page (infrared and resistive frame, and the
                debug page, and HW-Configuration not elevated), the
                calibration (a target with its instruction, the test screen
                with its countdown), the saver dialog and the tray dialog,
                in English and German, into DIR; with WHAT "calibrate"
                only the two calibration pictures
--dpi           the prefix's screen resolution in dots per inch (96 to 480;
                144 is a display at 150 %)
Needs 64-bit Wine and, without --screenshots, a display (DISPLAY). Like
scripts/test.sh it installs missing build packages (run as root).
EOF
}

frame=infrared; shots=""; dpi=""; what=(); named=""
# An option without its value ends here: "shift 2" would not shift and loop.
value() { [ -n "${2:-}" ] || { usage; exit 2; }; }
while [ $# -gt 0 ]; do
  case "$1" in
    --frame) value "$@"; frame="$2"; shift 2 ;;
    --screenshots) value "$@"; shots="$2"; shift 2 ;;
    --dpi)
      value "$@"
      case "$2" in *[!0-9]*) usage; exit 2 ;; esac
      [ "$2" -ge 96 ] && [ "$2" -le 480 ] || { usage; exit 2; }
      dpi="$2"; shift 2 ;;
    -h|--help) usage; exit 0 ;;
    mode)
      case "${2:-}" in dynamic|static|off) ;; *) usage; exit 2 ;; esac
      what+=("mode $2"); shift 2 ;;
    applet|applet-filtered|debug|calibrate|saver|saver-config|tray) what+=("$1"); named+=" $1"; shift ;;
    *) echo "unknown: $1"; usage; exit 2 ;;
  esac
done
case "$frame" in
  infrared) type=65 ;;
  resistive) type=5 ;;
  *) usage; exit 2 ;;
esac
[ ${#what[@]} -gt 0 ] || what=(applet)
if [ -z "$shots" ] && [ -z "${DISPLAY:-}" ]; then
  echo "no display: set DISPLAY, or use --screenshots DIR"; exit 2
fi

scripts/deps.sh test || exit 1
export CMAKE_C_COMPILER_LAUNCHER=${CMAKE_C_COMPILER_LAUNCHER:-ccache} CMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}
command -v ccache >/dev/null || unset CMAKE_C_COMPILER_LAUNCHER CMAKE_CXX_COMPILER_LAUNCHER
scripts/configure.sh --preset test >/dev/null || exit 1
cmake --build --preset test --target setup_program simdemo zarvixsim || exit 1

build="$root/build/test"
demo="$root/build/demo"
export TOUCH_BUILD_DIR="$build" WINEPREFIX="$demo/prefix"
. tests/rig/wine-env.sh
bin="$build/bin"

xvfb_pid=""; server_pid=""; frame_pid=""; started=()
cleanup() {
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null; done
  [ -n "$frame_pid" ] && kill "$frame_pid" 2>/dev/null
  timeout 30 "$WINESERVER" -k >/dev/null 2>&1
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
}
trap cleanup EXIT
trap 'exit 130' INT TERM

if [ -n "$shots" ]; then
  mkdir -p "$shots" && shots=$(cd "$shots" && pwd) || exit 1
  display=""
  for n in $(seq 90 120); do
    [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ] || { display=$n; break; }
  done
  [ -n "$display" ] || { echo "no free X display"; exit 1; }
  Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=":$display"
fi

echo "preparing the demo's Wine prefix in $WINEPREFIX"
tests/rig/fresh-prefix.sh "$build" "$WINEPREFIX" || exit 1
if [ -n "$shots" ]; then
  # No window manager under Xvfb: Wine draws the frames itself, without waits.
  timeout 60 "$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
fi
if [ -n "$dpi" ]; then
  timeout 60 "$WINE" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
fi
"$WINESERVER" -p >/dev/null 2>&1 &
server_pid=$!

# The simulated frame on COM3 answers with its type; the simulated driver reports the same.
frames="$demo/frames"; rm -rf "$frames"; mkdir -p "$frames"
printf 'frame %02X' "$type" >"$frames/com3.mode"
python3 sim/frame/simframe.py --dir "$frames" --dosdevices "$WINEPREFIX/dosdevices" --port 3 --limit 86400 &
frame_pid=$!
for _ in $(seq 100); do [ -e "$frames/ready-3" ] && break; sleep 0.1; done
timeout 60 "$WINE" "$bin/simdemo.exe" port 3 || { echo "cannot make the COM3 device"; exit 1; }
timeout 60 "$WINE" "$bin/simdemo.exe" frame "$type" || { echo "simulated driver not reachable"; exit 1; }

echo "installing the package with the setup program ($frame frame, type $type)"
timeout 300 "$WINE" "$bin/Varno-Setup-64bit.exe" /S
rc=$?
[ $rc -eq 0 ] || { echo "setup program ended with $rc"; exit 1; }

# The real driver's setup writes its settings; the simulated driver's does not.
# Without them the applet starts with an IR line timeout of 0, which its IR page
# refuses. The setup program has written the port (COMPortX) already.
key='HKLM\System\CurrentControlSet\Services\Zarvix\Parameters'
for value in DisplayIntensity:64 DisplayContrast:20 DimlumeDelay:5 IRLineTimeout:16 TouchMode:9 \
             WideTouchArea:0 BuzzerLength:7; do
  timeout 60 "$WINE" reg add "$key" /v "${value%%:*}" /t REG_DWORD /d "${value##*:}" /f >/dev/null 2>&1
done

system="$WINEPREFIX/drive_c/windows/system32"
program='C:\Program Files\Tessarin\Varno'
installed() { [ -f "$system/$1" ] || [ -f "$WINEPREFIX/drive_c/Program Files/Tessarin/Varno/$1" ]; }
sheet="Touch Properties|Touch-Eigenschaften"

# Starts a program of the package; prints the Linux process id. Programs run
# in the language of $wine_lang when it is set (Wine takes it from LC_ALL).
wine_lang=""
start() {
  timeout -k 5 3600 env ${wine_lang:+LC_ALL=$wine_lang} "$WINE" "$@" >/dev/null 2>&1 &
  started+=($!)
  echo $!
}
stop() { kill "$1" 2>/dev/null; wait "$1" 2>/dev/null; }

# The Control Panel opens the applet. Prints the Linux process id.
open_applet() { start 'C:\windows\system32\control.exe' 'C:\windows\system32\Corvane.cpl'; }
# The same without elevation: Wine runs every program elevated, so simdemo
# starts it with the token that UAC gives an administrator who is not
# (demo only; the applet itself has no such switch).
open_applet_filtered() {
  # Wine's own prefix says UAC is off, which would leave the applet nothing to hold back.
  timeout 60 "$WINE" reg add 'HKLM\Software\Microsoft\Windows\CurrentVersion\Policies\System' \
    /v EnableLUA /t REG_DWORD /d 1 /f >/dev/null 2>&1
  timeout 60 env ${wine_lang:+LC_ALL=$wine_lang} "$WINE" "$bin/simdemo.exe" filtered \
    'C:\windows\system32\control.exe C:\windows\system32\Corvane.cpl'
}

open_item() {
  case "$1" in
    applet|debug)
      installed Corvane.cpl || { echo "applet: Corvane.cpl is not built yet"; return; }
      [ "$1" = debug ] && start "$bin/simdemo.exe" events 3600 >/dev/null
      open_applet >/dev/null
      if [ "$1" = debug ]; then
        timeout 60 "$WINE" "$bin/simdemo.exe" debug "$sheet" || echo "debug: the debug page did not open"
      fi ;;
    applet-filtered)
      installed Corvane.cpl || { echo "applet: Corvane.cpl is not built yet"; return; }
      open_applet_filtered || echo "applet-filtered: the applet did not start" ;;
    calibrate) start 'C:\windows\system32\Orvenda.exe' >/dev/null ;;
    saver)
      installed Dimlume.scr || { echo "saver: Dimlume.scr is not built yet"; return; }
      start 'C:\windows\system32\Dimlume.scr' /s >/dev/null ;;
    saver-config)
      installed Dimlume.scr || { echo "saver-config: Dimlume.scr is not built yet"; return; }
      start 'C:\windows\system32\Dimlume.scr' /c >/dev/null ;;
    tray) start "$program\\Brennik.exe" >/dev/null ;;
    "mode "*)
      timeout 60 "$WINE" "$program\\Moxtel.exe" ${1#mode }
      echo "Moxtel.exe ${1#mode } ended with $?" ;;
    *) echo "unknown: $1"; usage; return 1 ;;
  esac
}

# One picture of a window: its title prefixes ('|'-separated), the file name.
shot() {
  if timeout 60 "$WINE" "$bin/simdemo.exe" shot "$1" "Z:${tmp//\//\\}\\shot.bmp" &&
     python3 scripts/bmp-to-png.py "$tmp/shot.bmp" "$shots/$2.png"; then
    echo "  $2.png"
  else
    echo "  $2.png: no picture"
  fi
}

# The simulated frame and driver report this touch type from now on.
use_frame() {
  printf 'frame %02X' "$1" >"$frames/com3.mode"
  timeout 60 "$WINE" "$bin/simdemo.exe" frame "$1" >/dev/null 2>&1
}

# Every page of the applet's sheet for a frame of type $1, as $2-<n>-$lang.png;
# with $3 = debug then also the debug page, showing simulated touch events.
applet_pages() {
  local pid events=""
  use_frame "$1"
  pid=$(open_applet)
  if timeout 120 "$WINE" "$bin/simdemo.exe" pages "$sheet" "Z:${tmp//\//\\}\\$2"; then
    for f in "$tmp/$2"-*.bmp; do
      n=$(basename "$f" .bmp); python3 scripts/bmp-to-png.py "$f" "$shots/$n-$lang.png" && echo "  $n-$lang.png"
    done
  else
    echo "  $2: no pictures"
  fi
  rm -f "$tmp/$2"-*.bmp
  if [ -n "${3:-}" ]; then
    events=$(start "$bin/simdemo.exe" events 120)
    if timeout 120 "$WINE" "$bin/simdemo.exe" debug "$sheet" "Z:${tmp//\//\\}\\debug.bmp" &&
       python3 scripts/bmp-to-png.py "$tmp/debug.bmp" "$shots/$2-debug-$lang.png"; then
      echo "  $2-debug-$lang.png"
    else
      echo "  $2-debug-$lang.png: no picture"
    fi
    stop "$events"
  fi
  # Gone before the next sheet opens, which the pictures would otherwise mistake for it.
  timeout 60 "$WINE" "$bin/simdemo.exe" close "$sheet" >/dev/null 2>&1
  stop "$pid"
}

# HW-Configuration (page 4 for a frame of type $1) not elevated, as $2-$lang.png.
filtered_config_page() {
  use_frame "$1"
  if open_applet_filtered &&
     timeout 120 "$WINE" "$bin/simdemo.exe" page "$sheet" 4 "Z:${tmp//\//\\}\\filtered.bmp" &&
     python3 scripts/bmp-to-png.py "$tmp/filtered.bmp" "$shots/$2-$lang.png"; then
    echo "  $2-$lang.png"
  else
    echo "  $2-$lang.png: no picture"
  fi
  timeout 60 "$WINE" "$bin/simdemo.exe" close "$sheet" >/dev/null 2>&1
}

# A target with the instruction line, then the test screen with its countdown.
calibration_pictures() {
  local pid
  pid=$(start 'C:\windows\system32\Orvenda.exe')
  shot "Orvenda" "calibration"
  if timeout 60 "$WINE" "$bin/simdemo.exe" calibrate "Z:${tmp//\//\\}\\test.bmp" &&
     python3 scripts/bmp-to-png.py "$tmp/test.bmp" "$shots/calibration-test.png"; then
    echo "  calibration-test.png"
  else
    echo "  calibration-test.png: no picture"
  fi
  stop "$pid"
}

take_screenshots() {
  tmp=$(mktemp -d)
  if [ "$named" = " calibrate" ]; then
    wine_lang=de_DE
    echo "pictures (calibration):"
    calibration_pictures
    wine_lang=""
    rm -rf "$tmp"
    return
  fi
  for lang in en de; do
    [ $lang = de ] && wine_lang=de_DE || wine_lang=en_US
    echo "pictures ($lang):"
    # The setup program's message on what it found.
    pid=$(start "$bin/Varno-Setup-64bit.exe"); shot "VARNO touch driver package|Installation von VARNO" "setup-$lang"; stop "$pid"
    pid=$(start "$program\\Brennik.exe"); shot "Touch Click Swap" "tray-$lang"; stop "$pid"
    if [ $lang = de ]; then  # the calibration program speaks German only
      calibration_pictures
    fi
    if installed Corvane.cpl; then
      applet_pages 65 applet-ir debug
      applet_pages 5 applet-res
      filtered_config_page 65 applet-ir-4-filtered
      use_frame "$type"
    else
      echo "  applet: Corvane.cpl is not built yet"
    fi
    if installed Dimlume.scr; then
      pid=$(start 'C:\windows\system32\Dimlume.scr' /c)
      shot "Backlight Saver|Display and Backlight Saver|Bildschrim- und Hintergrundbeleuchtungsschoner" "saver-config-$lang"
      stop "$pid"
    else
      echo "  saver: Dimlume.scr is not built yet"
    fi
  done
  wine_lang=""
  rm -rf "$tmp"
}

if [ -n "$shots" ]; then
  take_screenshots
  echo "pictures in $shots"
  exit 0
fi
for item in "${what[@]}"; do open_item "$item"; done
[ ${#started[@]} -gt 0 ] || exit 0
echo "close the windows to end the demo (or press Ctrl-C)"
wait "${started[@]}"

#!/bin/bash
# Checks a shipped set of deliverables: every file listed in
# deliverables.txt is a PE file of the architecture, imports system DLLs
# only, carries a version resource and its manifest and, where a list is
# given, exports exactly those names. A setup program in the folder is
# checked as a PE file of the architecture, when it is there.
# Usage: check-package.sh <folder> <i686|x86_64> [setup program file]
set -u
dist="$1"; arch="$2"; setup="${3:-}"
here="$(cd "$(dirname "$0")" && pwd)"
case "$arch" in
  i686) format=pei-i386 ;;
  x86_64) format=pei-x86-64 ;;
  *) echo "unknown architecture $arch"; exit 2 ;;
esac
objdump=$arch-w64-mingw32-objdump
windres=$arch-w64-mingw32-windres
allowed=' kernel32.dll user32.dll gdi32.dll advapi32.dll shell32.dll ole32.dll oleaut32.dll comctl32.dll comdlg32.dll setupapi.dll newdev.dll msvcrt.dll version.dll shlwapi.dll winmm.dll '
passed=0; failed=0
fail() { echo "FAIL $1: $2"; failed=$((failed + 1)); }

while read -r name manifest exports; do
  case "$name" in ''|'#'*) continue ;; esac
  file="$dist/$name"
  [ -f "$file" ] || { fail "$name" "missing"; continue; }
  ok=1
  $objdump -f "$file" | grep -q "file format $format\$" || { fail "$name" "not a $arch PE file"; ok=0; }
  for dll in $($objdump -p "$file" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z'); do
    case "$allowed" in *" $dll "*) ;; *) fail "$name" "imports $dll"; ok=0 ;; esac
  done
  LC_ALL=C grep -qaP 'V\x00S\x00_\x00V\x00E\x00R\x00S\x00I\x00O\x00N\x00_\x00I\x00N\x00F\x00O' "$file" \
    || { fail "$name" "no version resource"; ok=0; }
  if [ "$manifest" != "-" ]; then
    IFS=: read -r id dpi level <<<"$manifest"
    why=$(python3 "$here/check-manifest.py" "$windres" "$file" "$id" "$dpi" "$level") \
      || { fail "$name" "manifest: $(echo $why)"; ok=0; }
  fi
  if [ -n "${exports:-}" ] && [ "$exports" != "-" ]; then
    have=$($objdump -p "$file" | awk '/Ordinal.Name Pointer. Table/{t=1;next} t && /^[ \t]*\[/{print $NF} t && /^[ \t]*$/{t=0}' | sort)
    want=$(tr ' ,' '\n\n' <<<"$exports" | grep -v '^$' | sort)
    [ "$have" = "$want" ] || { fail "$name" "exports differ: have [$(echo $have)] want [$(echo $want)]"; ok=0; }
  fi
  [ $ok = 1 ] && { echo "ok   $name"; passed=$((passed + 1)); }
done < "$here/deliverables.txt"

# A setup program is there only when the build was given a driver package.
if [ -n "$setup" ] && [ -f "$setup" ]; then
  if $objdump -f "$setup" | grep -q "file format $format\$"; then
    echo "ok   $(basename "$setup")"; passed=$((passed + 1))
  else
    fail "$(basename "$setup")" "not a $arch PE file"
  fi
fi

echo "$arch: $passed passed, $failed failed"
[ $failed -eq 0 ]

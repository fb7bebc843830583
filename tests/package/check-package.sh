#!/bin/bash
# Checks the shipped 32-bit package in dist/: every deliverable listed in
# deliverables.txt is a 32-bit PE file, imports system DLLs only, carries a
# version resource and, where a list is given, exports exactly those names.
# Usage: check-package.sh <dist dir>
set -u
dist="$1"; here="$(cd "$(dirname "$0")" && pwd)"
objdump=i686-w64-mingw32-objdump
allowed=' kernel32.dll user32.dll gdi32.dll advapi32.dll shell32.dll ole32.dll oleaut32.dll comctl32.dll comdlg32.dll setupapi.dll newdev.dll msvcrt.dll version.dll shlwapi.dll winmm.dll '
passed=0; failed=0
fail() { echo "FAIL $1: $2"; failed=$((failed + 1)); }

while read -r name exports; do
  case "$name" in ''|'#'*) continue ;; esac
  file="$dist/$name"
  [ -f "$file" ] || { fail "$name" "missing"; continue; }
  ok=1
  $objdump -f "$file" | grep -q 'file format pei-i386' || { fail "$name" "not a 32-bit PE file"; ok=0; }
  for dll in $($objdump -p "$file" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z'); do
    case "$allowed" in *" $dll "*) ;; *) fail "$name" "imports $dll"; ok=0 ;; esac
  done
  LC_ALL=C grep -qaP 'V\x00S\x00_\x00V\x00E\x00R\x00S\x00I\x00O\x00N\x00_\x00I\x00N\x00F\x00O' "$file" \
    || { fail "$name" "no version resource"; ok=0; }
  if [ -n "${exports:-}" ] && [ "$exports" != "-" ]; then
    have=$($objdump -p "$file" | awk '/Ordinal.Name Pointer. Table/{t=1;next} t && /^[ \t]*\[/{print $NF} t && /^[ \t]*$/{t=0}' | sort)
    want=$(tr ' ,' '\n\n' <<<"$exports" | grep -v '^$' | sort)
    [ "$have" = "$want" ] || { fail "$name" "exports differ: have [$(echo $have)] want [$(echo $want)]"; ok=0; }
  fi
  [ $ok = 1 ] && { echo "ok   $name"; passed=$((passed + 1)); }
done < "$here/deliverables.txt"

echo "$passed passed, $failed failed"
[ $failed -eq 0 ]

#!/bin/bash
# scripts/demo.sh with arguments it cannot use: it prints its usage and ends
# with exit code 2 at once, before it prepares or installs anything.
set -u
demo="$(cd "$(dirname "$0")/../.." && pwd)/scripts/demo.sh"
failed=0
while IFS= read -r args; do
  out=$(timeout 10 bash "$demo" $args 2>&1); rc=$?
  if [ $rc -ne 2 ] || ! grep -q '^Usage: scripts/demo.sh' <<<"$out"; then
    echo "FAIL: demo.sh $args: exit code $rc"; failed=1
  else
    echo "ok: demo.sh $args"
  fi
done <<'CASES'
--frame
--screenshots
applet --frame
--frame blue
mode
mode sideways
tray mode
aplet
--dpi
--dpi 95
--dpi 1.5
CASES
exit $failed

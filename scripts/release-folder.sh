#!/bin/bash
# The release folder that scripts/build.sh makes:
#   release-folder.sh --check <folder>
#       exit code 0 when the folder is the output of an earlier build, which
#       a new build may replace as a whole: it holds SHA256SUMS, every other
#       file in it is listed there, and only our files' names and places
#       occur (the deliverables, the setup programs, x64/ beside them)
#   release-folder.sh --sums <folder>
#       writes its SHA256SUMS: every other file, as sha256sum -c reads it
set -uo pipefail
mode="$1"; dir="$2"
case "$mode" in
  --sums)
    # NUL-separated, so that names with blanks stay whole.
    cd "$dir" && find . -type f ! -name SHA256SUMS -printf '%P\0' | sort -z | xargs -0 -r sha256sum >SHA256SUMS
    exit
    ;;
  --check) ;;
  *) echo "usage: $0 --check|--sums <folder>"; exit 2 ;;
esac
[ -d "$dir" ] && [ ! -L "$dir" ] && [ -f "$dir/SHA256SUMS" ] || exit 1
ours='^(x64/)?(Pellux\.dll|Moxtel\.exe|Orvenda\.exe|Brennik\.exe|Stavel\.dll|Corvane\.cpl|Dimlume\.scr)$|^Varno-Setup-(32|64)bit\.exe$'
# Every line of SHA256SUMS: a digest, two blanks, one of our names.
listed=$(sed -n 's/^[0-9a-f]\{64\}  //p' "$dir/SHA256SUMS" | sort)
[ "$(grep -c '' "$dir/SHA256SUMS")" -eq "$(printf '%s' "$listed" | grep -c '')" ] || exit 1
while IFS= read -r name; do
  [ -z "$name" ] || [[ "$name" =~ $ours ]] || exit 1
done <<<"$listed"
# Nothing but those files, SHA256SUMS and the x64 folder.
present=$(cd "$dir" && find . -mindepth 1 ! -name SHA256SUMS ! -path ./x64 -printf '%P\n' | sort)
[ "$present" = "$listed" ]

#!/bin/bash
# What scripts/build.sh refuses before it builds anything, each in one line
# that leaves the folders as they were: a DIST_DIR that is no earlier
# build's output (the source tree, a build tree, a folder of someone's
# files, a release with a stranger in it), one with someone's folders in
# the places of its .new and .old, one in the build trees (made or not
# yet), and a SIGN_PASS_FILE that names
# no file, whose value (perhaps the password itself) shows nowhere. And the
# release's SHA256SUMS over names with blanks, and the certificate check
# over a key output larger than a pipe holds.
# Usage: release-refusals.sh <source dir> <work dir>
set -u
src="$1"; work="$2"
failed=0
fail() { echo "FAIL: $*"; failed=1; }
rm -rf "$work"
mkdir -p "$work"
# build.sh works on the tree it lies in. A copy of the tree's top stands for
# it, so that the rows compare folders that nothing else writes: the real
# tree's build/ changes while builds and other tests run beside this one.
copy="$work/tree"
mkdir -p "$copy/build"
cp -a "$src/scripts" "$src/CMakeLists.txt" "$src/CMakePresets.json" "$src/README.md" "$copy/" || exit 1
# The work dir lies in the build trees, where every DIST_DIR is refused: the
# folders given as DIST_DIR live outside them, but for those that show that.
outside=$(mktemp -d)
inside=$(mktemp -d "$copy/build/release-refusals.XXXXXX")
trap 'rm -rf "$outside" "$inside"' EXIT

# A folder's names, kinds, sizes and times, two levels deep.
state() { find "$1" -maxdepth 2 -printf '%P %y %s %T@\n' 2>/dev/null | sort; }

# An earlier build's output as build.sh leaves it.
release() {
  mkdir -p "$1/x64"
  for name in Pellux.dll Moxtel.exe Varno-Setup-64bit.exe x64/Pellux.dll; do echo "$name" >"$1/$name"; done
  "$src/scripts/release-folder.sh" --sums "$1"
}
release "$outside/earlier"
"$src/scripts/release-folder.sh" --check "$outside/earlier" || fail "an earlier build's output is not taken for one"

mkdir -p "$outside/home/.config"; echo notes >"$outside/home/notes.txt"; echo x >"$outside/home/.config/app"
release "$outside/stranger"; echo mine >"$outside/stranger/mine.txt"
release "$outside/unlisted"; echo x >"$outside/unlisted/x64/Moxtel.exe"
release "$outside/foreign-list"; echo "stranger" >"$outside/foreign-list/notes.txt"
(cd "$outside/foreign-list" && sha256sum notes.txt >>SHA256SUMS)
mkdir -p "$outside/sums-only"; echo "not a checksum list" >"$outside/sums-only/SHA256SUMS"
echo file >"$outside/a-file"
# Someone's folders named as those the build gathers in and moves the last
# release to, beside an earlier release and beside a new DIST_DIR.
for beside in both old-only; do
  release "$outside/$beside/rel"
  mkdir -p "$outside/$beside/rel.old"; echo backup >"$outside/$beside/rel.old/notes.txt"
done
mkdir -p "$outside/both/rel.new"; echo draft >"$outside/both/rel.new/notes.txt"
mkdir -p "$outside/new-beside"; release "$outside/new-beside/rel.new"; echo mine >"$outside/new-beside/rel.new/mine.txt"
# An earlier build's output inside the build trees.
release "$inside/earlier"

exists="build refused: %s exists and is no earlier build's output (DIST_DIR must be a new folder or a release made by scripts/build.sh)"
beside="build refused: %s exists and is no earlier build's output (the build replaces it beside DIST_DIR: move it away or choose another DIST_DIR)"
tree="build refused: %s is in the build trees ($(realpath -m "$copy/build")), which the build writes (DIST_DIR must be outside them)"
# name | DIST_DIR as given | the folder that must stay as it was | the line's format | the folder it names
while IFS='|' read -r name given folder format named; do
  before=$(state "$folder")
  existed=0; [ -e "$folder" ] && existed=1
  out=$(cd "$copy" && DIST_DIR="$given" timeout 60 scripts/build.sh 2>&1)
  code=$?
  want=$(printf "${!format}" "$(realpath -m "$named")")
  ok=1
  [ $code -ne 0 ] || { fail "$name: not refused"; ok=0; }
  [ "$out" = "$want" ] || { fail "$name: said [$out], want [$want]"; ok=0; }
  [ "$(state "$folder")" = "$before" ] || { fail "$name: the folder changed"; ok=0; }
  [ $existed -eq 1 ] || [ ! -e "$folder" ] || { fail "$name: $folder was made"; ok=0; }
  [ $ok -eq 1 ] && echo "ok   refused DIST_DIR: $name"
done <<EOF2
the source tree|.|$copy|exists|$copy
a build tree|build|$copy/build|exists|$copy/build
a home folder|$outside/home|$outside/home|exists|$outside/home
a release with a file beside it|$outside/stranger|$outside/stranger|exists|$outside/stranger
a release with a file it does not list|$outside/unlisted|$outside/unlisted|exists|$outside/unlisted
a release that lists a stranger|$outside/foreign-list|$outside/foreign-list|exists|$outside/foreign-list
SHA256SUMS that lists nothing|$outside/sums-only|$outside/sums-only|exists|$outside/sums-only
a file|$outside/a-file|$outside/a-file|exists|$outside/a-file
a release with someone's .new and .old beside it|$outside/both/rel|$outside/both|beside|$outside/both/rel.new
a release with someone's .old beside it|$outside/old-only/rel|$outside/old-only|beside|$outside/old-only/rel.old
a new folder with someone's .new beside it|$outside/new-beside/rel|$outside/new-beside|beside|$outside/new-beside/rel.new
a new folder in the build trees|build/no-release-yet|$copy/build/no-release-yet|tree|$copy/build/no-release-yet
an earlier release in the build trees|$inside/earlier|$inside/earlier|tree|$inside/earlier
EOF2

# A password file that does not exist: the value is shown nowhere, and
# nothing is built.
password="pass word-$RANDOM$RANDOM"
echo pfx >"$work/some.pfx"
before=$(state "$outside/earlier")
out=$(cd "$copy" && DIST_DIR="$outside/earlier" SIGN_PFX="$work/some.pfx" SIGN_PASS_FILE="$password" \
      timeout 120 scripts/build.sh 2>&1)
code=$?
said=$(grep -v '^installing: ' <<<"$out")
want="signing refused: SIGN_PASS_FILE names no readable file (its value is not shown: it may be the password)"
[ $code -ne 0 ] || fail "password in SIGN_PASS_FILE: not refused"
[ "$said" = "$want" ] || fail "password in SIGN_PASS_FILE: said [$said], want [$want]"
grep -qF -- "$password" <<<"$out" && fail "the password is in the output"
grep -qF -- "${password#pass }" <<<"$out" && fail "part of the password is in the output"
[ "$(state "$outside/earlier")" = "$before" ] || fail "password in SIGN_PASS_FILE: the release changed"
[ $code -ne 0 ] && [ "$said" = "$want" ] && ! grep -qF -- "${password#pass }" <<<"$out" &&
  echo "ok   refused SIGN_PASS_FILE holding the password, not shown"

# SHA256SUMS over names with blanks: each listed whole, and checked.
mkdir -p "$work/blanks/x64"
echo one >"$work/blanks/Varno Setup.exe"; echo two >"$work/blanks/x64/a  b.dll"; echo three >"$work/blanks/plain.dll"
"$src/scripts/release-folder.sh" --sums "$work/blanks" || fail "SHA256SUMS not written"
listed=$(cut -c67- "$work/blanks/SHA256SUMS")
[ "$listed" = "$(printf 'Varno Setup.exe\nplain.dll\nx64/a  b.dll')" ] || fail "SHA256SUMS lists [$listed]"
(cd "$work/blanks" && sha256sum -c --quiet SHA256SUMS) || fail "sha256sum -c over names with blanks"
echo changed >"$work/blanks/Varno Setup.exe"
(cd "$work/blanks" && sha256sum -c --quiet SHA256SUMS >/dev/null 2>&1) && fail "a changed file passes the check"

# A key output larger than a pipe holds (a large key, or several keys): the
# certificate check reads all of it, instead of taking an openssl that a
# reader ending at its first match killed for the key it lacks.
echo "pass-$RANDOM" >"$work/password"
"$src/tests/package/make-test-certs.sh" "$work/certs" "$work/password" || exit 1
mkdir -p "$work/bin"
printf '#!/bin/bash\n"%s" "$@" || exit\ncase " $* " in *" -nocerts "*) head -c 300000 /dev/zero | tr "\\0" k | fold -w 64 ;; esac\n' \
  "$(command -v openssl)" >"$work/bin/openssl"
chmod +x "$work/bin/openssl"
out=$(PATH="$work/bin:$PATH" SIGN_PFX="$work/certs/signer.pfx" SIGN_PASS_FILE="$work/password" \
      "$src/scripts/sign.sh" --check 2>&1) && [ -z "$out" ] && echo "ok   a large key output is read whole" ||
  fail "a large key output: [$out]"

[ $failed -eq 0 ] && echo "ok: DIST_DIR and password refusals, SHA256SUMS with blanks, a large key output"
exit $failed

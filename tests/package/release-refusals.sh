#!/bin/bash
# What scripts/build.sh refuses before it builds anything, each in one line
# that leaves the folders as they were: a DIST_DIR that is no earlier
# build's output (the source tree, a build tree, a folder of someone's
# files, a release with a stranger in it), and a SIGN_PASS_FILE that names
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

# A folder's names, kinds, sizes and times, two levels deep.
state() { find "$1" -maxdepth 2 -printf '%P %y %s %T@\n' 2>/dev/null | sort; }

# An earlier build's output as build.sh leaves it.
release() {
  mkdir -p "$1/x64"
  for name in Pellux.dll Moxtel.exe Varno-Setup-64bit.exe x64/Pellux.dll; do echo "$name" >"$1/$name"; done
  "$src/scripts/release-folder.sh" --sums "$1"
}
release "$work/earlier"
"$src/scripts/release-folder.sh" --check "$work/earlier" || fail "an earlier build's output is not taken for one"

mkdir -p "$work/home/.config"; echo notes >"$work/home/notes.txt"; echo x >"$work/home/.config/app"
release "$work/stranger"; echo mine >"$work/stranger/mine.txt"
release "$work/unlisted"; echo x >"$work/unlisted/x64/Moxtel.exe"
release "$work/foreign-list"; echo "stranger" >"$work/foreign-list/notes.txt"
(cd "$work/foreign-list" && sha256sum notes.txt >>SHA256SUMS)
mkdir -p "$work/sums-only"; echo "not a checksum list" >"$work/sums-only/SHA256SUMS"
echo file >"$work/a-file"

expected="build refused: %s exists and is no earlier build's output (DIST_DIR must be a new folder or a release made by scripts/build.sh)"
# name | DIST_DIR as given | the folder it means
while IFS='|' read -r name given folder; do
  before=$(state "$folder")
  out=$(cd "$src" && DIST_DIR="$given" timeout 60 scripts/build.sh 2>&1)
  code=$?
  want=$(printf "$expected" "$(realpath -m "$folder")")
  ok=1
  [ $code -ne 0 ] || { fail "$name: not refused"; ok=0; }
  [ "$out" = "$want" ] || { fail "$name: said [$out], want [$want]"; ok=0; }
  [ "$(state "$folder")" = "$before" ] || { fail "$name: the folder changed"; ok=0; }
  [ $ok -eq 1 ] && echo "ok   refused DIST_DIR: $name"
done <<EOF2
the source tree|.|$src
a build tree|build|$src/build
a home folder|$work/home|$work/home
a release with a file beside it|$work/stranger|$work/stranger
a release with a file it does not list|$work/unlisted|$work/unlisted
a release that lists a stranger|$work/foreign-list|$work/foreign-list
SHA256SUMS that lists nothing|$work/sums-only|$work/sums-only
a file|$work/a-file|$work/a-file
EOF2

# A password file that does not exist: the value is shown nowhere, and
# nothing is built.
password="pass word-$RANDOM$RANDOM"
echo pfx >"$work/some.pfx"
before=$(state "$work/earlier")
out=$(cd "$src" && DIST_DIR="$work/earlier" SIGN_PFX="$work/some.pfx" SIGN_PASS_FILE="$password" \
      timeout 120 scripts/build.sh 2>&1)
code=$?
said=$(grep -v '^installing: ' <<<"$out")
want="signing refused: SIGN_PASS_FILE names no readable file (its value is not shown: it may be the password)"
[ $code -ne 0 ] || fail "password in SIGN_PASS_FILE: not refused"
[ "$said" = "$want" ] || fail "password in SIGN_PASS_FILE: said [$said], want [$want]"
grep -qF -- "$password" <<<"$out" && fail "the password is in the output"
grep -qF -- "${password#pass }" <<<"$out" && fail "part of the password is in the output"
[ "$(state "$work/earlier")" = "$before" ] || fail "password in SIGN_PASS_FILE: the release changed"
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

#!/bin/bash
# A signed release with a throwaway CA: scripts/build.sh with the
# certificate signs every file, into a dist folder of the test's own
# (DIST_DIR, outside the build trees), with SHA256SUMS; the password shows
# in no output, on no command line of the signing tools and nowhere under
# build/; certificates
# that cannot sign are refused before anything is built, and a failed
# timestamp fails the build; neither leaves dist/ changed. The setup
# programs are those of the test tree (signed through the same script by its
# own throwaway certificate; the release build packs no simulated driver).
# Usage: signed-release.sh <source dir> <work dir> <test tree> [setup-only]
set -u
src="$1"; work="$2"; tree="$3"; only="${4:-}"
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# Every PE file given verifies against the CA, with the package's description.
verify() {  # CA file, files...
  local ca="$1" file out; shift
  for file in "$@"; do
    if ! out=$(osslsigncode verify -CAfile "$ca" -in "$file" 2>&1); then
      fail "$file does not verify: $(grep -m1 -iE 'fail|error|no signature' <<<"$out")"
    elif ! grep -q 'Text description: VARNO touch driver package$' <<<"$out"; then
      fail "$file: no description \"VARNO touch driver package\""
    else
      echo "ok   signed: ${file#"$src"/}"
    fi
  done
}

setups=("$tree"/bin/Varno-Setup-*.exe)
[ -f "${setups[0]}" ] || fail "no setup program in $tree/bin"
verify "$tree/signing/ca.pem" "${setups[@]}"
if [ "$only" = setup-only ]; then
  [ $failed -eq 0 ] && echo "ok: the test tree's setup programs are signed"
  exit $failed
fi

rm -rf "$work"
mkdir -p "$work"
# The password and what is checked for it live outside build/.
secret=$(mktemp -d)
# The release too: the build refuses a DIST_DIR in the build trees.
release=$(mktemp -d)
trap 'rm -rf "$secret" "$release"' EXIT
password="release-$(openssl rand -hex 12)"
echo "$password" >"$secret/password"
echo "not-$password" >"$secret/wrong"
"$src/tests/package/make-test-certs.sh" "$work/certs" "$secret/password" || exit 1
certs="$work/certs"
dist="$release/dist"
# Every command line of the signing tools is recorded on its way.
mkdir "$secret/bin"
for tool in osslsigncode openssl; do
  printf '#!/bin/sh\necho "%s $*" >>"%s"\nexec "%s" "$@"\n' "$tool" "$secret/commands" "$(command -v $tool)" \
    >"$secret/bin/$tool"
  chmod +x "$secret/bin/$tool"
done
build() {  # output file, environment...
  local out="$1"; shift
  env PATH="$secret/bin:$PATH" DIST_DIR="$dist" "$@" "$src/scripts/build.sh" >"$out" 2>&1
}

start=$(date +%s)
build "$secret/out" SIGN_PFX="$certs/signer.pfx" SIGN_PASS_FILE="$secret/password" ||
  { fail "the signed build failed"; tail -20 "$secret/out"; exit 1; }
echo "signed build: $(($(date +%s) - start)) s"
grep -q "files not signed" "$secret/out" && fail "the signed build says the files are not signed"

names=$(grep -v '^#' "$src/tests/package/deliverables.txt" | cut -d' ' -f1)
files=()
for name in $names; do files+=("$dist/$name" "$dist/x64/$name"); done
verify "$certs/ca.pem" "${files[@]}"
listed=$(cut -c67- "$dist/SHA256SUMS" | sort)
present=$(cd "$dist" && find . -type f ! -name SHA256SUMS | sed 's|^\./||' | sort)
[ "$listed" = "$present" ] || fail "SHA256SUMS lists [$(echo $listed)], the release holds [$(echo $present)]"
(cd "$dist" && sha256sum -c --quiet SHA256SUMS) || fail "sha256sum -c SHA256SUMS"

grep -q '^osslsigncode sign ' "$secret/commands" || fail "no signing command was recorded"
grep -qF -- "$password" "$secret/out" && fail "the password is in the build's output"
grep -qF -- "$password" "$secret/commands" && fail "the password is on a command line"
# The Wine prefixes of the test runs (most of build/, gigabytes) are left
# out: no Wine program ever sees the password file, the signing runs natively.
leaks=$(grep -rlF --exclude-dir=wineprefix --exclude-dir=wineprefix2 --exclude-dir='setup-prefix*' \
          --exclude-dir=fresh-template --exclude-dir=prefix -- "$password" "$src/build" 2>/dev/null)
[ -z "$leaks" ] || fail "the password is in $(echo $leaks)"

# What dist/ and the build trees' configuration were before a refused build.
state() {
  (cd "$dist" && find . -type f -exec sha256sum {} + | sort)
  stat -c '%n %Y' "$src"/build/package*/CMakeCache.txt "$src"/build/package*/signing.stamp
}
before=$(state)
# name | SIGN_PFX | SIGN_PASS_FILE | the one line
while IFS='|' read -r name pfx pass line; do
  build "$secret/out" SIGN_PFX="$pfx" SIGN_PASS_FILE="$pass" && { fail "$name: built"; continue; }
  said=$(grep -v '^installing: ' "$secret/out")
  [ "$said" = "$line" ] || fail "$name: said [$said], want [$line]"
  [ "$(state)" = "$before" ] || fail "$name: dist/ or the build trees changed"
  [ "$said" = "$line" ] && [ "$(state)" = "$before" ] && echo "ok   refused: $name"
done <<EOF
wrong password|$certs/signer.pfx|$secret/wrong|signing refused: wrong password for $certs/signer.pfx (SIGN_PASS_FILE)
no code signing|$certs/no-codesign.pfx|$secret/password|signing refused: the certificate in $certs/no-codesign.pfx is not for code signing (no Code Signing in its extended key usage)
expired|$certs/expired.pfx|$secret/password|signing refused: the certificate in $certs/expired.pfx expired on Jan  1 00:00:00 2021 GMT
missing PFX|$certs/missing.pfx|$secret/password|signing refused: no certificate file $certs/missing.pfx (SIGN_PFX)
EOF

# A timestamp server that does not answer (nothing listens on the discard
# port): found only while signing, after the build; dist/ stays as it was.
dists=$(state | grep -v CMakeCache | grep -v signing.stamp)
url=http://127.0.0.1:9/
if build "$secret/out" SIGN_PFX="$certs/signer.pfx" SIGN_PASS_FILE="$secret/password" SIGN_TIMESTAMP_URL=$url; then
  fail "built without the timestamp"
else
  grep -q "^signing failed: no timestamp from $url for " "$secret/out" ||
    fail "timestamp: no line saying so: $(tail -3 "$secret/out")"
  [ "$(state | grep -v CMakeCache | grep -v signing.stamp)" = "$dists" ] || fail "timestamp: dist/ changed"
  [ -e "$dist.new" ] && fail "timestamp: a staging folder was left"
  echo "ok   refused: failed timestamp"
fi
grep -qF -- "$password" "$secret/out" && fail "the password is in the output of a failed signing"

[ $failed -eq 0 ] && echo "ok: signed release, refusals and secret"
exit $failed

#!/bin/bash
# Builds the package: the 32-bit files into dist/, the 64-bit ones into
# dist/x64/, and each architecture's setup program into dist/ when its driver
# package is given, with dist/SHA256SUMS over all of them. Installs what is
# missing first.
#   DRIVER_PACKAGE      folder with zarvix.inf, olbrec.inf and the 32-bit driver files
#   DRIVER_PACKAGE_X64  the same with the 64-bit driver files
#   SIGN_PFX, SIGN_PASS_FILE, SIGN_TIMESTAMP_URL
#                       sign every file (scripts/sign.sh)
#   DIST_DIR            another folder in place of dist/: a new one or an
#                       earlier build's output (anything else is refused)
# dist/ is replaced as a whole once everything is built (and signed): a
# failed build leaves the last one as it was.
set -euo pipefail
cd "$(dirname "$0")/.."
dist=$(realpath -m "${DIST_DIR:-dist}")
# Every tree the build writes lies under build/.
builds=$(realpath -m build)
# The folder is replaced as a whole, and the files are gathered in
# <folder>.new and the last release moved to <folder>.old beside it: each of
# the three may only be one that does not exist yet or that an earlier build
# made (our SHA256SUMS and nothing but the files it lists, in the release's
# layout), never the source tree, a home or someone's backup. The folder
# must also lie outside the build trees, which the build itself replaces,
# whether or not it exists yet. Says why and fails when one is not.
present() { [ -e "$1" ] || [ -L "$1" ]; }
release_refused() {  # the folders beside DIST_DIR to check
  local folder
  if present "$dist" && ! scripts/release-folder.sh --check "$dist"; then
    echo "build refused: $dist exists and is no earlier build's output (DIST_DIR must be a new folder or a release made by scripts/build.sh)"
    return 0
  fi
  case "$dist/" in
    "$builds"/*)
      echo "build refused: $dist is in the build trees ($builds), which the build writes (DIST_DIR must be outside them)"
      return 0 ;;
  esac
  for folder in "$@"; do
    if present "$folder" && ! scripts/release-folder.sh --check "$folder"; then
      echo "build refused: $folder exists and is no earlier build's output (the build replaces it beside DIST_DIR: move it away or choose another DIST_DIR)"
      return 0
    fi
  done
  return 1
}
if release_refused "$dist.new" "$dist.old"; then exit 1; fi
scripts/deps.sh build

absolute() { [ -z "$1" ] || realpath -e "$1"; }
package32=$(absolute "${DRIVER_PACKAGE:-}")
package64=$(absolute "${DRIVER_PACKAGE_X64:-}")

# A certificate that cannot sign is refused before anything is built.
sign_command=""
sign_id=""
if [ -n "${SIGN_PFX:-}" ]; then
  scripts/sign.sh --check || exit 1
  sign_command="$PWD/scripts/sign.sh"
  sign_id="$(sha256sum <"$SIGN_PFX" | cut -d' ' -f1) ${SIGN_TIMESTAMP_URL:-}"
fi
# Only once checked, and never with an error that shows the value, which
# may be the password itself.
if [ -n "$sign_command" ]; then
  export SIGN_PFX="$(realpath -e "$SIGN_PFX")"
  export SIGN_PASS_FILE="$(realpath -e "$SIGN_PASS_FILE" 2>/dev/null)"
fi
signing=(-DTOUCH_SIGN_COMMAND="$sign_command" -DTOUCH_SIGN_ID="$sign_id")

# Nothing is copied while building; the files are gathered below.
scripts/configure.sh --preset package -DTOUCH_DIST_DIR= -DTOUCH_SETUP_DIST_DIR= "${signing[@]}" \
  -DTOUCH_DRIVER_PACKAGE_DIR="$package32" >/dev/null
cmake --build --preset package
# The 64-bit setup program also packs the 32-bit Pellux.dll built above.
scripts/configure.sh --preset package64 -DTOUCH_DIST_DIR= -DTOUCH_SETUP_DIST_DIR= "${signing[@]}" \
  -DTOUCH_DRIVER_PACKAGE_DIR="$package64" -DTOUCH_PELLUX32_DIR="$PWD/build/package/bin" >/dev/null
cmake --build --preset package64

staging="$dist.new"
# Checked again before each folder goes: they may have changed while it built.
if release_refused "$staging"; then exit 1; fi
rm -rf "$staging"
mkdir -p "$staging/x64"
# A failed build leaves nothing of its own beside the release.
trap 'rm -rf "$staging"' EXIT
gather() {  # build tree, folder of its deliverables
  local kind path
  while read -r kind path; do
    case "$kind" in
      deliverable) cp "$path" "$2/" ;;
      setup) cp "$path" "$staging/" ;;
    esac
  done <"$1/release-files.txt"
}
gather build/package "$staging"
gather build/package64 "$staging/x64"
# A file linked before signing was asked for would be left as it was.
if [ -n "$sign_command" ]; then
  signature="$PWD/build/package/release-signature.der"
  while read -r file; do
    osslsigncode extract-signature -in "$file" -out "$signature" >/dev/null 2>&1 ||
      { echo "signing failed: ${file#"$staging"/} is not signed"; rm -f "$signature"; exit 1; }
    rm -f "$signature"
  done < <(find "$staging" -type f)
fi
scripts/release-folder.sh --sums "$staging"
if release_refused "$dist.old"; then exit 1; fi
rm -rf "$dist.old"
! present "$dist" || mv -T "$dist" "$dist.old"
mv -T "$staging" "$dist"
trap - EXIT
rm -rf "$dist.old"

echo "package in $dist:"; (cd "$dist" && find . -type f | sed 's|^\./||' | sort)
[ -n "$package32" ] || echo "no 32-bit setup program: give the 32-bit driver package as DRIVER_PACKAGE=<folder> scripts/build.sh"
[ -n "$package64" ] || echo "no 64-bit setup program: give the 64-bit driver package as DRIVER_PACKAGE_X64=<folder> scripts/build.sh"
[ -n "$sign_command" ] || echo "files not signed: give the certificate as SIGN_PFX=<file.pfx> SIGN_PASS_FILE=<file> scripts/build.sh"

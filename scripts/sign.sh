#!/bin/bash
# Authenticode signing (SHA-256) with the vendor's certificate, a PKCS#12 file:
#   SIGN_PFX            the certificate and its key
#   SIGN_PASS_FILE      a file holding its password
#   SIGN_TIMESTAMP_URL  optional RFC 3161 timestamp server
# sign.sh --check     checks the certificate before anything is built: one
#                     line naming the cause when it cannot sign
# sign.sh FILE...     signs each file in place; a file is replaced only once
#                     its signed copy is complete
# The password is only ever handed over as the file's name, so that it shows
# on no command line, and the PFX is only read.
set -uo pipefail
description="VARNO touch driver package"
pfx="${SIGN_PFX:-}"
pass_file="${SIGN_PASS_FILE:-}"
url="${SIGN_TIMESTAMP_URL:-}"

refuse() { echo "signing refused: $*"; exit 1; }
[ -n "$pfx" ] || refuse "no certificate given (SIGN_PFX)"
[ -f "$pfx" ] && [ -r "$pfx" ] || refuse "no certificate file $pfx (SIGN_PFX)"
[ -n "$pass_file" ] || refuse "no password file given (SIGN_PASS_FILE)"
# Never its value: someone may have put the password itself there.
[ -f "$pass_file" ] && [ -r "$pass_file" ] ||
  refuse "SIGN_PASS_FILE names no readable file (its value is not shown: it may be the password)"

errors=$(mktemp) || exit 1
trap 'rm -f "$errors"' EXIT

if [ "${1:-}" = --check ]; then
  # PFX files exported by older Windows use algorithms OpenSSL 3 keeps in its
  # legacy provider.
  pkcs12() {
    openssl pkcs12 -in "$pfx" -passin "file:$pass_file" "$@" 2>"$errors" ||
      openssl pkcs12 -legacy -in "$pfx" -passin "file:$pass_file" "$@" 2>>"$errors"
  }
  if ! cert=$(pkcs12 -nokeys -clcerts); then
    grep -qi 'mac verify' "$errors" && refuse "wrong password for $pfx (SIGN_PASS_FILE)"
    refuse "$pfx is no PKCS#12 file that can be read: $(grep -m1 . "$errors")"
  fi
  # The key goes nowhere but into grep, which reads all of it: grep -q would
  # end at the first match and openssl, still writing a large key (or
  # several), would die of SIGPIPE and fail the pipeline under pipefail.
  keys=$(pkcs12 -nocerts -nodes | grep -c 'PRIVATE KEY')
  [ "${keys:-0}" -gt 0 ] || refuse "$pfx holds no private key"
  grep -q 'BEGIN CERTIFICATE' <<<"$cert" || refuse "$pfx holds no certificate for its key"
  x509() { openssl x509 -noout "$@" <<<"$cert"; }
  usage=$(x509 -ext extendedKeyUsage 2>/dev/null)
  grep -q 'Code Signing' <<<"$usage" ||
    refuse "the certificate in $pfx is not for code signing (no Code Signing in its extended key usage)"
  x509 -checkend 0 >/dev/null || refuse "the certificate in $pfx expired on $(x509 -enddate | cut -d= -f2)"
  start=$(x509 -startdate | cut -d= -f2)
  [ "$(date -d "$start" +%s)" -le "$(date +%s)" ] || refuse "the certificate in $pfx is valid only from $start"
  exit 0
fi

for file in "$@"; do
  signed="$file.signing"
  rm -f "$signed"
  args=(sign -pkcs12 "$pfx" -readpass "$pass_file" -h sha256 -n "$description")
  [ -z "$url" ] || args+=(-ts "$url")
  if ! osslsigncode "${args[@]}" -in "$file" -out "$signed" >"$errors" 2>&1; then
    rm -f "$signed"
    if [ -n "$url" ] && grep -qi 'timestamp' "$errors"; then
      echo "signing failed: no timestamp from $url for $file"
    else
      echo "signing failed: $file: $(grep -m1 -v '^Connecting' "$errors")"
    fi
    exit 1
  fi
  mv -f "$signed" "$file"
done

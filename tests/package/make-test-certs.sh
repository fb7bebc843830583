#!/bin/bash
# Makes a throwaway CA and, as PKCS#12 files under the password in
# <password file>, certificates it issued: signer.pfx (code signing),
# no-codesign.pfx (TLS client only) and expired.pfx (code signing, expired
# in 2021). The CA certificate is ca.pem. Nothing here is ever trusted
# outside the tests.
# Usage: make-test-certs.sh <folder> <password file>
set -euo pipefail
dir="$1"; pass=$(realpath -e "$2")
mkdir -p "$dir"
cd "$dir"
q() { "$@" >/dev/null 2>&1 || { echo "make-test-certs.sh: failed: $*" >&2; exit 1; }; }

q openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 3650 \
  -subj "/CN=Throwaway test CA" -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign
# openssl ca, unlike x509 -req, takes any start and end date (the expired one).
rm -rf ca-db && mkdir ca-db && : >ca-db/index.txt && echo 01 >ca-db/serial
cat >ca.cnf <<EOF
[ca]
default_ca = test
[test]
database = ca-db/index.txt
serial = ca-db/serial
new_certs_dir = ca-db
certificate = ca.pem
private_key = ca.key
default_md = sha256
policy = any
unique_subject = no
copy_extensions = none
[any]
commonName = supplied
[codesign]
basicConstraints = CA:FALSE
keyUsage = critical,digitalSignature
extendedKeyUsage = codeSigning
[client]
basicConstraints = CA:FALSE
keyUsage = critical,digitalSignature
extendedKeyUsage = clientAuth
EOF
issue() {  # name, extensions section, openssl ca date options...
  local name="$1" ext="$2"; shift 2
  q openssl req -newkey rsa:2048 -nodes -keyout "$name.key" -out "$name.csr" -subj "/CN=Tessarin test $name"
  q openssl ca -batch -config ca.cnf -extensions "$ext" -in "$name.csr" -out "$name.pem" -notext "$@"
  q openssl pkcs12 -export -inkey "$name.key" -in "$name.pem" -certfile ca.pem -out "$name.pfx" -passout "file:$pass"
  rm -f "$name.key" "$name.csr"
}
issue signer codesign -days 3650
issue no-codesign client -days 3650
issue expired codesign -startdate 20200101000000Z -enddate 20210101000000Z

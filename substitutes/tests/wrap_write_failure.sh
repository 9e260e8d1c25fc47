#!/usr/bin/env bash
# Wrap.exe failing half-way through writing its output: run under a file
# size limit smaller than the output (the system refuses the write, as on a
# full disk), it must exit 4 with its message and leave the earlier output
# of the same name byte for byte, with no partial file beside it.
#
# Usage: wrap_write_failure.sh WRAP.exe   (under tools/own-prefix.sh)
set -euo pipefail
WRAP=$1
. "$(dirname "${BASH_SOURCE[0]}")/../../tools/env.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# The limit applies to the Wrap process alone: a server started under it
# could not save the prefix's registry. The prefix is this script's own, and
# so is its server, made to stay for the runs below.
"$WINESERVER" -k >/dev/null 2>&1 || true
"$WINESERVER" -w
"$WINESERVER" -p
fail() {
  echo "wrap_write_failure: $*" >&2
  exit 1
}
# A unit whose wrapped form is far beyond the limit below.
script() {
  echo "CREATE OR REPLACE PACKAGE BODY big IS"
  for i in $(seq 1 2000); do echo "  PROCEDURE $1$i IS BEGIN NULL; END;"; done
  echo "END big;"
  echo "/"
}
script p >big.sql
"$WINE" "$WRAP" iname=big.sql || fail "the first run failed ($?)"
cp big.plb earlier.plb
[ "$(stat -c %s earlier.plb)" -gt 65536 ] || fail "the output is too small for the test"

script q >big.sql
set +e
(ulimit -f 16 && trap '' XFSZ && exec "$WINE" "$WRAP" iname=big.sql) 2>errors.txt
code=$?
set -e
[ "$code" = 4 ] || fail "exit code $code under the size limit, expected 4; $(cat errors.txt)"
grep -q '^Wrap: cannot write big.plb' errors.txt || fail "no message: $(cat errors.txt)"
cmp -s big.plb earlier.plb || fail "the earlier output was changed: $(ls -l big.plb 2>&1)"
left=$(ls -A | grep -v -x -e big.sql -e big.plb -e earlier.plb -e errors.txt || true)
[ -z "$left" ] || fail "files left behind: $left"

"$WINE" "$WRAP" iname=big.sql || fail "the run without a limit failed ($?)"
! cmp -s big.plb earlier.plb || fail "the run without a limit did not write the new output"
echo "wrap_write_failure: passed"

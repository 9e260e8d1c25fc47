#!/usr/bin/env bash
# Sets up everything (packages, Wine prefix, build) and runs every test
# program through Wine, then prints how long each stage took.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/env.sh"

t0=$(date +%s)
"$ROOT/tools/setup.sh"
t1=$(date +%s)

# One persistent wineserver for the whole run makes each test program's
# Wine start cheap; it is stopped at the end whatever happens.
# Wine's background services start with the first program and inherit its
# output; start them here, on /dev/null, or ctest would wait on their pipes.
"$WINESERVER" -p >/dev/null 2>&1 </dev/null || true
trap '"$WINESERVER" -k >/dev/null 2>&1 || true' EXIT
/usr/lib/wine/wine64 cmd /c exit >/dev/null 2>&1 </dev/null || true
status=0
(cd "$BUILD" && ctest --output-on-failure -j "$(nproc)" "$@") || status=$?
t2=$(date +%s)

printf '\n[times] set-up and build: %ss, tests: %ss, total: %ss\n' $((t1 - t0)) $((t2 - t1)) $((t2 - t0))
exit $status

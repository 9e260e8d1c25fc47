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
# The default desktop's process is one of them: Wine starts it for the
# first program that puts a window there (a console command does not), and
# it lives while any program uses that desktop. Started by a test program,
# it kept that program's error pipe open and ctest timed the test out with
# all its tests passed. A window kept on the default desktop for the whole
# run (Wine's notepad, no display needed) starts it here, on no output.
# A server of an earlier run may still be ending, with its processes.
"$WINESERVER" -k >/dev/null 2>&1 </dev/null || true
"$WINESERVER" -w >/dev/null 2>&1 </dev/null || true
"$WINESERVER" -p >/dev/null 2>&1 </dev/null || true
trap '"$WINESERVER" -k >/dev/null 2>&1 || true' EXIT
"$WINE" cmd /c exit >/dev/null 2>&1 </dev/null || true
"$WINE" notepad.exe >/dev/null 2>&1 </dev/null &
desktop_started() {
  local p
  for p in $(pgrep -f '^C:.windows.system32.explorer\.exe /desktop *$' || true); do
    tr '\0' '\n' 2>/dev/null <"/proc/$p/environ" | grep -qx "WINEPREFIX=$WINEPREFIX" &&
      [ "$(readlink "/proc/$p/fd/2" 2>/dev/null)" = /dev/null ] && return 0
  done
  return 1
}
for _ in $(seq 100); do desktop_started && break; sleep 0.2; done
desktop_started || echo "[test] warning: the default desktop's process did not start before the tests" >&2
status=0
(cd "$BUILD" && ctest --output-on-failure -j "$(nproc)" "$@") || status=$?
t2=$(date +%s)

printf '\n[times] set-up and build: %ss, tests: %ss, total: %ss\n' $((t1 - t0)) $((t2 - t1)) $((t2 - t0))
exit $status

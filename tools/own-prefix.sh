#!/usr/bin/env bash
# own-prefix.sh COMMAND [ARGUMENT...]
# Runs COMMAND with a Wine prefix, and so a Wine server, of its own: a
# shadow of the build's prefix that shares its drive C: and starts from a
# copy of its registry. Programs under different servers share no
# clipboard, cursor, keyboard focus or window station, so the test
# programs and GUI drivers that use them run side by side. The shadow, its
# server and the server's background processes end with the command.
set -euo pipefail
base=${TARNEL_WINEPREFIX:-${WINEPREFIX:-}}
. "$(dirname "${BASH_SOURCE[0]}")/env.sh"
base=${base:-$WINEPREFIX}
[ $# -ge 1 ] || { echo "usage: $0 COMMAND [ARGUMENT...]" >&2; exit 2; }
[ -f "$base/system.reg" ] || { echo "$0: no Wine prefix at $base (run tools/setup.sh)" >&2; exit 2; }
mkdir -p "$base.shadows"
own=$(mktemp -d "$base.shadows/XXXXXX")
finish() {
  WINEPREFIX=$own "$WINESERVER" -k >/dev/null 2>&1 </dev/null || true
  rm -rf "$own"
}
trap finish EXIT
# Ended by a signal (ctest's time-out, Ctrl+C), it still ends its server and
# removes the shadow.
trap 'exit 130' INT
trap 'exit 143' TERM
mkdir "$own/dosdevices"
cp "$base"/*.reg "$base"/.update-timestamp "$own"/
ln -s "$base/drive_c" "$own/drive_c"
ln -s ../drive_c "$own/dosdevices/c:"
ln -s / "$own/dosdevices/z:"
export WINEPREFIX=$own TARNEL_WINEPREFIX=$own
# Wine's background services start with the first program and keep its
# output open; start them here, on no output, so that the command's output
# ends when the command does.
"$WINE" cmd /c exit >/dev/null 2>&1 </dev/null || true
"$@"

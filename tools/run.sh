#!/usr/bin/env bash
# Sets up everything (packages, Wine prefix, the OCI substitute with its demo
# schema, build) and starts the wrapping wizard on the demo schema: server
# alias "odb", user ODB (password qzvkrul).
#
# With a display (DISPLAY set) the wizard opens there in a Wine desktop of
# its own and the script waits until it is closed. Without one it runs under
# a virtual display, saves a screenshot of the first step and says where.
# The wizard writes its output folders beside build/app/Tarnel.exe.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/env.sh"

"$ROOT/tools/setup.sh"

PROGRAM="$BUILD/app/Tarnel.exe"
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  echo "Starting the wizard on $DISPLAY (server alias odb, user ODB, password qzvkrul)"
  # The build's prefix keeps the null graphics driver for the tests; this
  # desktop uses the X11 driver.
  "$WINE" explorer "/desktop=Tarnel,1024x768,x11" "$PROGRAM" </dev/null
else
  OUT="$BUILD/wizard-first-step.png"
  "$ROOT/tools/screenshot.sh" -d 3 -s 800x500 "$OUT" "$PROGRAM"
  echo "No display: the wizard ran under a virtual display. Screenshot of its first step: $OUT"
fi

# What the wizard's drivers share: their arguments, a work folder with a copy
# of the program and of the demo database under the alias odb, a virtual
# display, start_wizard, screenshots, pixels, clicks and the probe's readings
# of the window. Source it with the driver's arguments:
#   ARTEFACTS PROGRAM.exe DEMO.db OCISQL.exe PROBE.exe

ARTEFACTS=$1
PROGRAM=$2
DEMO_DB=$3
OCISQL=$4
PROBE=$5
WINE=/usr/lib/wine/wine64
[ -x "$WINE" ] || WINE=$(command -v wine64 || command -v wine)
for tool in Xvfb import convert xdotool; do
  command -v $tool >/dev/null || { echo "drive_wizard: '$tool' is missing" >&2; exit 2; }
done
[ -f "$DEMO_DB" ] || { echo "drive_wizard: no demo database '$DEMO_DB'" >&2; exit 2; }
[ -f "$OCISQL" ] || { echo "drive_wizard: no script runner '$OCISQL'" >&2; exit 2; }
[ -f "$PROBE" ] || { echo "drive_wizard: no probe program '$PROBE'" >&2; exit 2; }

mkdir -p "$ARTEFACTS"
rm -f "$ARTEFACTS"/*.png "$ARTEFACTS"/*.txt "$ARTEFACTS"/check.log
# A long folder name makes the protocol's archive line wider than its column.
WORK=$(mktemp -d /tmp/tarnel-wizard-run-with-a-long-output-folder-name.XXXXXX)
# The program writes its output folders beside itself: run a copy.
cp "$PROGRAM" "$WORK/Tarnel.exe"
cp "$DEMO_DB" "$WORK/odb.db"
printf 'odb = odb.db\r\n' > "$WORK/ocialias.ini"
export TARNEL_OCI_CONFIG="Z:${WORK//\//\\}\\ocialias.ini"

. "$(dirname "${BASH_SOURCE[0]}")/../../../tools/xvfb.sh"
. "$(dirname "${BASH_SOURCE[0]}")/../../../tools/desktop.sh"
PROGRAM_PID=""
cleanup() {
  if [ -n "$PROGRAM_PID" ] && kill -0 "$PROGRAM_PID" 2>/dev/null; then
    "$WINE" taskkill /f /im Tarnel.exe >/dev/null 2>&1 || true
    kill "$PROGRAM_PID" 2>/dev/null || true
    wait "$PROGRAM_PID" 2>/dev/null || true
  fi
  kill "$XVFB" 2>/dev/null || true
  wait "$XVFB" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
start_xvfb 800x500

DESKTOP="tarnel-wizard-$N"
# Starts the wizard on its desktop, once the driver has prepared its work folder.
start_wizard() {
  start_on_desktop "$DESKTOP" 800x500 "$WORK/Tarnel.exe" || { echo "drive_wizard: the program did not start" >&2; exit 1; }
}

shot() { import -window root "$ARTEFACTS/$1.png"; }
# The colour of one screen pixel, as "R,G,B".
pixel() {
  import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | sed -n 2p | sed 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/'
}
# Waits until a screen pixel has the colour given.
wait_pixel() {
  local x=$1 y=$2 colour=$3 limit=${4:-300}
  local deadline=$((SECONDS + limit * 6 / 10 + 1)); while ((SECONDS < deadline)); do
    [ "$(pixel "$x" "$y")" = "$colour" ] && return 0
    kill -0 "$PROGRAM_PID" 2>/dev/null || { echo "drive_wizard: the program ended" >&2; exit 1; }
    sleep 0.1
  done
  echo "drive_wizard: pixel $x,$y never became $colour (is $(pixel "$x" "$y"))" >&2
  shot failure
  exit 1
}
click() {
  xdotool mousemove "$1" "$2"
  sleep 0.2
  xdotool click 1
  sleep 0.5
}

# The window as the probe reads it, once; "fail WHY" when it finds none.
probe() { "$WINE" "$PROBE" "$DESKTOP" 2>>"$ARTEFACTS/probe-errors.txt" | tr -d '\r'; }
fail() { shot failure; echo "drive_wizard: $*" >&2; exit 1; }
# Waits until the probe shows every line given; fails naming the first missing.
wait_probe() {
  local state missing
  local deadline=$((SECONDS + 30)); while ((SECONDS < deadline)); do
    state=$(probe) || fail "the wizard window is gone"
    missing=""
    for line in "$@"; do grep -qxF "$line" <<<"$state" || { missing=$line; break; }; done
    [ -z "$missing" ] && return 0
    sleep 0.1
  done
  printf '%s\n' "$state" > "$ARTEFACTS/probe-failed.txt"
  fail "the window does not show '$missing'"
}
# Waits until the wizard shows step $1 with its unit tree filled.
wait_units() {
  local state deadline=$((SECONDS + 60))
  while ((SECONDS < deadline)); do
    state=$(probe) || fail "the wizard window is gone"
    grep -qxF "caption Крок No: $1 з 6" <<<"$state" && grep -qx "tree [1-9][0-9]*" <<<"$state" && return 0
    sleep 0.1
  done
  printf '%s\n' "$state" > "$ARTEFACTS/probe-failed.txt"
  fail "step $1 never showed its units"
}


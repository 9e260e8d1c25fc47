# What the in-place editors' driving scripts share. Sourced by a script
# that has set DRIVER, ARTEFACTS, SCREEN and NAME (the program's file name
# without its folder) and called with the program as $1: it copies the
# program to a work folder, opens the virtual display, starts the program
# on it with its state file and offers the steps below. The state file
# goes to the artefact folder at the end.
PROGRAM_SOURCE=$1
rm -f "$ARTEFACTS"/*.png "$ARTEFACTS"/state.txt
WORK=$(mktemp -d "/tmp/tarnel-$DRIVER.XXXXXX")
cp "$PROGRAM_SOURCE" "$WORK/$NAME"
STATE="$WORK/state.txt"
end_program() { "$WINE" taskkill /f /im "$NAME" >/dev/null 2>&1 || true; }
driver_cleanup() {
  if [ -f "$STATE" ]; then cp "$STATE" "$ARTEFACTS/state.txt"; fi
  rm -rf "$WORK"
}
. "$(dirname "${BASH_SOURCE[0]}")/../../../bars/tests/gui/virtualdisplay.sh"
start_program "tarnel-$DRIVER" "$WORK/$NAME" "Z:${STATE//\//\\}"

# Waits until the state file holds the line given; the state goes with a failure.
expect() {
  local deadline=$((SECONDS + ${2:-100} * 6 / 10 + 1)); while ((SECONDS < deadline)); do
    grep -qxF -- "$1" "$STATE" 2>/dev/null && return 0
    kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended"
    sleep 0.1
  done
  [ -f "$STATE" ] && sed 's/^/  /' "$STATE" >&2
  fail "never saw '$1'"
}
value() { sed -n "s/^$1=//p" "$STATE"; }
# Waits until the window named $1 is shown and on top at its centre, and
# prints "x y w h" of it on the screen.
shown_window() {
  local deadline=$((SECONDS + 60)); while ((SECONDS < deadline)); do
    local place
    place=$(value "$1")
    if [ "${place##*,}" = top ]; then
      place=${place%,top}
      echo "${place//,/ }"
      return 0
    fi
    sleep 0.1
  done
  [ -f "$STATE" ] && sed 's/^/  /' "$STATE" >&2
  fail "the window $1 never showed"
}
closed_window() { expect "$1=closed"; }
click_at() {
  xdotool mousemove "$1" "$2"
  sleep 0.2
  xdotool click 1
  sleep 0.4
}
click_state() {
  local place
  place=$(value "$1")
  [ -n "$place" ] && [ "$place" != none ] || fail "no '$1' in the state"
  click_at "${place%,*}" "${place#*,}"
}
# Clicks the place named $1 until the state holds the line $2 (a click a
# busy machine lost is made again).
click_until() {
  for _ in 1 2 3; do
    click_state "$1"
    for _ in $(seq 1 30); do
      grep -qxF -- "$2" "$STATE" 2>/dev/null && return 0
      sleep 0.1
    done
  done
  fail "never saw '$2' after clicking $1"
}
key() {
  xdotool key "$@"
  sleep 0.3
}
typed() {
  xdotool type --delay 100 "$1"
  sleep 0.2
}
# Types $2 character by character into the editor whose state line $1
# holds $3 followed by what was typed, each character awaited: a busy
# machine can drop a character whose key xdotool has just mapped (the
# first Cyrillic one), and such a character is typed again.
typed_into() {
  local line=$1 text=$2 shown=$3 i c
  for ((i = 0; i < ${#text}; i++)); do
    c=${text:i:1}
    shown+=$c
    for _ in 1 2 3; do
      xdotool type --delay 100 "$c"
      for _ in $(seq 1 30); do
        grep -qxF -- "$line=$shown" "$STATE" 2>/dev/null && break 2
        sleep 0.1
      done
    done
    expect "$line=$shown" 1
  done
}

#!/usr/bin/env bash
# Walks the editor gallery's first check box (standard look, grayed state
# allowed) through its three states with real mouse clicks, then with the
# Space key, under a virtual display. The state is read from the screen:
# dark pixels inside the check for checked, grey ones for grayed, neither
# for unchecked (the display's colour scheme decides the exact shades).
# Screenshots go to the artefact folder.
#
# Usage: drive_checkbox.sh ARTEFACTS PROGRAM.exe
set -euo pipefail
ARTEFACTS=$1
PROGRAM=$2
. "$(dirname "${BASH_SOURCE[0]}")/../../../../tools/env.sh"
. "$ROOT/tools/xvfb.sh"
. "$ROOT/tools/desktop.sh"
for tool in Xvfb import convert xdotool; do
  command -v $tool >/dev/null || { echo "drive_checkbox: '$tool' is missing" >&2; exit 2; }
done
mkdir -p "$ARTEFACTS"
rm -f "$ARTEFACTS"/*.png

PROGRAM_PID=""
cleanup() {
  if [ -n "$PROGRAM_PID" ] && kill -0 "$PROGRAM_PID" 2>/dev/null; then
    "$WINE" taskkill /f /im "$(basename "$PROGRAM")" >/dev/null 2>&1 || true
    kill "$PROGRAM_PID" 2>/dev/null || true
    wait "$PROGRAM_PID" 2>/dev/null || true
  fi
  kill "$XVFB" 2>/dev/null || true
  wait "$XVFB" 2>/dev/null || true
}
trap cleanup EXIT
start_xvfb 1024x768
DESKTOP="tarnel-checkbox-$N"
shot() { import -window root "$ARTEFACTS/$1.png"; }
fail() {
  shot failure || true
  echo "drive_checkbox: $*" >&2
  exit 1
}

# The gallery ends by itself after 90 seconds, whatever happens here.
start_on_desktop "$DESKTOP" 1024x768 "$PROGRAM" --seconds 90 || fail "the gallery did not start"

# The window: what differs from the desktop's background, once it shows.
ORIGIN=""
deadline=$((SECONDS + 120)); while ((SECONDS < deadline)); do
  GEOMETRY=$(import -window root png:- 2>/dev/null | convert - -trim -format "%w %h %X %Y" info: 2>/dev/null || true)
  read -r W H X Y <<<"${GEOMETRY:-0 0 0 0}"
  if [ "$W" -gt 300 ] && [ "$W" -lt 1024 ]; then
    ORIGIN="${X#+} ${Y#+}"
    break
  fi
  kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the gallery ended before showing"
  sleep 0.1
done
[ -n "$ORIGIN" ] || fail "the gallery did not show"
sleep 1
read -r WX WY <<<"$ORIGIN"
# The first check box's check (the gallery's first editor, at (90, 8) of
# the client area below a 4-pixel frame and a 19-pixel caption): its
# inside, 9 by 9 pixels, and its centre.
INX=$((WX + 100)) INY=$((WY + 37))
CX=$((INX + 4)) CY=$((INY + 4))

state() {
  import -window root -crop "9x9+$INX+$INY" -depth 8 txt:- 2>/dev/null | awk '
    NR > 1 {
      split($2, c, /[(),]/)
      v = c[2] + 0
      if (v < 80) k++; else if (v < 208) g++
    }
    END { if (k > 0) print "C"; else if (g > 0) print "G"; else print "U" }'
}
# Waits for a state; the walk so far is in WALK.
WALK=""
expect() {
  local now=""
  local deadline=$((SECONDS + 30)); while ((SECONDS < deadline)); do
    now=$(state)
    [ "$now" = "$1" ] && break
    sleep 0.1
  done
  WALK="$WALK$now"
  [ "$now" = "$1" ] || fail "expected state $1 after '$WALK', the check shows $now"
}

expect U
shot 1-unchecked
for s in G C U; do
  xdotool mousemove "$CX" "$CY" click 1
  expect "$s"
done
shot 2-after-clicks
WID=$(xdotool search --name "$DESKTOP" | head -1)
[ -n "$WID" ] || fail "no desktop window to type into"
xdotool windowfocus --sync "$WID" 2>/dev/null || true
sleep 0.3
for s in G C U; do
  xdotool key space
  expect "$s"
done
shot 3-after-space
echo "drive_checkbox: $WALK"

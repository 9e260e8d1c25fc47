# The virtual display the bars' GUI drivers run their program on. Sourced by
# a driver that has set DRIVER (its name, for messages), ARTEFACTS (the
# folder for screenshots) and SCREEN (WxH). It checks the tools, finds a
# free display, starts Xvfb on it and, on exit, ends the program and Xvfb;
# a driver may define end_program (run before the program is killed) and
# driver_cleanup (run last).
# Offers WINE, start_program DESKTOP PROGRAM [ARGUMENTS...] (in a Wine
# desktop of the screen's size), shot NAME, pixel X Y and fail MESSAGE.
WINE=/usr/lib/wine/wine64
[ -x "$WINE" ] || WINE=$(command -v wine64 || command -v wine)
for tool in Xvfb import xdotool; do
  command -v $tool >/dev/null || { echo "$DRIVER: '$tool' is missing" >&2; exit 2; }
done
mkdir -p "$ARTEFACTS"

. "$(dirname "${BASH_SOURCE[0]}")/../../../tools/xvfb.sh"
PROGRAM_PID=""
gui_cleanup() {
  if [ -n "$PROGRAM_PID" ] && kill -0 "$PROGRAM_PID" 2>/dev/null; then
    if declare -F end_program >/dev/null; then end_program; fi
    kill "$PROGRAM_PID" 2>/dev/null || true
    wait "$PROGRAM_PID" 2>/dev/null || true
  fi
  kill "$XVFB" 2>/dev/null || true
  wait "$XVFB" 2>/dev/null || true
  if declare -F driver_cleanup >/dev/null; then driver_cleanup; fi
}
trap gui_cleanup EXIT
start_xvfb "$SCREEN"
# A driver that types Cyrillic letters sets KEYBOARD_LAYOUTS=us,ru,ua before
# the program starts: xdotool then types them as keys of those groups
# instead of through a spare key remapped for each press, which a program
# that reads the press late (as under load) gets no letter from.
if [ -n "${KEYBOARD_LAYOUTS:-}" ]; then
  setxkbmap -layout "$KEYBOARD_LAYOUTS" || { echo "$DRIVER: could not set the keyboard layouts" >&2; exit 2; }
fi

. "$(dirname "${BASH_SOURCE[0]}")/../../../tools/desktop.sh"
start_program() {
  local desktop=$1
  shift
  start_on_desktop "$desktop-$N" "$SCREEN" "$@" || fail "$(basename "$1") did not start"
}
shot() { import -window root "$ARTEFACTS/$1.png"; }
# The colour of one screen pixel, as "R,G,B".
pixel() {
  import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | sed -n 2p | sed 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/'
}
fail() {
  shot failure || true
  echo "$DRIVER: $*" >&2
  exit 1
}

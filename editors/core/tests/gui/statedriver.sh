# What the editors' GUI drivers share: a virtual display with a Wine desktop
# of the screen's size, the driven program started on it with a state file
# it rewrites after every change, and the steps that wait on that file.
# Sourced by a driver that has set DRIVER (its name, for messages),
# ARTEFACTS (the folder for screenshots and the last state), PROGRAM (the
# program) and SCREEN (WxH). It ends the program and the display on exit.
# Offers start_program, expect LINE [TRIES], state KEY, point KEY, shot NAME,
# expect_that WHAT CONDITION, fail MESSAGE, click X Y [BUTTON], key KEYS...,
# type_text TEXT, type_letters FIELD LETTER..., drag_begin X Y, drag_end X Y,
# drag X1 Y1 X2 Y2.
WINE=/usr/lib/wine/wine64
[ -x "$WINE" ] || WINE=$(command -v wine64 || command -v wine)
for tool in Xvfb import xdotool; do
  command -v $tool >/dev/null || { echo "$DRIVER: '$tool' is missing" >&2; exit 2; }
done
mkdir -p "$ARTEFACTS"
rm -f "$ARTEFACTS"/*.png "$ARTEFACTS"/state.txt
WORK=$(mktemp -d "/tmp/tarnel-$DRIVER.XXXXXX")
EXE_NAME=$(basename "$PROGRAM")
cp "$PROGRAM" "$WORK/$EXE_NAME"
STATE="$WORK/state.txt"

# The display runs with -noreset, which keeps the keyboard map loaded below
# when its loader disconnects.
. "$(dirname "${BASH_SOURCE[0]}")/../../../../tools/xvfb.sh"
PROGRAM_PID=""
driver_cleanup() {
  [ -f "$STATE" ] && cp "$STATE" "$ARTEFACTS/state.txt"
  if [ -n "$PROGRAM_PID" ] && kill -0 "$PROGRAM_PID" 2>/dev/null; then
    "$WINE" taskkill /f /im "$EXE_NAME" >/dev/null 2>&1 || true
    kill "$PROGRAM_PID" 2>/dev/null || true
    wait "$PROGRAM_PID" 2>/dev/null || true
  fi
  kill "$XVFB" 2>/dev/null || true
  wait "$XVFB" 2>/dev/null || true
  rm -rf "$WORK"
}
trap driver_cleanup EXIT
start_xvfb "$SCREEN"

# A driver that types Cyrillic letters sets KEYBOARD_LAYOUTS=us,ru,ua: the
# Russian and Ukrainian layouts become the keyboard's second and third
# groups, set before the program reads the keyboard map. xdotool then types
# a Cyrillic letter as a key of one of those groups; a letter missing from
# the map it would type through a spare key mapped to the letter just for
# its press and back afterwards, and a program that reads the press after
# the map is restored (as under load) gets no letter. The other drivers keep
# the US layout alone: with the other groups there, xdotool may type a sign
# such as ":" as a key of the Russian group, which a program that reads the
# press late takes as the US key's sign ("^").
setxkbmap -layout "${KEYBOARD_LAYOUTS:-us}" || { echo "$DRIVER: could not set the keyboard layouts" >&2; exit 2; }

. "$(dirname "${BASH_SOURCE[0]}")/../../../../tools/desktop.sh"
# Starts the program with the state file; more arguments follow it.
start_program() {
  start_on_desktop "tarnel-$DRIVER-$N" "$SCREEN" "$WORK/$EXE_NAME" "Z:${STATE//\//\\}" "$@" ||
    fail "the program did not start"
}
shot() { import -window root "$ARTEFACTS/$1.png"; }
fail() {
  echo "$DRIVER: $1" >&2
  [ -f "$STATE" ] && sed 's/^/  /' "$STATE" >&2
  shot failure || true
  exit 1
}
# Waits until the state file holds the line given.
expect() {
  local deadline=$((SECONDS + ${2:-100} * 6 / 10 + 1)); while ((SECONDS < deadline)); do
    grep -qxF -- "$1" "$STATE" 2>/dev/null && return 0
    kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended"
    sleep 0.1
  done
  fail "never saw '$1'"
}
# The value of a state line KEY=VALUE.
state() { sed -n "s/^$1=//p" "$STATE" 2>/dev/null; }
# A point of the state ("X,Y") as xdotool takes it ("X Y").
point() { state "$1" | tr , ' '; }
click() {
  xdotool mousemove "$1" "$2"
  sleep 0.2
  xdotool click "${3:-1}"
  sleep 0.4
}
key() {
  xdotool key "$@"
  sleep 0.3
}
# Presses at the point and moves past the drag threshold in small steps.
drag_begin() {
  local x=$1 y=$2
  xdotool mousemove "$x" "$y"
  sleep 0.2
  xdotool mousedown 1
  sleep 0.2
  for step in 4 8 12 16; do
    xdotool mousemove $((x + step)) $((y + step))
    sleep 0.1
  done
  DRAG_FROM="$x $y"
}
# Moves from where drag_begin pressed on to the point, by way of the
# half-way point, and releases there.
drag_end() {
  local x1 y1 x2=$1 y2=$2
  read -r x1 y1 <<<"$DRAG_FROM"
  xdotool mousemove $(((x1 + x2) / 2)) $(((y1 + y2) / 2))
  sleep 0.2
  xdotool mousemove "$x2" "$y2"
  sleep 0.3
  xdotool mouseup 1
  sleep 0.4
}
drag() {
  drag_begin "$1" "$2"
  drag_end "$3" "$4"
}
type_text() {
  xdotool type --delay 60 "$1"
  sleep 0.4
}
# Waits until the shell condition CONDITION holds (evaluated on each try).
expect_that() {
  local what=$1 condition=$2
  local deadline=$((SECONDS + 60)); while ((SECONDS < deadline)); do
    eval "$condition" 2>/dev/null && return 0
    kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended"
    sleep 0.1
  done
  fail "never saw $what"
}
# Types LETTERs one at a time into the field whose text the state line
# FIELD holds, waiting after each until the field begins with what was typed
# so far (the program may still be busy with the previous one). Every
# letter is typed once: one that never arrives is a failure.
type_letters() {
  local field=$1 typed="" letter
  shift
  for letter in "$@"; do
    typed+=$letter
    xdotool type --delay 150 "$letter"
    local deadline=$((SECONDS + 60)); while ((SECONDS < deadline)); do
      case "$(state "$field")" in "$typed"*) continue 2 ;; esac
      kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended"
      sleep 0.1
    done
    fail "never saw '$typed' typed into $field"
  done
}

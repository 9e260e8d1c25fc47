#!/usr/bin/env bash
# Drives the masked editor with real keyboard input under a virtual
# display: a standard mask filled past its separator, Backspace, caret keys
# and Delete over it; a regular expression refusing a letter with a beep;
# a completing regular expression adding its fixed characters while the
# digits are typed and taking them back with Backspace. The program writes
# its state to a file after every change; each step waits for the state it
# expects. Screenshots of the steps land in the artefact folder.
#
# Usage: drive_maskedit.sh ARTEFACTS PROGRAM.exe
set -euo pipefail
export LC_ALL=C.UTF-8
ARTEFACTS=$1
PROGRAM=$2
WINE=/usr/lib/wine/wine64
[ -x "$WINE" ] || WINE=$(command -v wine64 || command -v wine)
for tool in Xvfb import xdotool; do
  command -v $tool >/dev/null || { echo "drive_maskedit: '$tool' is missing" >&2; exit 2; }
done
mkdir -p "$ARTEFACTS"
rm -f "$ARTEFACTS"/*.png "$ARTEFACTS"/state.txt
WORK=$(mktemp -d /tmp/tarnel-maskedit.XXXXXX)
cp "$PROGRAM" "$WORK/maskeditdriven.exe"
STATE="$WORK/state.txt"

N=150
while [ -e "/tmp/.X11-unix/X$N" ] || [ -e "/tmp/.X$N-lock" ]; do N=$((N + 1)); done
export DISPLAY=:$N
Xvfb "$DISPLAY" -screen 0 800x500x24 -nolisten tcp >/dev/null 2>&1 &
XVFB=$!
PROGRAM_PID=""
cleanup() {
  [ -f "$STATE" ] && cp "$STATE" "$ARTEFACTS/state.txt"
  if [ -n "$PROGRAM_PID" ] && kill -0 "$PROGRAM_PID" 2>/dev/null; then
    "$WINE" taskkill /f /im maskeditdriven.exe >/dev/null 2>&1 || true
    kill "$PROGRAM_PID" 2>/dev/null || true
    wait "$PROGRAM_PID" 2>/dev/null || true
  fi
  kill "$XVFB" 2>/dev/null || true
  wait "$XVFB" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
for _ in $(seq 1 50); do [ -e "/tmp/.X11-unix/X$N" ] && break; sleep 0.1; done

"$WINE" explorer "/desktop=tarnel-maskedit-$N,800x500,x11" "$WORK/maskeditdriven.exe" "Z:${STATE//\//\\}" \
  >/dev/null 2>&1 </dev/null &
PROGRAM_PID=$!

shot() { import -window root "$ARTEFACTS/$1.png"; }
fail() {
  echo "drive_maskedit: $1" >&2
  [ -f "$STATE" ] && sed 's/^/  /' "$STATE" >&2
  shot failure
  exit 1
}
# Waits until the state file holds the line given.
expect() {
  for _ in $(seq 1 ${2:-100}); do
    grep -qxF -- "$1" "$STATE" 2>/dev/null && return 0
    kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended"
    sleep 0.1
  done
  fail "never saw '$1'"
}
key() {
  xdotool key "$@"
  sleep 0.3
}
# Types character by character, each awaited in the state.
type_into() {
  local edit=$1 text=$2 shown=$3 i
  for ((i = 0; i < ${#text}; i++)); do
    xdotool type --delay 80 "${text:i:1}"
    sleep 0.15
  done
  expect "$edit.text=$shown"
}

# The form lies at the desktop's origin, without a frame: the standard
# mask at 10,10, the regular expression at 10,40, the completing one at
# 10,70 (each 200 x 21).
expect "edit1.focused=1" 300
sleep 0.5
shot start

# Standard mask: the caret covers one position and skips the separator.
key Home
type_into edit1 1234 "12/34"
expect "edit1.sel=5,0"
key BackSpace
expect "edit1.text=12/3_"
expect "edit1.sel=4,1"
key Left
expect "edit1.sel=3,1"
key Left
expect "edit1.sel=1,1"
key Delete
expect "edit1.text=1_/3_"
shot standard
# Leaving takes the value: optional slots may stay blank.
key Tab
expect "edit2.focused=1"
expect "edit1.value=1 /3 "

# Regular expression: the letter is refused with a beep.
type_into edit2 12a3 "123"
expect "beeps=1"
key Home
key Delete
expect "edit2.text=23"
expect "edit2.sel=0,0"
shot regexpr
key Tab
expect "edit3.focused=1"

# Completing regular expression: "(" is there from the start; ")" and "-"
# are added while typing; Backspace right after "-" takes it back with the
# digit before it.
expect "edit3.text=("
key End
type_into edit3 5551234 "(555)123-4"
key BackSpace
expect "edit3.text=(555)123-"
key BackSpace
expect "edit3.text=(555)12"
type_into edit3 34567 "(555)123-4567"
expect "edit3.sel=13,0"
expect "beeps=1"
shot completing
expect "errors="
echo "drive_maskedit: all steps passed"

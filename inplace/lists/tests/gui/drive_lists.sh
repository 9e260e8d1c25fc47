#!/usr/bin/env bash
# Drives the list editors with real keyboard and mouse input under a
# virtual display: the image editor's list opened by a click in its cell
# and by F4, an item taken by a click and by Enter, Esc leaving the value;
# the pick editor completing typed text and its list opened by typing and
# by its button;
# the MRU editor remembering a confirmed value and firing its ellipsis
# button by a click and by Ctrl+Enter. The program writes its state to a
# file after every change, with the screen places of its buttons and open
# lists; each step waits for the state it expects. Screenshots of the
# steps land in the artefact folder.
#
# Usage: drive_lists.sh ARTEFACTS PROGRAM.exe
set -euo pipefail
export LC_ALL=C.UTF-8
DRIVER=drive_lists
ARTEFACTS=$1
PROGRAM=$2
SCREEN=800x500
rm -f "$ARTEFACTS"/*.png "$ARTEFACTS"/state.txt
WORK=$(mktemp -d /tmp/tarnel-lists.XXXXXX)
cp "$PROGRAM" "$WORK/listsdriven.exe"
STATE="$WORK/state.txt"
end_program() { "$WINE" taskkill /f /im listsdriven.exe >/dev/null 2>&1 || true; }
driver_cleanup() {
  [ -f "$STATE" ] && cp "$STATE" "$ARTEFACTS/state.txt"
  rm -rf "$WORK"
}
. "$(dirname "${BASH_SOURCE[0]}")/../../../../bars/tests/gui/virtualdisplay.sh"
start_program tarnel-lists "$WORK/listsdriven.exe" "Z:${STATE//\//\\}"

# Waits until the state file holds the line given; the state goes with a failure.
expect() {
  for _ in $(seq 1 ${2:-100}); do
    grep -qxF -- "$1" "$STATE" 2>/dev/null && return 0
    kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended"
    sleep 0.1
  done
  [ -f "$STATE" ] && sed 's/^/  /' "$STATE" >&2
  fail "never saw '$1'"
}
value() { sed -n "s/^$1=//p" "$STATE"; }
# Waits until the list of an editor is open and prints "x y h" of its
# first item.
open_list() {
  for _ in $(seq 1 100); do
    local place
    place=$(value "$1.list")
    if [ -n "$place" ] && [ "$place" != closed ]; then
      echo "${place//,/ }"
      return 0
    fi
    sleep 0.1
  done
  fail "the list of $1 never opened"
}
click_at() {
  xdotool mousemove "$1" "$2"
  sleep 0.2
  xdotool click 1
  sleep 0.4
}
click_state() {
  local place
  place=$(value "$1")
  [ -n "$place" ] || fail "no '$1' in the state"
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
# Clicks item $2 (from 0) of the open list of editor $1.
click_item() {
  read -r x y h < <(open_list "$1")
  click_at $((x + 20)) $((y + $2 * h + h / 2))
}
key() {
  xdotool key "$@"
  sleep 0.3
}

expect "image.focused=1" 300
sleep 0.5
shot start

# The image editor: a click in the cell opens its list, a click takes an item.
click_state image.cell
open_list image >/dev/null
shot image-list
click_item image 2
expect "image.text=b"
expect "image.list=closed"
# F4 opens it, Up moves in it, Enter takes the item; Esc leaves the value.
key F4
open_list image >/dev/null
key Up
key Return
expect "image.text=g"
expect "image.list=closed"
key F4
open_list image >/dev/null
key Up
key Escape
expect "image.list=closed"
expect "image.text=g"

# The pick editor: typed text completes and opens the list, which Esc
# closes; its button opens it again.
click_state pick.cell
expect "pick.focused=1"
xdotool type --delay 100 "apr"
expect "pick.text=Apricot"
open_list pick >/dev/null
shot pick-completed
key Escape
expect "pick.list=closed"
expect "pick.text=Apricot"
click_state pick.button
open_list pick >/dev/null
shot pick-list
click_item pick 2
expect "pick.text=Banana"
expect "pick.list=closed"
key alt+Down
open_list pick >/dev/null
key Down
key Return
expect "pick.text=Cherry"

# The MRU editor: a confirmed value goes to the top of its list; the
# ellipsis button and Ctrl+Enter fire its event and open no list.
click_state mru.cell
expect "mru.focused=1"
xdotool type --delay 100 "zeta"
expect "mru.text=zeta"
key Return
expect "mru.items=zeta,one,two"
key ctrl+Return
expect "mru.clicks=1"
click_until mru.ellipsis "mru.clicks=2"
expect "mru.list=closed"
click_state mru.button
open_list mru >/dev/null
shot mru-list
click_item mru 2
expect "mru.text=two"
expect "mru.list=closed"
expect "errors="
shot end

#!/usr/bin/env bash
# Drives the list editors with real keyboard and mouse input under a
# virtual display: the image editor's list opened by a click in its cell
# and by F4, an item taken by a click and by Enter, Esc leaving the value;
# the pick editor completing typed text and its list opened by typing and
# by its button;
# the MRU editor remembering a confirmed value and firing its ellipsis
# button by a click and by Ctrl+Enter, its list opened and closed by the
# mouse and by keys. The program writes its state to a
# file after every change, with the screen places of its buttons and open
# lists; each step waits for the state it expects. Screenshots of the
# steps land in the artefact folder.
#
# Usage: drive_lists.sh ARTEFACTS PROGRAM.exe
set -euo pipefail
export LC_ALL=C.UTF-8
DRIVER=drive_lists
ARTEFACTS=$1
SCREEN=800x500
NAME=listsdriven.exe
. "$(dirname "${BASH_SOURCE[0]}")/../../../tests/gui/driven.sh" "$2"

# Waits until the list of an editor is open and prints "x y h" of its
# first item.
open_list() {
  local deadline=$((SECONDS + 60)); while ((SECONDS < deadline)); do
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
# Clicks item $2 (from 0) of the open list of editor $1.
click_item() {
  read -r x y h < <(open_list "$1")
  click_at $((x + 20)) $((y + $2 * h + h / 2))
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
# Alt+Down opens the MRU list, Esc closes it and leaves the value.
key alt+Down
open_list mru >/dev/null
key Down
key Escape
expect "mru.list=closed"
expect "mru.text=two"
expect "errors="
shot end

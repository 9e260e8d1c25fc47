#!/usr/bin/env bash
# Drives a table view with real keys and clicks under a virtual display:
# a click focuses a record and it is painted focused; Down, Up, Ctrl+End
# and Ctrl+Home move the focus and scroll it into view; Shift+Down and a
# Ctrl+click select; F2, Enter, a click on the focused cell after the
# double-click time and, with the immediate editor, any click open the
# editor; typed text reaches the data when Enter, Tab or Down leaves the
# editor, Esc gives it up; the wheel scrolls the rows by the system's
# lines a notch and the window then shows what a fresh painting shows. The program writes its state after every change
# (see tableviewdriven.cpp).
#
# Usage: drive_tableview.sh ARTEFACTS PROGRAM.exe
set -euo pipefail
export LC_ALL=C.UTF-8
ARTEFACTS=$1
PROGRAM=$2
DRIVER=drive_tableview
SCREEN=640x480
. "$(dirname "${BASH_SOURCE[0]}")/../../../../editors/core/tests/gui/statedriver.sh"
start_program
# Empties the editor's text: the caret to the end, then back over it.
clear_text() { key End BackSpace BackSpace BackSpace BackSpace; }

expect "grid.ready=1" 300
expect_that "the rows are laid out" '[ -n "$(state row2.name)" ]'
sleep 0.5

# A click focuses the record and its cell; the site takes the keyboard.
click $(point row2.name)
expect "focused=2"
expect "item=0"
expect "focus=site"
expect "selected=2"
expect_that "the focused row painted in the selection colour" \
  '[ "$(state color.focusedrow)" = "$(state color.highlight)" ]'
expect_that "another row painted otherwise" \
  '[ -n "$(state color.plainrow)" ] && [ "$(state color.plainrow)" != "$(state color.highlight)" ]'
shot focused

key Down
expect "focused=3"
key Up Up
expect "focused=1"
expect "selected=1"

# The last record comes into view, and the first again.
key ctrl+End
expect "focused=29"
expect_that "the view scrolled" '[ "$(state top)" -gt 0 ] && [ -n "$(state row29.name)" ]'
shot last
key ctrl+Home
expect "focused=0"
expect "top=0"

# The wheel over the rows: down two notches, then up one. The rows' pixels
# move and nothing stale is left; the focus stays where it was.
lines=$(state wheel.lines)
xdotool mousemove $(point row2.city)
xdotool click 5
expect "top=$lines"
expect "stale=0"
xdotool click 5
expect "top=$((2 * lines))"
expect "stale=0"
shot wheel-down
xdotool click 4
expect "top=$lines"
expect "stale=0"
expect "focused=0"
xdotool click 4
expect "top=0"
expect "stale=0"

# Selection: Shift+Down extends it, a Ctrl+click adds a record.
key shift+Down shift+Down
expect "focused=2"
expect "selected=0,1,2"
xdotool keydown ctrl
click $(point row5.name)
xdotool keyup ctrl
expect "focused=5"
expect_that "record 5 added to the selection" '[ "$(state selected)" = "0,1,2,5" ]'
shot selected

# F2 edits the focused cell; Enter accepts the typed name, and leaving
# the record posts it.
click $(point row4.name)
expect "focused=4"
expect "selected=4"
key F2
expect "editing=1"
expect "focus=editor"
clear_text
type_text "Zed"
expect "editor.text=Zed"
key Return
expect "editing=0"
expect "focus=site"
expect "name.4=Zed"
key Down
expect "focused=5"
expect "data.editing=0"
key Up
expect "focused=4"
shot posted

# Enter edits too; Esc gives the edit up and leaves the data as it was.
key Return
expect "editing=1"
clear_text
type_text "Q"
expect "editor.text=Q"
key Escape
expect "editing=0"
expect "name.4=Zed"

# A click on the focused cell after the double-click time edits it; Tab
# accepts the text and moves to the next cell; Down posts the record.
sleep 1
click $(point row4.name)
expect "editing=1"
clear_text
type_text "Yan"
key Tab
expect "item=1"
expect "name.4=Yan"
key Down
expect "focused=5"
expect "data.editing=0"
expect "name.4=Yan"

# With the immediate editor a click edits at once, and Down inside the
# editor moves the focus on and posts the record.
key F9
click $(point row7.name)
expect "focused=7"
expect "editing=1"
clear_text
type_text "Xia"
key Down
expect "focused=8"
expect "data.editing=0"
expect "name.7=Xia"
shot immediate
echo "$DRIVER: passed"

#!/usr/bin/env bash
# Drives the dataset-bound table view with real keys and clicks under a
# virtual display, over the people of a memory dataset or of a table of the
# Oracle layer on the embedded database (KIND "memory" or "oracle"):
# - a selection made with the mouse follows its records when code deletes
#   another, and Ctrl+Del deletes only what was selected;
# - a name typed into the editor stays when code sorts the rows, and one
#   accepted with Enter stays when code filters them; both are posted;
# - the navigator's Cancel gives up an edit and an insert (nothing is
#   posted later), and ends a post the dataset refused;
# - a tall row of automatic height, moved to with the keys, comes into view
#   whole;
# - in grid mode, F2, Enter or letters typed right after Down open the
#   editor on the record moved to, and every letter reaches it;
# - an empty table opens and takes a row typed in through the navigator.
# The program writes its state after every change (see peopledriven.cpp).
#
# Usage: drive_people.sh ARTEFACTS PROGRAM.exe KIND
set -euo pipefail
export LC_ALL=C.UTF-8
ARTEFACTS=$1
PROGRAM=$2
KIND=$3
DRIVER=drive_people_$KIND
SCREEN=640x480
. "$(dirname "${BASH_SOURCE[0]}")/../../../../editors/core/tests/gui/statedriver.sh"
start_program "$KIND"
# Empties the editor's text: the caret to the end, then back over it.
clear_text() { key End BackSpace BackSpace BackSpace BackSpace BackSpace; }
# Keys pressed as a fast typist presses them: no pause between them.
quick() { xdotool key --delay 15 "$@"; }
ALL="1:Ann,2:Bob,3:Cid,4:Dan,5:Eve,6:Fay,7:Gus,8:Hal,9:Ivy,10:Jon,11:Kim,12:Lea"

expect "grid.ready=1" 300
expect "kind=$KIND"
expect "stored=$ALL"
expect_that "the rows are laid out" '[ -n "$(state row2.name)" ]'
sleep 0.5

# The selection follows its records.
click $(point row2.name)
expect "focused=2"
xdotool keydown shift
click $(point row4.name)
xdotool keyup shift
expect "selected=2,3,4"
key F6
expect "rows=1:Ann,2:Bob,4:Dan,5:Eve,6:Fay,7:Gus,8:Hal,9:Ivy,10:Jon,11:Kim,12:Lea"
expect "selected=2,4"
key ctrl+Delete
expect "stored=1:Ann,5:Eve,6:Fay,7:Gus,8:Hal,9:Ivy,10:Jon,11:Kim,12:Lea"
expect "error="
shot selection

# Typed input through layout changes made in code.
click $(point row5.name)
expect "focused=5"
key F2
expect "editing=1"
clear_text
type_text "Zed"
expect "editor.text=Zed"
key F7
# The typed name went into the record first: the record sorts by it.
expect_that "the rows sorted" 'state rows | grep -q "^5:Zed,12:Lea,11:Kim"'
if [ "$(state editing)" = 1 ]; then
  expect "editor.text=Zed"
  key Return
fi
click $(point nav.post)
expect "data.state=browse"
expect_that "Zed stored" 'state stored | grep -q "5:Zed"'
click $(point row6.name)
key F2
clear_text
type_text "Yan"
key Return
expect "editing=0"
key F8
expect_that "ID 1 filtered out" '! state rows | grep -q "1:Ann"'
click $(point nav.post)
expect "data.state=browse"
expect_that "Yan stored" 'state stored | grep -q "6:Yan"'
expect "error="
shot layout
BEFORE=$(state stored)

# The navigator's Cancel cancels.
click $(point row7.name)
expect "focused=7"
click $(point nav.edit)
expect "data.state=edit"
expect "editing=1"
clear_text
type_text "Ace"
key Return
click $(point nav.cancel)
expect "data.state=browse"
click $(point nav.next)
expect "data.state=browse"
expect "stored=$BEFORE"
click $(point nav.insert)
expect "data.state=insert"
key F2
expect "editing=1"
type_text "Ghost"
key Return
click $(point nav.cancel)
expect "data.state=browse"
click $(point nav.last)
expect "stored=$BEFORE"
# A refused post: Cancel ends it and the user goes on.
key F3
click $(point row8.name)
key F2
clear_text
type_text "Bad"
key Return
click $(point nav.post)
expect_that "the post refused" 'state error | grep -q refuses'
expect "data.state=edit"
click $(point nav.cancel)
expect "data.state=browse"
key F3
key Down
expect "data.state=browse"
expect "stored=$BEFORE"
shot navigator

# A tall row comes into view whole.
key F9
expect_that "the rows in ID order" 'state rows | grep -q "^1:Ann,5:Zed,6:Yan,"'
key F10
click $(point row7.name)
expect "focused=7"
key Down Down Down
expect "focused=10"
expect_that "the row is tall" '[ "$(state focusedrow.height)" -gt 40 ]'
expect "focusedrow.whole=1"
shot tall

# Grid mode: the editor key that follows a move.
key F5
click $(point row7.name)
expect "focused=7"
for step in F2 Return; do
  quick Down "$step"
  expect "editing=1"
  expect_that "the editor opened on the next record" '[ "$(state focused)" != 7 ]'
  key Escape
  expect "editing=0"
  quick Up
  expect "focused=7"
done
quick Down g m 1 Return
expect "editing=0"
quick Down
expect "data.state=browse"
expect_that "every letter stored" 'state stored | grep -q "8:gm1"'
expect "error="
shot gridmode

# An empty table opens and takes a row.
key F4
expect "rows="
expect "error="
click $(point nav.insert)
expect "data.state=insert"
expect_that "the new row laid out" '[ -n "$(state focusedrow.id)" ]'
click $(point focusedrow.id)
key F2
expect "editing=1"
type_text "1"
key Return
click $(point focusedrow.name)
key F2
type_text "Ann"
key Return
click $(point nav.post)
expect "data.state=browse"
expect "stored=1:Ann"
expect "error="
shot empty
echo "$DRIVER: passed"

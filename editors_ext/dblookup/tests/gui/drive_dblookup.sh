#!/usr/bin/env bash
# Drives the lookup combo box over 100,000 dataset records with real mouse
# and keyboard input under a virtual display: a Cyrillic prefix typed
# letter by letter finds its first customer and Enter posts its key into
# the bound field (the editor posts at once); Alt+Down, Down and Esc post
# nothing; a row clicked with
# the mouse posts its key. The program writes its state after every
# change (see dblookupdriven.cpp).
#
# Usage: drive_dblookup.sh ARTEFACTS PROGRAM.exe
set -euo pipefail
export LC_ALL=C.UTF-8
ARTEFACTS=$1
PROGRAM=$2
DRIVER=drive_dblookup
KEYBOARD_LAYOUTS=us,ru,ua  # it types Cyrillic letters
SCREEN=800x600
. "$(dirname "${BASH_SOURCE[0]}")/../../../../editors/core/tests/gui/statedriver.sh"
start_program

expect "edit.focused=1" 300
expect "edit.value=11"
sleep 0.5

# Cyrillic: the whole text replaced by a new prefix, one letter at a time
# (each letter goes through a keycode the virtual keyboard remaps for it).
key Home
key shift+End
type_letters edit.text р у с а
expect "edit.open=1"
expect_that "the first Cyrillic match" '[ "$(state edit.key)" = "$(state expect.rusa.key)" ]'
expect_that "only the matching customers" '[ "$(state edit.rows)" = "$(state expect.rusa.rows)" ]'
shot typed-cyrillic
key Return
expect "edit.open=0"
expect_that "the key posted" '[ "$(state posted)" = "$(state expect.rusa.key)" ]'
# Posting follows every change of the value while typing.
posts=$(state posts)

# Esc after moving takes and posts nothing.
key alt+Down
expect "edit.open=1"
key Down
key Escape
expect "edit.open=0"
expect_that "the value kept" '[ "$(state edit.value)" = "$(state expect.rusa.key)" ]'
expect "posts=$posts"

# With the text emptied the list opens with every customer, and a click
# on a row takes it and posts its key.
key Home
key shift+End
key BackSpace
expect "edit.text="
posts=$(state posts)
key alt+Down
expect "edit.open=1"
expect "edit.rows=100000"
expect_that "a third visible row" '[ -n "$(state edit.row2 2>/dev/null)" ]'
picked=$(state edit.row2key)
click $(point edit.row2)
expect "edit.open=0"
expect "edit.value=$picked"
expect "posted=$picked"
expect "posts=$((posts + 1))"
shot picked-with-mouse
echo "drive_dblookup: all steps passed"

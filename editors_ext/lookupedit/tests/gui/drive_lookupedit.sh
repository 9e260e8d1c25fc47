#!/usr/bin/env bash
# Drives two lookup editors over 100,000 records with real mouse and
# keyboard input under a virtual display: typing a Latin and a Cyrillic
# prefix that filters the open list and completes the text, Enter and Esc,
# Alt+Down and the arrow keys in the list, and a row picked with the
# mouse. The program writes its state after every change (see
# lookupdriven.cpp).
#
# Usage: drive_lookupedit.sh ARTEFACTS PROGRAM.exe
set -euo pipefail
export LC_ALL=C.UTF-8
ARTEFACTS=$1
PROGRAM=$2
DRIVER=drive_lookupedit
KEYBOARD_LAYOUTS=us,ru,ua  # it types Cyrillic letters
SCREEN=800x600
. "$(dirname "${BASH_SOURCE[0]}")/../../../../editors/core/tests/gui/statedriver.sh"
start_program

expect "edit1.focused=1" 300
expect "edit1.value=null"
sleep 0.5

# Typing a prefix finds its first record and filters the open list.
type_text "Kalo"
expect "edit1.open=1"
expect_that "the first record with the prefix" '[ "$(state edit1.key)" = "$(state expect.kalo.key)" ]'
expect_that "only the records with the prefix" '[ "$(state edit1.rows)" = "$(state expect.kalo.rows)" ]'
shot typed-latin
key Return
expect "edit1.open=0"
expect_that "the found record taken" '[ "$(state edit1.value)" = "$(state expect.kalo.key)" ]'

# Cyrillic: the whole text replaced by a new prefix.
key Home
key shift+End
type_letters edit1.text р у с а
expect "edit1.open=1"
expect_that "the first Cyrillic match" '[ "$(state edit1.key)" = "$(state expect.rusa.key)" ]'
expect_that "the Cyrillic matches" '[ "$(state edit1.rows)" = "$(state expect.rusa.rows)" ]'
shot typed-cyrillic
# Esc closes and keeps what typing chose.
key Escape
expect "edit1.open=0"
expect_that "the key after Esc" '[ "$(state edit1.key)" = "$(state expect.rusa.key)" ]'
# Leaving the editor takes the typed text's record as the value.

# The second editor: Alt+Down opens at its key; Down twice, Enter takes.
key Tab
expect "edit2.focused=1"
expect_that "the value on leaving" '[ "$(state edit1.value)" = "$(state expect.rusa.key)" ]'
expect "edit2.value=10"
key alt+Down
expect "edit2.open=1"
expect "edit2.rows=100000"
key Down
key Down
key Return
expect "edit2.open=0"
expect "edit2.value=12"
# Esc after moving takes nothing.
key alt+Down
expect "edit2.open=1"
key Down
key Escape
expect "edit2.open=0"
expect "edit2.value=12"
# A click on a row takes it.
key alt+Down
expect "edit2.open=1"
expect_that "a third visible row" '[ -n "$(state edit2.row2 2>/dev/null)" ]'
picked=$(state edit2.row2record)
click $(point edit2.row2)
expect "edit2.open=0"
expect "edit2.value=$picked"
shot picked-with-mouse
echo "drive_lookupedit: all steps passed"

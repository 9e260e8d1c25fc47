#!/usr/bin/env bash
# Drives two list boxes with real mouse and keyboard input under a virtual
# display: an owner-drawn list whose event paints the selected row, and a
# virtual list of 100,000 rows that asks only for the rows it shows. The
# program writes its state after every change (see listboxdriven.cpp).
#
# Usage: drive_listbox.sh ARTEFACTS PROGRAM.exe
set -euo pipefail
export LC_ALL=C.UTF-8
ARTEFACTS=$1
PROGRAM=$2
DRIVER=drive_listbox
SCREEN=800x500
. "$(dirname "${BASH_SOURCE[0]}")/../../../core/tests/gui/statedriver.sh"
start_program

expect "owner.focused=1" 300
sleep 0.5
shot start

# Owner-drawn: a click and the keys select rows, and each selected row is
# painted by the event as selected.
click $(point owner.row2)
expect "owner.index=2"
expect "owner.drawnselected=2"
key Down
expect "owner.index=3"
expect "owner.drawnselected=3"
key End
expect "owner.index=19"
expect "owner.drawnselected=19"
shot owner

# Virtual: a click selects a row; End reaches the last of 100,000 rows,
# asking for the texts of the rows shown only.
click $(point virtual.row1)
expect "virtual.focused=1"
expect "virtual.index=1"
expect "virtual.text=Елемент 1"
key End
expect "virtual.index=99999"
expect "virtual.askedlast=1"
asked=$(state virtual.asked)
[ "$asked" -lt 200 ] || fail "the virtual list asked for $asked rows"
key Prior
expect_that "Page Up a page back" '[ "$(state virtual.index)" -lt 99999 ] && [ "$(state virtual.index)" -gt 99960 ]'
key Home
expect "virtual.index=0"
expect "virtual.top=0"
# The wheel over the list scrolls it.
click $(point virtual.row1) 5
expect_that "the wheel scrolling the list" '[ "$(state virtual.top)" -gt 0 ]'
shot virtual
echo "drive_listbox: all steps passed"

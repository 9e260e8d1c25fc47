#!/usr/bin/env bash
# Drives the filter popup of a column header with real keys and clicks
# under a virtual display: opened by pressing the column's filter button
# (F4 in the program), a value picked by Home, Down and Enter, Esc closing
# without a change, a value picked by a click on its row, "(All)" picked
# by a click, and a click outside closing the popup. The program writes
# its state after every change (see filterpopupdriven.cpp).
#
# Usage: drive_filterpopup.sh ARTEFACTS PROGRAM.exe
set -euo pipefail
export LC_ALL=C.UTF-8
ARTEFACTS=$1
PROGRAM=$2
DRIVER=drive_filterpopup
SCREEN=640x480
. "$(dirname "${BASH_SOURCE[0]}")/../../../../editors/core/tests/gui/statedriver.sh"
start_program

expect "grid.ready=1" 300
expect "popup.open=0"
sleep 0.5

# The entries: "(All)", "(Custom...)", Kyiv, Lviv, Odesa.
key F4
expect "popup.open=1"
expect "list.count=5"
expect "list.focused=1"
expect "list.index=-1"
shot opened
key Home
key Down
key Down
expect "list.index=2"
key Return
expect "popup.open=0"
expect "city.condition=Kyiv"
expect "filter.active=1"

# Reopened, the popup selects the column's value; Esc keeps the filter.
key F4
expect "popup.open=1"
expect "list.index=2"
key Down
expect "list.index=3"
key Escape
expect "popup.open=0"
expect "city.condition=Kyiv"

# A click on a row picks it.
key F4
expect "popup.open=1"
shot reopened
click $(point list.row4)
expect "popup.open=0"
expect "city.condition=Odesa"

# A click outside closes the popup and keeps the filter.
key F4
expect "popup.open=1"
click $(point outside)
expect "popup.open=0"
expect "city.condition=Odesa"

# "(All)" by a click removes the column's condition.
key F4
expect "popup.open=1"
click $(point list.row0)
expect "popup.open=0"
expect "city.condition="
shot all-picked
echo "$DRIVER: passed"

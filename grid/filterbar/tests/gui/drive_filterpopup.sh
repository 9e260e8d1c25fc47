#!/usr/bin/env bash
# Drives the filter popup of a column header with real keys and clicks
# under a virtual display: opened by a click on the filter button of the
# City header the view shows, a value picked by Home, Down and Enter, Esc closing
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
# The mouse over the City header shows its filter button; a click on the
# button opens the popup.
open_popup() {
  xdotool mousemove $(point city.header)
  expect_that "the City header's filter button" '[ -n "$(state city.filterbutton)" ]'
  click $(point city.filterbutton)
}

expect "grid.ready=1" 300
expect "popup.open=0"
sleep 0.5

# The entries: "(All)", "(Custom...)", Kyiv, Lviv, Odesa.
open_popup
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
open_popup
expect "popup.open=1"
expect "list.index=2"
key Down
expect "list.index=3"
key Escape
expect "popup.open=0"
expect "city.condition=Kyiv"

# A click on a row picks it.
open_popup
expect "popup.open=1"
shot reopened
click $(point list.row4)
expect "popup.open=0"
expect "city.condition=Odesa"

# A click outside closes the popup and keeps the filter.
open_popup
expect "popup.open=1"
click $(point outside)
expect "popup.open=0"
expect "city.condition=Odesa"

# "(All)" by a click removes the column's condition.
open_popup
expect "popup.open=1"
click $(point list.row0)
expect "popup.open=0"
expect "city.condition="
shot all-picked
echo "$DRIVER: passed"

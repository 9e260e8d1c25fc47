#!/usr/bin/env bash
# Drives the customization form with real mouse drags under a virtual
# display: the form opened by F2 lists the hidden "City" and "Zip"; a click
# on an entry starts no drag; City dragged from the list into the header
# shows it; Zip dragged from the list into the group-by box groups it; the
# City header dragged onto the form hides it again; F2 closes the form.
# The program writes its state after every change (see
# customizationdriven.cpp).
#
# Wine's X11 desktop restacks a top-level window that is clicked without
# keeping the windows it owns above it, so the form can end up behind the
# grid's window once a header is pressed: the step that presses a header
# comes last.
#
# Usage: drive_customization.sh ARTEFACTS PROGRAM.exe
set -euo pipefail
export LC_ALL=C.UTF-8
ARTEFACTS=$1
PROGRAM=$2
DRIVER=drive_customization
SCREEN=800x600
. "$(dirname "${BASH_SOURCE[0]}")/../../../../editors/core/tests/gui/statedriver.sh"

start_program
expect "grid.ready=1" 300
expect "layout=Name Note |"
sleep 0.5

key F2
expect "form.open=1"
expect "list.entries=City,Zip"
shot opened

# A click on an entry selects it and moves nothing.
click $(point list.row0)
expect "dragging=0"
expect "layout=Name Note |"
expect "list.entries=City,Zip"

# From the list into the header, before "Note".
drag $(point list.row0) $(point header1.left)
expect "layout=Name City Note |"
expect "list.entries=Zip"
shot city-shown

# From the list into the group-by box: grouped, still hidden.
drag $(point list.row0) $(point groupbox)
expect "layout=Name City Note | Zip"
expect "list.entries=Zip"
shot zip-grouped

# A header onto the form hides its column.
drag $(point header1) $(point list.free)
expect "layout=Name Note | Zip"
expect "list.entries=City,Zip"
shot city-hidden

key F2
expect "form.open=0"
echo "$DRIVER: passed"

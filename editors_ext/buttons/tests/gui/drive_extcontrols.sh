#!/usr/bin/env bash
# Drives a push button, a radio group and a navigator over a memory
# dataset with real mouse and keyboard input under a virtual display:
# clicks and Space on the button, a click on an item of the group and the
# arrow keys moving through it, and the navigator's Next, Last, First and
# Prior buttons. The program writes its state after every change (see
# extcontrolsdriven.cpp).
#
# Usage: drive_extcontrols.sh ARTEFACTS PROGRAM.exe
set -euo pipefail
export LC_ALL=C.UTF-8
ARTEFACTS=$1
PROGRAM=$2
DRIVER=drive_extcontrols
SCREEN=640x360
. "$(dirname "${BASH_SOURCE[0]}")/../../../../editors/core/tests/gui/statedriver.sh"
start_program

expect "clicks=0" 300
expect "item=0"
expect "record=1"
expect "prior=0"
sleep 0.5
shot start

# The radio images are painted: the unchecked third item's circle is
# filled in the window colour, not left as the black of an unpainted
# window.
read -r x y <<< "$(point thirdimage)"
colour=$(convert "$ARTEFACTS/start.png" -format "%[pixel:p{$x,$y}]" info:)
case $colour in
  white|"srgb(255,255,255)"|"rgb(255,255,255)") ;;
  *) fail "the third radio image shows $colour at $x,$y" ;;
esac

# The button: a click counts once and leaves the focus on it; Space then
# clicks it again.
click $(point button)
expect "clicks=1"
expect "buttonfocused=1"
key space
expect "clicks=2"
shot button

# The group: a click checks the second item; the arrow keys move on and
# back, wrapping round at the ends of the column.
click $(point second)
expect "item=1"
expect "buttonfocused=0"
key Down
expect "item=2"
key Down
expect "item=0"
key Up
expect "item=2"
key Up
expect "item=1"
shot group

# The navigator: Next, Last and First move the current record; at the
# first record Prior is disabled and a click on it does nothing.
click $(point atnext)
expect "record=2"
expect "prior=1"
click $(point atlast)
expect "record=4"
click $(point atfirst)
expect "record=1"
expect "prior=0"
click $(point atprior)
sleep 0.5
expect "record=1"
expect "clicks=2"
shot navigator
echo "drive_extcontrols: all steps passed"

#!/usr/bin/env bash
# Drives the filter control with real mouse and keyboard input under a
# virtual display: a condition added by clicking the caption under the
# rows, its item and operator chosen from the drop-down lists, its value
# typed into the value editor; a group added from the root's row menu,
# its condition given a like pattern and its bool operator changed; a
# condition added with Insert and removed with Ctrl+Delete; then the
# filter applied to the people component, whose filter and visible names
# are read back. The program writes its state after every change (see
# filtercontroldriven.cpp).
#
# Usage: drive_filtercontrol.sh ARTEFACTS PROGRAM.exe
set -euo pipefail
export LC_ALL=C.UTF-8
ARTEFACTS=$1
PROGRAM=$2
DRIVER=drive_filtercontrol
SCREEN=800x600
. "$(dirname "${BASH_SOURCE[0]}")/../../../../editors/core/tests/gui/statedriver.sh"
start_program

expect "control.focused=1" 300
expect "rows=1"
expect "focus=0,2"
sleep 0.5
shot start

# A condition from the caption under the rows: the first item, like.
click $(point addcondition)
expect "rows=2"
expect "row1=  Name like []"
expect "focus=1,3"

# The item list opened by a click: Age (a number: like is not offered).
click $(point row1.item)
expect "control.state=2"
key Down
key Return
expect "control.state=0"
expect "row1=  Age equals []"
expect "focus=1,4"

# The operator list opened by Enter.
key Return
expect "control.state=4"
key Down Down Down Down
key Return
expect "row1=  Age is greater than []"
expect "focus=1,5"

# Typing on the value opens its editor with the first character.
type_text "24"
expect "control.state=5"
key Return
expect "control.state=0"
expect "row1=  Age is greater than [24]"
shot condition

# A group from the root's row menu: its first condition takes the focus.
click $(point row0.button)
expect "control.state=1"
key Down Down Return
expect "rows=4"
expect "row2=  AND"
expect "row3=    Name like []"
expect "focus=3,3"

# A pattern typed after walking to the value with the arrows.
key Right
key Right
expect "focus=3,5"
type_text "S%"
key Return
expect "row3=    Name like [S%]"

# The group's bool operator from its list.
click $(point row2.boolop)
expect "control.state=3"
key Down
key Return
expect "row2=  OR"

# Insert adds a condition to the focused group; Ctrl+Delete removes it.
key Insert
expect "rows=5"
expect "row4=    Name like []"
key ctrl+Delete
expect "rows=4"
shot group

# Applied, the people component filters by what the control shows.
click $(point apply)
expect "visible=Smith,Smart"
expect_that "the filter text" '[ -n "$(state filter)" ]'
shot applied
echo "drive_filtercontrol: all steps passed ($(state filter))"

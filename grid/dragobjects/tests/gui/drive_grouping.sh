#!/usr/bin/env bash
# Drives grouping with real input under a virtual display: the "City"
# header dragged into the group-by box groups by it and leaves the header;
# Right and Left, numeric-pad plus and minus, a click on the expand button
# and a double click expand and collapse a group row, and the group footer
# under an expanded group shows the group's sum while the footer keeps the
# total; Esc gives a drag up; "Kind" dragged behind "City" nests a second
# level, numeric-pad star opens a group with its inner groups, and
# dragging "Kind" in front of "City" swaps the levels; "City" dragged back
# into the header ungroups it and shows it where it was dropped, "Kind"
# dropped on the rows ungroups it and shows it again; with column hiding
# on grouping turned off (F9) a grouped column stays in the header. After
# every step the screen has to show what the view paints. The program
# writes its state after every change (see groupingdriven.cpp).
#
# Usage: drive_grouping.sh ARTEFACTS PROGRAM.exe
set -euo pipefail
export LC_ALL=C.UTF-8
ARTEFACTS=$1
PROGRAM=$2
DRIVER=drive_grouping
SCREEN=800x600
. "$(dirname "${BASH_SOURCE[0]}")/../../../../editors/core/tests/gui/statedriver.sh"

# A drag from the first point to the second that waits until the drag has
# begun before moving on, and until it is over after the release.
drag() {
  drag_begin "$1" "$2"
  expect "dragging=1"
  drag_end "$3" "$4"
  expect "dragging=0"
}
# Waits for the rows line, then for the screen to show them.
expect_rows() {
  expect "rows=$1"
  expect "screen=current"
}
# A double click, begun after the double-click time of any click before it
# so that its first click does not pair with that one.
double_click() {
  sleep 0.6
  xdotool mousemove "$1" "$2"
  sleep 0.2
  xdotool click --repeat 2 --delay 80 1
  sleep 0.4
}

KYIV="City : Kyiv (COUNT=2)"
LVIV="City : Lviv (COUNT=2)"
ODESA="City : Odesa (COUNT=2)"
COLLAPSED="+$KYIV, +$LVIV, +$ODESA"

start_program
expect "grid.ready=1" 300
expect "layout=Name City Kind Amount |"
expect_rows "Ann, Bob, Cid, Dan, Eve, Fay"
expect "footer=Amount:210.00"
shot plain

# Into the group-by box: grouped, out of the header, every group collapsed.
drag $(point header1) $(point groupbox.free)
expect "layout=Name Kind Amount | City"
expect_rows "$COLLAPSED"
expect "footer=Amount:210.00"
expect "groupfooters="
shot grouped

# Right opens the focused group, Left closes it; the group footer under its
# last row sums the group.
click $(point row0)
expect "focused=0"
key Right
expect_rows "-$KYIV, Ann, Dan, +$LVIV, +$ODESA"
expect "groupfooters=Dan/0 Amount:40.00"
expect "footer=Amount:210.00"
shot kyiv-open
key Left
expect_rows "$COLLAPSED"
expect "groupfooters="

# Esc during a drag gives it up: nothing moves, and the screen loses the
# dragged image and the arrows.
drag_begin $(point header0)
expect "dragging=1"
xdotool mousemove $(point groupbox.free)
sleep 0.3
key Escape
expect "dragging=0"
xdotool mouseup 1
expect "layout=Name Kind Amount | City"
expect_rows "$COLLAPSED"

# The numeric pad's plus and minus on the next group.
key Down
expect "focused=1"
key KP_Add
expect_rows "+$KYIV, -$LVIV, Bob, Eve, +$ODESA"
expect "groupfooters=Eve/0 Amount:70.00"
key KP_Subtract
expect_rows "$COLLAPSED"

# The mouse: the expand button toggles, and so does a double click.
click $(point row2.button)
expect_rows "+$KYIV, +$LVIV, -$ODESA, Cid, Fay"
expect "groupfooters=Fay/0 Amount:100.00"
shot odesa-open
click $(point row2.button)
expect_rows "$COLLAPSED"
double_click $(point row1)
expect_rows "+$KYIV, -$LVIV, Bob, Eve, +$ODESA"
double_click $(point row1)
expect_rows "$COLLAPSED"

# A second level behind the first. The focused group row, "Lviv", began
# with "Bob", whose inner group is not the first of "Lviv" now: the focus
# goes to that inner group, and "Lviv" opens to show it; the collapsed
# last group of "Lviv" shows the footer of "Lviv".
drag $(point header1) $(point groupbox.free)
expect "layout=Name Amount | City Kind"
LVIV_OPEN="-$LVIV, +Kind : A (COUNT=1), +Kind : B (COUNT=1)"
expect_rows "+$KYIV, $LVIV_OPEN, +$ODESA"
expect "focused=3"
expect "groupfooters=+Kind : B (COUNT=1)/0 Amount:70.00"
# The star opens a group and its inner groups, whose footers stack under
# the last row of each.
click $(point row0)
expect "focused=0"
key KP_Multiply
expect_rows "-$KYIV, -Kind : A (COUNT=1), Ann, -Kind : B (COUNT=1), Dan, $LVIV_OPEN, +$ODESA"
expect "groupfooters=Ann/0 Amount:10.00; Dan/0 Amount:30.00; Dan/1 Amount:40.00; +Kind : B (COUNT=1)/0 Amount:70.00"
expect "footer=Amount:210.00"
shot nested

# "Kind" before "City": the levels swap.
drag $(point grouped1) $(point grouped0.left)
expect "layout=Name Amount | Kind City"
expect_rows "+Kind : A (COUNT=4), +Kind : B (COUNT=2)"
click $(point row1)
expect "focused=1"
key KP_Multiply
expect_rows "+Kind : A (COUNT=4), -Kind : B (COUNT=2), -City : Kyiv (COUNT=1), Dan, -City : Lviv (COUNT=1), Bob"
expect "groupfooters=Dan/0 Amount:30.00; Bob/0 Amount:20.00; Bob/1 Amount:50.00"
shot swapped

# "City" back into the header in front of "Amount": ungrouped and shown
# there. "B" stays open, the focus on the record it had ("Dan").
drag $(point grouped1) $(point header1.left)
expect "layout=Name City Amount | Kind"
expect_rows "+Kind : A (COUNT=4), -Kind : B (COUNT=2), Bob, Dan"
expect "focused=3"
expect "groupfooters=Dan/0 Amount:50.00"
shot city-back

# "Kind" dropped on the rows: ungrouped and shown again.
drag $(point grouped0) $(point rows.free)
expect "layout=Name Kind City Amount |"
expect_rows "Ann, Bob, Cid, Dan, Eve, Fay"
expect "footer=Amount:210.00"
expect "groupfooters="
shot ungrouped

# Without column hiding on grouping a grouped column keeps its header;
# the focused record's group opens. Dropped on the rows it is ungrouped
# and still shown once.
key F9
drag $(point header0) $(point groupbox.free)
expect "layout=Name Kind City Amount | Name"
expect_rows "+Name : Ann (COUNT=1), +Name : Bob (COUNT=1), +Name : Cid (COUNT=1), -Name : Dan (COUNT=1), Dan, +Name : Eve (COUNT=1), +Name : Fay (COUNT=1)"
expect "focused=4"
expect "groupfooters=Dan/0 Amount:30.00"
shot kept
drag $(point grouped0) $(point rows.free)
expect "layout=Name Kind City Amount |"
expect_rows "Ann, Bob, Cid, Dan, Eve, Fay"
echo "$DRIVER: passed"

#!/usr/bin/env bash
# Drives a column tree list with real mouse and keyboard input under a
# virtual display: clicks and arrow keys move the focus, Shift and Ctrl
# extend the selection, buttons and the keys expand and collapse, typed
# letters search, F2 and typing edit a text and a masked cell, a node is
# dragged onto another row, a header edge is dragged to size its column,
# a header and a band are dragged to new places, and header clicks sort
# (Shift adds a sort key, Ctrl takes one out). The program writes its
# state every 50 ms (see treelistdriven.cpp).
#
# Usage: drive_treelist.sh ARTEFACTS PROGRAM.exe
set -euo pipefail
export LC_ALL=C.UTF-8
ARTEFACTS=$1
PROGRAM=$2
DRIVER=drive_treelist
SCREEN=800x500
. "$(dirname "${BASH_SOURCE[0]}")/../../../editors/core/tests/gui/statedriver.sh"
start_program

expect "rows=Fruit Berry Nut Seed" 300
sleep 0.5
shot start

# Clicks and arrows move the focus; the selection follows.
click $(point cell.Nut.0)
expect "focused=Nut"
expect "selected=Nut"
key Down
expect "focused=Seed"
expect "selected=Seed"
key Up Up
expect "focused=Berry"
# Shift extends from the anchor, Ctrl adds a row.
key shift+Down
expect "selected=Berry,Nut"
read -r sx sy <<<"$(point cell.Seed.0)"
xdotool mousemove "$sx" "$sy"
sleep 0.2
xdotool keydown ctrl click 1 keyup ctrl
sleep 0.4
expect "selected=Berry,Nut,Seed"
shot selection

# A button expands its node; '-' collapses the focused one.
click $(point button.Fruit)
expect "rows=Fruit apple apricot banana Berry Nut Seed"
click $(point cell.Fruit.0)
expect "selected=Fruit"
key minus
expect "rows=Fruit Berry Nut Seed"
key plus
expect "rows=Fruit apple apricot banana Berry Nut Seed"
shot expanded

# Letters search the focused column, through collapsed nodes too.
click $(point cell.Nut.0)
expect "focused=Nut"
type_text "cr"
expect "focused=cranberry"
expect "search=cr"
expect "rows=Fruit apple apricot banana Berry blueberry cranberry Nut Seed"
type_text "x"
expect "search=cr"
key Escape
expect "search="
shot search

# F2 edits the focused cell; Enter stores the text.
click $(point cell.Nut.1)
expect "column=1"
key F2
expect "editing=1"
key ctrl+a
type_text "kernel"
key Return
expect "editing=0"
expect "text.Nut.1=kernel"
# The masked column takes digits only.
key Right
expect "column=2"
key F2
expect "editing=1"
type_text "4x2"
key Home
type_text "123"
key Return
expect "editing=0"
expect "text.Nut.2=123"
shot edited

# Dragging Seed onto Berry makes it Berry's last child.
read -r fx fy <<<"$(point cell.Seed.0)"
read -r tx ty <<<"$(point cell.Berry.0)"
xdotool mousemove "$fx" "$fy"
sleep 0.2
xdotool mousedown 1
sleep 0.2
for step in 1 2 3 4 5 6; do
  xdotool mousemove "$fx" $((fy + (ty - fy) * step / 6))
  sleep 0.15
done
xdotool mousemove "$tx" "$ty"
sleep 0.4
xdotool mouseup 1
expect "children.Berry=blueberry,cranberry,Seed"
shot dropped

# Presses at X Y, moves in steps by DX DY and releases there.
drag() {
  local x=$1 y=$2 dx=$3 dy=$4
  xdotool mousemove "$x" "$y"
  sleep 0.2
  xdotool mousedown 1
  sleep 0.2
  for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove $((x + dx * step / 8)) $((y + dy * step / 8))
    sleep 0.1
  done
  sleep 0.3
  xdotool mouseup 1
  sleep 0.4
}

# Dragging the right edge of the Name header widens its column.
expect "order=Name,Kind,Code"
expect "bands=Names,Codes"
wide=$(state width.Name)
read -r ex ey <<<"$(point edge.Name)"
drag "$ex" "$ey" 40 0
expect_that "the Name column about 40 pixels wider" '[ "$(state width.Name)" -ge $((wide + 30)) ]'
expect "order=Name,Kind,Code"
shot sized

# Dragging the Kind header onto the left half of Name puts it first.
read -r kx ky <<<"$(point head.Kind)"
read -r nx ny <<<"$(point head.Name)"
drag "$kx" "$ky" $((nx - kx - 30)) 0
expect "order=Kind,Name,Code"
# Dragging the Codes band onto the left of Names moves it with its column.
read -r cx cy <<<"$(point band.Codes)"
read -r bx by <<<"$(point band.Names)"
drag "$cx" "$cy" $((bx - cx - 60)) 0
expect "bands=Codes,Names"
expect "order=Code,Kind,Name"
shot moved

# A header click sorts by its column alone, a second one turns it round;
# Shift adds a sort key, Ctrl takes one out.
click $(point head.Name)
expect "sort=Name:up"
expect "roots=Berry,Fruit,Nut"
sleep 0.4
click $(point head.Name)
expect "sort=Name:down"
expect "roots=Nut,Fruit,Berry"
read -r kx ky <<<"$(point head.Kind)"
xdotool mousemove "$kx" "$ky"
sleep 0.2
xdotool keydown shift click 1 keyup shift
sleep 0.4
expect "sort=Name:down,Kind:up"
read -r nx ny <<<"$(point head.Name)"
xdotool mousemove "$nx" "$ny"
sleep 0.2
xdotool keydown ctrl click 1 keyup ctrl
sleep 0.4
expect "sort=Kind:up"
click $(point head.Code)
expect "sort=Code:up"
shot sorted
echo "drive_treelist: all steps passed"

#!/usr/bin/env bash
# Drives a column tree list with real mouse and keyboard input under a
# virtual display: clicks and arrow keys move the focus, Shift and Ctrl
# extend the selection, buttons and the keys expand and collapse, typed
# letters search, F2 and typing edit a text and a masked cell, and a node
# is dragged onto another row. The program writes its state every 50 ms
# (see treelistdriven.cpp).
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
echo "drive_treelist: all steps passed"

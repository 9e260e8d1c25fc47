#!/usr/bin/env bash
# Drives a table view's column headers with real clicks and drags under a
# virtual display: the sizing edge straddles a header's right edge; a click
# sorts by that column alone and turns its order, Shift+click adds a level,
# Ctrl+click takes the column's sorting off; a header dragged along the
# header moves its column (to its own place, or with Esc, it moves nothing);
# the sizing edge dragged sizes the column, never below its minimum. After
# each step the rows show the new order, the sorting marks are painted and
# the window holds nothing stale: no pressed header, drag image, arrows or
# sizing line left behind. The program writes its state after every change
# (see headersdriven.cpp).
#
# Usage: drive_headers.sh ARTEFACTS PROGRAM.exe
set -euo pipefail
export LC_ALL=C.UTF-8
ARTEFACTS=$1
PROGRAM=$2
DRIVER=drive_headers
SCREEN=800x600
. "$(dirname "${BASH_SOURCE[0]}")/../../../../editors/core/tests/gui/statedriver.sh"

# The window matches a fresh painting of the grid and no press or drag is
# left over.
settled() {
  expect "dragging=0"
  expect "pressed=-"
  expect "moving=-"
  expect "sizing=-"
  expect "stale=0"
}
# A click on a header with MODIFIER held (or "none").
header_click() {
  local modifier=$1 caption=$2
  [ "$modifier" = none ] || xdotool keydown "$modifier"
  click $(point "header.$caption")
  [ "$modifier" = none ] || xdotool keyup "$modifier"
}
# Presses at X Y and moves past the drag threshold until the program says a
# drag runs.
begin_drag() {
  local x=$1 y=$2
  xdotool mousemove "$x" "$y"
  sleep 0.2
  xdotool mousedown 1
  for step in 4 8 12 16; do
    xdotool mousemove $((x + step)) "$y"
    sleep 0.1
  done
  expect "dragging=1"
}
# Moves to X Y in two steps and releases there; X delivers the release
# after the moves, so the drop lands at X Y.
end_drag() {
  local x=$1 y=$2
  xdotool mousemove "$x" $((y + 2))
  sleep 0.1
  xdotool mousemove "$x" "$y"
  sleep 0.2
  xdotool mouseup 1
}
# The x of a "x,y" point of the state, and its y.
x_of() { state "$1" | cut -d, -f1; }
y_of() { state "$1" | cut -d, -f2; }

start_program
expect "grid.ready=1" 300
expect "layout=Name City Score"
expect "sort="
expect "names=Cid,Ann,Dan,Bob,Eve,Fay,Gus,Hal"
settled
shot start

# The sizing edge is 8 pixels wide and straddles the header's right edge:
# it answers from 4 pixels left of the line to 3 right of it; left of it
# lies the filter button, right of it the next header.
edge_x=$(x_of header.City.edge)
edge_y=$(y_of header.City.edge)
hover_cases=(
  "-5 204 City"
  "-4 203 City"
  "-1 203 City"
  "0 203 City"
  "3 203 City"
  "4 202 Score"
)
for case in "${hover_cases[@]}"; do
  read -r dx expected <<<"$case"
  xdotool mousemove $((edge_x + dx)) "$edge_y"
  expect "hover=$expected"
done
xdotool mousemove $(point header.City)
expect "hover=202 City"

# Clicks sort: alone and turning the order, Shift adds a level, Ctrl takes
# one off. Each row: modifier, header, sorting, then names or cities shown.
sort_cases=(
  "none Name|Name+|names=Ann,Bob,Cid,Dan,Eve,Fay,Gus,Hal"
  "none Name|Name-|names=Hal,Gus,Fay,Eve,Dan,Cid,Bob,Ann"
  "shift City|Name- City+|names=Hal,Gus,Fay,Eve,Dan,Cid,Bob,Ann"
  "none City|City-|cities=Odesa,Odesa,Lviv,Lviv,Lviv,Kyiv,Kyiv,Kyiv"
  "shift Name|City- Name+|names=Bob,Gus,Cid,Eve,Hal,Ann,Dan,Fay"
  "shift Name|City- Name-|names=Gus,Bob,Hal,Eve,Cid,Fay,Dan,Ann"
  "ctrl City|Name-|names=Hal,Gus,Fay,Eve,Dan,Cid,Bob,Ann"
  "ctrl Name||names=Cid,Ann,Dan,Bob,Eve,Fay,Gus,Hal"
)
step=0
for case in "${sort_cases[@]}"; do
  IFS='|' read -r action sorting shown <<<"$case"
  read -r modifier caption <<<"$action"
  header_click "$modifier" "$caption"
  expect "sort=$sorting"
  expect "$shown"
  for column in Name City Score; do
    case " $sorting " in
      *" $column"[+-]" "*) expect "header.$column.mark=painted" ;;
      *) expect "header.$column.mark=none" ;;
    esac
  done
  settled
  step=$((step + 1))
  shot "sort-$step"
done

# Moving: City before Name, then on to the free space at the header's end;
# a press that turns into a drag sorts nothing.
begin_drag $(point header.City)
expect "moving=City"
shot moving
end_drag $(point header.Name.left)
expect "layout=City Name Score"
expect "sort="
settled
shot moved-first
begin_drag $(point header.City)
end_drag $(point header.free)
expect "layout=Name Score City"
settled
shot moved-last

# Dropped onto its own place, or given up with Esc, it stays.
begin_drag $(point header.City)
end_drag $(point header.City.left)
settled
expect "layout=Name Score City"
begin_drag $(point header.City)
xdotool mousemove $(point header.Name.left)
expect_that "the pointer over Name" '[ "$(state hover)" = "202 Name" ]'
key Escape
expect "dragging=0"
xdotool mouseup 1
settled
expect "layout=Name Score City"
expect "sort="
shot move-cancelled

# Sizing: Score's edge 40 pixels right, then far left past its minimum.
expect "width.Score=120"
edge_x=$(x_of header.Score.edge)
edge_y=$(y_of header.Score.edge)
left_of_city=$(x_of header.City.left)
xdotool mousemove $((edge_x - 1)) "$edge_y"
expect "hover=203 Score"
xdotool mousedown 1
expect "sizing=Score"
end_drag $((edge_x + 39)) "$edge_y"
expect "width.Score=160"
expect "header.Score.shown=160"
expect_that "City moved right with the edge" '[ "$(x_of header.City.left)" -eq $((left_of_city + 40)) ]'
settled
shot sized-wider
edge_x=$(x_of header.Score.edge)
xdotool mousemove $((edge_x - 1)) "$edge_y"
expect "hover=203 Score"
xdotool mousedown 1
expect "sizing=Score"
end_drag $((edge_x - 200)) "$edge_y"
min=$(state header.Score.min)
expect "width.Score=$min"
expect "header.Score.shown=$min"
expect "layout=Name Score City"
expect "sort="
settled
shot sized-minimum
echo "$DRIVER: passed"

#!/usr/bin/env bash
# Drives two combo boxes with real mouse and keyboard input under a virtual
# display: opening by Alt+Down, F4 and the button; closing by Esc, Enter
# and a click outside; choosing a row with the mouse; completion while
# typing in a list of ten thousand items; resizing the list by its size
# grip; and a selection-only combo box opened by a click on its text. The
# program writes its state after every change (see comboboxdriven.cpp). The
# open list's rows are checked in the screenshot to be written in one font.
#
# Usage: drive_combobox.sh ARTEFACTS PROGRAM.exe
set -euo pipefail
export LC_ALL=C.UTF-8
ARTEFACTS=$1
PROGRAM=$2
DRIVER=drive_combobox
SCREEN=800x600
. "$(dirname "${BASH_SOURCE[0]}")/../../../core/tests/gui/statedriver.sh"
start_program

# Every shown row of combo1's open list in the screenshot SHOT is written
# in one font: the ink of each row (inside the focus rectangle's margin) is
# as high as the first row's, starts at the same height and is about as
# wide (the digits differ).
expect_rows_in_one_font() {
  local shot=$1 left top width height count
  IFS=, read -r left top width height count <<<"$(state combo1.rows)"
  [ "${count:-0}" -ge 2 ] || fail "no rows of the open list in the state"
  local first_w="" first_h="" first_y="" i box w h y
  for i in $(seq 0 $((count - 1))); do
    box=$(convert "$shot" -crop "$((width - 4))x$((height - 2))+$((left + 2))+$((top + i * height + 1))" +repage \
      -trim -format '%w %h %Y' info: 2>/dev/null) || fail "could not read row $i of $shot"
    read -r w h y <<<"$box"
    y=${y#+}
    if [ -z "$first_w" ]; then
      first_w=$w first_h=$h first_y=$y
      [ "$w" -gt 10 ] || fail "row 0 shows no text in $shot ($box)"
      continue
    fi
    [ "$h" = "$first_h" ] && [ "$y" = "$first_y" ] && [ $((w - first_w)) -le 3 ] && [ $((first_w - w)) -le 3 ] ||
      fail "row $i of $shot is not written in the first row's font: ink ${w}x${h} at $y, row 0 ${first_w}x${first_h} at $first_y"
  done
}

expect "combo1.focused=1" 300
expect "combo1.index=-1"
sleep 0.5

# Alt+Down opens; Esc closes and takes nothing.
key alt+Down
expect "combo1.open=1"
shot opened-by-alt-down
expect_rows_in_one_font "$ARTEFACTS/opened-by-alt-down.png"
key Escape
expect "combo1.open=0"
expect "combo1.text="
# F4 opens; Down moves the highlight; Enter takes it.
key F4
expect "combo1.open=1"
key Down
key Down
expect "combo1.highlight=1"
key Return
expect "combo1.open=0"
expect "combo1.text=Item 00001"
expect "combo1.index=1"
# The button opens; a click outside closes without taking anything.
click $(point combo1.button)
expect "combo1.open=1"
click $(point outside)
expect "combo1.open=0"
expect "combo1.text=Item 00001"
# A click on a row takes it and closes the list.
click $(point combo1.button)
expect "combo1.open=1"
click $(point combo1.row2)
expect "combo1.open=0"
expect_that "the clicked row" '[ "$(state combo1.index)" = "$(( $(state combo1.top 2>/dev/null || echo 0) + 2 ))" ] || [ "$(state combo1.index)" = "2" ]'
shot row-clicked

# Typing completes from the ten thousand items and opens the list.
key Home
key shift+End
type_text "Item 0999"
expect "combo1.open=1"
expect "combo1.text=Item 09990"
key Return
expect "combo1.open=0"
expect "combo1.index=9990"
shot completed

# The size grip: the list grows with the pointer and keeps its new size.
key F4
expect "combo1.open=1"
read -r gx gy <<<"$(point combo1.grip)"
IFS=, read -r _ _ w0 h0 <<<"$(state combo1.popup)"
xdotool mousemove "$gx" "$gy"
sleep 0.2
xdotool mousedown 1
sleep 0.2
xdotool mousemove $((gx + 30)) $((gy + 20))
sleep 0.2
xdotool mousemove $((gx + 80)) $((gy + 60))
sleep 0.3
xdotool mouseup 1
expect_that "a wider list" '[ "$(state combo1.popup | cut -d, -f3)" -gt $((w0 + 40)) ]'
expect_that "a taller list" '[ "$(state combo1.popup | cut -d, -f4)" -gt $((h0 + 20)) ]'
shot resized
key Return
expect "combo1.open=0"
expect_that "the kept size" '[ "$(state combo1.kept | cut -dx -f1)" -gt "$w0" ]'

# Selection only: a click on the text opens; a letter chooses; Enter closes.
click $(point combo2.textarea)
expect "combo2.focused=1"
expect "combo2.open=1"
key Escape
expect "combo2.open=0"
# (A Latin letter: under load the virtual keyboard may drop a remapped
# Cyrillic one.)
type_text "c"
expect "combo2.text=Cherry"
key Return
expect "combo2.open=0"
expect "combo2.index=2"
type_text "z"
expect "combo2.text=Cherry"
shot fixed-list
key Escape
echo "drive_combobox: all steps passed"

#!/usr/bin/env bash
# Drives the in-place editors without a drop-down list with real keyboard
# and mouse input under a virtual display: typed text (Cyrillic too) and
# Backspace in the text editor; text typed through a mask, a letter
# refused there; lines typed
# into the memo; the spin and time editors stepped by keys and by clicks on
# their buttons; a number typed into the currency editor and confirmed;
# the check editor toggled by a click and by Space; the button editor's
# buttons clicked and its default button fired by Ctrl+Enter; the link of
# the hyperlink editor started by a click and by Ctrl+Enter; the graphic
# editor's tool bar opened by a double click, its picture cut and pasted
# back through the bar and through Shift+Delete and Shift+Insert. Each step
# checks the editor's value and focus, and the tool bar window. The program
# writes its state to a file after every change, with the screen places to
# click; screenshots of the steps land in the artefact folder.
#
# Usage: drive_editors.sh ARTEFACTS PROGRAM.exe
set -euo pipefail
export LC_ALL=C.UTF-8
DRIVER=drive_editors
KEYBOARD_LAYOUTS=us,ru,ua  # it types Cyrillic letters
ARTEFACTS=$1
SCREEN=800x600
NAME=editorsdriven.exe
. "$(dirname "${BASH_SOURCE[0]}")/driven.sh" "$2"

# Waits until a line of the state matches the extended regular expression $1.
expect_match() {
  local deadline=$((SECONDS + 60)); while ((SECONDS < deadline)); do
    grep -qE -- "$1" "$STATE" 2>/dev/null && return 0
    sleep 0.1
  done
  [ -f "$STATE" ] && sed 's/^/  /' "$STATE" >&2
  fail "never saw a line matching '$1'"
}
# Clicks into editor $1 and waits until it has the focus.
enter() {
  click_state "$1.cell"
  expect "$1.focused=1"
}

expect "text.focused=1" 300
sleep 0.5
shot start

# The text editor: typed text, Cyrillic too, and Backspace.
typed_into text.text "abc Світ" ""
key BackSpace
expect "text.text=abc Сві"

# The mask editor: typed over from its start, literals included; Backspace
# blanks the last digit again and a letter is refused there.
enter mask
key Home
typed "(044) 123-4567"
expect "mask.text=(044) 123-4567"
key BackSpace
expect "mask.text=(044) 123-456_"
typed "x"
expect "mask.text=(044) 123-456_"
typed "8"
expect "mask.text=(044) 123-4568"

# The memo: lines typed with Enter between them.
enter memo
typed "one"
key Return
typed_into memo.text "два" "one|"
shot typed

# The spin editor: Up and Down step it, and so do clicks on its halves.
enter spin
key Up
expect "spin.value=6"
click_state spin.up
expect "spin.value=7"
click_state spin.down
expect "spin.value=6"
key Down
expect "spin.value=5"

# The time editor: Up steps the hour the caret stands in, and so does a
# click on the upper half.
enter time
key Home
key Up
expect_match "^time.text=0?11:30"
click_state time.up
expect_match "^time.text=0?12:30"

# The currency editor: a typed number becomes its value on Enter.
enter currency
typed "1234.5"
key Return
expect "currency.value=1234.5"

# The check editor: a click and Space toggle it.
enter check
expect "check.state=1"
key space
expect "check.state=0"

# The button editor: each button clicked tells its index; Ctrl+Enter fires
# the default one.
enter button
click_until button.first "button.clicks=0"
click_until button.second "button.clicks=01"
key ctrl+Return
expect_match "^button.clicks=01[01]$"

# The hyperlink editor: a click starts the link; so does Ctrl+Enter.
click_state link.cell
expect "link.starts=1"
expect "link.last=https://example.org/"
expect "link.focused=1"
key ctrl+Return
expect "link.starts=2"

# The graphic editor: a double click shows its tool bar; Cut empties the
# picture and Paste brings it back; Shift+Delete and Shift+Insert do the same.
place=$(value graphic.cell)
xdotool mousemove "${place%,*}" "${place#*,}"
sleep 0.2
xdotool click --repeat 2 --delay 80 1
expect "graphic.focused=1"
shown_window graphic.toolbar >/dev/null
shot graphic-toolbar
click_state graphic.cut
expect "graphic.width=0"
expect_match "^graphic.paste=[0-9]"
click_until graphic.paste "graphic.width=30"
key shift+Delete
expect "graphic.width=0"
key shift+Insert
expect "graphic.width=30"
expect "errors="
shot end

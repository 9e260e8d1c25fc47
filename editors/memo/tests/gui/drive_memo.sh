#!/usr/bin/env bash
# Drives the memo with 10,000 lines with real mouse and keyboard input under
# a virtual display: the family's scroll bar over the native one takes a
# click on its arrow, a click in its page area and a drag of its thumb; the
# keys and the wheel scroll the memo, and the bar follows every move. The
# program writes its state after every change (see memodriven.cpp).
#
# Usage: drive_memo.sh ARTEFACTS PROGRAM.exe
set -euo pipefail
export LC_ALL=C.UTF-8
ARTEFACTS=$1
PROGRAM=$2
DRIVER=drive_memo
SCREEN=800x500
. "$(dirname "${BASH_SOURCE[0]}")/../../../core/tests/gui/statedriver.sh"
start_program

insync() { expect "bar.insync=1"; }

expect "memo.focused=1" 300
expect "memo.lines=10000"
expect "bar.visible=1"
expect "memo.first=0"
sleep 0.5
shot start

# The arrow of the bar scrolls one line.
click $(point bar.down)
expect "memo.first=1"
insync
# A click below the thumb scrolls a page.
click $(point bar.pagedown)
expect_that "a page scrolled" '[ "$(state memo.first)" -gt 5 ]'
insync
# The thumb dragged to the bar's bottom shows the last lines.
read -r tx ty <<<"$(point bar.thumb)"
read -r _ dy <<<"$(point bar.down)"
xdotool mousemove "$tx" "$ty"
sleep 0.2
xdotool mousedown 1
for y in $(seq "$ty" 20 "$dy") "$dy"; do
  xdotool mousemove "$tx" "$y"
  sleep 0.05
done
xdotool mouseup 1
expect "memo.atend=1"
insync
shot dragged

# The keys move the caret and the bar follows.
key ctrl+Home
expect "memo.first=0"
insync
key ctrl+End
expect "memo.caretatlast=1"
expect "memo.atend=1"
insync
type_text "end"
expect_that "the typed text on the last line" '[[ "$(state memo.lastline)" == *end ]]'
shot typed

# The wheel over the text scrolls three lines a notch.
key ctrl+Home
expect "memo.first=0"
xdotool mousemove 100 100
sleep 0.2
xdotool click 5
expect "memo.first=3"
insync
shot wheel
echo "drive_memo: all steps passed"

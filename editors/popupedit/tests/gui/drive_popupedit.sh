#!/usr/bin/env bash
# Drives a popup edit with real mouse and keyboard input under a virtual
# display: opening by the button, F4, Alt+Down and typing (the typed
# character reaches the hosted editor); closing by Esc, Enter, a click
# outside and the close button; resizing by the size grip; and the hosted
# panel going back to its form each time. The program writes its state
# after every change (see popupeditdriven.cpp).
#
# Usage: drive_popupedit.sh ARTEFACTS PROGRAM.exe
set -euo pipefail
export LC_ALL=C.UTF-8
ARTEFACTS=$1
PROGRAM=$2
DRIVER=drive_popupedit
SCREEN=800x600
. "$(dirname "${BASH_SOURCE[0]}")/../../../core/tests/gui/statedriver.sh"
start_program

expect "edit.focused=1" 300
expect "panel.in=form"
panel=$(state panel.bounds)
sleep 0.5

# The button opens; the hosted editor takes the keys; Esc closes.
click $(point edit.button)
expect "popup.open=1"
expect "panel.in=popup"
expect "inner.focused=1"
type_text "abc"
expect "inner.text=abc"
shot opened
key Escape
expect "popup.open=0"
expect "panel.in=form"
expect "panel.bounds=$panel"
expect "edit.focused=1"
# F4 opens and Enter closes; Alt+Down opens and a click outside closes.
key F4
expect "popup.open=1"
key Return
expect "popup.open=0"
key alt+Down
expect "popup.open=1"
click $(point outside)
expect "popup.open=0"
expect "panel.in=form"
# A letter typed into the closed editor opens the popup and reaches the
# hosted editor.
click $(point edit.button)
expect "popup.open=1"
key Escape
expect "popup.open=0"
expect "edit.focused=1"
type_text "x"
expect "popup.open=1"
# The hosted editor selects its text on entry: the letter replaces it.
expect "inner.text=x"
# The size grip resizes; the size is kept.
read -r gx gy <<<"$(point popup.grip)"
w0=$(state popup.size | cut -dx -f1)
xdotool mousemove "$gx" "$gy"
sleep 0.2
xdotool mousedown 1
sleep 0.2
xdotool mousemove $((gx + 30)) $((gy + 20))
sleep 0.2
xdotool mousemove $((gx + 70)) $((gy + 50))
sleep 0.3
xdotool mouseup 1
expect_that "a wider popup" '[ "$(state popup.size | cut -dx -f1)" -gt $((w0 + 40)) ]'
shot resized
# The close button closes.
click $(point popup.close)
expect "popup.open=0"
expect "panel.in=form"
expect_that "the kept size" '[ "$(state kept | cut -dx -f1)" -gt "$w0" ]'
echo "drive_popupedit: all steps passed"

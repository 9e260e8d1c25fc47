#!/usr/bin/env bash
# Drives the editors' popups with real keyboard and mouse input under a
# virtual display, each opened, used and closed by the mouse and by keys:
# the date editor's calendar (a day clicked; arrows and Enter; Esc), the
# calculator (its buttons clicked; keys typed and Enter; Esc), the memo
# blob popup (opened by a click in its cell and by its button; typed text
# taken by OK and by Ctrl+Enter; Esc drops it) and
# the popup edit form (OK clicked; Enter and Esc; its close button; a
# click outside it; a click on the editor's button; a click outside a
# popup form opened from inside it). Each step checks that the popup window
# shows on top of the screen or is gone, and the value it left. The
# program writes its state to a file after every change, with the screen
# places to click; screenshots of the steps land in the artefact folder.
#
# Usage: drive_popups.sh ARTEFACTS PROGRAM.exe
set -euo pipefail
export LC_ALL=C.UTF-8
DRIVER=drive_popups
ARTEFACTS=$1
SCREEN=800x600
NAME=popupsdriven.exe
. "$(dirname "${BASH_SOURCE[0]}")/driven.sh" "$2"

# Waits a second and checks that the line $1 still holds.
still() {
  sleep 1
  expect "$1" 1
}

expect "date.focused=1" 300
sleep 0.5
shot start

# The calendar: its button opens it, a click on a day takes the day.
click_state date.button
shown_window date.calendar >/dev/null
shot calendar
click_state date.day20
closed_window date.calendar
expect "date.value=2024-04-20"
# F4 opens it on the date, Right moves a day, Enter takes it; Esc leaves it.
key F4
shown_window date.calendar >/dev/null
key Right
key Return
closed_window date.calendar
expect "date.value=2024-04-21"
key alt+Down
shown_window date.calendar >/dev/null
key Right
key Escape
closed_window date.calendar
expect "date.value=2024-04-21"

# The calculator: its button opens it, clicked buttons compute into the
# editor, a click on the editor's button closes it.
click_state calc.cell
expect "calc.focused=1"
click_state calc.button
shown_window calc.calculator >/dev/null
for k in 7 add 8 equal; do click_state "calc.key$k"; done
expect "calc.text=15"
shot calculator
click_state calc.button
closed_window calc.calculator
expect "calc.text=15"
# F4 opens it, typed keys compute, Enter closes it; Esc closes it too.
key F4
shown_window calc.calculator >/dev/null
typed "6*7="
expect "calc.text=42"
key Return
closed_window calc.calculator
key F4
shown_window calc.calculator >/dev/null
key Escape
closed_window calc.calculator
expect "calc.text=42"

# The blob popup: a click in the cell opens it, typed text goes in and OK
# takes it; its button opens it again and Esc closes it.
click_state blob.cell
shown_window blob.popup >/dev/null
key ctrl+End
typed "er"
shot blob
click_state blob.ok
closed_window blob.popup
expect "blob.value=older"
expect "blob.focused=1"
click_state blob.button
shown_window blob.popup >/dev/null
key Escape
closed_window blob.popup
# Alt+Down opens it, Ctrl+Enter takes the text; Esc drops it.
key alt+Down
shown_window blob.popup >/dev/null
key ctrl+End
typed "x"
key ctrl+Return
closed_window blob.popup
expect "blob.value=olderx"
key F4
shown_window blob.popup >/dev/null
key ctrl+End
typed "zzz"
key Escape
closed_window blob.popup
expect "blob.value=olderx"

# The popup edit form: its button opens it; text typed into its text box
# is taken by a click on OK.
click_state popup.cell
expect "popup.focused=1"
click_state popup.button
shown_window popup.form >/dev/null
expect "popup.shown=1"
click_state popup.edit
key End
typed "ed"
shot popup-form
click_state popup.ok
closed_window popup.form
expect "popup.shown=0"
expect "popup.text=started"
# F4 opens it; Enter takes the text; Esc drops it.
key F4
shown_window popup.form >/dev/null
click_state popup.edit
key End
typed "1"
key Return
closed_window popup.form
expect "popup.text=started1"
key F4
shown_window popup.form >/dev/null
click_state popup.edit
key End
typed "2"
key Escape
closed_window popup.form
expect "popup.text=started1"
# The close button of its bar closes it without taking the text.
click_state popup.button
shown_window popup.form >/dev/null
click_state popup.edit
typed "3"
click_state popup.close
closed_window popup.form
expect "popup.shown=0"
expect "popup.text=started1"
# A click outside it, on the editor's own form, closes it without taking
# the text.
closes=$(value popup.closes)
click_state popup.button
shown_window popup.form >/dev/null
click_state popup.edit
typed "4"
click_state outside
closed_window popup.form
expect "popup.shown=0"
expect "popup.closes=$((closes + 1))"
expect "popup.text=started1"
shot popup-outside
# A click on the editor's button closes it and does not open it again.
click_state popup.button
shown_window popup.form >/dev/null
click_state popup.button
closed_window popup.form
still "popup.form=closed"
expect "popup.closes=$((closes + 2))"
# A popup form opened from inside it: a click outside both closes both.
click_state popup.button
shown_window popup.form >/dev/null
click_state popup.innerbutton
shown_window popup.inner >/dev/null
shot popup-nested
click_state outside
closed_window popup.inner
closed_window popup.form
expect "popup.shown=0"
expect "popup.text=started1"
expect "errors="
shot end

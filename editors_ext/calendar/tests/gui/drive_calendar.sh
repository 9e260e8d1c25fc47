#!/usr/bin/env bash
# Drives the month calendar and the date editor with real mouse and
# keyboard input under a virtual display: a click on a day, the arrow and
# page keys, an arrow held down repeating, Today and Clear; then the date editor's
# popup opened by its button, F4 and Alt+Down, a day picked with the
# mouse, the keys moving the popup's day, Esc keeping the value and Clear emptying it.
# The program writes its state after every change (see calendardriven.cpp).
#
# Usage: drive_calendar.sh ARTEFACTS PROGRAM.exe
set -euo pipefail
export LC_ALL=C.UTF-8
ARTEFACTS=$1
PROGRAM=$2
DRIVER=drive_calendar
SCREEN=640x400
. "$(dirname "${BASH_SOURCE[0]}")/../../../../editors/core/tests/gui/statedriver.sh"
start_program

expect "edit.value=2024-01-20" 300
expect "calendar.changes=0"
sleep 0.5
shot start
month=$(state calendar.month)
months_after() { date -d "$month-01 +$1 month" +%Y-%m; }

# A click selects the day and tells once; keys move without telling.
click $(point calendar.day.15)
expect "calendar.select=$month-15"
expect "calendar.changes=1"
expect "calendar.focused=1"
key Right
expect "calendar.select=$month-16"
key Down
expect "calendar.select=$month-23"
key Next
expect "calendar.select=$(months_after 1)-23"
expect "calendar.month=$(months_after 1)"
key Prior
expect "calendar.select=$month-23"
expect "calendar.month=$month"
key ctrl+Home
expect "calendar.select=$month-01"
expect "calendar.changes=1"

# The next arrow held down: one month at once, then one every 200 ms. The
# press's own month may be followed by the repeat's before the state is
# read on a loaded machine, so the press is seen as any later month.
read -r nx ny <<<"$(point calendar.next)"
xdotool mousemove "$nx" "$ny"
sleep 0.2
xdotool mousedown 1
expect_that "a month after $month" '[[ "$(state calendar.month)" > "$month" ]]'
sleep 1.2
xdotool mouseup 1
sleep 0.3
shown=$(state calendar.month)
expect_that "at least three more months" \
  '[ "$(( ($(date -d "$shown-01" +%s) - $(date -d "$month-01" +%s)) / 86400 ))" -ge 85 ]'
sleep 0.6
expect "calendar.month=$shown"  # the release stopped the repeat
expect "calendar.changes=1"
click $(point calendar.prev)
expect "calendar.month=$(date -d "$shown-01 -1 month" +%Y-%m)"

# Today and Clear.
click $(point calendar.clearbutton)
expect "calendar.select=none"
expect "calendar.changes=2"
click $(point calendar.todaybutton)
expect "calendar.select=$(state calendar.today)"
expect "calendar.changes=3"
shot today

# The date editor: its button opens the calendar on the value's day; a
# click on a day takes it with the time of day kept.
click $(point edit.button)
expect "popup.open=1"
expect "popup.select=2024-01-20"
expect "popup.month=2024-01"
shot popup
click $(point popup.day.28)
expect "popup.open=0"
expect "edit.value=2024-01-28"
expect "edit.time=09:00"
expect "edit.focused=1"
# F4 opens; Right and Enter take the next day; a click takes a day.
key F4
expect "popup.open=1"
key Right
expect "popup.select=2024-01-29"
key Return
expect "popup.open=0"
expect "edit.value=2024-01-29"
expect "edit.time=09:00"
key F4
expect "popup.open=1"
click $(point popup.day.15)
expect "popup.open=0"
expect "edit.value=2024-01-15"
# Alt+Down opens; Esc closes and keeps the value.
key alt+Down
expect "popup.open=1"
key Down
expect "popup.select=2024-01-22"
key Escape
expect "popup.open=0"
expect "edit.value=2024-01-15"
# Clear empties the value.
key alt+Down
expect "popup.open=1"
click $(point popup.clearbutton)
expect "popup.open=0"
expect "edit.value=none"
shot cleared
echo "drive_calendar: all steps passed"

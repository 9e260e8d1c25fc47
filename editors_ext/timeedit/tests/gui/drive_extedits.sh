#!/usr/bin/env bash
# Drives the time edit, the currency edit, two hyperlink edits and the
# button edit with real mouse and keyboard input under a virtual display:
# spin keys on the part of the time under the caret, valid and refused
# times and amounts (the value unchanged, a beep), the bounds' error, a
# paste that is no number, links started by a double click, the start
# key and a single click while a file link starts nothing, and the button
# edit's ellipsis button by click and by its click key. The program writes
# its state after every change (see exteditsdriven.cpp).
#
# Usage: drive_extedits.sh ARTEFACTS PROGRAM.exe
set -euo pipefail
export LC_ALL=C.UTF-8
ARTEFACTS=$1
PROGRAM=$2
DRIVER=drive_extedits
SCREEN=640x360
. "$(dirname "${BASH_SOURCE[0]}")/../../../../editors/core/tests/gui/statedriver.sh"
start_program

expect "timetext=10:59:00" 300
expect "currencytext=12.50"
expect "started=0"
sleep 0.5
shot start

# The time edit: the spin keys step the part under the caret.
click $(point timepoint)
expect "timefocused=1"
# The caret skips the separators: three steps right stand in the minutes.
key Home Right Right Right
key Up
expect "timetext=11:00:00"
key Prior
expect "timetext=11:10:00"
key Down
expect "timetext=11:09:00"
key Home
key Up
expect "timetext=12:09:00"
# Typing: a valid time replaces the digits; an hour past 23, a first
# minute digit past 5 and a letter are refused with a beep.
key Home
type_text "083015"
expect "timetext=08:30:15"
beeps=$(state beeps)
key Home
type_text "3"
expect "beeps=$((beeps + 1))"
key Home Right Right
type_text "7"
expect "beeps=$((beeps + 2))"
key Home
type_text "x"
expect "beeps=$((beeps + 3))"
expect "timetext=08:30:15"
# 23:59:30 with the caret in the hours: up would pass 23:59:59, nothing
# happens.
# The first hour digit makes an hour with the second one as it stands:
# over 08 a 2 would make 28, so the way to 23 is through 13.
key Home
type_text "13"
expect "timetext=13:30:15"
key Home
type_text "235930"
expect "timetext=23:59:30"
key Home
key Up
sleep 0.5
expect "timetext=23:59:30"
shot time
# Leaving keeps the days of the value.
key Tab
expect "timefocused=0"
expect "time=23:59:30"
expect "timedays=2"

# The currency edit: a plain number while focused.
click $(point currencypoint)
expect "currencyfocused=1"
expect "currencytext=12.5"
beeps=$(state beeps)
key Home shift+End
type_text "abc"
expect "beeps=$((beeps + 3))"
expect "currencytext=12.5"
# A third decimal is refused; Enter takes the amount.
key Home shift+End
type_text "45.678"
expect "beeps=$((beeps + 4))"
expect "currencytext=45.67"
key Return
expect "currencyvalue=45.67"
# Past the bounds: Enter shows the error and the value stays.
key Home shift+End
type_text "1500"
expect "currencytext=1500"
key Return
expect_that "the bounds' error" 'state errors | grep -q "Value out of bounds"'
expect "currencyvalue=45.67"
shot currency
key Home shift+End
type_text "7"
key Return
expect "currencyvalue=7.00"

# A paste that is no number is undone and the old text selected: the
# button edit's text goes to the clipboard first.
click $(point buttontextpoint)
key Home shift+End ctrl+c
click $(point currencypoint)
expect "currencyfocused=1"
key End
key ctrl+v
sleep 0.5
expect "currencytext=7"
expect "currencyselected=1"
key Tab
expect "currencytext=7.00"

# The hyperlink edits: a double click starts the web address through the
# shell; the start key starts a typed mail address.
xdotool mousemove $(point linkpoint)
sleep 0.2
xdotool click --repeat 2 --delay 80 1
expect "started=1"
expect "lastlink=https://example.org/"
key Home shift+End
type_text "mailto:someone@example.org"
expect "linktext=mailto:someone@example.org"
key ctrl+Return
expect "started=2"
expect "lastlink=mailto:someone@example.org"
# A single click on a file link starts nothing, nor does its start key.
click $(point clicklinkpoint)
key ctrl+Return
sleep 0.5
expect "started=2"
shot links

# The button edit: its ellipsis button fires the click event, and so does
# its click key.
expect_that "the ellipsis button" '[ -n "$(state ellipsis)" ]'
click $(point ellipsis)
expect "buttonclicks=1"
expect "lastbutton=0"
click $(point buttontextpoint)
key ctrl+Return
expect "buttonclicks=2"
expect "buttontext=abc"
expect "started=2"
shot done
echo "drive_extedits: all steps passed"

#!/usr/bin/env bash
# Drives two spin editors with real mouse and keyboard input under a
# virtual display: clicks on the arrows, Up, Down, Page Up and Page Down,
# a held button repeating on its timer, the bounds, and an editor of
# fractions that refuses letters. The program writes its state after every
# change (see spindriven.cpp).
#
# Usage: drive_spin.sh ARTEFACTS PROGRAM.exe
set -euo pipefail
export LC_ALL=C.UTF-8
ARTEFACTS=$1
PROGRAM=$2
DRIVER=drive_spin
SCREEN=800x500
. "$(dirname "${BASH_SOURCE[0]}")/../../../core/tests/gui/statedriver.sh"
start_program

expect "spin1.focused=1" 300
expect "spin1.text=0"
sleep 0.5
shot start

# The arrows step by one; below the minimum nothing moves.
click $(point spin1.up)
expect "spin1.text=1"
click $(point spin1.down)
expect "spin1.text=0"
click $(point spin1.down)
expect "spin1.text=0"
# The keys: one step, and the large step of ten.
key Up
expect "spin1.text=1"
key Down
expect "spin1.text=0"
key Prior
expect "spin1.text=10"
key Next
expect "spin1.text=0"
# A held button steps at once, after 400 ms again, then every 100 ms.
read -r ux uy <<<"$(point spin1.up)"
xdotool mousemove "$ux" "$uy"
sleep 0.2
xdotool mousedown 1
sleep 1.5
xdotool mouseup 1
# The release reaches the program a moment later: the text of the first
# state written without a held button is the last step.
expect "spin1.held=0"
expect_that "the held button repeating" '[ "$(state spin1.text)" -ge 5 ]'
held=$(state spin1.text)
sleep 0.5
[ "$(state spin1.text)" = "$held" ] || fail "the button kept stepping after its release"
shot held
# The maximum holds.
key Home
key shift+End
type_text "995"
expect "spin1.text=995"
key Prior
expect "spin1.text=1000"
key Prior
expect "spin1.text=1000"

# Fractions: a quarter a step up to 1; letters are refused.
key Tab
expect "spin2.focused=1"
key Home
key shift+End
type_text "0.5"
expect_that "a typed fraction" '[[ "$(state spin2.text)" =~ ^0[.,]5$ ]]'
key Up
expect_that "a step of a quarter" '[[ "$(state spin2.text)" =~ ^0[.,]75$ ]]'
click $(point spin2.up)
expect "spin2.text=1"
click $(point spin2.up)
expect "spin2.text=1"
type_text "x"
expect "spin2.text=1"
shot fractions
echo "drive_spin: all steps passed"

#!/usr/bin/env bash
# Drives the masked editor with real keyboard input under a virtual
# display: a standard mask filled past its separator, Backspace, caret keys
# and Delete over it; a regular expression refusing a letter with a beep;
# a completing regular expression adding its fixed characters while the
# digits are typed and taking them back with Backspace. The program writes
# its state to a file after every change; each step waits for the state it
# expects. Screenshots of the steps land in the artefact folder.
#
# Usage: drive_maskedit.sh ARTEFACTS PROGRAM.exe
set -euo pipefail
export LC_ALL=C.UTF-8
ARTEFACTS=$1
PROGRAM=$2
DRIVER=drive_maskedit
SCREEN=800x500
. "$(dirname "${BASH_SOURCE[0]}")/../../../core/tests/gui/statedriver.sh"
start_program

type_into() {
  local edit=$1 text=$2 shown=$3 i
  for ((i = 0; i < ${#text}; i++)); do
    xdotool type --delay 80 "${text:i:1}"
    sleep 0.15
  done
  expect "$edit.text=$shown"
}

# The form lies at the desktop's origin, without a frame: the standard
# mask at 10,10, the regular expression at 10,40, the completing one at
# 10,70 (each 200 x 21).
expect "edit1.focused=1" 300
sleep 0.5
shot start

# Standard mask: the caret covers one position and skips the separator.
key Home
type_into edit1 1234 "12/34"
expect "edit1.sel=5,0"
key BackSpace
expect "edit1.text=12/3_"
expect "edit1.sel=4,1"
key Left
expect "edit1.sel=3,1"
key Left
expect "edit1.sel=1,1"
key Delete
expect "edit1.text=1_/3_"
shot standard
# Leaving takes the value: optional slots may stay blank.
key Tab
expect "edit2.focused=1"
expect "edit1.value=1 /3 "

# Regular expression: the letter is refused with a beep.
type_into edit2 12a3 "123"
expect "beeps=1"
key Home
key Delete
expect "edit2.text=23"
expect "edit2.sel=0,0"
shot regexpr
key Tab
expect "edit3.focused=1"

# Completing regular expression: "(" is there from the start; ")" and "-"
# are added while typing; Backspace right after "-" takes it back with the
# digit before it.
expect "edit3.text=("
key End
type_into edit3 5551234 "(555)123-4"
key BackSpace
expect "edit3.text=(555)123-"
key BackSpace
expect "edit3.text=(555)12"
type_into edit3 34567 "(555)123-4567"
expect "edit3.sel=13,0"
expect "beeps=1"
shot completing
expect "errors="
echo "drive_maskedit: all steps passed"

#!/usr/bin/env bash
# Drives a calc edit with real mouse and keyboard input under a virtual
# display: the keypad opened by its button, F4 and Alt+Down; its keys
# pressed with the mouse and from the keyboard; Enter leaving it and
# posting the result, Esc leaving it and dropping the result; an error left
# on the keypad becoming 0; and typing into the closed edit, a refused
# character included. The program writes its state after every change
# (see calceditdriven.cpp).
#
# Usage: drive_calcedit.sh ARTEFACTS PROGRAM.exe
set -euo pipefail
export LC_ALL=C.UTF-8
ARTEFACTS=$1
PROGRAM=$2
DRIVER=drive_calcedit
SCREEN=640x400
. "$(dirname "${BASH_SOURCE[0]}")/../../../../editors/core/tests/gui/statedriver.sh"
start_program

expect "edit.focused=1" 300
expect "popup.open=0"
sleep 0.5

# The button opens the keypad, which takes the focus; keys pressed with the
# mouse compute on the edit's text.
click $(point edit.button)
expect "popup.open=1"
expect "calc.focused=1"
click $(point key.7)
click $(point key.add)
click $(point key.5)
expect "edit.text=5"
click $(point key.eq)
expect "edit.text=12"
shot keypad
# Enter leaves the keypad and posts the result.
key Return
expect "popup.open=0"
expect "edit.value=12"
expect "edit.focused=1"

# F4 opens; keys from the keyboard; Esc drops what was computed.
key F4
expect "popup.open=1"
type_text "*2"
expect "edit.text=2"
key Escape
expect "popup.open=0"
expect "edit.text=12"
expect "edit.value=12"

# Alt+Down opens; the keyboard's "/" and Enter as "=" then leaving.
key alt+Down
expect "popup.open=1"
type_text "/4"
expect "edit.text=4"
key Return
expect "popup.open=0"
expect "edit.text=3"
expect "edit.value=3"

# An error left on the keypad becomes 0.
key F4
expect "popup.open=1"
click $(point key.c)
click $(point key.div)
click $(point key.0)
click $(point key.eq)
expect "edit.text=Error"
shot error
key F4
expect "popup.open=0"
expect "edit.text=0"
expect "edit.value=0"

# Typing into the closed edit: a letter is refused, the number posted
# with Enter.
key End BackSpace
expect "edit.text="
type_text "2x.5"
expect "edit.text=2.5"
key Return
expect "edit.value=2.5"
shot typed
echo "drive_calcedit: all steps passed"

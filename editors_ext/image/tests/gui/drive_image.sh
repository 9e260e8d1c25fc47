#!/usr/bin/env bash
# Drives the image editor and two blob editors with real mouse and keyboard
# input under a virtual display, through the system clipboard: Ctrl+C, X
# and V, Del, Shift+Insert, the context menu by mouse and by Shift+F10,
# the memo blob's popup saved with OK and discarded with Esc, and a
# picture pasted into the picture blob's popup. The program writes its
# state after every change (see imagedriven.cpp).
#
# Usage: drive_image.sh ARTEFACTS PROGRAM.exe
set -euo pipefail
export LC_ALL=C.UTF-8
ARTEFACTS=$1
PROGRAM=$2
DRIVER=drive_image
SCREEN=640x360
. "$(dirname "${BASH_SOURCE[0]}")/../../../../editors/core/tests/gui/statedriver.sh"
start_program

expect "image=40x30" 300
sleep 0.5
click $(point imagepoint)
expect "imagefocused=1"
shot start

# The clipboard keys.
key ctrl+c
expect "clipboard=1"
key ctrl+x
expect "image=none"
key ctrl+v
expect "image=40x30"
key Delete
expect "image=none"
key shift+Insert
expect "image=40x30"

# The context menu by the mouse: Delete, then Paste by their accelerators.
click $(point imagepoint) 3
expect "menu=1"
shot menu
key d
expect "menu=0"
expect "image=none"
click $(point imagepoint) 3
expect "menu=1"
key p
expect "menu=0"
expect "image=40x30"
# ... and from the keyboard.
key shift+F10
expect "menu=1"
key Escape
expect "menu=0"
expect "image=40x30"

# The memo blob: a click opens its popup; OK saves what was typed.
click $(point memopoint)
expect "memoopen=1"
type_text "more"
shot memo
expect_that "the OK button" '[ -n "$(state memook)" ]'
click $(point memook)
expect "memoopen=0"
expect_that "the typed memo saved" 'state memovalue | grep -q more'
saved=$(state memovalue)
# F4 opens it again; Esc discards.
key F4
expect "memoopen=1"
type_text "lost"
key Escape
expect "memoopen=0"
expect "memovalue=$saved"

# The picture blob: the clipboard's picture pasted in its popup, Enter saves.
click $(point pictpoint)
expect "pictopen=1"
expect "popupimage=none"
key ctrl+v
expect "popupimage=40x30"
shot picture
key Return
expect "pictopen=0"
expect "pictvalue=40x30"
shot done
echo "drive_image: all steps passed"

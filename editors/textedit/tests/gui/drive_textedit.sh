#!/usr/bin/env bash
# Drives the text editor with real keyboard and mouse input under a virtual
# display: typing Latin and Cyrillic with completion from the lookup items,
# selection and the clipboard between two editors, Escape restoring the
# value, a failed validation keeping it, and a grid cell edited in place
# after activation by a click, by a typed key and by F2. The program writes
# its state to a file after every change; each step waits for the state it
# expects. Screenshots of the steps land in the artefact folder. The
# desktop has the size the program's other driven test uses: test programs
# running beside it share the Wine server and see its screen.
#
# Usage: drive_textedit.sh ARTEFACTS PROGRAM.exe
set -euo pipefail
# Characters, not bytes, for the typing below.
export LC_ALL=C.UTF-8
ARTEFACTS=$1
PROGRAM=$2
DRIVER=drive_textedit
KEYBOARD_LAYOUTS=us,ru,ua  # it types Cyrillic letters
SCREEN=800x500
. "$(dirname "${BASH_SOURCE[0]}")/../../../core/tests/gui/statedriver.sh"
start_program

# Types into the first editor character by character, each awaited in the
# state: a busy machine can drop a character whose key xdotool has just
# mapped (the first Cyrillic one), and such a character is typed again.
type_into_edit1() {
  local text=$1 typed=$2 i c
  for ((i = 0; i < ${#text}; i++)); do
    c=${text:i:1}
    typed+=$c
    for attempt in 1 2 3; do
      xdotool type --delay 100 "$c"
      for _ in $(seq 1 30); do
        grep -qxF -- "edit1.text=$typed" "$STATE" 2>/dev/null && break 2
        sleep 0.1
      done
    done
    expect "edit1.text=$typed" 1
  done
}

# The form lies at the desktop's origin, without a frame: editor 1 at
# 10,10 (200 x 21), editor 2 at 10,40, the grid at 10,80 with cells of
# 90 x 20 in two columns.
expect "edit1.focused=1" 300
sleep 0.5
shot start

# Completion from the lookup items, the item's own case winning.
type_text "a"
expect "edit1.text=Alpha"
expect "edit1.sel=1,4"
type_text "lps"
expect "edit1.text=alps"
# Select all and type Latin and Cyrillic over it.
key Home
key shift+End
type_into_edit1 "Hello Київ" ""
expect "edit1.text=Hello Київ"
shot typed
# Selection and clipboard: copy all, leave by Tab (the value is taken),
# paste into the second editor.
key Home
key shift+End
key ctrl+c
key Tab
expect "edit1.value=Hello Київ"
key ctrl+v
expect "edit2.text=Hello Київ"
# Escape restores the value the editor had when it was entered.
click 100 20
expect "edit1.focused=1"
key End
type_text "zz"
expect "edit1.text=Hello Київzz"
key Escape
expect "edit1.text=Hello Київ"
# A failed validation keeps the value and reports its text.
key End
type_text " bad"
key Tab
expect "errors=Invalid input value. Use escape key to abandon changes;"
expect "edit1.value=Hello Київ"
expect "edit1.focused=1"
key Escape
expect "edit1.text=Hello Київ"
shot validated

# In place: a click on the second cell activates the editor over it.
click 110 85
expect "editing=1"
expect "editor.text=два"
key End
type_text "!"
key Return
expect "cell1=два!"
expect "editing=0"
# A typed key activates it and is typed; Return stores.
type_text "Z"
expect "editing=1"
expect "editor.text=Z"
key Return
expect "cell1=Z"
# F2 activates; Escape restores, a second Escape leaves the cell as it was.
key F2
expect "editing=1"
type_text "qq"
expect "editor.text=qq"
key Escape
expect "editor.text=Z"
key Escape
expect "editing=0"
expect "cell1=Z"
shot inplace
echo "drive_textedit: all steps passed"

#!/usr/bin/env bash
# Drives a colour combo, an image combo and an MRU edit with real mouse and
# keyboard input under a virtual display: each list opened by Alt+Down, F4
# and the button; a row chosen by keys and by the mouse; Esc closing
# without a change; the colour chosen joining the recent colours; a text
# left in the MRU edit going on top of its list; its ellipsis button. The
# program writes its state after every change (see combosdriven.cpp).
#
# Usage: drive_combos.sh ARTEFACTS PROGRAM.exe
set -euo pipefail
export LC_ALL=C.UTF-8
ARTEFACTS=$1
PROGRAM=$2
DRIVER=drive_combos
SCREEN=640x480
. "$(dirname "${BASH_SOURCE[0]}")/../../../../editors/core/tests/gui/statedriver.sh"
start_program

expect "color.value=8388608" 300
expect "image.value=10"
expect "mru.items=alpha,beta,gamma"
sleep 0.5
shot start

# The colour combo. A click on its text focuses it and opens its list; Esc
# closes it and keeps Navy.
click $(point color.textarea)
expect "color.focused=1"
expect "color.open=1"
shot color-opened
key Escape
expect "color.open=0"
expect "color.value=8388608"
# Alt+Down opens; Down moves to Blue; Enter takes it, and Blue becomes the
# recent colour on top of the list.
key alt+Down
expect "color.open=1"
key Down
key Return
expect "color.open=0"
expect "color.value=16711680"
expect "color.recent=16711680"
# F4 opens; Esc closes without a change.
key F4
expect "color.open=1"
key Escape
expect "color.open=0"
expect "color.value=16711680"
# The button opens; a click on the second row (Black, under the recent
# Blue) takes it and closes the list.
click $(point color.button0)
expect "color.open=1"
expect "color.top=0"
shot color-recent
click $(point color.row1)
expect "color.open=0"
expect "color.value=0"
expect "color.recent=0,16711680"

# The image combo, the same ways.
click $(point image.textarea)
expect "image.focused=1"
expect "image.open=1"
key Escape
expect "image.open=0"
key F4
expect "image.open=1"
key Down
key Return
expect "image.open=0"
expect "image.value=20"
key alt+Down
expect "image.open=1"
key Escape
expect "image.open=0"
expect "image.value=20"
click $(point image.button0)
expect "image.open=1"
expect "image.top=0"
shot image-opened
click $(point image.row0)
expect "image.open=0"
expect "image.value=10"

# The MRU edit: a typed text left behind goes on top, cut to three items.
click $(point mru.textarea)
expect "mru.focused=1"
key Home
key shift+End
type_text "delta"
expect "mru.text=delta"
click $(point image.textarea)
expect "image.focused=1"
key Escape
expect "mru.items=delta,alpha,beta"
# Alt+Down opens its list; a click on the second row takes "alpha".
click $(point mru.textarea)
expect "mru.focused=1"
key alt+Down
expect "mru.open=1"
shot mru-opened
click $(point mru.row1)
expect "mru.open=0"
expect "mru.text=alpha"
# F4 opens; Esc closes and keeps the text.
key F4
expect "mru.open=1"
key Escape
expect "mru.open=0"
expect "mru.text=alpha"
# The ellipsis button fires its event.
click $(point mru.button1)
expect "mru.ellipsis=1"
shot done
echo "drive_combos: all steps passed"

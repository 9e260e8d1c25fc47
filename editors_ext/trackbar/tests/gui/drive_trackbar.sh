#!/usr/bin/env bash
# Drives a track bar with real mouse and keyboard input under a virtual
# display: the arrow, page, Home and End keys, Shift selecting a range, a
# click beside the thumb and the thumb dragged along the track. The
# program writes its state after every change (see trackbardriven.cpp).
#
# Usage: drive_trackbar.sh ARTEFACTS PROGRAM.exe
set -euo pipefail
export LC_ALL=C.UTF-8
ARTEFACTS=$1
PROGRAM=$2
DRIVER=drive_trackbar
SCREEN=640x360
. "$(dirname "${BASH_SOURCE[0]}")/../../../../editors/core/tests/gui/statedriver.sh"
start_program

expect "focused=1" 300
expect "position=0"
sleep 0.5
shot start

# The keys: one step, a page, the ends; nothing below the minimum.
key Right
expect "position=1"
key Left
expect "position=0"
key Left
expect "position=0"
key Next
expect "position=5"
key End
expect "position=20"
key Prior
expect "position=15"
key Home
expect "position=0"

# Shift held selects from where it went down; without Shift the thumb
# moves alone.
key Next
expect "position=5"
xdotool keydown shift
sleep 0.2
key Right Right Right
xdotool keyup shift
expect "position=8"
expect "selection=5..8"
key Right
expect "position=9"
expect "selection=5..8"
shot selected

# A click after the thumb steps by one.
click $(point after)
expect "position=10"

# The thumb dragged to the end of the track and beyond stops at the maximum.
read -r tx ty <<<"$(point thumb)"
xdotool mousemove "$tx" "$ty"
sleep 0.3
xdotool mousedown 1
expect "pressed=1"
read -r ex ey <<<"$(point trackend)"
xdotool mousemove --sync "$((ex - 60))" "$ey"
sleep 0.3
xdotool mousemove --sync "$ex" "$ey"
sleep 0.3
xdotool mouseup 1
expect "pressed=0"
expect "position=20"
shot dragged
echo "drive_trackbar: all steps passed"

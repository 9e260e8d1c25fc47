#!/usr/bin/env bash
# Drives the customizing tools of the bars with real mouse and keyboard
# input under a virtual display. First the mark at the end of the
# "Standard" tool bar: its quick-customization menu, whose "Add or Remove
# Buttons" list hides "Save" from the bar, and whose "Customize..." entry
# opens the customizing window. Then on the commands page a command of the
# "Edit" category is dragged onto the end of the bar and renamed through
# its customizing popup's name edit; on the tool bars page a bar is created with "New..." and renamed with
# "Rename...", the names typed into the name dialog; each time its window
# must show its caption whole and lie above the form that owns it (the
# name dialog is modal: closing it must not bury the bar). Closing the window
# makes the demo program write its bars and their links, which are checked.
# A screenshot of each step is kept in the artefact folder.
#
# Usage: drive_customizing.sh ARTEFACTS PROGRAM.exe
set -euo pipefail
ARTEFACTS=$1
PROGRAM=$2
DRIVER=drive_customizing
SCREEN=800x600
WORK=""
end_program() { "$WINE" taskkill /f /im customizingdemo.exe >/dev/null 2>&1 || true; }
driver_cleanup() { [ -z "$WORK" ] || rm -rf "$WORK"; }
. "$(dirname "${BASH_SOURCE[0]}")/virtualdisplay.sh"
WORK=$(mktemp -d)
rm -f "$ARTEFACTS"/*.png "$ARTEFACTS"/state.txt
cp "$PROGRAM" "$WORK/customizingdemo.exe"
export TARNEL_DEMO_POINTS="Z:${WORK//\//\\}\\points.txt"
export TARNEL_DEMO_STATE="Z:${WORK//\//\\}\\state.txt"
start_program tarnel-bars "$WORK/customizingdemo.exe"
# The points: "name x y" a line, in screen (= desktop) coordinates.
point() { tr -d '\r' 2>/dev/null < "$WORK/points.txt" | awk -v n="$1" '$1 == n { print $2, $3 }'; }
wait_point() {
  for _ in $(seq 1 300); do [ -n "$(point "$1")" ] && return 0; sleep 0.1; done
  fail "the program wrote no point '$1'"
}
wait_point mark
sleep 1
click() {
  # shellcheck disable=SC2046
  xdotool mousemove $(point "$1")
  sleep 0.2
  xdotool click 1
  sleep 0.6
}
retype() {
  # The name dialog opens with a proposed name in its focused edit.
  sleep 1
  xdotool key End
  for _ in $(seq 1 16); do xdotool key BackSpace; done
  xdotool type --delay 60 "$1"
  sleep 0.3
}

# The mark's menu by mouse; its list by keys: Down selects "Add or
# Remove Buttons" (the only entry while every link fits), Right opens it
# with "Open" selected, Down selects "Save", Return unchecks it and the
# list stays open.
shot 0-bar
click mark
shot 0-quick-menu
for key in Down Right Down Return; do
  xdotool key $key
  sleep 0.4
done
shot 0-quick-list
xdotool key Escape
sleep 0.3
xdotool key Escape
sleep 0.5
shot 0-save-hidden
# Again (the mark moved with the bar's end), and this time "Customize..."
# (the last entry: Up from the top).
sleep 0.5
click mark
for key in Down Right Up Return; do
  xdotool key $key
  sleep 0.4
done
wait_point tab_toolbars
sleep 0.5
shot 1-opened
click tab_commands
click category1
shot 2-commands

# Drag the first "Edit" command onto the end of the tool bar.
read -r CX CY <<<"$(point command0)"
read -r BX BY <<<"$(point bar_end)"
xdotool mousemove "$CX" "$CY"
sleep 0.2
xdotool mousedown 1
sleep 0.2
for step in 4 8 16 32; do
  xdotool mousemove "$((CX + step))" "$((CY - step))"
  sleep 0.1
done
for step in 1 2 3 4 5 6 7 8; do
  xdotool mousemove "$((CX + (BX - CX) * step / 8))" "$((CY + (BY - CY) * step / 8))"
  sleep 0.1
done
xdotool mousemove "$BX" "$BY"
sleep 0.4
shot 3-dragging
# The insertion mark (drawn inverted over the light bar) runs through the
# point at the end of the last item.
IFS=, read -r R G B <<<"$(pixel "$BX" "$BY")"
[ $((R + G + B)) -lt 200 ] || fail "no insertion mark at $BX,$BY during the drag (pixel $R,$G,$B)"
xdotool mouseup 1
sleep 0.8
shot 4-dropped

# The dropped command renamed through its customizing popup: a right
# click on it opens the popup, Down selects its name edit, Return enters
# it; the typed name replaces the old one.
sleep 0.5
read -r LX LY <<<"$(point bar_last)"
xdotool mousemove "$LX" "$LY"
sleep 0.2
xdotool click 3
sleep 0.6
shot 4a-popup
for key in Down Down Down Return; do
  xdotool key $key
  sleep 0.4
done
xdotool key End
for _ in 1 2 3 4 5 6; do xdotool key BackSpace; done
xdotool type --delay 60 "Snip"
sleep 0.3
shot 4b-renaming
xdotool key Return
sleep 0.5
shot 4c-renamed
# Typing went through the owner form: the customizing window comes
# forward again by its caption.
click form_caption

# A floating bar's window as the program sees it: shown, above its owner
# form in the z-order, and at least as large as its caption needs.
check_floating() {
  local line
  line=$(tr -d '\r' < "$WORK/points.txt" | awk -v c="$1" '$1 == "floating" && $2 == c')
  [ -n "$line" ] || fail "no floating window for the bar '$1'"
  read -r _ _ _ _ W H VISIBLE ABOVE <<<"$line"
  [ "$VISIBLE" = 1 ] || fail "the bar '$1' is not visible ($line)"
  [ "$ABOVE" = 1 ] || fail "the bar '$1' lies under its owner form ($line)"
  [ "$W" -ge 60 ] && [ "$H" -ge 30 ] || fail "the bar '$1' is ${W}x$H, too small for its caption ($line)"
}

# A new bar, named in the name dialog, then renamed.
click tab_toolbars
click new
retype "Mine"
shot 5-new-name
xdotool key Return
sleep 1
shot 6-new-bar
sleep 0.5
check_floating Mine
click rename
retype "Ours"
shot 7-rename
xdotool key Return
sleep 1
shot 8-renamed
sleep 0.5
check_floating Ours
# The options page, to look at.
click tab_options
shot 9-options
click close

for _ in $(seq 1 100); do [ -s "$WORK/state.txt" ] && break; sleep 0.1; done
[ -s "$WORK/state.txt" ] || fail "the program wrote no state"
tr -d '\r' < "$WORK/state.txt" > "$ARTEFACTS/state.txt"
cat "$ARTEFACTS/state.txt"
grep -qx 'Standard: Open, -Save, Print, Snip' "$ARTEFACTS/state.txt" ||
  fail "the bar does not show Save hidden and the command renamed at its end"
grep -qx 'Ours:' "$ARTEFACTS/state.txt" || fail "the new bar was not created and renamed"
grep -q '^Mine' "$ARTEFACTS/state.txt" && fail "the bar kept its first name"
echo "drive_customizing: done"

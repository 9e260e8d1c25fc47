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
# The windows are checked from outside, as the system keeps them (a probe
# program lists them) and as the screen shows them: the new bar floats
# beside the customizing window, above its owner form, also after Rename;
# the options page shows its personalized-menu panel with the controls and
# spacing its layout asks for.
# A screenshot of each step is kept in the artefact folder.
#
# Usage: drive_customizing.sh ARTEFACTS PROGRAM.exe PROBE.exe
set -euo pipefail
ARTEFACTS=$1
PROGRAM=$2
PROBE=$3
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
  local deadline=$((SECONDS + 120)); while ((SECONDS < deadline)); do [ -n "$(point "$1")" ] && return 0; sleep 0.1; done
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

# The windows as the system keeps them, read by the probe in the program's
# desktop ("window Z LEFT TOP WIDTH HEIGHT VISIBLE OWNER-Z TITLE" lines).
probe() { "$WINE" "$PROBE" "tarnel-bars-$N" "$@" 2>>"$ARTEFACTS/probe-errors.txt" | tr -d '\r'; }
window_of() {
  awk -v t="$1" '$1 == "window" { title = $0; sub(/^window [^ ]+ [^ ]+ [^ ]+ [^ ]+ [^ ]+ [^ ]+ [^ ]+ /, "", title); if (title == t) { print; exit } }'
}
title_at() {
  awk -v z="$1" '$1 == "window" && $2 == z { title = $0; sub(/^window [^ ]+ [^ ]+ [^ ]+ [^ ]+ [^ ]+ [^ ]+ [^ ]+ /, "", title); print title; exit }'
}

# A new bar's floating window: shown, large enough for its caption, above
# the form that owns it, and placed 50 pixels left of the customizing
# window's left edge (right of it when that would leave the screen), at
# its top.
check_floating() {
  local windows bar customize owner
  windows=$(probe)
  echo "$windows" > "$ARTEFACTS/windows-$1.txt"
  bar=$(window_of "$1" <<<"$windows")
  customize=$(window_of Customize <<<"$windows")
  [ -n "$bar" ] || fail "no window for the bar '$1'"
  [ -n "$customize" ] || fail "no customizing window"
  read -r _ Z L T W H VISIBLE OZ _ <<<"$bar"
  read -r _ _ CL CT CW _ _ _ _ <<<"$customize"
  [ "$VISIBLE" = 1 ] || fail "the bar '$1' is not visible ($bar)"
  [ "$W" -ge 60 ] && [ "$H" -ge 30 ] || fail "the bar '$1' is ${W}x$H, too small for its caption ($bar)"
  owner=$(title_at "$OZ" <<<"$windows")
  [ "$owner" = "Customizing demo" ] || fail "the bar '$1' is owned by '$owner', not the demo form ($bar)"
  [ "$Z" -lt "$OZ" ] || fail "the bar '$1' lies under its owner form (z $Z, owner z $OZ)"
  local want_left=$((CL - 50)) want_top=$CT
  [ "$want_left" -ge 0 ] || want_left=$((CL + CW + 10))
  [ "$want_top" -ge 0 ] || want_top=10
  [ "$L" = "$want_left" ] && [ "$T" = "$want_top" ] ||
    fail "the bar '$1' floats at $L,$T, not at $want_left,$want_top beside the customizing window ($customize)"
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
[ -z "$(window_of Mine <<<"$(probe)")" ] || fail "a window keeps the bar's first name"

# The options page: the personalized-menu panel of the flat look shows
# (the plain panel's controls, of the same names, stay hidden); the
# animation entries in their order; the usage-data button 17 pixels wider
# than its caption; the animations box 10 pixels or more right of its
# label; each heading's line runs on from the heading's text to the
# panel's right margin.
click tab_options
sleep 0.5
shot 9-options
probe Customize > "$ARTEFACTS/options.txt" || fail "the probe found no customizing window"
visible_child() {
  awk -v t="$1" '$1 == "child" && $6 == 1 { text = $0; sub(/^child [^ ]+ [^ ]+ [^ ]+ [^ ]+ [^ ]+ [^ ]+ /, "", text); if (text == t) print $2, $3, $4, $5 }' "$ARTEFACTS/options.txt"
}
for text in "Me&nus show recently used commands first" "Show f&ull menus after a short delay" \
            "&Reset my usage data" "&Large icons" "Show Tool&Tips on toolbars" "Show s&hortcut keys in ToolTips"; do
  [ "$(visible_child "$text" | wc -l)" = 1 ] || fail "the options page shows '$text' $(visible_child "$text" | wc -l) times"
done
entries=$(awk '$1 == "entry" { text = $0; sub(/^entry [^ ]+ [^ ]+ /, "", text); printf "%s|", text }' "$ARTEFACTS/options.txt")
[ "$entries" = "(None)|Random|Unfold|Slide|Fade|" ] || fail "the animations box holds '$entries'"
OPTIONS="$ARTEFACTS/9-options.png"
# "x R G B" for each pixel of a rectangle of the options screenshot.
pixels() {
  convert "$OPTIONS" -crop "${3}x${4}+$1+$2" -depth 8 txt:- 2>/dev/null |
    awk -v x0="$1" -v y0="$2" 'NR > 1 { split($1, p, /[,:]/); c = $2; gsub(/[()]/, "", c); split(c, v, ","); print x0 + p[1], y0 + p[2], v[1], v[2], v[3] }'
}
dark() { awk '$3 + $4 + $5 < 300'; }
read -r BL BT BW BH <<<"$(visible_child "&Reset my usage data")"
read -r XL XR <<<"$(pixels $((BL + 3)) $((BT + 3)) $((BW - 6)) $((BH - 6)) | dark | awk 'NR == 1 || $1 < l { l = $1 } $1 > r { r = $1 } END { print l, r }')"
[ -n "$XR" ] || fail "no caption drawn on the usage-data button"
SPARE=$((BW - (XR - XL + 1)))
[ "$SPARE" -ge 14 ] && [ "$SPARE" -le 20 ] ||
  fail "the usage-data button is $BW wide for a caption of $((XR - XL + 1)) pixels (17 more expected)"
read -r CBL CBT CBW CBH <<<"$(awk '$1 == "child" && $6 == 1 && tolower($7) ~ /combobox$/ { print $2, $3, $4, $5; exit }' "$ARTEFACTS/options.txt")"
[ -n "$CBL" ] || fail "no animations box shows"
LABEL_END=$(pixels $((CBL - 200)) $((CBT + 2)) 200 $((CBH - 4)) | dark | awk '$1 > r { r = $1 } END { print r + 0 }')
[ "$LABEL_END" -gt 0 ] || fail "no label left of the animations box"
[ $((CBL - LABEL_END - 1)) -ge 10 ] || fail "the animations box starts $((CBL - LABEL_END - 1)) pixels after its label"
# The panel's corner from its first check box (16, 28 in the panel).
read -r PL PT _ _ <<<"$(visible_child "Me&nus show recently used commands first")"
PL=$((PL - 16))
PT=$((PT - 28))
for heading in "15 Personalized" "119 Other"; do
  read -r Y NAME <<<"$heading"
  # Along the heading's line row: its text, then the line (the look's
  # shadow colour) to 8 + 350 pixels from the panel's left.
  read -r TEXT_END LINE_START LINE_END <<<"$(pixels $((PL + 8)) $((PT + Y)) 352 1 |
    awk '{ x[NR] = $1; s[NR] = $3 + $4 + $5 }
         END {
           # The last text pixel, then the longest run of line pixels after it.
           t = 0; for (i = 1; i <= NR; i++) if (s[i] < 250) t = i
           b = e = 0; for (i = t + 1; i <= NR; i++) {
             if (s[i] < 250 || s[i] >= 600) continue
             j = i; while (j < NR && s[j + 1] >= 250 && s[j + 1] < 600) j++
             if (j - i > e - b) { b = i; e = j }
             i = j
           }
           print (t ? x[t] : 0), (b ? x[b] : 0), (b ? x[e] : 0)
         }')"
  [ "$TEXT_END" -gt 0 ] && [ "$LINE_START" -gt "$TEXT_END" ] ||
    fail "the $NAME heading's line does not follow its text ($TEXT_END $LINE_START)"
  [ $((LINE_START - TEXT_END)) -le 16 ] || fail "the $NAME heading's line starts $((LINE_START - TEXT_END)) pixels after its text"
  [ $((PL + 357 - LINE_END)) -le 2 ] && [ $((LINE_END - PL - 357)) -le 2 ] ||
    fail "the $NAME heading's line ends at $LINE_END, not at the panel's right margin ($((PL + 357)))"
done
click close

deadline=$((SECONDS + 60)); while ((SECONDS < deadline)); do [ -s "$WORK/state.txt" ] && break; sleep 0.1; done
[ -s "$WORK/state.txt" ] || fail "the program wrote no state"
tr -d '\r' < "$WORK/state.txt" > "$ARTEFACTS/state.txt"
cat "$ARTEFACTS/state.txt"
grep -qx 'Standard: Open, -Save, Print, Snip' "$ARTEFACTS/state.txt" ||
  fail "the bar does not show Save hidden and the command renamed at its end"
grep -qx 'Ours:' "$ARTEFACTS/state.txt" || fail "the new bar was not created and renamed"
grep -q '^Mine' "$ARTEFACTS/state.txt" && fail "the bar kept its first name"
echo "drive_customizing: done"

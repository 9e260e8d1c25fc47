#!/usr/bin/env bash
# Sizes a floating tool bar of the bar gallery by its frame with real mouse
# input under a virtual display: its right edge pulled in breaks its items
# into more lines (the bar gets narrower and taller), its bottom edge pulled
# up joins them into one line again. The bar is found on the screen by the
# colours that differ from the desktop's; screenshots go to the artefact
# folder.
#
# Usage: drive_floating.sh ARTEFACTS PROGRAM.exe
set -euo pipefail
ARTEFACTS=$1
PROGRAM=$2
DRIVER=drive_floating
SCREEN=1024x768
. "$(dirname "${BASH_SOURCE[0]}")/virtualdisplay.sh"
rm -f "$ARTEFACTS"/*.png
# The gallery ends by itself after a minute, whatever happens here.
start_program tarnel-floating "$PROGRAM" --seconds 60

# The first floating bar stands right of the gallery's forms (x >= 806),
# near the top. Its box: the extent of the pixels that differ from the
# desktop's colour in that corner of the screen, as "left top right bottom"
# (right and bottom exclusive), or nothing.
BOX_X=806 BOX_Y=20 BOX_W=218 BOX_H=230
box() {
  import -window root -crop "${BOX_W}x${BOX_H}+$BOX_X+$BOX_Y" -depth 8 txt:- 2>/dev/null | awk -v ox=$BOX_X -v oy=$BOX_Y '
    NR == 1 { next }
    { split($1, at, /[,:]/); colour = $3 }
    NR == 2 { desktop = colour }
    colour != desktop {
      x = at[1] + ox; y = at[2] + oy
      if (!seen || x < l) l = x; if (!seen || y < t) t = y
      if (!seen || x > r) r = x; if (!seen || y > b) b = y
      seen = 1
    }
    END { if (seen) print l, t, r + 1, b + 1 }'
}
BOX=""
deadline=$((SECONDS + 60)); while ((SECONDS < deadline)); do
  BOX=$(box)
  [ -n "$BOX" ] && break
  sleep 0.2
done
[ -n "$BOX" ] || fail "no floating bar showed"
sleep 1
BOX=$(box)
shot 1-opened
read -r L T R B <<<"$BOX"
echo "drive_floating: the bar at $L,$T to $R,$B"

# Pulls the edge at (x, y) to (x2, y2) with the left button.
pull() {
  xdotool mousemove "$1" "$2"
  sleep 0.3
  xdotool mousedown 1
  sleep 0.3
  xdotool mousemove "$(( ($1 + $3) / 2 ))" "$(( ($2 + $4) / 2 ))"
  sleep 0.2
  xdotool mousemove "$3" "$4"
  sleep 0.3
  xdotool mouseup 1
  # Away from the bar, so that no hint covers the desktop around it.
  xdotool mousemove 1010 740
  sleep 1
}

# The right edge in to a third of the width: more lines.
pull "$((R - 1))" "$(( (T + B) / 2 ))" "$((L + (R - L) / 3))" "$(( (T + B) / 2 ))"
shot 2-narrowed
read -r L2 T2 R2 B2 <<<"$(box)"
echo "drive_floating: narrowed to $L2,$T2 to $R2,$B2"
[ "$L2" -eq "$L" ] && [ "$T2" -eq "$T" ] || fail "the bar moved while sized by its right edge"
[ $((R2 - L2)) -lt $((R - L)) ] || fail "the bar did not get narrower ($((R2 - L2)) wide)"
[ $((B2 - T2)) -gt $((B - T)) ] || fail "the bar's items did not break into more lines ($((B2 - T2)) high)"

# The bottom edge up above its first line: one line again, as wide as
# before.
pull "$((L2 + 6))" "$((B2 - 1))" "$((L2 + 6))" "$((T2 + 10))"
shot 3-widened
read -r L3 T3 R3 B3 <<<"$(box)"
echo "drive_floating: widened to $L3,$T3 to $R3,$B3"
[ $((R3 - L3)) -eq $((R - L)) ] || fail "the bar is $((R3 - L3)) wide in one line, not $((R - L))"
[ $((B3 - T3)) -eq $((B - T)) ] || fail "the bar is $((B3 - T3)) high in one line, not $((B - T))"
echo "drive_floating: done"

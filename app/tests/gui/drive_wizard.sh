#!/usr/bin/env bash
# Drives the wizard program with real mouse and keyboard input under a
# virtual display. On the first step it reads from outside (the probe
# program) that Back is disabled and the focus is on Next, clicks Back (to no
# effect), presses Space to go on and Back to come back. Then it
# connects as ODB to a copy of the demo schema (typing the
# password), ticks units on the three list steps, runs the wrapping and
# waits for the scripts and wrapped files in the dated output folder; on the
# way it opens one unit in the source viewer, prints it (the program prints
# into page pictures, TARNEL_PRINT_FOLDER) and closes the viewer with
# Escape. While the run works it reads the window from outside (the probe
# program): every button but Exit is disabled, the protocol list has no
# painting left to do as its lines come, and a click on Back then is
# dropped; after
# the run it reads the protocol's lines and column width from the window,
# and Exit closes the program without a question. At the end it asks the
# database, through the substitute's script runner, whether every unit it
# wrapped is now stored wrapped and valid. A screenshot of each step and
# the printed page are kept in the artefact folder given as the first
# argument.
#
# Usage: drive_wizard.sh ARTEFACTS PROGRAM.exe DEMO.db OCISQL.exe PROBE.exe
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/wizard_driving.sh"
mkdir "$WORK/prints"
export TARNEL_PRINT_FOLDER="Z:${WORK//\//\\}\\prints"
# A unit whose name holds an apostrophe, which a Windows file name may hold.
cat > "$WORK/oneil.sql" <<'SQL'
CREATE OR REPLACE PROCEDURE "O'NEIL" IS
BEGIN
  NULL;
END;
/
SQL
(cd "$WORK" && DISPLAY= "$WINE" "$OCISQL" ODB/qzvkrul@odb oneil.sql) >"$ARTEFACTS/oneil.log" 2>&1 ||
  { cat "$ARTEFACTS/oneil.log" >&2; echo "drive_wizard: cannot make the unit O'NEIL" >&2; exit 1; }
start_wizard


# The window is centred in the 800x500 desktop; its client area starts at
# 77,70. Buttons: Back 358,426, Next 462,426, Run 566,426; first tree rows
# at y 124, 140.
BACK="358 426"
NEXT="462 426"
# The top picture's padlock (gold) shows once the window is painted.
wait_pixel 700 95 "200,150,20" 300
sleep 1
shot step1
# The first step: Back is disabled and a click on it does nothing; the focus
# is on Next, so Space (which presses the focused button) moves on.
wait_probe "caption Крок No: 1 з 6" "window Назад 0" "window Далі 1" "focus Далі"
click $BACK
wait_probe "caption Крок No: 1 з 6" "focus Далі"
xdotool key space
wait_probe "caption Крок No: 2 з 6" "window Назад 1"
# Back from the second step: the first again, the focus back on Next.
click $BACK
wait_probe "caption Крок No: 1 з 6" "window Назад 0" "focus Далі"
shot step1-again
xdotool key space
wait_probe "caption Крок No: 2 з 6"
click $BACK
wait_probe "caption Крок No: 1 з 6"
click $NEXT
wait_probe "caption Крок No: 2 з 6"
# The password is typed anew: clear the field, then type it.
click 508 271
xdotool key End
for _ in $(seq 1 12); do xdotool key BackSpace; done
xdotool type --delay 40 'qzvkrul'
shot step2
click $NEXT
# The procedure list, once it holds the units.
wait_units 3
shot step3
click 260 124
click 260 140
# O'NEIL is ticked too, wherever the list shows it.
oneil=$(probe | grep '^node ' | grep -nxF "node O'NEIL" | cut -d: -f1)
[ -n "$oneil" ] || fail "the procedure list does not show O'NEIL"
procedures=2
if [ "$oneil" -gt 2 ]; then
  click 260 $((124 + 16 * (oneil - 1)))
  procedures=3
fi
# A double click on a unit shows its script in the viewer; Escape closes it.
xdotool mousemove 330 124
sleep 0.2
xdotool click --repeat 2 --delay 80 1
# The viewer is wider than the wizard: its line-number gutter covers a
# point of the desktop left of the wizard, until Escape closes it.
wait_pixel 45 300 "245,245,245"
sleep 0.5
shot step3-viewer
# Print from the tool bar; the question "Друкувати ?" is answered Yes
# (its default button) with Return.
click 65 36
sleep 1
shot step3-print-question
xdotool key Return
PAGE="$WORK/prints/1-page1.bmp"
deadline=$((SECONDS + 60)); while ((SECONDS < deadline)); do [ -s "$PAGE" ] && break; sleep 0.1; done
[ -s "$PAGE" ] || { shot failure; echo "drive_wizard: the viewer printed no page" >&2; exit 1; }
sleep 0.5
convert "$PAGE" "$ARTEFACTS/printed-page1.png"
# The page holds text: some of it is dark.
dark=$(convert "$PAGE" -colorspace Gray -threshold 50% -negate -format '%[fx:mean*w*h]' info:)
[ "${dark%.*}" -gt 200 ] || { echo "drive_wizard: the printed page is blank ($dark dark pixels)" >&2; exit 1; }
xdotool key Escape
wait_pixel 45 300 "37,111,149"
click $NEXT
wait_units 4
click 260 124
shot step4
click $NEXT
wait_units 5
click 260 124
shot step5
click $NEXT
wait_probe "caption Крок No: 6 з 6"
shot step6
click 566 426
sleep 1
shot step6-confirm
# The confirmation box's Yes button.
click 369 278

# While the run works: each reading shows its lines painted and every
# button but Exit (which would stop the run) disabled.
watched=0
clicked=""
deadline=$((SECONDS + 120)); while ((SECONDS < deadline)); do
  state=$(probe) || fail "the wizard window is gone during the run"
  grep -q "^line 1 Кодування завершено" <<<"$state" && break
  # Back is clicked as soon as the run is seen working (Back disabled), so
  # that the click lands while it works even on a loaded machine.
  if [ -z "$clicked" ] && grep -q "^window Назад 0$" <<<"$state"; then
    xdotool mousemove 358 426 click 1
    clicked=1
  fi
  grep -q "^line 8 Закодовано" <<<"$state" || { sleep 0.1; continue; }
  watched=$((watched + 1))
  printf '%s\n' "$state" > "$ARTEFACTS/probe-during-run-$watched.txt"
  # A line may be read in the moment between its adding and its painting:
  # only a list still waiting a moment later is a fault.
  if ! grep -q "^pending 0$" <<<"$state"; then
    sleep 0.2
    grep -q "^pending 0$" <<<"$(probe)" || fail "the protocol list waits for painting during the run"
  fi
  for button in Назад Далі Виконати; do
    grep -q "^window $button 0$" <<<"$state" || fail "button $button is not disabled during the run"
  done
  grep -q "^window Вихід 1$" <<<"$state" || fail "button Вихід is not enabled during the run"
  [ "$watched" -eq 1 ] && shot step6-during-run
done
[ "$watched" -gt 0 ] || fail "the run was never seen working"

# Wait for the procedures, one function and one package body, in the
# folder of the user below the alias.
OUT=""
deadline=$((SECONDS + 120)); while ((SECONDS < deadline)); do
  OUT=$(find "$WORK" -mindepth 3 -maxdepth 3 -type d -path '*/odb/ODB' | head -1)
  if [ -n "$OUT" ] && [ "$(find "$OUT" -name '*.plb' | wc -l)" -ge $((procedures + 2)) ]; then break; fi
  sleep 0.1
done
sleep 2
shot step6-run
[ -n "$OUT" ] || { echo "drive_wizard: no output folder" >&2; exit 1; }

# The click on Back during the run was dropped: the window is still there.
after=$(probe) || fail "the wizard window is gone after the run"
printf '%s\n' "$after" > "$ARTEFACTS/probe-after-run.txt"
for expected in "window Назад 1" "window Далі 0" "window Виконати 0" "window Вихід 1" \
                "line 1 Кодування завершено, уважно переглянте протокол роботи.."; do
  grep -qxF "$expected" <<<"$after" || fail "after the run the window does not show '$expected'"
done
[ "$(grep -c '^line 8 Закодовано ' <<<"$after")" -eq $((procedures + 2)) ] ||
  fail "the protocol does not show $((procedures + 2)) wrapped units"
grep -qxF "line 8 Закодовано PROCEDURE - O'NEIL " <<<"$after" || fail "the protocol does not show O'NEIL wrapped"
read -r _ width needed < <(grep '^column ' <<<"$after")
[ "$needed" -gt 406 ] || fail "the archive line ($needed pixels) is not longer than the column"
[ "$width" -ge "$needed" ] || fail "the protocol column ($width pixels) is narrower than its longest line ($needed)"
(cd "$OUT" && find . -type f | sort) > "$ARTEFACTS/files.txt"
cat "$ARTEFACTS/files.txt"
for kind in PROCEDURE FUNCTION "PACKAGE BODY"; do
  [ -n "$(find "$OUT/$kind" -name '*.sql' 2>/dev/null)" ] || { echo "drive_wizard: no $kind script" >&2; exit 1; }
  [ -n "$(find "$OUT/$kind" -name '*.plb' 2>/dev/null)" ] || { echo "drive_wizard: no $kind wrapped file" >&2; exit 1; }
done
[ "$(find "$OUT" -name '*.plb' | wc -l)" -eq $((procedures + 2)) ] ||
  { echo "drive_wizard: expected $((procedures + 2)) wrapped files" >&2; exit 1; }
[ -s "$OUT/PROCEDURE/O'NEIL.plb" ] || { echo "drive_wizard: no wrapped file for O'NEIL" >&2; exit 1; }
# The output folder is named by the connection time.
STAMP=$(dirname "$(dirname "$OUT")")
basename "$STAMP" | grep -Eq '^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}_[0-9]{2}_[0-9]{2}$' ||
  { echo "drive_wizard: output folder '$STAMP' is not named by a time stamp" >&2; exit 1; }

# Every unit wrapped is now stored wrapped and valid in the database.
CHECK="$WORK/check.sql"
: > "$CHECK"
while IFS= read -r file; do
  case "$file" in *.plb) ;; *) continue ;; esac
  kind=$(basename "$(dirname "$file")")
  name=$(basename "$file" .plb)
  name=${name//\'/\'\'}
  cat >> "$CHECK" <<SQL
DECLARE
  n NUMBER;
BEGIN
  SELECT COUNT(*) INTO n FROM user_objects o, user_source s
   WHERE o.object_name = '$name' AND o.object_type = '$kind' AND o.status = 'VALID'
     AND s.name = o.object_name AND s.type = o.object_type AND s.line = 1
     AND INSTR(s.text, 'wrapped') > 0;
  IF n <> 1 THEN
    RAISE_APPLICATION_ERROR(-20001, '$kind $name is not stored wrapped and valid');
  END IF;
END;
/
SQL
done < "$ARTEFACTS/files.txt"
(cd "$WORK" && DISPLAY= "$WINE" "$OCISQL" ODB/qzvkrul@odb check.sql) >"$ARTEFACTS/check.log" 2>&1 ||
  { cat "$ARTEFACTS/check.log" >&2; echo "drive_wizard: the database does not hold the wrapped units" >&2; exit 1; }

# Exit after a run closes the program without a question.
click 665 426
deadline=$((SECONDS + 60)); while ((SECONDS < deadline)); do probe >/dev/null || break; sleep 0.1; done
probe >/dev/null && fail "Exit after the run did not close the wizard"
echo "drive_wizard: done"

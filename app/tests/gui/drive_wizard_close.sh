#!/usr/bin/env bash
# Drives the wizard with real input into a run of every procedure of a copy
# of the demo schema and asks it to close while the run works, in one of the
# ways a user has: Alt+F4, Escape or a click on Exit (the first argument
# after the driver's own picks which). The window must close by itself once
# the unit in progress is done; the database then holds each unit whole (wrapped and valid, or still plain and
# valid: none left half done) and at least one ticked unit untouched.
# Screenshots land in the artefact folder given as the first argument.
#
# Usage: drive_wizard_close.sh ARTEFACTS PROGRAM.exe DEMO.db OCISQL.exe PROBE.exe alt-f4|escape|exit
set -euo pipefail
WAY=${6:-exit}
. "$(dirname "${BASH_SOURCE[0]}")/wizard_driving.sh"
start_wizard

NEXT="462 426"
wait_pixel 700 95 "200,150,20" 300
sleep 1
click $NEXT
wait_probe "caption Крок No: 2 з 6"
click $NEXT
wait_units 3
# Every procedure ticked: the rows lie 16 pixels apart from y 124.
count=$(probe | grep -c '^node ' || true)
[ "$count" -ge 4 ] || fail "the procedure list shows $count units"
for ((row = 0; row < count; row++)); do click 260 $((124 + 16 * row)); done
shot close-step3
click $NEXT
wait_units 4
click $NEXT
wait_units 5
click $NEXT
wait_probe "caption Крок No: 6 з 6"
click 566 426
sleep 1
# The confirmation box's Yes button.
click 369 278

# Once a unit is done, ask to close.
asked=""
seen_request=""
deadline=$((SECONDS + 120)); while ((SECONDS < deadline)); do
  state=$(probe) || break
  if [ -z "$asked" ] && grep -q "^line 8 Закодовано" <<<"$state"; then
    grep -qxF "window Вихід 1" <<<"$state" || fail "Exit is not enabled during the run"
    grep -qxF "window Назад 0" <<<"$state" || fail "Back is enabled during the run"
    shot close-during-run
    case $WAY in
      alt-f4) xdotool key alt+F4 ;;
      escape) xdotool key Escape ;;
      exit) xdotool mousemove 665 426 click 1 ;;
    esac
    asked=1
  fi
  if grep -qxF "line 0 Отримано запит на вихід, кодування буде зупинено після поточного модуля.." <<<"$state"; then
    [ -z "$seen_request" ] && { printf '%s\n' "$state" > "$ARTEFACTS/probe-after-request.txt"; shot close-requested; }
    seen_request=1
  fi
  sleep 0.1
done
[ -n "$asked" ] || fail "the run was never seen wrapping a unit"
# The window closes by itself, and so the program ends.
deadline=$((SECONDS + 60)); while ((SECONDS < deadline)); do probe >/dev/null || break; sleep 0.1; done
probe >/dev/null && fail "the wizard did not close after the run stopped"
# The protocol's lines on stopping show only for the moment before the
# window closes (the window's tests read them); the probe may miss them.
[ -n "$seen_request" ] && echo "drive_wizard_close: the protocol said the run would stop"

# Each procedure is whole and valid (but DEPARTMENT_REPORT, which the demo
# schema ships INVALID); some were wrapped, not all.
cat > "$WORK/check.sql" <<'SQL'
DECLARE
  bad NUMBER;
  wrapped NUMBER;
  total NUMBER;
BEGIN
  SELECT COUNT(*) INTO bad FROM user_objects WHERE status <> 'VALID' AND object_name <> 'DEPARTMENT_REPORT';
  SELECT COUNT(*) INTO total FROM user_objects WHERE object_type = 'PROCEDURE';
  SELECT COUNT(*) INTO wrapped FROM user_source
   WHERE type = 'PROCEDURE' AND line = 1 AND INSTR(text, 'wrapped') > 0;
  IF bad <> 0 THEN
    RAISE_APPLICATION_ERROR(-20001, bad || ' units are not valid');
  END IF;
  IF wrapped = 0 OR wrapped >= total THEN
    RAISE_APPLICATION_ERROR(-20002, wrapped || ' of ' || total || ' procedures wrapped');
  END IF;
END;
/
SQL
(cd "$WORK" && DISPLAY= "$WINE" "$OCISQL" ODB/qzvkrul@odb check.sql) >"$ARTEFACTS/check.log" 2>&1 ||
  { cat "$ARTEFACTS/check.log" >&2; echo "drive_wizard_close: the run did not stop whole" >&2; exit 1; }
echo "drive_wizard_close: done ($WAY)"

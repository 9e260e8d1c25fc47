#!/usr/bin/env bash
# Drives the wizard with real input where it has something to tell in a box,
# and reads from outside (the probe program) whom each box belongs to and
# whether it lies in front of every other window of the program, also after
# a click on the window behind it:
#   - the connection's run folder is a link (made for each second the
#     connection may take place in): a box at connecting, and another, naming
#     the folder, when the run is asked for;
#   - printing from the source viewer with no printer: the viewer says so
#     itself and stays open.
# Screenshots land in the artefact folder given as the first argument.
#
# Usage: drive_wizard_boxes.sh ARTEFACTS PROGRAM.exe DEMO.db OCISQL.exe PROBE.exe
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/wizard_driving.sh"
# No print folder: the program prints to the system's printers, of which
# this prefix has none.
unset TARNEL_PRINT_FOLDER
ELSEWHERE=$(mktemp -d /tmp/tarnel-wizard-elsewhere.XXXXXX)
trap 'cleanup; rm -rf "$ELSEWHERE"' EXIT
start_wizard

# Waits until the probe shows a box of the owner given in front of the
# program's windows, with text matching the pattern; fails otherwise.
wait_box() {
  local owner=$1 pattern=$2 state
  local deadline=$((SECONDS + 30)); while ((SECONDS < deadline)); do
    state=$(probe) || fail "the wizard window is gone"
    grep -q "^box $owner 1 $pattern" <<<"$state" && return 0
    sleep 0.1
  done
  printf '%s\n' "$state" > "$ARTEFACTS/probe-failed.txt"
  fail "no box of the $owner in front matching '$pattern'"
}
# Fails when the probe shows any box.
expect_no_box() {
  local state
  state=$(probe) || fail "the wizard window is gone"
  grep -q "^box " <<<"$state" && { printf '%s\n' "$state" > "$ARTEFACTS/probe-failed.txt"; fail "a box is still open"; }
  return 0
}

NEXT="462 426"
wait_pixel 700 95 "200,150,20" 300
sleep 1
wait_probe "caption Крок No: 1 з 6" "focus Далі"
xdotool key space
wait_probe "caption Крок No: 2 з 6"
click 508 271
xdotool key End
for _ in $(seq 1 12); do xdotool key BackSpace; done
xdotool type --delay 40 'qzvkrul'

# The run folder's first part, named by the connection time, is a link to
# somewhere else for every second of the next two minutes.
for s in $(seq 0 120); do
  ln -s "$ELSEWHERE" "$WORK/$(date -d "+$s sec" '+%Y-%m-%d %H_%M_%S')"
done
click $NEXT
wait_box wizard ".*веде в інше місце (посилання)"
shot boxes-connect
# A click on the wizard behind the box leaves the box in front.
click 300 300
wait_box wizard ".*веде в інше місце (посилання)"
xdotool key Return
wait_units 3
expect_no_box

# The viewer, then its print button with no printer.
click 260 124
xdotool mousemove 330 124
sleep 0.2
xdotool click --repeat 2 --delay 80 1
wait_probe "top Перегляд функції.."
sleep 0.5
click 65 36
wait_box viewer "Не вибрано принтер за замовчуванням: друкувати нема на чому."
shot boxes-no-printer
xdotool key Return
sleep 0.5
wait_probe "top Перегляд функції.."
expect_no_box
xdotool key Escape
wait_pixel 45 300 "37,111,149"

# To the last step and Run: the run has no folder, and says which.
for step in 4 5 6; do
  click $NEXT
  wait_probe "caption Крок No: $step з 6"
done
click 566 426
wait_box wizard "Виконати кодування даних ?"
xdotool key Return
wait_box wizard "Не можу створити каталог по вказаному шляху.. .*\\\\odb\\\\ODB$"
shot boxes-run
click 300 300
wait_box wizard "Не можу створити каталог по вказаному шляху.."
xdotool key Return
sleep 0.5
expect_no_box
after=$(probe) || fail "the wizard window is gone after the run"
printf '%s\n' "$after" > "$ARTEFACTS/probe-after-run.txt"
grep -q "^line 0 Помилка : Не можу створити каталог по вказаному шляху.." <<<"$after" ||
  fail "the protocol does not say that the folder cannot be made"
grep -qxF "window Назад 1" <<<"$after" || fail "Back is not enabled after the refused run"
[ -z "$(ls -A "$ELSEWHERE")" ] || fail "the run wrote through the link: $(ls -A "$ELSEWHERE")"
echo "drive_wizard_boxes: done"

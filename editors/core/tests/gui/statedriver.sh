# What the editors' GUI drivers share: a virtual display with a Wine desktop
# of the screen's size, the driven program started on it with a state file
# it rewrites after every change, and the steps that wait on that file.
# Sourced by a driver that has set DRIVER (its name, for messages),
# ARTEFACTS (the folder for screenshots and the last state), PROGRAM (the
# program) and SCREEN (WxH). It ends the program and the display on exit.
# Offers start_program, expect LINE [TRIES], state KEY, point KEY, shot NAME,
# expect_that WHAT CONDITION, fail MESSAGE, click X Y [BUTTON], key KEYS...,
# type_text TEXT, type_letters FIELD LETTER....
WINE=/usr/lib/wine/wine64
[ -x "$WINE" ] || WINE=$(command -v wine64 || command -v wine)
for tool in Xvfb import xdotool; do
  command -v $tool >/dev/null || { echo "$DRIVER: '$tool' is missing" >&2; exit 2; }
done
mkdir -p "$ARTEFACTS"
rm -f "$ARTEFACTS"/*.png "$ARTEFACTS"/state.txt
WORK=$(mktemp -d "/tmp/tarnel-$DRIVER.XXXXXX")
EXE_NAME=$(basename "$PROGRAM")
cp "$PROGRAM" "$WORK/$EXE_NAME"
STATE="$WORK/state.txt"

N=130
while [ -e "/tmp/.X11-unix/X$N" ] || [ -e "/tmp/.X$N-lock" ]; do N=$((N + 1)); done
export DISPLAY=:$N
# -noreset keeps the keyboard map loaded below when its loader disconnects.
Xvfb "$DISPLAY" -screen 0 "${SCREEN}x24" -nolisten tcp -noreset >/dev/null 2>&1 &
XVFB=$!
PROGRAM_PID=""
driver_cleanup() {
  [ -f "$STATE" ] && cp "$STATE" "$ARTEFACTS/state.txt"
  if [ -n "$PROGRAM_PID" ] && kill -0 "$PROGRAM_PID" 2>/dev/null; then
    "$WINE" taskkill /f /im "$EXE_NAME" >/dev/null 2>&1 || true
    kill "$PROGRAM_PID" 2>/dev/null || true
    wait "$PROGRAM_PID" 2>/dev/null || true
  fi
  kill "$XVFB" 2>/dev/null || true
  wait "$XVFB" 2>/dev/null || true
  rm -rf "$WORK"
}
trap driver_cleanup EXIT
for _ in $(seq 1 50); do [ -e "/tmp/.X11-unix/X$N" ] && break; sleep 0.1; done

# The Cyrillic letters on keys of their own, spare keycodes (multimedia
# keys) of the display's first group, before the program reads the map.
# xdotool then types them as it types Latin letters; without them it maps a
# spare key to each letter just for its press and back afterwards, and a
# program that reads the press after the map is restored (as under load)
# gets no letter.
cyrillic_keymap() {
  local keys="" code=208 letter upper
  for letter in Cyrillic_a Cyrillic_be Cyrillic_ve Cyrillic_ghe Cyrillic_de Cyrillic_ie Cyrillic_io \
      Cyrillic_zhe Cyrillic_ze Cyrillic_i Cyrillic_shorti Cyrillic_ka Cyrillic_el Cyrillic_em Cyrillic_en \
      Cyrillic_o Cyrillic_pe Cyrillic_er Cyrillic_es Cyrillic_te Cyrillic_u Cyrillic_ef Cyrillic_ha \
      Cyrillic_tse Cyrillic_che Cyrillic_sha Cyrillic_shcha Cyrillic_hardsign Cyrillic_yeru \
      Cyrillic_softsign Cyrillic_e Cyrillic_yu Cyrillic_ya Ukrainian_i Ukrainian_yi Ukrainian_ie \
      Ukrainian_ghe_with_upturn; do
    upper=${letter#*_}
    keys+="    key <I$code> { [ $letter, ${letter%%_*}_${upper^^} ] };"$'\n'
    code=$((code + 1))
  done
  # The symbols section of the display's map, its keys from 208 on replaced.
  xkbcomp -w 0 "$DISPLAY" - | KEYS=$keys LAST=$((code - 1)) awk '
    /^xkb_symbols/ { symbols = 1 }
    symbols && match($0, /^ *key <I[0-9]+>/) {
      code = substr($0, RSTART, RLENGTH); sub(/.*<I/, "", code); sub(/>.*/, "", code)
      if (code + 0 >= 208 && code + 0 <= ENVIRON["LAST"] + 0) { skipping = 1 }
    }
    skipping { if ($0 ~ /};/) skipping = 0; next }
    symbols && /^};/ { printf "%s", ENVIRON["KEYS"]; symbols = 0 }
    { print }' | xkbcomp -w 0 - "$DISPLAY"
}
cyrillic_keymap || { echo "$DRIVER: could not load the keyboard map" >&2; exit 2; }

start_program() {
  "$WINE" explorer "/desktop=tarnel-$DRIVER-$N,$SCREEN,x11" "$WORK/$EXE_NAME" "Z:${STATE//\//\\}" \
    >/dev/null 2>&1 </dev/null &
  PROGRAM_PID=$!
}
shot() { import -window root "$ARTEFACTS/$1.png"; }
fail() {
  echo "$DRIVER: $1" >&2
  [ -f "$STATE" ] && sed 's/^/  /' "$STATE" >&2
  shot failure || true
  exit 1
}
# Waits until the state file holds the line given.
expect() {
  for _ in $(seq 1 "${2:-100}"); do
    grep -qxF -- "$1" "$STATE" 2>/dev/null && return 0
    kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended"
    sleep 0.1
  done
  fail "never saw '$1'"
}
# The value of a state line KEY=VALUE.
state() { sed -n "s/^$1=//p" "$STATE" 2>/dev/null; }
# A point of the state ("X,Y") as xdotool takes it ("X Y").
point() { state "$1" | tr , ' '; }
click() {
  xdotool mousemove "$1" "$2"
  sleep 0.2
  xdotool click "${3:-1}"
  sleep 0.4
}
key() {
  xdotool key "$@"
  sleep 0.3
}
type_text() {
  xdotool type --delay 60 "$1"
  sleep 0.4
}
# Waits until the shell condition CONDITION holds (evaluated on each try).
expect_that() {
  local what=$1 condition=$2
  for _ in $(seq 1 100); do
    eval "$condition" 2>/dev/null && return 0
    kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended"
    sleep 0.1
  done
  fail "never saw $what"
}
# Types LETTERs one at a time into the field whose text the state line
# FIELD holds, waiting after each until the field begins with what was typed
# so far (the program may still be busy with the previous one). Every
# letter is typed once: one that never arrives is a failure.
type_letters() {
  local field=$1 typed="" letter
  shift
  for letter in "$@"; do
    typed+=$letter
    xdotool type --delay 150 "$letter"
    for _ in $(seq 1 100); do
      case "$(state "$field")" in "$typed"*) continue 2 ;; esac
      kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended"
      sleep 0.1
    done
    fail "never saw '$typed' typed into $field"
  done
}

#!/usr/bin/env bash
# Runs a Windows program under a virtual X display and saves a screenshot.
# The build's Wine prefix uses the null graphics driver (tests need no
# display); this run opens a Wine desktop of its own with the X11 driver
# instead, so the setting of the prefix stays as it is for everybody else.
#
# Usage: tools/screenshot.sh [-d SECONDS] [-s WxH] OUTPUT.png PROGRAM.exe [ARGUMENTS...]
#   -d SECONDS  extra time for painting once a window shows (default 1)
#   -s WxH      screen and Wine desktop size (default 1024x768)
# Windows inside a Wine desktop are no X windows of their own: the script
# waits until the desktop shows more than its background colour.
# The program is ended after the screenshot unless it ended by itself.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/env.sh"
. "$ROOT/tools/xvfb.sh"
. "$ROOT/tools/desktop.sh"

DELAY=1
SIZE=1024x768
while getopts "d:s:" opt; do
  case $opt in
    d) DELAY=$OPTARG ;;
    s) SIZE=$OPTARG ;;
    *) echo "usage: $0 [-d SECONDS] [-s WxH] OUTPUT.png PROGRAM.exe [ARGUMENTS...]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
if [ $# -lt 2 ]; then
  echo "usage: $0 [-d SECONDS] [-s WxH] OUTPUT.png PROGRAM.exe [ARGUMENTS...]" >&2
  exit 2
fi
OUTPUT=$1
PROGRAM=$2
shift 2
[ -f "$PROGRAM" ] || { echo "screenshot: no program '$PROGRAM'" >&2; exit 2; }
for tool in Xvfb import convert xdotool; do
  command -v $tool >/dev/null || { echo "screenshot: '$tool' is missing (tools/setup.sh installs it)" >&2; exit 2; }
done

PROGRAM_PID=""
cleanup() {
  if [ -n "$PROGRAM_PID" ] && kill -0 "$PROGRAM_PID" 2>/dev/null; then
    # Ask the program's windows to close, then end what is left of it.
    "$WINE" taskkill /im "$(basename "$PROGRAM")" >/dev/null 2>&1 || true
    for _ in $(seq 1 30); do kill -0 "$PROGRAM_PID" 2>/dev/null || break; sleep 0.1; done
    "$WINE" taskkill /f /im "$(basename "$PROGRAM")" >/dev/null 2>&1 || true
    kill "$PROGRAM_PID" 2>/dev/null || true
    wait "$PROGRAM_PID" 2>/dev/null || true
  fi
  kill "$XVFB" 2>/dev/null || true
  wait "$XVFB" 2>/dev/null || true
}
trap cleanup EXIT
start_xvfb "$SIZE"
DESKTOP="tarnel-shot-$N"

# explorer /desktop=NAME,SIZE,DRIVER runs the program in a desktop of its own
# with the driver named, whatever the prefix's default driver is.
start_on_desktop "$DESKTOP" "$SIZE" "$PROGRAM" "$@" || { echo "screenshot: the program did not start" >&2; exit 1; }

found=""
PROBE=$(mktemp --suffix=.png)
for _ in $(seq 1 300); do
  if xdotool search --name "$DESKTOP" >/dev/null 2>&1 && import -window root "$PROBE" 2>/dev/null; then
    colours=$(convert "$PROBE" -format %k info: 2>/dev/null || echo 0)
    [ "$colours" -gt 2 ] && found=1 && break
  fi
  kill -0 "$PROGRAM_PID" 2>/dev/null || { echo "screenshot: the program ended before showing a window" >&2; exit 1; }
  sleep 0.1
done
rm -f "$PROBE"
[ -n "$found" ] || { echo "screenshot: no window appeared within 30 s" >&2; exit 1; }
sleep "$DELAY"
import -window root "$OUTPUT"
echo "Screenshot: $OUTPUT"

#!/usr/bin/env bash
# Prepares the build's own Wine prefix: created once, then the null graphics
# driver (so windows can be created without a display), font replacements
# for the faces the forms name, and no debugger attaching to crashes. Re-running only re-applies the registry values.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/env.sh"
STAMP="$WINEPREFIX/.tarnel-prefix-v3"
[ -f "$STAMP" ] && exit 0

echo "[setup] preparing Wine prefix $WINEPREFIX"
mkdir -p "$WINEPREFIX"
# No display during set-up: wineboot must not try to open one.
DISPLAY= "$WINE" wineboot -i >/dev/null 2>&1 || true
reg() { DISPLAY= "$WINE" reg add "$@" /f >/dev/null 2>&1; }
reg 'HKCU\Software\Wine\Drivers' /v Graphics /d null
FR='HKCU\Software\Wine\Fonts\Replacements'
reg "$FR" /v "Courier New" /d "Liberation Mono"
reg "$FR" /v "Lucida Console" /d "DejaVu Sans Mono"
reg "$FR" /v "Century Gothic" /d "DejaVu Sans"
reg "$FR" /v "Tahoma" /d "Liberation Sans"
reg "$FR" /v "MS Sans Serif" /d "Liberation Sans"
reg "$FR" /v "Arial" /d "Liberation Sans"
# Rotated labels switch to Verdana when their font has no outlines.
reg "$FR" /v "Verdana" /d "DejaVu Sans"
reg "$FR" /v "Times New Roman" /d "Liberation Serif"
# A crashing program ends at once: Wine's debugger would otherwise attach and
# wait, holding a test run until its time-out.
DISPLAY= "$WINE" reg delete 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /f >/dev/null 2>&1 || true
"$(dirname "$WINE")/wineserver" -w 2>/dev/null || true
touch "$STAMP"

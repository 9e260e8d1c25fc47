#!/usr/bin/env bash
# Prepares the build's own Wine prefix: created once, then the null graphics
# driver (so windows can be created without a display), font replacements
# for the faces the forms name, Wine's symbol font for the frame buttons,
# and no debugger attaching to crashes. Re-running only re-applies the
# registry values and puts back the symbol font if it is missing.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/env.sh"
STAMP="$WINEPREFIX/.tarnel-prefix-v3"

# Wine draws the caption buttons of window frames (and menu check marks
# and arrows) as characters of its symbol font "Marlett"; without it they
# show as letters ("r", "0", "1"). The font comes with Debian's fonts-wine;
# installing that package alone was seen to change nothing, while a copy in
# the prefix's own Fonts folder is loaded by every program. Only this one
# font is copied: the package's other faces (Tahoma, MS Sans Serif) would
# take the place of the replacements below.
install_symbol_font() {
  local target="$WINEPREFIX/drive_c/windows/Fonts/marlett.ttf"
  [ -f "$target" ] && return 0
  local font=/usr/share/wine/fonts/marlett.ttf
  if [ ! -f "$font" ]; then
    # Not installed: take the file from the package without installing it.
    local cache="${TARNEL_THIRD_PARTY:-$HOME/.cache/tarnel-third-party}/fonts-wine"
    font="$cache/usr/share/wine/fonts/marlett.ttf"
    if [ ! -f "$font" ]; then
      mkdir -p "$cache"
      # Only the frame glyphs depend on it: without it set-up goes on.
      (cd "$cache" && apt-get download fonts-wine >/dev/null 2>&1) ||
        { echo "[setup] warning: cannot fetch the package fonts-wine (apt-get download); frame buttons will show letters" >&2; return 0; }
      dpkg-deb -x "$(ls "$cache"/fonts-wine_*.deb | head -1)" "$cache"
    fi
  fi
  mkdir -p "$(dirname "$target")"
  cp "$font" "$target"
}

if [ -f "$STAMP" ]; then
  install_symbol_font
  exit 0
fi

echo "[setup] preparing Wine prefix $WINEPREFIX"
mkdir -p "$WINEPREFIX"
# No display during set-up: wineboot must not try to open one.
DISPLAY= "$WINE" wineboot -i >/dev/null 2>&1 || true
# A fresh machine's first Wine programs were seen to fail now and then while
# the prefix was still settling: each value gets a second try, and a value
# that still cannot be set is named before set-up stops.
reg() {
  DISPLAY= "$WINE" reg add "$@" /f >/dev/null 2>&1 && return 0
  "$(dirname "$WINE")/wineserver" -w 2>/dev/null || true
  DISPLAY= "$WINE" reg add "$@" /f >/dev/null 2>&1 && return 0
  echo "[setup] cannot set the registry value $*" >&2
  return 1
}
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
install_symbol_font
"$(dirname "$WINE")/wineserver" -w 2>/dev/null || true
touch "$STAMP"

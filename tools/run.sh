#!/usr/bin/env bash
# Sets up everything (packages, Wine prefix, build) and runs the main job:
# for now the sample program, which reads a form from its form resource and
# renders it to a picture file without a display.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/env.sh"

"$ROOT/tools/setup.sh"

OUT="$BUILD/sample-form.bmp"
OUT_WIN=$(DISPLAY= "$WINE" winepath -w "$OUT" 2>/dev/null | tr -d '\r')
DISPLAY= "$WINE" "$BUILD/sample/sample.exe" "$OUT_WIN" </dev/null
echo "Picture file: $OUT"

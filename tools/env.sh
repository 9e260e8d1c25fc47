# The opening every script shares: where the checkout, the build and the
# build's own Wine prefix are, and how Wine is started. Source it with
#   . "$(dirname "${BASH_SOURCE[0]}")/env.sh"
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${TARNEL_BUILD_DIR:-$ROOT/build}
export WINEPREFIX=${TARNEL_WINEPREFIX:-$BUILD/wineprefix}
export WINEDEBUG=-all
# Debian's wine64 package keeps its loader outside PATH; elsewhere take what
# PATH offers.
WINE=/usr/lib/wine/wine64
[ -x "$WINE" ] || WINE=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
WINESERVER=/usr/lib/wine/wineserver
[ -x "$WINESERVER" ] || WINESERVER=$(command -v wineserver || echo /usr/lib/wine/wineserver)

# The virtual X display every GUI driver and the screenshot script run on.
# Source it, then call start_xvfb WxH: it starts Xvfb and sets DISPLAY, N
# (the display's number, for names of Wine desktops) and XVFB (the server's
# process, empty until then, for the caller's exit trap to end).
#
# The server picks a free display number itself (-displayfd) and tells it
# only once it accepts connections. A number chosen by the script (the
# first one without a socket or lock file) was taken by two drivers of
# different checkouts started at the same moment: the second server failed,
# its driver went on with the first one's screen and clicked into the other
# program's window, or lost the screen when the other driver ended.
XVFB=""
N=""
start_xvfb() {
  local size=$1 caller=${DRIVER:-$(basename "$0" .sh)} numberFile content=""
  numberFile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$numberFile" >/dev/null 2>&1 &
  XVFB=$!
  N=""
  # The number comes as one line; a line without its end may be half written.
  for _ in $(seq 1 300); do
    content=$(cat "$numberFile"; echo .)
    content=${content%.}
    if [[ $content == *$'\n' ]]; then
      N=${content%$'\n'}
      break
    fi
    kill -0 "$XVFB" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$numberFile"
  if ! [[ $N =~ ^[0-9]+$ ]]; then
    if kill -0 "$XVFB" 2>/dev/null; then
      echo "$caller: Xvfb reported no display within 30 s" >&2
      kill "$XVFB" 2>/dev/null || true
    else
      echo "$caller: Xvfb ended without starting a display (screen '${size}x24')" >&2
    fi
    wait "$XVFB" 2>/dev/null || true
    exit 1
  fi
  export DISPLAY=:$N
}

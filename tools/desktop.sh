# Starting a driven program in a Wine desktop of its own. Source it after
# setting WINE; then start_on_desktop NAME WxH PROGRAM [ARGUMENT...] starts
# PROGRAM (a Unix path) in the desktop NAME of that size, sets PROGRAM_PID
# to the process that ends with it, and returns once the program's process
# runs.
#
# Under heavy load the desktop was seen to come up empty: explorer stayed
# with no program started, and the driver waited on a state that could
# never come. A start whose program does not run within
# DESKTOP_START_SECONDS (60) while its desktop does is ended and made again,
# up to three times. A program that ran and has ended already is the
# caller's to report.

# The processes of this Wine prefix that run the program: Wine gives such a
# process the program's path as its first argument.
desktop_program_pids() {
  local name=${1##*/} prefix=${WINEPREFIX:-} file first entry theirs
  name=${name,,}
  for file in $(grep -l -a -i -F -- "$name" /proc/[0-9]*/cmdline 2>/dev/null); do
    # A process may end between the search and the read: the error output
    # is closed before the file is opened, or bash would report it.
    IFS= read -r -d '' first 2>/dev/null <"$file" || continue
    first=${first//\\//}
    first=${first##*/}
    [ "${first,,}" = "$name" ] || continue
    theirs=""
    while IFS= read -r -d '' entry; do
      case $entry in WINEPREFIX=*) theirs=${entry#WINEPREFIX=}; break ;; esac
    done 2>/dev/null <"${file%/cmdline}/environ" || true
    [ "$theirs" = "$prefix" ] || continue
    file=${file#/proc/}
    echo "${file%/cmdline}"
  done
}

start_on_desktop() {
  local desktop=$1 size=$2 program=$3 try deadline
  shift 3
  for try in 1 2 3; do
    "$WINE" explorer "/desktop=$desktop,$size,x11" "$program" "$@" >/dev/null 2>&1 </dev/null &
    PROGRAM_PID=$!
    deadline=$((SECONDS + ${DESKTOP_START_SECONDS:-60}))
    while ((SECONDS < deadline)); do
      [ -n "$(desktop_program_pids "$program")" ] && return 0
      kill -0 "$PROGRAM_PID" 2>/dev/null || return 0
      sleep 0.2
    done
    echo "${DRIVER:-$(basename "$0" .sh)}: ${program##*/} did not start on its desktop within ${DESKTOP_START_SECONDS:-60} s (try $try of 3)" >&2
    kill "$PROGRAM_PID" 2>/dev/null || true
    wait "$PROGRAM_PID" 2>/dev/null || true
    # One that comes up late must not run beside the next start's.
    kill $(desktop_program_pids "$program") 2>/dev/null || true
  done
  return 1
}

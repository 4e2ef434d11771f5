#!/usr/bin/env bash
# Plays a game folder end to end: the engine program runs on it in a real X
# window on a virtual screen (xvfb-run), and a steps file plays it with
# xdotool as a player would.
#
#   run-road.sh <program> <game folder> <steps file> <output folder>
#
# The program runs with ZU_RESOURCES=<game folder> and its per-user data
# (log, saves) below <output folder>/data (XDG_DATA_HOME); its standard
# output and errors go to <output folder>/stdout.txt and stderr.txt. The
# driver starts its own virtual screen (1280 x 1024) unless ROAD_DISPLAY_READY=1
# says the caller has made one.
#
# The steps file is bash, sourced once the program's window is there (its
# title is the "window_title" of the game's game.xml). It may use:
#   $window                  the X window id
#   $log                     the game's log file ("<company>/<product>/log.zulog"
#                            below the data folder)
#   click X Y                a left click at (X, Y) in the window
#   key KEY...               keys pressed (xdotool key names); they reach the
#                            window under the mouse pointer
#   until_exit COMMAND...    runs COMMAND, then again every 0.1 s, until the
#                            program has ended (at most ROAD_TRIES times, 300)
#   await_log TEXT           waits until the log holds TEXT (lines the log has
#                            flushed: errors at once, the rest at shutdown)
# and may define check_after_exit, called once the program has ended, with
# its status in $status: its failure fails the run.
#
# Exits with the program's status, or: 2 for bad arguments, 77 when xvfb-run
# or xdotool is missing (a skip for CTest), 3 when the window never came or a step timed out, 4 when the program did not
# end after the steps, 5 when check_after_exit failed.
set -u

if [ $# -ne 4 ]; then
    echo "usage: run-road.sh <program> <game folder> <steps file> <output folder>" >&2
    exit 2
fi
for tool in xvfb-run xdotool; do
    command -v "$tool" >/dev/null || { echo "run-road.sh: $tool is missing (tools/install-deps.sh installs it)" >&2; exit 77; }
done

if [ "${ROAD_DISPLAY_READY:-0}" != 1 ]; then
    ROAD_DISPLAY_READY=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

program=$1
game=$(cd "$2" && pwd)
steps=$3
out=$4
tries=${ROAD_TRIES:-300}
# Each run starts as a first start: no options, saves or log of an earlier run.
rm -rf "$out/data"
mkdir -p "$out/data"

# The log's folder comes from the game's own settings.
setting() {
    sed -n "s/.*[[:space:]]$1=\"\\([^\"]*\\)\".*/\\1/p" "$game/game.xml" | head -n 1
}
title=$(setting window_title)
# A title "$id" is the text of that id in the game's own strings.
case "$title" in
    \$*) title=$(sed -n "s/.*<string id=\"${title#\$}\">\([^<]*\)<\/string>.*/\1/p" \
                      "$game/properties/strings.xml" | head -n 1) ;;
esac
log="$out/data/$(setting company)/$(setting product)/log.zulog"

# The system's D-Bus library keeps one buffer to the end on purpose: a
# sanitized program's leak report must not count it. Mesa's thread-local
# storage needs the sanitizer to leave __tls_get_addr alone.
printf 'leak:libdbus-1.so\n' >"$out/lsan.supp"
ZU_RESOURCES="$game" XDG_DATA_HOME="$out/data" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
    LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$out/lsan.supp} ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}intercept_tls_get_addr=0" \
    "$program" >"$out/stdout.txt" 2>"$out/stderr.txt" &
pid=$!

fail() {
    echo "run-road.sh: $*" >&2
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    exit 3
}

running() {
    kill -0 "$pid" 2>/dev/null
}

# Bounded: each search waits for the window at most ROAD_WINDOW_WAIT seconds.
window=""
for _ in 1 2 3; do
    window=$(timeout "${ROAD_WINDOW_WAIT:-20}" xdotool search --sync --onlyvisible --name "^$title\$" 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    running || fail "the program ended before its window \"$title\" came"
done
[ -n "$window" ] || fail "no window \"$title\""

click() {
    xdotool mousemove --window "$window" "$1" "$2" click 1 2>/dev/null
}

key() {
    xdotool key "$@" 2>/dev/null
}

until_exit() {
    for _ in $(seq "$tries"); do
        running || return 0
        "$@"
        sleep 0.1
    done
    running && fail "the program still runs after $tries tries of: $*"
    return 0
}

await_log() {
    for _ in $(seq "$tries"); do
        grep -qF -- "$1" "$log" 2>/dev/null && return 0
        running || fail "the program ended before the log held '$1'"
        sleep 0.1
    done
    fail "the log never held '$1'"
}

# shellcheck source=/dev/null
source "$steps"

# The program ends by itself after the steps, within ROAD_TRIES tenths of a second.
for _ in $(seq "$tries"); do
    running || break
    sleep 0.1
done
if running; then
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    echo "run-road.sh: the program did not end after the steps" >&2
    exit 4
fi
wait "$pid"
status=$?

if declare -F check_after_exit >/dev/null; then
    check_after_exit || { echo "run-road.sh: the check after the program's end failed (status $status)" >&2; exit 5; }
fi
exit "$status"

#!/usr/bin/env bash
# Plays the test layout as a player would, with xdotool on the virtual
# screen made for it (tests/support/virtual-screen.sh): moves, clicks, keys
# and the wheel, full screen and back with a screenshot after each step,
# then the end.
#
#   drive.sh <zulayout> <layout folder> <output folder> <window manager>
#
# The window manager is one of:
#   on-time  openbox: Command(Super)-M minimizes and brings back, the close
#            box ends the program;
#   late     openbox, stopped from before full screen is asked for until the
#            program has asked for it: the window manager carries the
#            request out after the program has sent it;
#   none     no window manager: nothing carries full screen out but the
#            program itself, nothing minimizes, Escape ends the program.
#
# Each step waits for the state that says it is done (a report line, an X
# event), for 30 seconds at most. Exits with the program's status, or 3 when
# a step never came.
set -u
program=$1
folder=$2
out=$3
manager_kind=$4
report=$out/report.txt

# Waits until the file holds more lines matching the pattern than the
# count given (0 by default); false after 30 s.
await_in() {
    for _ in $(seq 600); do
        [ "$(grep -c "$2" "$1" 2>/dev/null)" -gt "${3:-0}" ] && return 0
        sleep 0.05
    done
    return 1
}

# shellcheck source=../../support/window-manager.sh
source "$(dirname "$0")/../../support/window-manager.sh"
manager=""
events=""
cleanup() {
    [ -n "$events" ] && kill "$events" 2>/dev/null
    [ -n "$manager" ] && kill -CONT "$manager" 2>/dev/null && kill "$manager" 2>/dev/null
}
trap cleanup EXIT

case "$manager_kind" in
on-time | late)
    # A window manager makes full screen, minimizing and the close box real.
    start_window_manager "$out" drive.sh || exit 3
    ;;
none) ;;
*)
    echo "drive.sh: no window manager kind '$manager_kind' (on-time, late, none)" >&2
    exit 2
    ;;
esac

if [ "$manager_kind" = late ]; then
    # What is asked of the window manager goes to the root window: the
    # program's request for full screen shows here as a _NET_WM_STATE message.
    stdbuf -oL xev -root -event substructure >"$out/root-events.txt" 2>&1 &
    events=$!
fi

"$program" "$folder" --report "$report" --screenshots "$out" >"$out/stdout.txt" 2>"$out/stderr.txt" &
pid=$!

fail() {
    echo "drive.sh: $*" >&2
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    exit 3
}

await() {
    for _ in $(seq 600); do
        grep -q "$1" "$report" 2>/dev/null && return 0
        kill -0 "$pid" 2>/dev/null || fail "zulayout ended before '$1'"
        sleep 0.05
    done
    fail "no '$1' in the report"
}

await '^window '
window=$(xdotool search --sync --onlyvisible --name 'Zu test layout' | head -n 1)
[ -n "$window" ] || fail "no window"
# The watcher listens: it has seen the window manager frame the window.
if [ "$manager_kind" = late ]; then
    await_in "$out/root-events.txt" '^MapNotify' || fail "xev never saw the window come"
fi

# The custom pointer over the background, centred on the mouse.
xdotool mousemove --window "$window" 700 300
xdotool key p
await '^screenshot 1 '

# A click on the left tile, keys of each kind, a wheel notch each way.
xdotool mousemove --window "$window" 200 500 click 1
xdotool key Tab a shift+a BackSpace Delete ctrl+c
xdotool click 4 click 5

# Full screen on the 1280 x 1024 screen: bars above and below. The test
# reads the size the program reports.
if [ "$manager_kind" = late ]; then
    asked=$(grep -c '_NET_WM_STATE' "$out/root-events.txt")
    kill -STOP "$manager"
    xdotool key f
    await_in "$out/root-events.txt" '_NET_WM_STATE' "$asked" || fail "the program never asked for full screen"
    # The lateness itself: longer than SDL waits for a window manager by
    # itself, well within the second the program gives it.
    sleep 0.25
    kill -CONT "$manager"
else
    xdotool key f
fi
await '^mode [0-9]* [0-9]* 1 '
xdotool key p
await '^screenshot 2 '

# Back in the window, the textures still draw.
xdotool key f
await '^mode [0-9]* [0-9]* 0 '
xdotool key p
await '^screenshot 3 '

if [ "$manager_kind" = none ]; then
    xdotool key Escape
else
    # Command-M minimizes the window; bringing it back activates the game again.
    xdotool key super+m
    await '^active 0'
    xdotool windowactivate "$window"
    await '^active 1'

    # The close box, through the window manager.
    xdotool key --window "$window" alt+F4
fi
await '^exit'
wait "$pid"

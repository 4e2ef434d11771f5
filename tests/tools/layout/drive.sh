#!/usr/bin/env bash
# Plays the test layout as a player would, with xdotool on the virtual
# screen that xvfb-run made, under a window manager: moves, clicks, keys and
# the wheel, full screen and back with a screenshot after each step,
# Command(Super)-M and back, then the close box.
#
#   drive.sh <zulayout> <layout folder> <output folder>
#
# Each step waits for the program's report line that says it is done, for
# 30 seconds at most. Exits with the program's status, or 3 when a step
# never came.
set -u
program=$1
folder=$2
out=$3
report=$out/report.txt

# A window manager makes full screen, minimizing and the close box real.
openbox --sm-disable >"$out/openbox.txt" 2>&1 &
manager=$!
trap 'kill $manager 2>/dev/null' EXIT
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
done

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

# The custom pointer over the background, centred on the mouse.
xdotool mousemove --window "$window" 700 300
xdotool key p
await '^screenshot 1 '

# A click on the left tile, keys of each kind, a wheel notch each way.
xdotool mousemove --window "$window" 200 500 click 1
xdotool key Tab a shift+a BackSpace Delete ctrl+c
xdotool click 4 click 5

# Full screen on the 1280 x 1024 screen: bars above and below.
xdotool key f
await '^mode 1280 1024 1'
xdotool key p
await '^screenshot 2 '

# Back in the window, the textures still draw.
xdotool key f
await '^mode 1024 768 0'
xdotool key p
await '^screenshot 3 '

# Command-M minimizes the window; bringing it back activates the game again.
xdotool key super+m
await '^active 0'
xdotool windowactivate "$window"
await '^active 1'

# The close box, through the window manager.
xdotool key --window "$window" alt+F4
await '^exit'
wait "$pid"

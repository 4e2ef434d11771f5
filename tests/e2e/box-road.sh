#!/usr/bin/env bash
# The game's message boxes and its activity as a player meets them, in
# sixteen starts of the engine program (run-road.sh) on one virtual screen,
# all but the first five under a window manager (openbox):
#   1. box-keys.steps, a copy of the demo whose level fails on every frame
#      once the star is found, and with another text once the cabinet is
#      open; no window manager yet, so the keyboard stays with the game's
#      window: a click on the game's window while a box is up is dropped,
#      and Return there closes the box;
#   2.-3. box-drag.steps, the same copy, whose options' sound slider also
#      fails below a quarter: a drag of the slider across its fault's box,
#      the button released while the box is up, ends without acting when
#      the box closes, by Return and then by its OK button; without a
#      window manager the release reaches the game's window;
#   4. box-click.steps, the same copy, whose menu fails while Records is
#      first held: the button released on the box, the pointer back on
#      Records, the box closed; a click there with no move acts;
#   5. box-covered.steps, the same copy, whose menu also logs the moves it
#      gets: the box closed with the pointer over another window that
#      covers the game: the game gets no move then, and takes the place the
#      pointer comes onto it at;
#   6. box-focus.steps, the demo: during the level another window takes the
#      focus and the game takes it back, twice; no box shows, the level goes
#      on, and the log has no error line;
#   7.-9. box-drag.steps again, both ways, and box-click.steps, under the
#      window manager: the release goes to the box, and the drag ends all
#      the same;
#   10. box-minimized.steps, the copy of box-covered, the box closed with
#      the game minimized: the game gets no move then, and takes the place
#      the pointer comes onto it at once it is shown again;
#   11. box-moved.steps, the same copy, the program stopped right after it
#      asked where the pointer is, and the pointer moved meanwhile: it stays
#      where the player put it, and the game follows it there;
#   12. box-fault.steps, the copy of the first start: one box, closed once,
#      and the game goes on; a termination signal while the second box is
#      up takes the box down and ends the game as without it (status 0, the
#      players saved);
#   13. box-kill.steps, the same copy: the program killed outright (kill -9)
#      while a box is up takes its box with it;
#   14.-16. box-signal.steps, the same copy on a data folder whose "saves" is
#      a regular file, one start per termination signal (SIGTERM, SIGINT,
#      SIGHUP): the signal while a box is up takes the box down, and the
#      game ends at once without the box of its failed save (status 74).
#
#   box-road.sh <program> <demo folder> <pixel probe> <pointer stop> <output folder>
#
# The pointer stop is the library of pointer-stop.c, which the program of
# box-moved preloads.
# Exits 0 when every start behaved, 3 when openbox did not start, 77 when a
# tool is missing, or as run-road.sh does for the start that failed.
set -u

if [ $# -ne 5 ]; then
    echo "usage: box-road.sh <program> <demo folder> <pixel probe> <pointer stop> <output folder>" >&2
    exit 2
fi
for tool in openbox xmessage xprop; do
    command -v "$tool" >/dev/null ||
        { echo "box-road.sh: $tool is missing (tools/install-deps.sh installs it)" >&2; exit 77; }
done
# shellcheck source=virtual-screen.sh
source "$(dirname "$0")/virtual-screen.sh"

here=$(cd "$(dirname "$0")" && pwd)
# The demo with the faults of the later starts.
# shellcheck source=box-faulty-demo.sh
source "$here/box-faulty-demo.sh"
box_road_setup "$1" "$2" "$3" "$5"
pointer_stop=$(cd "$(dirname "$4")" && pwd)/$(basename "$4")

# The program with the pointer stop preloaded: a sanitized program would
# refuse a library loaded before its runtime.
stopping_program="$out/stopping-program"
cat >"$stopping_program" <<EOF
#!/bin/sh
export ASAN_OPTIONS="\${ASAN_OPTIONS:+\$ASAN_OPTIONS:}verify_asan_link_order=0"
export LD_PRELOAD="$pointer_stop"
exec "$program" "\$@"
EOF
chmod +x "$stopping_program"

# road <game folder> <steps name> <expected status> <keep data> [<output name>, the steps name by default]
# runs $road_program, the program by default.
road() {
    local game=$1 name=$2 expected=$3 run=${5:-$2} status
    ROAD_KEEP_DATA=$4 ROAD_SOURCES="$demo" "$here/run-road.sh" "${road_program:-$program}" "$game" \
        "$here/$name.steps" "$out/$run"
    status=$?
    if [ "$status" -ne "$expected" ]; then
        echo "box-road.sh: $run failed ($status); log: $out/$run/data/Zu/Demo/log.zulog" >&2
        exit $(( status == 0 ? 1 : status ))
    fi
}

# Without a window manager the keyboard stays with the game's window.
road "$faulty" box-keys 0 0
road "$faulty" box-drag 0 0 box-drag-alone
BOX_CLOSE=ok road "$faulty" box-drag 0 0 box-drag-alone-ok
road "$faulty" box-click 0 0 box-click-alone
road "$faulty" box-covered 0 0

# A window manager: it gives the focus to the window a player activates and
# back to the game when a box closes.
# shellcheck source=../support/window-manager.sh
source "$here/../support/window-manager.sh"
manager=""
finish() {
    [ -n "$manager" ] && kill "$manager" 2>/dev/null
}
trap finish EXIT
start_window_manager "$out" box-road.sh || exit 3

road "$demo" box-focus 0 0
road "$faulty" box-drag 0 0 box-drag-managed
BOX_CLOSE=ok road "$faulty" box-drag 0 0 box-drag-managed-ok
road "$faulty" box-click 0 0 box-click-managed
road "$faulty" box-minimized 0 0
ZU_STOP_AFTER_POINTER="$out/box-moved.stop" road_program=$stopping_program road "$faulty" box-moved 0 0
# The player Ann, made by box-focus, plays on in the next two starts.
mkdir -p "$out/box-fault" "$out/box-kill"
cp -r "$out/box-focus/data" "$out/box-fault/"
road "$faulty" box-fault 0 1
cp -r "$out/box-focus/data" "$out/box-kill/"
road "$faulty" box-kill 137 1
for signal in TERM INT HUP; do
    rm -rf "$out/box-signal"
    mkdir -p "$out/box-signal/data/Zu/Demo"
    printf 'not a folder' >"$out/box-signal/data/Zu/Demo/saves"
    ROAD_SIGNAL=$signal road "$faulty" box-signal 74 1
done
exit 0

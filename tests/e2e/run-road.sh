#!/usr/bin/env bash
# Plays a game folder end to end: the engine program runs on it in a real X
# window on a virtual screen (tests/support/virtual-screen.sh), and a steps
# file plays it with xdotool as a player would.
#
#   run-road.sh <program> <game folder> <steps file> <output folder>
#
# The program runs with ZU_RESOURCES=<game folder> and its per-user data
# (log, saves) below <output folder>/data (XDG_DATA_HOME); its standard
# output and errors go to <output folder>/stdout.txt and stderr.txt. Each run
# starts on an empty data folder (a first start) unless ROAD_KEEP_DATA=1 says
# to keep what an earlier run left there (a second start, or a regular file
# the caller put in the data folder's place). A start that shows a message
# box before its window names the box's title in ROAD_START_BOX: the driver
# closes it as a player would, then waits for the window. The driver starts
# its own virtual screen (1280 x 1024) unless ROAD_DISPLAY_READY=1 says the
# caller has made one.
#
# The steps file is bash, sourced once the program's window is there (its
# title is the "window_title" of the game's game.xml; for a folder that holds
# only a pack, ROAD_SOURCES names the loose folder it was packed from, where
# the title, the company and the product are read). It may use:
#   $window                  the X window id
#   $log                     the game's log file ("<company>/<product>/log.zulog"
#                            below the data folder; for a store game,
#                            "<bundle identifier>/log.zulog")
#   $data                    the data folder (XDG_DATA_HOME)
#   step NAME                names the step that follows, for failure messages
#   picture W H              from here on, points are in the game's picture of
#                            W x H, which the window shows scaled and centred
#                            (letterboxed); without it, points are the window's
#   click X Y                a left click at (X, Y)
#   move X Y                 the mouse pointer moved to (X, Y)
#   press X Y                the left button pressed at (X, Y) and held: a
#                            move then drags
#   release                  the left button released where the pointer is
#   key KEY...               keys pressed (xdotool key names); they reach the
#                            window under the mouse pointer
#   type_text TEXT           TEXT typed, key by key
#   close_window             a click on the window's close box, which the
#                            window manager draws at the right end of the
#                            title bar (tests/support/window-manager.sh)
#   close_window_until_exit  clicks the close box about a second apart
#                            until the program has ended (at most
#                            ROAD_TRIES times): a player insisting on
#                            leaving; a click that comes once the window
#                            has gone fails nothing
#   until_exit COMMAND...    runs COMMAND, then again every 0.1 s, until the
#                            program has ended (at most ROAD_TRIES times, 300)
#   await_log TEXT           waits until the log holds TEXT (lines the log has
#                            flushed: errors at once, the rest within half a
#                            second)
#   await_lines TEXT N       waits until N lines of the log hold TEXT
#   log_time TEXT            prints the time of the first log line holding
#                            TEXT, in milliseconds since the log opened;
#                            nothing when no line holds it
#   close_box TITLE [PID]    waits until the program (or the process PID)
#                            shows a message box titled TITLE, then closes it
#                            as a player would (await_box_end)
#   await_box_end TITLE [PID]
#                            waits until the box titled TITLE has gone and
#                            the program (or the process PID) has taken its
#                            end: input the game's window gets before then
#                            counts as made while the box was up, and the
#                            program drops it
#   start_program GAME PREFIX [WRAPPER...]
#                            starts the program again, in the background, on
#                            the game folder GAME and the same data folder,
#                            as the road starts it, WRAPPER (a command and
#                            its arguments) running it; its output in
#                            PREFIXstdout.txt and PREFIXstderr.txt of the
#                            output folder; $! is its process id
# and, when ROAD_PROBE names the pixel probe (pixel-probe.c), what the
# player sees of the window, polled every 0.1 s at most ROAD_TRIES times:
#   pixel X Y                prints the colour at (X, Y) as RRGGBB
#   await_pixel X Y RRGGBB [TOLERANCE]
#                            waits until the colour at (X, Y) is RRGGBB, each
#                            channel within TOLERANCE (default 8)
#   await_pixel_not X Y RRGGBB [TOLERANCE]
#                            waits until it is no longer that colour
#   snapshot NAME            writes the window to <output folder>/NAME.ppm
# A step that times out fails the run and leaves the window as it was in
# <output folder>/failed.ppm. The steps file may define check_after_exit,
# called once the program has ended, with its status in $status: its failure
# fails the run.
#
# Exits with the program's status, or: 2 for bad arguments, 77 when Xvfb
# or xdotool is missing (a skip for CTest), 3 when the window never came or a step timed out, 4 when the program did not
# end after the steps, 5 when check_after_exit failed.
set -u

if [ $# -ne 4 ]; then
    echo "usage: run-road.sh <program> <game folder> <steps file> <output folder>" >&2
    exit 2
fi
# shellcheck source=virtual-screen.sh
source "$(dirname "$0")/virtual-screen.sh"
# shellcheck source=message-box.sh
source "$(dirname "$0")/message-box.sh"

program=$1
game=$(cd "$2" && pwd)
# A packed game's settings are read from its loose sources (ROAD_SOURCES).
sources=$(cd "${ROAD_SOURCES:-$game}" && pwd)
steps=$3
out=$4
tries=${ROAD_TRIES:-300}
data="$out/data"
# A first start has no options, saves or log of an earlier run.
[ "${ROAD_KEEP_DATA:-0}" = 1 ] || rm -rf "$data"
[ -e "$data" ] || mkdir -p "$data"
rm -f "$out/failed.ppm"

# The log's folder comes from the game's own settings.
setting() {
    sed -n "s/.*[[:space:]]$1=\"\\([^\"]*\\)\".*/\\1/p" "$sources/game.xml" | head -n 1
}
title=$(setting window_title)
# A title "$id" is the text of that id in the game's own strings.
case "$title" in
    \$*) title=$(sed -n "s/.*<string id=\"${title#\$}\">\([^<]*\)<\/string>.*/\1/p" \
                      "$sources/properties/strings.xml" | head -n 1) ;;
esac
log="$data/$(setting company)/$(setting product)/log.zulog"
# A game for the store keeps them in a folder named by its bundle.
[ "$(setting mac_app_store)" != true ] ||
    log="$data/$(sed -n 's|.*<key>CFBundleIdentifier</key><string>\([^<]*\)</string>.*|\1|p' \
                     "$sources/Info.plist")/log.zulog"

# The system's D-Bus library keeps one buffer to the end on purpose: a
# sanitized program's leak report must not count it. Mesa's thread-local
# storage needs the sanitizer to leave __tls_get_addr alone.
printf 'leak:libdbus-1.so\n' >"$out/lsan.supp"
start_program() {
    local folder=$1 prefix=$2
    shift 2
    ZU_RESOURCES="$folder" XDG_DATA_HOME="$data" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
        LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$out/lsan.supp} ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}intercept_tls_get_addr=0" \
        "$@" "$program" >"$out/${prefix}stdout.txt" 2>"$out/${prefix}stderr.txt" &
}
# The termination signals do what they do for a game the desktop started: a
# background job of this shell would ignore SIGINT.
start_program "$game" "" env --default-signal=HUP,INT,TERM
pid=$!

window=""
current_step=""
fail() {
    [ -n "$window" ] && [ -n "${ROAD_PROBE:-}" ] && "$ROAD_PROBE" "$window" --ppm "$out/failed.ppm" 2>/dev/null
    echo "run-road.sh: ${current_step:+step '$current_step': }$*" >&2
    kill "$pid" 2>/dev/null
    # A program that does not end on the signal is what failed: it is
    # killed outright rather than waited for.
    for _ in $(seq "$tries"); do
        running || break
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    # What the program said of its end (a sanitizer's report) shows in CI.
    if [ -s "$out/stderr.txt" ]; then
        echo "run-road.sh: the end of $out/stderr.txt:" >&2
        tail -n 20 "$out/stderr.txt" >&2
    fi
    exit 3
}

running() {
    kill -0 "$pid" 2>/dev/null
}

# The copies of the program that show its boxes: children of the process
# $1 that run its program (their name, which an ended copy keeps until it is
# waited for), by process id.
box_copies() {
    local stat line name parent
    read -r line 2>/dev/null <"/proc/$1/stat" || return 0
    # "<id> (<name>) <state> <parent> ...": the name may hold spaces.
    name=${line#* }
    name=${name%\) *}
    for stat in /proc/[0-9]*/stat; do
        read -r line 2>/dev/null <"$stat" || continue
        read -r _ parent _ <<<"${line##*) }"
        [ "$parent" = "$1" ] || continue
        line=${line#* }
        [ "${line%\) *}" = "$name" ] && { stat=${stat%/stat}; echo "${stat#/proc/}"; }
    done
}

await_box_end() {
    local shower=${2:-$pid} copies copy
    copies=$(box_copies "$shower")
    for _ in $(seq "$tries"); do
        [ -z "$(message_box "$1")" ] && break
        sleep 0.1
    done
    [ -z "$(message_box "$1")" ] || fail "the box \"$1\" stays on the screen"
    # The program takes the end of its box when it has waited for the copy
    # that showed it: until then the copy's process id stays taken.
    for copy in $copies; do
        for _ in $(seq "$tries"); do
            kill -0 "$copy" 2>/dev/null || break
            sleep 0.1
        done
        ! kill -0 "$copy" 2>/dev/null || fail "the program has not waited for the copy that showed the box \"$1\""
    done
}

close_box() {
    local box="" shower=${2:-$pid}
    for _ in $(seq "$tries"); do
        box=$(message_box "$1")
        [ -n "$box" ] && break
        kill -0 "$shower" 2>/dev/null || fail "the program ended before it showed the box \"$1\""
        sleep 0.1
    done
    [ -n "$box" ] || fail "no box \"$1\" after $tries tries"
    close_message_box "$box" || fail "the box \"$1\" does not close"
    await_box_end "$1" "$shower"
}

[ -z "${ROAD_START_BOX:-}" ] || close_box "$ROAD_START_BOX"

# Bounded: each search waits for the window at most ROAD_WINDOW_WAIT seconds.
for _ in 1 2 3; do
    window=$(timeout "${ROAD_WINDOW_WAIT:-20}" xdotool search --sync --onlyvisible --name "^$title\$" 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    running || fail "the program ended before its window \"$title\" came"
done
[ -n "$window" ] || fail "no window \"$title\""

step() {
    current_step=$*
}

# The picture's place in the window: scale (a fraction) and offsets, so that
# window = offset + picture * scale; 1 and 0 until `picture` says otherwise.
place_scale=1
place_x=0
place_y=0
picture() {
    local width height
    eval "$(xdotool getwindowgeometry --shell "$window" 2>/dev/null | grep -E '^(WIDTH|HEIGHT)=')"
    width=${WIDTH:-}
    height=${HEIGHT:-}
    [ -n "$width" ] && [ -n "$height" ] || fail "the window's size cannot be read"
    read -r place_scale place_x place_y < <(awk -v W="$width" -v H="$height" -v w="$1" -v h="$2" 'BEGIN {
        s = W / w; if (H / h < s) s = H / h
        printf "%.6f %d %d\n", s, (W - w * s) / 2, (H - h * s) / 2 }')
}

# A point of the picture in the window: "x y".
at() {
    awk -v s="$place_scale" -v ox="$place_x" -v oy="$place_y" -v x="$1" -v y="$2" \
        'BEGIN { printf "%d %d\n", ox + x * s, oy + y * s }'
}

click() {
    local x y
    read -r x y < <(at "$1" "$2")
    xdotool mousemove --window "$window" "$x" "$y" click 1 2>/dev/null
}

press() {
    local x y
    read -r x y < <(at "$1" "$2")
    xdotool mousemove --window "$window" "$x" "$y" mousedown 1 2>/dev/null
}

release() {
    xdotool mouseup 1 2>/dev/null
}

key() {
    xdotool key "$@" 2>/dev/null
}

move() {
    local x y
    read -r x y < <(at "$1" "$2")
    xdotool mousemove --window "$window" "$x" "$y" 2>/dev/null
}

type_text() {
    xdotool type --delay 50 -- "$1" 2>/dev/null
}

close_box_place() {
    local info left top width extents right title_bar
    info=$(xwininfo -id "$window" 2>/dev/null) || fail "the window's place cannot be read"
    left=$(awk '/Absolute upper-left X/ { print $NF }' <<<"$info")
    top=$(awk '/Absolute upper-left Y/ { print $NF }' <<<"$info")
    width=$(awk '/^ *Width:/ { print $NF }' <<<"$info")
    # The frame's borders: left, right, top (the title bar), bottom.
    extents=$(xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.* = //p' | tr -d ,)
    read -r _ right title_bar _ <<<"$extents"
    [ -n "${title_bar:-}" ] && [ "$title_bar" -gt 0 ] || fail "the window has no title bar (no window manager?)"
    # The close box is a square as high as the bar, its last button.
    echo "$((left + width + right - title_bar / 2)) $((top - title_bar / 2))"
}

close_window() {
    local place
    place=$(close_box_place) || exit 3
    xdotool mousemove $place click 1 2>/dev/null
}

close_window_until_exit() {
    local place
    place=$(close_box_place) || exit 3
    click_then_wait() {
        xdotool mousemove $place click 1 2>/dev/null
        sleep 1
    }
    until_exit click_then_wait
}

need_probe() {
    [ -n "${ROAD_PROBE:-}" ] && [ -x "$ROAD_PROBE" ] || fail "no pixel probe (ROAD_PROBE)"
}

pixel() {
    local x y
    need_probe
    read -r x y < <(at "$1" "$2")
    "$ROAD_PROBE" "$window" "$x" "$y" 2>/dev/null
}

# Whether two RRGGBB colours differ by at most $3 in every channel.
same_colour() {
    local a=$1 b=$2 i
    [ ${#a} -eq 6 ] && [ ${#b} -eq 6 ] || return 1
    for i in 0 2 4; do
        local d=$(( 16#${a:i:2} - 16#${b:i:2} ))
        [ "${d#-}" -le "$3" ] || return 1
    done
    return 0
}

# await_pixel_as yes|no X Y RRGGBB [TOLERANCE]
await_pixel_as() {
    local want=$1 x=$2 y=$3 colour=$4 tolerance=${5:-8} seen=""
    need_probe
    for _ in $(seq "$tries"); do
        running || fail "the program ended while waiting for ($x, $y) $([ "$want" = yes ] || echo "not ")to be $colour"
        seen=$(pixel "$x" "$y")
        if same_colour "$seen" "$colour" "$tolerance"; then
            [ "$want" = yes ] && return 0
        else
            [ "$want" = no ] && [ -n "$seen" ] && return 0
        fi
        sleep 0.1
    done
    fail "($x, $y) is ${seen:-unreadable} after $tries tries, waiting for it $([ "$want" = yes ] || echo "not ")to be $colour"
}

await_pixel() {
    await_pixel_as yes "$@"
}

await_pixel_not() {
    await_pixel_as no "$@"
}

snapshot() {
    need_probe
    "$ROAD_PROBE" "$window" --ppm "$out/$1.ppm"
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

await_lines() {
    for _ in $(seq "$tries"); do
        [ "$(grep -cF -- "$1" "$log" 2>/dev/null)" -ge "$2" ] && return 0
        running || fail "the program ended before the log held '$1' $2 times"
        sleep 0.1
    done
    fail "the log holds '$1' $(grep -cF -- "$1" "$log") times, not $2"
}

log_time() {
    grep -F -m 1 -- "$1" "$log" 2>/dev/null |
        sed -n 's/^\[\([0-9]*\):\([0-9]*\):\([0-9]*\):\([0-9]*\)\].*/\1 \2 \3 \4/p' |
        awk '{ print (($1 * 60 + $2) * 60 + $3) * 1000 + $4 }'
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

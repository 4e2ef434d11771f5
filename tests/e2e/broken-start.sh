#!/usr/bin/env bash
# The engine program started, as a player starts it, on games that cannot
# start: a game folder that is not there, an empty one, one with only its
# game.xml, one whose main script has no Init, game.pack files that are cut
# to half their length or hold random bytes, and a good game with no display
# to show it on. Each start must end with status 1 and say why (the file and
# the game's folder) once in its box's text on the standard error stream,
# once in an error line of its log (the file, or standard error where the log
# goes) and, where there is a display, once in the system's message box
# (which the script closes),
# open no window for an empty game (the log holds no screen-mode change),
# and write nothing below the per-user data folder: only the game whose main
# script has no Init, which ran, has the game's own folder there ("Zu/Road
# test", named by its game.xml).
#
#   broken-start.sh <program> <zupack> <road game folder> <output folder>
#
# Runs on its own virtual screen (virtual-screen.sh). Exits 0 when every
# start behaved, 1 otherwise, 77 when Xvfb or xdotool is missing.
set -u

if [ $# -ne 4 ]; then
    echo "usage: broken-start.sh <program> <zupack> <road game folder> <output folder>" >&2
    exit 2
fi
# shellcheck source=virtual-screen.sh
source "$(dirname "$0")/virtual-screen.sh"
# shellcheck source=message-box.sh
source "$(dirname "$0")/message-box.sh"

program=$1
zupack=$2
road=$(cd "$3" && pwd)
out=$4
rm -rf "$out"
mkdir -p "$out"
out=$(cd "$out" && pwd)
printf 'leak:libdbus-1.so\n' >"$out/lsan.supp"

# The games, one folder each.
mkdir -p "$out/games/empty" "$out/games/only-xml" "$out/games/half-pack" "$out/games/random-pack"
cp "$road/game.xml" "$out/games/only-xml/"
cp -r "$road" "$out/games/no-init"
printf 'function Run() end\n' >"$out/games/no-init/scripts/main.lua"
"$zupack" "$road" "$out/road.pack" >/dev/null || { echo "broken-start.sh: the road game cannot be packed" >&2; exit 1; }
size=$(stat -c %s "$out/road.pack")
head -c $((size / 2)) "$out/road.pack" >"$out/games/half-pack/game.pack"
# Fixed bytes, so that every run meets the same pack.
awk 'BEGIN { srand(7); for (i = 0; i < 4096; i++) printf "%c", int(rand() * 95) + 32 }' \
    >"$out/games/random-pack/game.pack"

failures=0
# A display number no X server holds.
unused_display() {
    local number=200
    while [ -e "/tmp/.X$number-lock" ] || [ -e "/tmp/.X11-unix/X$number" ]; do
        number=$((number + 1))
    done
    echo "$number"
}

# start NAME FOLDER TEXT WINDOW WRITES [DISPLAY]: TEXT follows "The game cannot
# start: "; WINDOW is "no" when the start must not come to a screen-mode
# change; WRITES is "no" when nothing at all may be written below the data
# folder; DISPLAY "none" starts the program with no display to show it on
# (neither DISPLAY nor WAYLAND_DISPLAY, and no SDL_VIDEODRIVER), "gone" with
# a DISPLAY whose server is not there (SDL would go on to its offscreen
# driver, and the game would run unseen).
start() {
    local name=$1 folder=$2 text=$3 window=$4 writes=$5 display=${6:-x11}
    local data="$out/$name/data" status count log pid box boxes=0 expected_boxes=1
    local unset=() driver=(SDL_VIDEODRIVER=x11)
    if [ "$display" = none ]; then
        unset=(-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER)
        driver=()
        expected_boxes=0
    elif [ "$display" = gone ]; then
        unset=(-u WAYLAND_DISPLAY -u SDL_VIDEODRIVER)
        driver=(DISPLAY=":$(unused_display)")
        expected_boxes=0
    fi
    mkdir -p "$data"
    env "${unset[@]}" ZU_RESOURCES="$folder" XDG_DATA_HOME="$data" "${driver[@]}" SDL_AUDIODRIVER=dummy \
        LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$out/lsan.supp} \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}intercept_tls_get_addr=0" \
        timeout -k 10 300 "$program" >"$out/$name/stdout.txt" 2>"$out/$name/stderr.txt" </dev/null &
    pid=$!
    # The box the player would read and close: the program waits on it.
    while kill -0 "$pid" 2>/dev/null; do
        box=$(message_box Error)
        if [ -n "$box" ]; then
            boxes=$((boxes + 1))
            close_message_box "$box" || break
        fi
        sleep 0.1
    done
    wait "$pid"
    status=$?
    local why="The game cannot start: $text."
    count=$(grep -cxF "$why" "$out/$name/stderr.txt")
    log="$out/$name/stderr.txt"
    [ -f "$data/Zu/Road test/log.zulog" ] && log="$data/Zu/Road test/log.zulog"
    local errors
    errors=$(grep -cF "][app][3]: $why" "$log")
    local problems=""
    [ "$status" -eq 1 ] || problems+=" status $status, not 1;"
    [ "$count" -eq 1 ] || problems+=" the box's \"$why\" is on standard error $count times;"
    [ "$errors" -eq 1 ] || problems+=" the log holds $errors error lines \"[app][3]: $why\", not 1;"
    [ -z "$(grep "cannot start" "$out/$name/stderr.txt" | grep -vxF "$why" | grep -vF "][app][3]: $why")" ] ||
        problems+=" another start failure told;"
    [ "$boxes" -eq "$expected_boxes" ] || problems+=" $boxes message boxes shown, not $expected_boxes;"
    if [ "$window" = no ] && grep -qF "change screen mode" "$log"; then
        problems+=" a window was opened;"
    fi
    local stray
    if [ "$writes" = no ]; then
        stray=$(cd "$data" && find . -mindepth 1)
    else
        stray=$(cd "$data" && find . -mindepth 1 ! -path "./Zu" ! -path "./Zu/Road test" ! -path "./Zu/Road test/*")
    fi
    [ -z "$stray" ] || problems+=" written where it may not be: $stray;"
    if [ -n "$problems" ]; then
        echo "broken-start.sh: $name:$problems" >&2
        tail -n 20 "$out/$name/stderr.txt" >&2
        failures=$((failures + 1))
    else
        echo "broken-start.sh: $name: told and ended"
    fi
}

g="$out/games"
start missing-folder "$g/not-there" "the game's folder \"$g/not-there\" (ZU_RESOURCES) cannot be opened" no no
start empty "$g/empty" "game.xml is missing from \"$g/empty\"" no no
start only-xml "$g/only-xml" "scripts/main.lua is missing from \"$g/only-xml\"" no no
start no-init "$g/no-init" "scripts/main.lua in \"$g/no-init\" defines no function Init" yes yes
start half-pack "$g/half-pack" "game.pack in \"$g/half-pack\" is damaged" no no
start random-pack "$g/random-pack" "game.pack in \"$g/random-pack\" is damaged" no no
start no-display "$road" "no display was found (neither DISPLAY nor WAYLAND_DISPLAY is set)" no no none
start display-gone "$road" "no display answers (the display named in DISPLAY or WAYLAND_DISPLAY cannot be opened)" \
    no yes gone
[ "$failures" -eq 0 ]

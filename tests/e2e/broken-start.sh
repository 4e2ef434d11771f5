#!/usr/bin/env bash
# The engine program started, as a player starts it, on games that cannot
# start: a game folder that is not there, an empty one, one with only its
# game.xml, one whose main script has no Init, and game.pack files that are
# cut to half their length or hold random bytes. Each start must end by
# itself with status 1 and say why once on the standard error stream (the
# file and the game's folder), open no window for an empty game (the log
# holds no screen-mode change), and write nothing below the per-user data
# folder but the game's own folder ("Zu/Road test", named by its game.xml).
#
#   broken-start.sh <program> <zupack> <road game folder> <output folder>
#
# Runs on its own virtual screen (virtual-screen.sh). Exits 0 when every
# start behaved, 1 otherwise, 77 when xvfb-run or xdotool is missing.
set -u

if [ $# -ne 4 ]; then
    echo "usage: broken-start.sh <program> <zupack> <road game folder> <output folder>" >&2
    exit 2
fi
# shellcheck source=virtual-screen.sh
source "$(dirname "$0")/virtual-screen.sh"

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
# start NAME FOLDER TEXT WINDOW: TEXT follows "The game cannot start: "; WINDOW
# is "no" when the start must not come to a screen-mode change.
start() {
    local name=$1 folder=$2 text=$3 window=$4
    local data="$out/$name/data" status count log
    mkdir -p "$data"
    ZU_RESOURCES="$folder" XDG_DATA_HOME="$data" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
        LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$out/lsan.supp} \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}intercept_tls_get_addr=0" \
        timeout 60 "$program" >"$out/$name/stdout.txt" 2>"$out/$name/stderr.txt" </dev/null
    status=$?
    count=$(grep -cF "The game cannot start: $text." "$out/$name/stderr.txt")
    log="$out/$name/stderr.txt"
    [ -f "$data/Zu/Road test/log.zulog" ] && log="$data/Zu/Road test/log.zulog"
    local problems=""
    [ "$status" -eq 1 ] || problems+=" status $status, not 1;"
    [ "$count" -eq 1 ] || problems+=" \"The game cannot start: $text.\" is on standard error $count times;"
    [ "$(grep -c "cannot start" "$out/$name/stderr.txt")" -eq 1 ] || problems+=" more than one start failure told;"
    if [ "$window" = no ] && grep -qF "change screen mode" "$log"; then
        problems+=" a window was opened;"
    fi
    local stray
    stray=$(cd "$data" && find . -mindepth 1 ! -path "./Zu" ! -path "./Zu/Road test" ! -path "./Zu/Road test/*")
    [ -z "$stray" ] || problems+=" written outside the game's data folder: $stray;"
    if [ -n "$problems" ]; then
        echo "broken-start.sh: $name:$problems" >&2
        tail -n 20 "$out/$name/stderr.txt" >&2
        failures=$((failures + 1))
    else
        echo "broken-start.sh: $name: told and ended"
    fi
}

g="$out/games"
start missing-folder "$g/not-there" "the game's folder \"$g/not-there\" (ZU_RESOURCES) cannot be opened" no
start empty "$g/empty" "game.xml is missing from \"$g/empty\"" no
start only-xml "$g/only-xml" "scripts/main.lua is missing from \"$g/only-xml\"" no
start no-init "$g/no-init" "scripts/main.lua in \"$g/no-init\" defines no function Init" yes
start half-pack "$g/half-pack" "game.pack in \"$g/half-pack\" is damaged" no
start random-pack "$g/random-pack" "game.pack in \"$g/random-pack\" is damaged" no
[ "$failures" -eq 0 ]

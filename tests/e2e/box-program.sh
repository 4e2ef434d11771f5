#!/usr/bin/env bash
# The game's message boxes when the program's file is no longer the program
# that runs, in four starts of the engine program (run-road.sh,
# box-program.steps) on one virtual screen. Each start runs a copy of the
# program file in a folder of its own, on the demo whose level fails on every
# frame once the star is found (box-faulty-demo.sh), with a data folder whose
# "saves" is a regular file so that no save can be written:
#   1. the file replaced by an update while the game runs, then SIGTERM
#      while the fault's box is up;
#   2. the file removed, then SIGHUP;
#   3. the folder made unable to run programs, so that no copy of the
#      program can start and the box shows in the game's own process, then
#      SIGTERM;
#   4. the same, then kill -9.
# The last two run the game in a mount namespace of its own (unshare, as
# root): without one the script exits 77 once the first two have passed.
#
#   box-program.sh <program> <demo folder> <pixel probe> <output folder>
#
# Exits 0 when every start behaved, 77 when a tool is missing, or as
# run-road.sh does for the start that failed.
set -u

if [ $# -ne 4 ]; then
    echo "usage: box-program.sh <program> <demo folder> <pixel probe> <output folder>" >&2
    exit 2
fi
for tool in xwininfo stat; do
    command -v "$tool" >/dev/null ||
        { echo "box-program.sh: $tool is missing (tools/install-deps.sh installs it)" >&2; exit 77; }
done
# shellcheck source=virtual-screen.sh
source "$(dirname "$0")/virtual-screen.sh"

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=box-faulty-demo.sh
source "$here/box-faulty-demo.sh"
box_road_setup "$@"

# start NAME FILE SIGNAL EXPECTED: FILE is what becomes of the program's
# file (box-program.steps), SIGNAL the signal's name.
start() {
    local name=$1 file=$2 signal=$3 expected=$4 folder="$out/$1/program" runner status
    mkdir -p "$folder" "$out/$name/data/Zu/Demo"
    printf 'not a folder' >"$out/$name/data/Zu/Demo/saves"
    cp "$program" "$folder/zugame"
    runner="$folder/zugame"
    if [ "$file" = unrunnable ]; then
        # The game, in a mount namespace of its own, runs from a mount of
        # its folder that the steps can make unable to run programs. Each
        # program execs the next: the game keeps the process id.
        runner="$out/$name/in-namespace.sh"
        printf '#!/usr/bin/env bash\nexec unshare --mount --propagation private -- bash -c %q bash %q\n' \
            'mount --bind "$1" "$1" && exec "$1/zugame"' "$folder" >"$runner"
        chmod +x "$runner"
    fi
    ROAD_KEEP_DATA=1 ROAD_SOURCES="$demo" ROAD_PROGRAM_FOLDER="$folder" ROAD_PROGRAM_FILE=$file ROAD_SIGNAL=$signal \
        "$here/run-road.sh" "$runner" "$faulty" "$here/box-program.steps" "$out/$name"
    status=$?
    if [ "$status" -ne "$expected" ]; then
        echo "box-program.sh: $name failed ($status); log: $out/$name/data/Zu/Demo/log.zulog" >&2
        exit $(( status == 0 ? 1 : status ))
    fi
}

start replaced replaced TERM 74
start removed removed HUP 74
if ! command -v unshare >/dev/null || ! command -v nsenter >/dev/null ||
    ! unshare --mount --propagation private true 2>/dev/null; then
    echo "box-program.sh: no mount namespace can be made here: the box in the game's own process is not played" >&2
    exit 77
fi
start in-game-signal unrunnable TERM 74
start in-game-kill unrunnable KILL 137
exit 0

#!/usr/bin/env bash
# The demo game's whole road, as a player plays it, in two starts of the
# engine program on one data folder (run-road.sh, one virtual screen):
# demo-first.steps makes a player, plays the level to its end and quits;
# demo-again.steps starts again and finds the player and her progress.
#
#   demo-road.sh <program> <demo folder> <pixel probe> <output folder>
#
# The first start's log is kept as <output folder>/first-start.zulog (the
# second start writes its own). ROAD_TRIES (600 here) bounds each wait, in
# tenths of a second. Exits as run-road.sh does for the start that failed.
set -u

if [ $# -ne 4 ]; then
    echo "usage: demo-road.sh <program> <demo folder> <pixel probe> <output folder>" >&2
    exit 2
fi
# shellcheck source=virtual-screen.sh
source "$(dirname "$0")/virtual-screen.sh"

here=$(cd "$(dirname "$0")" && pwd)
program=$1
game=$2
out=$4
export ROAD_PROBE=$3 ROAD_DISPLAY_READY=1 ROAD_TRIES=${ROAD_TRIES:-600}
mkdir -p "$out"

ROAD_KEEP_DATA=0 "$here/run-road.sh" "$program" "$game" "$here/demo-first.steps" "$out"
status=$?
cp "$out/data/Zu/Demo/log.zulog" "$out/first-start.zulog" 2>/dev/null
[ "$status" -eq 0 ] || { echo "demo-road.sh: the first start failed ($status); log: $out/first-start.zulog" >&2; exit "$status"; }

ROAD_KEEP_DATA=1 "$here/run-road.sh" "$program" "$game" "$here/demo-again.steps" "$out"
status=$?
[ "$status" -eq 0 ] || echo "demo-road.sh: the second start failed ($status); log: $out/data/Zu/Demo/log.zulog" >&2
exit "$status"

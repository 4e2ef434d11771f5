#!/usr/bin/env bash
# Virtual screens started at the same moment, as CTest starts the tests that
# play a program in a window, each get a display of their own that their
# command can open; none is shared, none is lost.
#
#   screens-side-by-side.sh <work folder> [count]
#
# Each command opens its display, notes it, and holds it until every other
# command has noted its own (so all the servers live at once). Exits 0 when
# all did, 1 otherwise, 77 when Xvfb or xprop is missing.
set -u
work=$1
count=${2:-12}
launcher=$(dirname "$0")/../support/virtual-screen.sh
command -v xprop >/dev/null || { echo "screens-side-by-side.sh: xprop is missing" >&2; exit 77; }
command -v Xvfb >/dev/null || { echo "screens-side-by-side.sh: Xvfb is missing" >&2; exit 77; }
rm -rf "$work"
mkdir -p "$work"

# Runs on a virtual screen: the display opens, then waits (120 s at most)
# for all the others.
hold='
xprop -root _XKB_RULES_NAMES >/dev/null || exit 5
echo "$DISPLAY" >"$1/display-$2"
for _ in $(seq 2400); do
    [ "$(ls "$1" | grep -c "^display-")" -ge "$3" ] && exit 0
    sleep 0.05
done
exit 6'

pids=()
for i in $(seq "$count"); do
    "$launcher" 320x240x24 bash -c "$hold" hold "$work" "$i" "$count" >"$work/out-$i.txt" 2>&1 &
    pids+=($!)
done
failed=0
for i in $(seq "$count"); do
    wait "${pids[$((i - 1))]}"
    status=$?
    if [ "$status" -ne 0 ]; then
        echo "screen $i: status $status" >&2
        cat "$work/out-$i.txt" >&2
        failed=1
    fi
done
shared=$(cat "$work"/display-* 2>/dev/null | sort | uniq -d)
if [ -n "$shared" ]; then
    echo "displays given twice: $shared" >&2
    failed=1
fi
exit "$failed"

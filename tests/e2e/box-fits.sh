#!/usr/bin/env bash
# The system's message box fits the screen it shows on, whatever its text:
# a script error's long line (which made a box 3,396 pixels wide on a
# screen 1,280 wide), a line of the widest letters, and a text far longer
# than the screen holds (cut, its last line saying the log has it all).
# Each box is shown by the program's copy that shows boxes
# ("<program> --message-box <parent> <caption> <text>") on a virtual screen
# of each size, and measured once it is up.
#
#   box-fits.sh <program>
#
# Exits 0 when every box fitted, 1 otherwise, 77 when Xvfb or xwininfo is
# missing.
set -u

if [ $# -ne 1 ]; then
    echo "usage: box-fits.sh <program>" >&2
    exit 2
fi
for tool in Xvfb xwininfo; do
    command -v "$tool" >/dev/null ||
        { echo "box-fits.sh: $tool is missing (tools/install-deps.sh installs it)" >&2; exit 77; }
done
program=$1
here=$(cd "$(dirname "$0")" && pwd)

# On a virtual screen: shows one box and checks it lies inside the screen.
# Waits for the box to come (60 s at most: the sanitized program starts slowly).
# shellcheck disable=SC2016 # expanded by the bash that runs it, with its own arguments
measure='
source "$1/message-box.sh"
text=$(printf "$3%.0s" $(seq "$4"))
unset SDL_VIDEODRIVER
ASAN_OPTIONS=detect_leaks=0 "$2" --message-box $$ "Box fits" "$text" &
copy=$!
box=""
for _ in $(seq 600); do
    box=$(message_box "Box fits")
    [ -n "$box" ] && break
    kill -0 "$copy" 2>/dev/null || break
    sleep 0.1
done
[ -n "$box" ] || { echo "no box came"; kill -KILL "$copy" 2>/dev/null; exit 1; }
read -r width height < <(xwininfo -root | awk "/Width:/ { w = \$2 } /Height:/ { h = \$2 } END { print w, h }")
read -r x y w h < <(xwininfo -id "$box" |
    awk "/Absolute upper-left X:/ { x = \$4 } /Absolute upper-left Y:/ { y = \$4 } /Width:/ { w = \$2 } /Height:/ { h = \$2 } END { print x, y, w, h }")
kill -KILL "$copy" 2>/dev/null
wait "$copy" 2>/dev/null
echo "box ${w}x${h} at $x,$y on ${width}x${height}"
[ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le "$width" ] && [ $((y + h)) -le "$height" ]'

said=$(mktemp -t box-fits.XXXXXX)
trap 'rm -f "$said"' EXIT
failed=0
for screen in 1280x1024 1024x768 800x600; do
    for row in "a long error text |25" "WWWWWWWW MMMMMMMM |100" "a long error text |2000"; do
        piece=${row%|*}
        times=${row##*|}
        # Into a file: the X server and the box's processes may hold a pipe open after the check.
        if ! "$here/../support/virtual-screen.sh" "${screen}x24" bash -c "$measure" measure "$here" "$program" \
            "$piece" "$times" >"$said" 2>&1 </dev/null; then
            echo "box-fits.sh: \"$piece\" $times times on $screen: the box does not fit: $(grep -a "box\|no box" "$said")" >&2
            failed=1
        fi
    done
done
exit "$failed"
